// The page against the command line: every command on the golden fixtures and on generated
// folders, each file of #save-all and each List1 entry the same; the page's own controls.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { encodingsFolder, listingFolder, listingOrder } from './fixtures.mjs';
import { assertSameOutputs, cliPath, commands, copyFolder, launch, openPage, pagePath, pickFolder, runCli, runPage, tempFolder } from './harness.mjs';

const root = new URL('../..', import.meta.url).pathname;
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const folders = {
  'example': () => join(root, 'tests/data/tally/example'),
  'no-class': () => join(root, 'tests/data/tally/no-class'),
  'second-fails': () => join(root, 'tests/data/tally/second-fails'),
  'examples/survey': () => join(root, 'examples/survey'),
  'generated encodings and faults': encodingsFolder,
};
const texts = [
  {},
  { Text1: 'report.csv', Text2: 'xclasses.txt', Text3: '55-5' },
];

describe('the page gives the command line\'s bytes and messages', () => {
  for (const [name, make] of Object.entries(folders)) {
    test(name, async () => {
      const folder = make();
      const page = await openPage(browser);
      for (const text of texts) {
        for (const [index, command] of commands.entries()) {
          // A fresh pick for each command, as the command line sees the folder afresh.
          await pickFolder(page, folder);
          const web = await runPage(page, index, text);
          const cli = runCli(folder, command, text);
          const what = `${name}, ${command} ${JSON.stringify(text)}`;
          assert.deepEqual(web.messages, cli.messages, `${what}: List1`);
          assert.deepEqual(web.diagnostics, cli.diagnostics, `${what}: the diagnostics`);
          assertSameOutputs(web, cli, what);
          assert.deepEqual(web.links.sort(), [...cli.outputs.keys()].sort(), `${what}: the download links`);
        }
      }
      assert.deepEqual(page.errors, [], 'errors in the page');
      assert.deepEqual(page.requests.filter((url) => !/^(file|data|blob):/.test(url)), [], 'requests outside file:, data: and blob:');
      await page.context().close();
    });
  }
});

// The worker holds a file of more than 4 MB in chunks that move into Blobs as it is written,
// and each file of a run in a Blob after it: an export of 17 MB and a summary read back and
// replaced, through the zip and through each file's own link.
const generator = join(dirname(cliPath), 'bench-generate');
test('large outputs, held in chunks and Blobs, keep the command line\'s bytes', { skip: existsSync(generator) ? false : `needs ${generator} (the native build's benchmarks)` }, async () => {
  const folder = join(tempFolder(), 'large');
  execFileSync(generator, [folder, '300', '1000'], { stdio: 'ignore' });
  const page = await openPage(browser);
  await pickFolder(page, folder);
  for (const [index, command] of [[2, 'export'], [2, 'export'], [3, 'summary'], [3, 'summary'], [0, 'tally']]) {
    const web = await runPage(page, index);
    const cli = runCli(folder, command);
    assert.deepEqual(web.messages, cli.messages, `${command}: List1`);
    assertSameOutputs(web, cli, `${command}: the zip`);
    const linked = new Map();
    for (const link of await page.$$('#outputs a')) {
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      linked.set(download.suggestedFilename(), readFileSync(await download.path()));
    }
    assertSameOutputs({ outputs: linked }, cli, `${command}: the links`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
  rmSync(dirname(folder), { recursive: true, force: true });
});

test('File1 lists the picked folder as the window does', async () => {
  const page = await openPage(browser);
  assert.deepEqual(await pickFolder(page, listingFolder()), listingOrder);
  await page.context().close();
});

test('several files picked where no folder can be: the tally of the folder they make', async () => {
  const folder = join(root, 'examples/survey');
  const page = await openPage(browser);
  const names = readdirSync(folder);
  await page.setInputFiles('#files', names.map((name) => join(folder, name)));
  await page.waitForSelector('body[data-loads="1"]');
  const web = await runPage(page, 0);
  const cli = runCli(folder, 'tally');
  assert.deepEqual(web.messages, cli.messages);
  assertSameOutputs(web, cli, 'picked files');
  await page.context().close();
});

test('the summary compares with a previous survey picked beside the controls', async () => {
  const folder = join(root, 'examples/survey');
  const previous = copyFolder(folder);
  const a1 = readFileSync(join(previous, 'a1.txt'), 'latin1').replace(/\r\n513-434-123-422-0534/, '\r\n111-111-111-111-1111');
  writeFileSync(join(previous, 'a1.txt'), a1, 'latin1');
  const page = await openPage(browser);
  await pickFolder(page, folder);
  await page.setInputFiles('#previous', previous);
  await page.waitForSelector('body[data-previous]');
  const web = await runPage(page, 3);
  const cli = runCli(folder, 'summary', {}, previous);
  assert.deepEqual(web.messages, cli.messages);
  assertSameOutputs(web, cli, 'summary with a previous survey');
  const alone = runCli(folder, 'summary');
  assert.ok(!alone.outputs.get('xsummary.csv').equals(web.outputs.get('xsummary.csv')), 'the previous survey shows');
  await page.context().close();
});

test('Label6 counts the digit positions of Text3 as it is typed', async () => {
  const page = await openPage(browser);
  assert.equal(await page.textContent('#Label6'), ' 16');
  for (const [typed, shown] of [['', ' 0'], ['- . -', ' 0'], ['5 5.5-5', ' 4'], ['55x', ' 3'], ['5－5', ' 3'], ['5'.repeat(20), ' 20']]) {
    await page.fill('#Text3', typed);
    assert.equal(await page.textContent('#Label6'), shown, `Text3 "${typed}"`);
  }
  await page.context().close();
});

test('the window\'s captions and defaults', async () => {
  const page = await openPage(browser);
  const shown = await page.evaluate(() => ['Command1', 'Command2', 'Command3', 'Command4', 'Text1', 'Text2', 'Text3', 'Label5']
    .map((id) => { const e = document.getElementById(id); return e.tagName === 'INPUT' ? e.value : e.textContent; }));
  assert.deepEqual(shown, ['ファイルの集計結果を↓に格納', '↓で指定されるファイルを作成', '集計db → xdata.txt', '一覧表とグラフを作成',
    'xdata.csv', 'xclasses.txt', '555-555-555-555-5555', 'Max        桁数 =']);
  await page.context().close();
});

test('the summary opens xsummary.html in a new tab', async () => {
  const page = await openPage(browser);
  await pickFolder(page, join(root, 'examples/survey'));
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.click('#Command4')]);
  assert.match(popup.url(), /^blob:/);
  await page.context().close();
});

test('the page is one file under 3 MB that declares a policy forbidding every fetch', async () => {
  assert.ok(statSync(pagePath).size < 3 * 1024 * 1024, `${statSync(pagePath).size} bytes`);
  const page = await openPage(browser);
  const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
  assert.match(policy, /default-src 'none'/);
  assert.match(policy, /connect-src 'none'/);
  assert.doesNotMatch(policy, /script-src[^;]*'unsafe-inline'/);
  await page.context().close();
});

// The File System Access API needs a secure origin for a folder of its own (the origin's
// private file system stands in for the folder the user would pick), so this one page comes
// from a server on the loopback.
test('"フォルダに保存" keeps an existing answer file and replaces the report whole', async () => {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/shukei.html`);
    await page.waitForSelector('body[data-ready=true]');
    await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      for (const [name, text] of [['s1.txt', 'mine'], ['xdata.csv', 'old']]) {
        const writable = await (await root.getFileHandle(name, { create: true })).createWritable();
        await writable.write(text);
        await writable.close();
      }
      window.showDirectoryPicker = async () => root;
    });
    const read = (path) => page.evaluate(async (parts) => {
      let folder = await navigator.storage.getDirectory();
      for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part);
      const file = await (await folder.getFileHandle(parts[parts.length - 1])).getFile();
      return Array.from(new Uint8Array(await file.arrayBuffer()));
    }, path.split('/')).then((bytes) => Buffer.from(bytes));
    const folder = encodingsFolder();
    for (const [index, command] of [[1, 'templates'], [0, 'tally']]) {
      await pickFolder(page, folder);
      const web = await runPage(page, index);
      await page.click('#save-folder');
      await page.waitForFunction(() => document.getElementById('saved').textContent !== '');
      const cli = runCli(folder, command);
      assert.deepEqual([...web.outputs.keys()].sort(), [...cli.outputs.keys()].sort());
      for (const [path, bytes] of cli.outputs) {
        const expected = path === 's1.txt' ? Buffer.from('mine') : bytes; // it existed: kept
        assert.ok((await read(path)).equals(expected), `${command}: ${path} in the folder`);
      }
      if (command === 'templates') assert.match(await page.textContent('#saved'), /s1\.txt/);
    }
    await context.close();
  } finally {
    server.close();
  }
});
