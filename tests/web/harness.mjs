// Drives shukei.html in Debian's chromium and runs the command line on a copy of the same
// folder, so that a test can hold the two side by side.
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, relative } from 'node:path';
import { inflateRawSync } from 'node:zlib';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const root = new URL('../..', import.meta.url).pathname;
export const pagePath = process.env.SHUKEI_PAGE || join(root, 'build-web/shukei.html');
export const cliPath = process.env.SHUKEI_CLI || join(root, 'build/bin/shukei');
export const pageUrl = `file://${pagePath}`;
export const commands = ['tally', 'templates', 'export', 'summary'];

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: ['--no-sandbox'] });
}

// A page of its own, with every URL it asks for kept in page.requests.
export async function openPage(browser) {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('popup', (popup) => { page.popups = (page.popups || 0) + 1; popup.close().catch(() => {}); });
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready=true]');
  return page;
}

export function tempFolder(prefix = 'shukei-web-') {
  return mkdtempSync(join(tmpdir(), prefix));
}

// The copy keeps the folder's name, which the summary's title takes by default, as the
// page takes the picked folder's.
export function copyFolder(folder) {
  const copy = join(tempFolder(), basename(folder));
  cpSync(folder, copy, { recursive: true });
  return copy;
}

// Every file below folder: its path there ("sub/a5.txt") → its bytes and what tells a new
// or replaced one.
export function filesIn(folder) {
  const files = new Map();
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      const stat = statSync(path);
      if (stat.isDirectory()) walk(path);
      else files.set(relative(folder, path), { stamp: `${stat.ino}:${stat.mtimeMs}:${stat.size}`, path });
    }
  };
  walk(folder);
  return files;
}

export function readZip(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = bytes.length - 22;
  while (view.getUint32(end, true) !== 0x06054b50) end--;
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const files = new Map();
  for (let i = 0; i < count; i++) {
    const method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const extra = view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
    const local = view.getUint32(at + 42, true);
    const dataAt = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const data = bytes.subarray(dataAt, dataAt + size);
    files.set(name, Buffer.from(method === 8 ? inflateRawSync(data) : data));
    at += 46 + nameLength + extra;
  }
  return files;
}

// The command line on a copy of folder: its messages newest first (as List1 shows them),
// its diagnostics, and each file it created or replaced.
export function runCli(folder, command, texts = {}, previous = null) {
  const copy = copyFolder(folder);
  const before = filesIn(copy);
  const args = [command, '.'];
  if (previous) args.push(`--previous=${previous}`);
  if (command === 'summary' && texts.title !== undefined) args.push(`--title=${texts.title}`);
  if (command === 'tally' && texts.Text1 !== undefined) args.push(`--report=${texts.Text1}`);
  if (command === 'templates' && texts.Text2 !== undefined) args.push(`--classes=${texts.Text2}`);
  if (command === 'templates' && texts.Text3 !== undefined) args.push(`--pattern=${texts.Text3}`);
  const run = spawnSync(cliPath, args, { cwd: copy });
  const lines = (buffer) => new TextDecoder().decode(buffer).split('\n').filter((line, i, all) => i < all.length - 1 || line);
  const outputs = new Map();
  for (const [path, file] of filesIn(copy)) {
    if (before.get(path)?.stamp !== file.stamp) outputs.set(path, readFileSync(file.path));
  }
  rmSync(copy, { recursive: true, force: true });
  return { messages: lines(run.stdout).reverse(), diagnostics: lines(run.stderr), outputs, status: run.status };
}

// Picks folder in the page (through #folder, as a user does), waits for File1's listing.
export async function pickFolder(page, folder) {
  const loads = Number(await page.getAttribute('body', 'data-loads') || 0);
  await page.setInputFiles('#folder', folder);
  await page.waitForSelector(`body[data-loads="${loads + 1}"]`);
  return page.$$eval('#File1 option', (options) => options.map((option) => option.textContent));
}

// Fills Text1 to Text3 as given, clicks Command(index + 1), and takes what the page shows:
// List1's entries added by the run, the diagnostics, and the #save-all zip's files.
export async function runPage(page, index, texts = {}) {
  for (const [id, text] of Object.entries(texts)) await page.fill(`#${id}`, text);
  const before = await page.$$eval('#List1 li', (entries) => entries.length);
  await page.evaluate(() => { document.getElementById('diagnostics').textContent = ''; });
  const runs = Number(await page.getAttribute('body', 'data-runs') || 0);
  await page.click(`#Command${index + 1}`);
  await page.waitForSelector(`body[data-runs="${runs + 1}"]`, { timeout: 120000 });
  const entries = await page.$$eval('#List1 li', (all) => all.map((entry) => entry.textContent));
  const diagnostics = (await page.textContent('#diagnostics')).split('\n').filter(Boolean);
  let outputs = new Map();
  if (!(await page.$eval('#save-all', (link) => link.hidden))) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-all')]);
    outputs = readZip(readFileSync(await download.path()));
  }
  const links = await page.$$eval('#outputs a', (all) => all.map((link) => link.getAttribute('download')));
  return { messages: entries.slice(0, entries.length - before), diagnostics, outputs, links };
}

// The workbook's parts, but for its creation time.
export function workbookParts(bytes) {
  const parts = readZip(bytes);
  const core = parts.get('docProps/core.xml');
  if (core) parts.set('docProps/core.xml', Buffer.from(core.toString().replace(/<dcterms:(created|modified)[^<]*<\/dcterms:\1>/g, '')));
  return parts;
}

// Hands the input selector the files of folder as a picker that gives no folder paths does
// (Safari on an iPad), through the page's own change handler: File objects of the bare names.
export async function giveFiles(page, selector, folder) {
  const files = readdirSync(folder).filter((name) => statSync(join(folder, name)).isFile())
    .map((name) => ({ name, bytes: [...readFileSync(join(folder, name))] }));
  await page.$eval(selector, (input, given) => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of given) transfer.items.add(new File([new Uint8Array(bytes)], name));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, files);
}

export const loads = async (page) => Number(await page.getAttribute('body', 'data-loads') || 0);

// The page's files hold the command line's bytes (a workbook's parts but its creation time).
export function assertSameOutputs(web, cli, what) {
  assert.deepEqual([...web.outputs.keys()].sort(), [...cli.outputs.keys()].sort(), `${what}: the files written`);
  for (const [path, bytes] of cli.outputs) {
    if (path.endsWith('.xlsx')) {
      const webParts = workbookParts(web.outputs.get(path));
      for (const [part, content] of workbookParts(bytes)) {
        assert.ok(webParts.get(part)?.equals(content), `${what}: ${path}, its part ${part}`);
      }
      assert.equal(webParts.size, workbookParts(bytes).size, `${what}: ${path}, its parts`);
    } else {
      assert.ok(web.outputs.get(path).equals(bytes), `${what}: the bytes of ${path}`);
    }
  }
}
