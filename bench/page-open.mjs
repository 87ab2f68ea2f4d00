// How long xsummary.html takes to open in Chromium: each round a fresh page loads the file
// and reports, from the start of its navigation, its first contentful paint, its load event's
// end and the first frame drawn after the load (two animation frames later: what a reader
// waits for before the page answers a scroll). Several pages take their turns round by
// round, so that the machine's drift falls on all alike. Prints the medians in seconds, a
// line per page: "FCP LOAD SHOWN". Uses the playwright-core of tests/web (npm ci there) and
// Debian's chromium.
// usage: node bench/page-open.mjs ROUNDS PAGE...
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const root = new URL('..', import.meta.url).pathname;
const { chromium } = createRequire(join(root, 'tests/web/package.json'))('playwright-core');
const [roundsText = '', ...pages] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!(rounds > 0) || pages.length === 0) {
  console.error('usage: node bench/page-open.mjs ROUNDS PAGE...');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
const figures = pages.map(() => ({ fcp: [], load: [], shown: [] }));

async function open(page, into) {
  const context = await browser.newContext();
  const tab = await context.newPage();
  await tab.goto(`file://${resolve(page)}`, { waitUntil: 'load', timeout: 120000 });
  const times = await tab.evaluate(
    () =>
      new Promise((done) => {
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            const shown = performance.now();
            const [navigation] = performance.getEntriesByType('navigation');
            const paint = performance.getEntriesByName('first-contentful-paint')[0];
            done({ fcp: paint ? paint.startTime : NaN, load: navigation.loadEventEnd, shown });
          }),
        );
      }),
  );
  for (const key of Object.keys(into)) into[key].push(times[key] / 1000);
  await context.close();
}

try {
  for (let r = 0; r < rounds; r++) {
    for (let p = 0; p < pages.length; p++) await open(pages[p], figures[p]);
  }
} finally {
  await browser.close();
}
for (const f of figures) {
  console.log([f.fcp, f.load, f.shown].map((v) => median(v).toFixed(3)).join(' '));
}
