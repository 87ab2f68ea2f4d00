// What a user can pick and what can go wrong on the way: files without folder paths (an
// iPad), a file the browser will not read, a click while busy, a folder save that is
// refused midway. Every fault reaches List1 in words and the next command still works.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { classFolder } from './fixtures.mjs';
import { copyFolder, giveFiles, launch, loads, openPage, pagePath, pickFolder, runCli, runPage, tempFolder } from './harness.mjs';

const root = new URL('../..', import.meta.url).pathname;
const survey = join(root, 'examples/survey');
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const listed = (page) => page.$$eval('#File1 option', (options) => options.map((option) => option.textContent));

test('files without folder paths, given to either folder input or its files alternative, are one folder', async () => {
  const previous = copyFolder(survey);
  writeFileSync(join(previous, 'a1.txt'), readFileSync(join(previous, 'a1.txt'), 'latin1')
    .replace(/\r\n513-434-123-422-0534/, '\r\n111-111-111-111-1111'), 'latin1');
  // Files without folder paths are a folder the page names by their number.
  const cli = runCli(survey, 'summary', { title: `${readdirSync(survey).length} 個のファイル` }, previous);
  for (const [surveyInput, previousInput] of [['#folder', '#previous'], ['#files', '#previous-files']]) {
    const page = await openPage(browser);
    const before = await loads(page);
    await giveFiles(page, surveyInput, survey);
    await page.waitForSelector(`body[data-loads="${before + 1}"]`);
    await giveFiles(page, previousInput, previous);
    await page.waitForSelector('body[data-previous]');
    const web = await runPage(page, 3);
    assert.deepEqual(web.messages, cli.messages, `${surveyInput}, ${previousInput}: List1`);
    for (const [path, bytes] of cli.outputs) {
      if (!path.endsWith('.xlsx')) assert.ok(web.outputs.get(path).equals(bytes), `${surveyInput}: ${path}`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('the touch hint shows on a touch screen only', async () => {
  for (const [hasTouch, shown] of [[false, false], [true, true]]) {
    const context = await browser.newContext({ hasTouch, isMobile: hasTouch, viewport: { width: 820, height: 1180 } });
    const page = await context.newPage();
    await page.goto(`file://${pagePath}`);
    await page.waitForSelector('body[data-ready=true]');
    assert.equal(await page.isVisible('#touch-hint'), shown, `touch ${hasTouch}`);
    await context.close();
  }
});

// Chromium refuses to read a picked file that changed or went from the disk since the pick
// (NotReadableError, NotFoundError). The page is made to meet one: a file picked and then
// removed from the disk stands in for one file of the folder on its way to the worker, in the
// first batch, or in a later one while others are under way.
for (const [files, trapped, read] of [[30, 'a17.txt', '0'], [300, 'a250.txt', '[1-9][\\d,]*']]) {
  test(`a file the browser will not read leaves the folder picked before, and says so (${trapped} of ${files})`, async () => {
    const page = await openPage(browser);
    await pickFolder(page, survey);
    const other = classFolder(files, 5);
    const gone = join(tempFolder('shukei-gone-'), 'gone.txt');
    writeFileSync(gone, 'c=1\r\n');
    await page.evaluate(() => {
      const trap = document.createElement('input');
      trap.type = 'file';
      trap.id = 'trap';
      document.body.append(trap);
    });
    await page.setInputFiles('#trap', gone);
    rmSync(gone);
    await page.evaluate((name) => {
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function postMessage(message, ...rest) {
        if (message.type === 'add') {
          message.files = message.files.map((entry) => (entry.path === name ? { path: entry.path, file: document.getElementById('trap').files[0] } : entry));
        }
        return post.call(this, message, ...rest);
      };
    }, trapped);
    const before = await loads(page);
    await page.setInputFiles('#folder', other);
    await page.waitForSelector(`body[data-loads="${before + 1}"]`);
    const top = await page.textContent('#List1 li');
    assert.match(top, new RegExp(`^★★★ブラウザーが「${trapped.replace('.', '\\.')}」を読ませません（Not(Readable|Found)Error）。${read} / ${files} 個まで読んだところでやめました。前に選んだ「survey」のままです$`));
    assert.equal(await page.textContent('#folder-name'), 'survey');
    const web = await runPage(page, 0);
    assert.deepEqual(web.messages, runCli(survey, 'tally').messages, 'the next command runs on the folder picked before');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

// Thousands of files at once were refused by Chromium (NotReadableError) and the page hung;
// they are read in batches, with the count shown as it grows.
test('a folder of thousands of files is read in batches with its count', async () => {
  const folder = join(tempFolder('shukei-many-'), 'many');
  mkdirSync(folder);
  for (let i = 0; i < 3000; i++) writeFileSync(join(folder, `a${i}.txt`), `c=1-${i}\r\nt=t\r\nn=n\r\nx=55-5\r\n12-3\r\n/end\r\n`);
  const page = await openPage(browser);
  await page.evaluate(() => {
    window.counts = [];
    new MutationObserver(() => window.counts.push(document.getElementById('progress').textContent))
      .observe(document.getElementById('progress'), { childList: true, characterData: true, subtree: true });
  });
  assert.equal((await pickFolder(page, folder)).length, 3000);
  const counts = await page.evaluate(() => window.counts);
  assert.ok(counts.includes('50 / 3,000 個のファイルを読みました'), counts.join(' | '));
  assert.ok(counts.includes('3,000 / 3,000 個のファイルを読みました'), counts.join(' | '));
  const web = await runPage(page, 0);
  assert.deepEqual(web.messages, runCli(folder, 'tally').messages);
  await page.context().close();
});

test('a click while a command runs says so beside the controls, and List1 holds the run alone', async () => {
  const page = await openPage(browser);
  await pickFolder(page, survey);
  const runs = Number(await page.getAttribute('body', 'data-runs') || 0);
  // Read in the same task as the clicks: a tally of five files may end before another round trip.
  const notice = await page.evaluate(() => {
    document.getElementById('Command1').click();
    document.getElementById('Command3').click();
    return document.getElementById('notice').textContent;
  });
  assert.match(notice, /^「ファイルの集計結果を↓に格納」を実行しています。終わってからもう一度押してください。$/);
  await page.waitForSelector(`body[data-runs="${runs + 1}"]`);
  assert.equal(await page.textContent('#notice'), '');
  const entries = await page.$$eval('#List1 li', (all) => all.map((entry) => entry.textContent));
  assert.deepEqual(entries, runCli(survey, 'tally').messages);
  await page.context().close();
});

// The File System Access API needs a secure origin; the origin's private file system stands
// in for the folder the user would pick. A refusal is made where a locked file (open in
// another program) refuses: when the file is opened for writing, or when it is put in place.
test('"フォルダに保存" saves the set whole or puts it back and says what happened', async () => {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const cases = [
    { refuse: 'open', at: 'xsummary.xlsx', saved: /^★★★フォルダに保存しませんでした: 「xsummary\.xlsx」を書けません（NoModificationAllowedError: locked）。どのファイルも書き換えていません$/ },
    { refuse: 'close', at: 'xsummary.html', saved: /^★★★フォルダに保存できませんでした: 「xsummary\.html」を書けません（NoModificationAllowedError: locked）。保存したファイルは元に戻したので、フォルダは前のままです$/ },
    { refuse: null, saved: /^3 個のファイルを保存しました。$/ },
  ];
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/shukei.html`);
    await page.waitForSelector('body[data-ready=true]');
    await pickFolder(page, survey);
    const cli = runCli(survey, 'summary');
    await runPage(page, 3);
    for (const { refuse, at, saved } of cases) {
      const folder = await page.evaluate(async ({ refuse, at }) => {
        const root = await navigator.storage.getDirectory();
        for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
        for (const name of ['xsummary.csv', 'xsummary.xlsx', 'mine.txt']) {
          const writable = await (await root.getFileHandle(name, { create: true })).createWritable();
          await writable.write(`old ${name}`);
          await writable.close();
        }
        window.showDirectoryPicker = async () => root;
        const original = FileSystemFileHandle.prototype.createWritable;
        window.restoreWritable = () => { FileSystemFileHandle.prototype.createWritable = original; };
        FileSystemFileHandle.prototype.createWritable = async function createWritable(options) {
          const locked = () => new DOMException('locked', 'NoModificationAllowedError');
          if (this.name === at && refuse === 'open') throw locked();
          const writable = await original.call(this, options);
          if (this.name === at && refuse === 'close') writable.close = async () => { await writable.abort(); throw locked(); };
          return writable;
        };
        return null;
      }, { refuse, at });
      assert.equal(folder, null);
      await page.evaluate(() => { document.getElementById('saved').textContent = ''; });
      await page.click('#save-folder');
      await page.waitForFunction(() => document.getElementById('saved').textContent !== '');
      await page.evaluate(() => window.restoreWritable());
      const shown = await page.textContent('#saved');
      const what = `refused at ${refuse} of ${at}`;
      assert.match(refuse ? `★★★${shown}` : shown, saved, what);
      if (refuse) assert.equal(await page.textContent('#List1 li'), `★★★${shown}`, `${what}: List1`);
      const files = await page.evaluate(async () => {
        const all = {};
        for await (const [name, handle] of (await navigator.storage.getDirectory()).entries()) {
          all[name] = Array.from(new Uint8Array(await (await handle.getFile()).arrayBuffer()));
        }
        return all;
      });
      const expected = refuse
        ? { 'mine.txt': 'old mine.txt', 'xsummary.csv': 'old xsummary.csv', 'xsummary.xlsx': 'old xsummary.xlsx' }
        : { 'mine.txt': 'old mine.txt', 'xsummary.csv': null, 'xsummary.html': null, 'xsummary.xlsx': null };
      assert.deepEqual(Object.keys(files).sort(), Object.keys(expected), `${what}: the names in the folder`);
      for (const [name, text] of Object.entries(expected)) {
        const bytes = Buffer.from(files[name]);
        if (text !== null) assert.equal(bytes.toString(), text, `${what}: ${name}`);
        else if (!name.endsWith('.xlsx')) assert.ok(bytes.equals(cli.outputs.get(name)), `${what}: ${name}`);
      }
    }
    const web = await runPage(page, 0);
    assert.deepEqual(web.messages, runCli(survey, 'tally').messages, 'the next command works');
    await context.close();
  } finally {
    server.close();
  }
});

// Unzipped, the files are documents: mode 0644 (unzip takes it from a zip made on Unix), and
// dated at the time of the run.
test('the zip\'s entries are regular files of mode 0644 dated at the run', async () => {
  const page = await openPage(browser);
  await pickFolder(page, survey);
  await page.click('#Command4');
  await page.waitForSelector('body[data-runs="1"]');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-all')]);
  const bytes = readFileSync(await download.path());
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = bytes.length - 22;
  while (view.getUint32(end, true) !== 0x06054b50) end--;
  let at = view.getUint32(end + 16, true);
  const now = new Date();
  const today = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
  const names = [];
  for (let i = 0; i < view.getUint16(end + 10, true); i++) {
    const nameLength = view.getUint16(at + 28, true);
    const name = bytes.subarray(at + 46, at + 46 + nameLength).toString();
    names.push(name);
    assert.equal(view.getUint8(at + 5), 3, `${name}: made on Unix`);
    assert.equal(view.getUint32(at + 38, true) >>> 16, 0o100644, `${name}: its mode`);
    assert.equal(view.getUint16(at + 14, true), today, `${name}: its date`);
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  assert.deepEqual(names, ['xsummary.csv', 'xsummary.html', 'xsummary.xlsx']);
  await page.context().close();
});

// The screens teachers use: a phone, an iPad, laptops. No sideways scrolling, controls a finger
// can hit on a touch screen, and after a summary its save buttons in view.
test('the page fits the screen, with touch-sized controls and the results in view', async () => {
  const screens = [
    { width: 390, height: 844, touch: true },
    { width: 820, height: 1180, touch: true },
    { width: 1280, height: 800, touch: false },
    { width: 1366, height: 768, touch: false },
  ];
  for (const { width, height, touch } of screens) {
    const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
    const page = await context.newPage();
    page.on('popup', (popup) => popup.close().catch(() => {}));
    await page.goto(`file://${pagePath}`);
    await page.waitForSelector('body[data-ready=true]');
    await pickFolder(page, survey);
    await page.fill('#Text3', '555-555-555-555-5555-555-555-555-555-5555-555-555');
    await page.click('#Command4');
    await page.waitForSelector('body[data-runs="1"]');
    const shown = await page.evaluate(() => ({
      wide: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      small: [...document.querySelectorAll('button, .pick, input.control, #save-all')]
        .filter((control) => control.offsetParent && control.getBoundingClientRect().height < 44)
        .map((control) => control.id || control.textContent),
      save: document.getElementById('save-all').getBoundingClientRect(),
      listWraps: [...document.querySelectorAll('#List1 li')].every((entry) => entry.scrollWidth <= entry.clientWidth),
    }));
    const what = `${width} x ${height}`;
    assert.equal(shown.wide, 0, `${what}: no sideways scrolling`);
    if (touch) assert.deepEqual(shown.small, [], `${what}: controls under 44 px`);
    assert.ok(shown.save.top >= 0 && shown.save.bottom <= height, `${what}: the zip link in view (${JSON.stringify(shown.save)})`);
    assert.ok(shown.listWraps, `${what}: List1's lines wrap`);
    await context.close();
  }
});
