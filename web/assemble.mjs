// Makes shukei.html: the page, its style and script inline, and the worker (the module's
// glue, the worker's own script and the module in base64) in a script element that is never
// run as such. The Content-Security-Policy admits the page's own script by its hash and
// nothing from anywhere else.
// usage: node assemble.mjs WEB_FOLDER GLUE.js MODULE.wasm OUT.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [webFolder, gluePath, modulePath, outPath] = process.argv.slice(2);
const read = (name) => readFileSync(join(webFolder, name), 'utf8');

// Text inside a script element ends at "</script"; "<!--" changes how it is read.
function scriptText(text, what) {
  const safe = text.replaceAll('</script', '<\\/script').replaceAll('<!--', '<\\!--');
  if (/<\/script|<!--/i.test(safe)) throw new Error(`${what} cannot stand in a script element`);
  return safe;
}

const moduleBase64 = readFileSync(modulePath).toString('base64');
const core = scriptText(
  `${readFileSync(gluePath, 'utf8')}\nconst shukeiModuleBase64 = "${moduleBase64}";\n${read('worker.js')}`,
  'the worker');
const script = scriptText(read('page.js'), 'the page script');
const hash = createHash('sha256').update(script, 'utf8').digest('base64');
// The summary's page opens from a blob: URL with this policy too; it needs its inline style.
const policy = [
  "default-src 'none'",
  `script-src 'sha256-${hash}' 'wasm-unsafe-eval'`,
  'worker-src blob:',
  "style-src 'unsafe-inline'",
  'img-src data: blob:',
  "connect-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const fill = { CSP: policy, STYLE: read('page.css'), CORE: core, SCRIPT: script };
const page = read('page.html').replace(/\{\{(\w+)\}\}/g, (_, key) => fill[key]);
writeFileSync(outPath, page);
console.log(`${outPath}: ${page.length} bytes, module ${readFileSync(modulePath).length} bytes`);
