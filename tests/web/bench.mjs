// The page's figures beside the command line's: the benchmark folder (bench-generate's
// 2,000 files x 1,000 lines) and a class-sized survey (30 files x 40 lines), each command
// timed inside the worker (from the click's arrival to the core's return) and until the page
// has shown it all, the folder's reading from the pick to File1's listing, and the longest
// task and rendering update on the page's own thread meanwhile; then the tab's peak memory
// (the resident size of its renderer, where the page and its worker run) and that of all the
// browser's processes together, sampled. Prints medians; fails only when a run does.
// usage: node bench.mjs [FILES LINES] (BUILD_DIR: the native build with bench-generate); many
// small files: node bench.mjs 15000 20
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { classFolder } from './fixtures.mjs';
import { cliPath, commands, launch, openPage, pickFolder, tempFolder } from './harness.mjs';

const root = new URL('../..', import.meta.url).pathname;
const bin = join(process.env.BUILD_DIR || join(root, 'build'), 'bin');
const [files = '2000', lines = '1000'] = process.argv.slice(2);
const rounds = 3;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeSeconds(folder, command) {
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.hrtime.bigint();
    try { execFileSync(cliPath, [command, folder], { stdio: 'ignore' }); } catch (error) { if (error.status > 1) throw error; }
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  return median(times);
}

// The command's time in the worker (from the click's arrival to the core's return), and from
// the click until the page has shown all of the run (List1, File1, the outputs).
async function pageSeconds(page, folder, index) {
  const times = [];
  const shown = [];
  for (let i = 0; i < rounds; i++) {
    const runs = Number(await page.getAttribute('body', 'data-runs') || 0);
    const start = Date.now();
    await page.click(`#Command${index + 1}`);
    await page.waitForSelector(`body[data-runs="${runs + 1}"]`, { timeout: 600000 });
    shown.push((Date.now() - start) / 1000);
    times.push(Number(await page.getAttribute('#progress', 'data-milliseconds')) / 1000);
  }
  return { web: median(times), shown: median(shown) };
}

// The page's own thread since the last call: its longest task (Chromium's long-task entries,
// 50 ms and over) and its longest rendering update (style, layout and paint of a frame, from
// the long-animation-frame entries, which long tasks leave out), in ms.
async function longest(page) {
  return page.evaluate(() => {
    const task = Math.max(0, ...window.longTasks.map((entry) => entry.duration));
    const render = Math.max(0, ...window.longFrames.map((entry) => entry.startTime + entry.duration - entry.renderStart));
    window.longTasks = [];
    window.longFrames = [];
    return `longest task ${task.toFixed(0)} ms, rendering ${render.toFixed(0)} ms`;
  });
}

// The browser's processes: every process below this one, with its command line.
function browserProcesses() {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* ended meanwhile */ }
  }
  const below = (pid) => { for (let at = parents.get(pid); at; at = parents.get(at)) if (at === process.pid) return true; return false; };
  return [...parents.keys()].filter(below);
}

// kB of a /proc/PID/status field; 0 for a process that has ended.
function statusKb(pid, field) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((entry) => entry.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

const isRenderer = (pid) => { try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; } };

// Samples the browser's resident memory every 50 ms; stop() gives the peaks in MB: of the tab
// (the page and its worker: the largest renderer once the folder is read, tab() names it,
// where the summary's page opens in a renderer of its own) and of all the processes together.
// (Chromium resets a renderer's own peak, VmHWM, now and then, so it is sampled here.)
function sampleMemory() {
  let tabPid = null;
  let tab = 0; // since the last since()
  let tabPeak = 0;
  let all = 0;
  const timer = setInterval(() => {
    const pids = browserProcesses();
    all = Math.max(all, pids.reduce((sum, pid) => sum + statusKb(pid, 'VmRSS'), 0));
    if (tabPid !== null) tab = Math.max(tab, statusKb(tabPid, 'VmRSS'));
    tabPeak = Math.max(tabPeak, tab);
  }, 50);
  return {
    tab() {
      const renderers = browserProcesses().filter(isRenderer);
      tabPid = renderers.reduce((best, pid) => (statusKb(pid, 'VmRSS') > statusKb(best, 'VmRSS') ? pid : best), renderers[0]);
      tab = statusKb(tabPid, 'VmRSS');
    },
    // The tab's peak since the last call, in MB.
    since() {
      const peak = tab;
      tab = tabPid === null ? 0 : statusKb(tabPid, 'VmRSS');
      return peak / 1024;
    },
    stop() {
      clearInterval(timer);
      return { all: all / 1024, tab: Math.max(tabPeak, tab) / 1024 };
    },
  };
}

async function measure(name, folder) {
  const memory = sampleMemory();
  const browser = await launch();
  const page = await openPage(browser);
  await page.evaluate(() => {
    window.longTasks = [];
    window.longFrames = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries())).observe({ type: 'longtask', buffered: true });
    new PerformanceObserver((list) => window.longFrames.push(...list.getEntries())).observe({ type: 'long-animation-frame', buffered: true });
  });
  await longest(page);
  const start = Date.now();
  await pickFolder(page, folder);
  const read = (Date.now() - start) / 1000;
  memory.tab();
  console.log(`${name}: reading the folder into the page ${read.toFixed(2)} s, ${await longest(page)}`);
  for (const index of [0, 2, 3]) {
    const { web, shown } = await pageSeconds(page, folder, index);
    const most = await longest(page);
    const native = nativeSeconds(folder, commands[index]);
    console.log(`${name}: ${commands[index]} page ${web.toFixed(3)} s (all shown after ${shown.toFixed(3)} s), command line ${native.toFixed(3)} s (${(web / native).toFixed(1)}x), ${most}, the tab's peak ${memory.since().toFixed(0)} MB`);
  }
  const peak = memory.stop();
  console.log(`${name}: memory peak: the tab (its renderer, from the folder read on) ${peak.tab.toFixed(0)} MB, the browser's processes together ${peak.all.toFixed(0)} MB`);
  await browser.close();
}

const bench = tempFolder('shukei-web-bench-');
try {
  execFileSync(join(bin, 'bench-generate'), [bench, files, lines], { stdio: 'ignore' });
  await measure(`${files} files x ${lines} lines`, bench);
  const small = classFolder();
  await measure('30 files x 40 lines', small);
  rmSync(small, { recursive: true, force: true });
} finally {
  rmSync(bench, { recursive: true, force: true });
}
