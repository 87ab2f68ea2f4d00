// docs/web.png: the page in use on a copy of the sample survey with one faulty file added,
// after a tally and a summary. usage: node screenshot.mjs [OUT.png]
import { cpSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, pickFolder, tempFolder } from './harness.mjs';

const root = new URL('../..', import.meta.url).pathname;
const out = process.argv[2] || join(root, 'docs/web.png');
const folder = join(tempFolder('shukei-shot-'), 'survey');
cpSync(join(root, 'examples/survey'), folder, { recursive: true });
writeFileSync(join(folder, 'c1.txt'), 'c=3-1\r\nt=x\r\nn=x\r\nx=555-555-555-555-5555\r\n513-434-123-422-0534\r\n513-434-129-422-0534\r\n/end\r\n');
const browser = await launch();
const page = await openPage(browser);
await page.setViewportSize({ width: 800, height: 900 });
await pickFolder(page, folder);
for (const id of ['Command1', 'Command4']) {
  const runs = Number(await page.getAttribute('body', 'data-runs') || 0);
  await page.click(`#${id}`);
  await page.waitForSelector(`body[data-runs="${runs + 1}"]`);
}
await page.screenshot({ path: out, fullPage: true });
await browser.close();
rmSync(join(folder, '..'), { recursive: true, force: true });
console.log(out);
