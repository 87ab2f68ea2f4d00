// The page in the two engines besides Chromium: Firefox ESR through puppeteer-core over
// WebDriver BiDi, and WebKitGTK through its WebKitWebDriver with selenium-webdriver (under a
// private Xvfb when there is no display). Each gives one small driver: evaluate a function
// in the page, hand files to a file input as its picker does, close. A folder goes to the
// page's own change handler as the File list a folder picker gives (neither driver can send
// a folder to a folder input); the files picker is driven for real.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { Socket, createServer } from 'node:net';
import { basename } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By } from 'selenium-webdriver';
import { filesIn, pageUrl, readZip } from './harness.mjs';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

async function firefox() {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  const page = await browser.newPage();
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    pickFiles: async (selector, paths) => (await page.$(selector)).uploadFile(...paths),
    close: () => browser.close(),
  };
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`${child.spawnargs[0]} ended`);
    const open = await new Promise((resolve) => {
      const socket = new Socket();
      socket.once('error', () => resolve(false)).connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    }).catch(() => false);
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`nothing listens on ${port}`);
}

async function webkit() {
  const children = [];
  const env = { ...process.env };
  if (!env.DISPLAY) {
    const display = `:${90 + (process.pid % 500)}`;
    children.push(spawn('Xvfb', [display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' }));
    env.DISPLAY = display;
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  children.push(driverProcess);
  await waitForPort(port, driverProcess);
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
  }).build();
  await driver.manage().setTimeouts({ script: 180000 });
  return {
    goto: (url) => driver.get(url),
    evaluate: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg),
    pickFiles: (selector, paths) => driver.findElement(By.css(selector)).sendKeys(paths.join('\n')),
    close: async () => {
      await driver.quit().catch(() => {});
      for (const child of children.reverse()) child.kill();
    },
  };
}

export const engines = { firefox, webkit };

// What an engine needs on this machine; null when it has it.
export function missing(name) {
  const needs = name === 'firefox' ? ['/usr/bin/firefox-esr'] : ['/usr/bin/WebKitWebDriver', miniBrowser];
  if (name === 'webkit' && !process.env.DISPLAY) needs.push('/usr/bin/Xvfb');
  const absent = needs.filter((path) => !existsSync(path));
  return absent.length ? absent.join(', ') : null;
}

// The page opened and ready.
export async function openEngine(name) {
  const engine = await engines[name]();
  await engine.goto(pageUrl);
  await engine.evaluate(async () => {
    await new Promise((resolve) => { const check = () => (document.body.dataset.ready === 'true' ? resolve() : setTimeout(check, 20)); check(); });
  });
  return engine;
}

// Hands the page's change handler (pickedFolder or pickedPrevious) the files of folder as a
// folder picker gives them: each with its path under the folder's name.
export async function giveFolder(engine, handler, folder, top = basename(folder)) {
  const files = [...filesIn(folder)].map(([path, file]) => ({ path: `${top}/${path}`, data: readFileSync(file.path).toString('base64') }));
  await engine.evaluate(async ({ handler, files }) => {
    const before = Number(document.body.dataset.loads || 0);
    const previous = document.body.dataset.previous;
    const picked = files.map(({ path, data }) => {
      const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], path.split('/').pop());
      Object.defineProperty(file, 'webkitRelativePath', { value: path });
      return file;
    });
    window[handler]({ files: picked, value: '' });
    const done = () => (handler === 'pickedFolder' ? Number(document.body.dataset.loads || 0) > before : document.body.dataset.previous !== previous);
    await new Promise((resolve) => { const check = () => (done() ? resolve() : setTimeout(check, 20)); check(); });
  }, { handler, files });
}

// The files picker, driven as a user does; waits for File1's listing.
export async function pickFiles(engine, paths) {
  const before = await engine.evaluate(() => Number(document.body.dataset.loads || 0));
  await engine.pickFiles('#files', paths);
  await engine.evaluate(async (count) => {
    await new Promise((resolve) => { const check = () => (Number(document.body.dataset.loads || 0) > count ? resolve() : setTimeout(check, 20)); check(); });
  }, before);
}

// Fills the texts, clicks Command(index + 1), gives List1's new entries, the diagnostics, the
// zip's bytes and the download links, as the Chromium harness's runPage does.
export async function runEngine(engine, index, texts = {}) {
  const shown = await engine.evaluate(async ({ index, texts }) => {
    for (const [id, text] of Object.entries(texts)) {
      document.getElementById(id).value = text;
      document.getElementById(id).dispatchEvent(new Event('input'));
    }
    const before = document.querySelectorAll('#List1 li').length;
    const runs = Number(document.body.dataset.runs || 0);
    document.getElementById('diagnostics').textContent = '';
    document.getElementById(`Command${index + 1}`).click();
    await new Promise((resolve) => { const check = () => (Number(document.body.dataset.runs || 0) > runs ? resolve() : setTimeout(check, 20)); check(); });
    const entries = [...document.querySelectorAll('#List1 li')].map((entry) => entry.textContent);
    let zip = '';
    // The bytes behind #save-all (its blob: URL cannot be fetched under the page's policy).
    if (!document.getElementById('save-all').hidden && lastRun.zip) {
      let text = '';
      for (const byte of new Uint8Array(await lastRun.zip.arrayBuffer())) text += String.fromCharCode(byte);
      zip = btoa(text);
    }
    return {
      messages: entries.slice(0, entries.length - before),
      diagnostics: document.getElementById('diagnostics').textContent.split('\n').filter(Boolean),
      zip,
      links: [...document.querySelectorAll('#outputs a')].map((link) => link.getAttribute('download')),
    };
  }, { index, texts });
  return { ...shown, outputs: shown.zip ? readZip(Buffer.from(shown.zip, 'base64')) : new Map() };
}
