// The page in Firefox ESR and WebKitGTK against the command line: every command on the golden
// fixtures, the files picker driven for real, a previous survey, and files without folder
// paths. An engine this machine lacks is skipped with what it lacks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { missing, openEngine, giveFolder, pickFiles, runEngine } from './engines.mjs';
import { encodingsFolder } from './fixtures.mjs';
import { assertSameOutputs, cliPath, commands, copyFolder, runCli, tempFolder } from './harness.mjs';

const root = new URL('../..', import.meta.url).pathname;
const survey = join(root, 'examples/survey');
const folders = {
  'example': join(root, 'tests/data/tally/example'),
  'no-class': join(root, 'tests/data/tally/no-class'),
  'second-fails': join(root, 'tests/data/tally/second-fails'),
  'examples/survey': survey,
  'generated encodings and faults': encodingsFolder(),
};
const texts = [{}, { Text1: 'report.csv', Text2: 'xclasses.txt', Text3: '55-5' }];
// One page serves every run, so each run sets every text (the window's defaults where the
// command line is given none).
const defaults = { Text1: 'xdata.csv', Text2: 'xclasses.txt', Text3: '555-555-555-555-5555' };
const generator = join(dirname(cliPath), 'bench-generate');

for (const name of ['firefox', 'webkit']) {
  const lacks = missing(name);
  describe(name, { skip: lacks ? `needs ${lacks}` : false }, () => {
    let engine;
    before(async () => { engine = await openEngine(name); });
    after(async () => { await engine?.close(); });

    test('every command on the golden folders gives the command line\'s bytes and messages', async () => {
      for (const [folderName, folder] of Object.entries(folders)) {
        for (const text of texts) {
          for (const [index, command] of commands.entries()) {
            await giveFolder(engine, 'pickedFolder', folder);
            const web = await runEngine(engine, index, { ...defaults, ...text });
            const cli = runCli(folder, command, text);
            const what = `${name}: ${folderName}, ${command} ${JSON.stringify(text)}`;
            assert.deepEqual(web.messages, cli.messages, `${what}: List1`);
            assert.deepEqual(web.diagnostics, cli.diagnostics, `${what}: the diagnostics`);
            assertSameOutputs(web, cli, what);
            assert.deepEqual(web.links.sort(), [...cli.outputs.keys()].sort(), `${what}: the download links`);
          }
        }
      }
    });

    // Neither engine lets a page write to a folder the user picks (no showDirectoryPicker):
    // there the page offers no "フォルダに保存", and what it offers instead, a link for each
    // file and the zip of them all, holds the command line's bytes.
    test('without a folder to write to, each file\'s link and the zip give the command line\'s bytes', async () => {
      await giveFolder(engine, 'pickedFolder', survey);
      const web = await runEngine(engine, 3, defaults);
      const shown = await engine.evaluate(async () => {
        const base64 = async (blob) => {
          let text = '';
          for (const byte of new Uint8Array(await blob.arrayBuffer())) text += String.fromCharCode(byte);
          return btoa(text);
        };
        const links = [...document.querySelectorAll('#outputs a')];
        return {
          picker: typeof window.showDirectoryPicker === 'function',
          saveFolderHidden: document.getElementById('save-folder').hidden,
          zipHidden: document.getElementById('save-all').hidden,
          // Each link's file: the Blob its URL was made of (the page's policy lets no blob:
          // URL be fetched).
          files: await Promise.all(links.map(async (link) => {
            const output = lastRun.outputs.find((candidate) => candidate.path === link.getAttribute('download'));
            return { name: link.getAttribute('download'), bytes: output ? await base64(output.data) : null };
          })),
        };
      });
      assert.equal(shown.picker, false, `${name} has no folder picker`);
      assert.equal(shown.saveFolderHidden, true, `${name}: "フォルダに保存" is not offered`);
      assert.equal(shown.zipHidden, false, `${name}: the zip is offered`);
      const cli = runCli(survey, 'summary');
      assertSameOutputs(web, cli, `${name}: the zip`);
      const linked = new Map(shown.files.map(({ name: path, bytes }) => [path, bytes === null ? null : Buffer.from(bytes, 'base64')]));
      assertSameOutputs({ outputs: linked }, cli, `${name}: the links`);
    });

    // Outputs of more than 4 MB, which the worker holds in chunks (in Blobs where the engine
    // can read them back, in arrays where it cannot), through the zip: an export of 17 MB and
    // a summary, each twice (the second replaces the first's files).
    test('large outputs keep the command line\'s bytes', { skip: existsSync(generator) ? false : `needs ${generator} (the native build's benchmarks)` }, async () => {
      const folder = join(tempFolder(), 'large');
      execFileSync(generator, [folder, '300', '1000'], { stdio: 'ignore' });
      await pickFiles(engine, readdirSync(folder).map((file) => join(folder, file)));
      for (const [index, command] of [[2, 'export'], [2, 'export'], [3, 'summary'], [3, 'summary']]) {
        const web = await runEngine(engine, index, defaults);
        const cli = runCli(folder, command, { title: `${readdirSync(folder).length} 個のファイル` });
        assert.deepEqual(web.messages, cli.messages, `${name}: ${command}: List1`);
        assertSameOutputs(web, cli, `${name}: ${command}: the zip`);
      }
      rmSync(dirname(folder), { recursive: true, force: true });
    });

    test('the files picker, and a previous survey given as files without folder paths', async () => {
      await pickFiles(engine, readdirSync(survey).map((file) => join(survey, file)));
      const tally = await runEngine(engine, 0);
      assert.deepEqual(tally.messages, runCli(survey, 'tally').messages, `${name}: the picked files' tally`);
      const previous = copyFolder(survey);
      writeFileSync(join(previous, 'a1.txt'), readFileSync(join(previous, 'a1.txt'), 'latin1')
        .replace(/\r\n513-434-123-422-0534/, '\r\n111-111-111-111-1111'), 'latin1');
      await giveFolder(engine, 'pickedPrevious', previous, '');
      const web = await runEngine(engine, 3);
      // Picked files are a folder the page names by their number.
      const cli = runCli(survey, 'summary', { title: `${readdirSync(survey).length} 個のファイル` }, previous);
      assert.deepEqual(web.messages, cli.messages, `${name}: the summary with a previous survey`);
      assertSameOutputs(web, cli, `${name}: the summary with a previous survey`);
    });
  });
}
