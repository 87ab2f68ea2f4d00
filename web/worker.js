// The page's worker: the core runs here, so that the page stays responsive while it works.
// It holds the picked folder in the module's memory file system at /survey, and tells the
// page what a run shows in batches (messages, diagnostics, the selection of File1).
'use strict';
const survey = '/survey';
const previous = '/previous';
const decoder = new TextDecoder();
let core;
let pending = [];
let lastFlush = 0;
let opened = [];

function flush() {
  if (pending.length > 0) postMessage({ type: 'events', events: pending });
  pending = [];
  lastFlush = performance.now();
}

function queue(event) {
  // The newest selection alone is worth showing.
  if (event[0] === 's' && pending.length > 0 && pending[pending.length - 1][0] === 's') pending.pop();
  pending.push(event);
  if (performance.now() - lastFlush > 40) flush();
}

const page = {
  message: (bytes) => queue(['m', decoder.decode(bytes)]),
  removeTop: () => queue(['r']),
  diagnostic: (bytes) => queue(['d', decoder.decode(bytes)]),
  select: (index, count) => queue(['s', index, count]),
  open: (bytes) => opened.push(decoder.decode(bytes)),
};

function removeTree(FS, path) {
  for (const name of FS.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = `${path}/${name}`;
    if (FS.isDir(FS.lstat(child).mode)) {
      removeTree(FS, child);
      FS.rmdir(child);
    } else {
      FS.unlink(child);
    }
  }
}

function makeParents(FS, top, path) {
  const parts = path.split('/').slice(0, -1);
  let folder = top;
  for (const part of parts) {
    folder += `/${part}`;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
}

// Every file under the folder: path (relative) → what tells a new or replaced file.
function snapshot(FS, folder = survey, prefix = '', into = new Map()) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const stat = FS.stat(`${folder}/${name}`);
    if (FS.isDir(stat.mode)) snapshot(FS, `${folder}/${name}`, `${prefix}${name}/`, into);
    else into.set(prefix + name, `${stat.ino}:${stat.mtime.getTime()}:${stat.size}`);
  }
  return into;
}

// Puts files (paths inside the folder) into folder, in place of what it held.
function fill(folder, files) {
  const FS = core.FS;
  if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  FS.chdir('/');
  removeTree(FS, folder);
  for (const file of files) {
    makeParents(FS, folder, file.path);
    FS.writeFile(`${folder}/${file.path}`, new Uint8Array(file.data));
  }
}

// The previous survey's folder for the summary to compare with; no files: none.
function loadPrevious(files) {
  fill(previous, files);
  if (core.FS.analyzePath(survey).exists) core.FS.chdir(survey);
  core.ccall('shukeiSetPrevious', null, ['string'], [files.length > 0 ? previous : '']);
  postMessage({ type: 'previous', count: files.length });
}

function load(files) {
  const FS = core.FS;
  fill(survey, files);
  FS.chdir(survey);
  const ok = core.ccall('shukeiOpen', 'boolean', ['string'], ['.']);
  const count = core.ccall('shukeiEntryCount', 'number', [], []);
  const names = [];
  for (let i = 0; i < count; i++) names.push(core.ccall('shukeiEntryName', 'string', ['number'], [i]));
  flush();
  postMessage({ type: 'listing', ok, names });
}

function run(command, texts, title) {
  const FS = core.FS;
  texts.forEach((text, box) => core.ccall('shukeiSetText', null, ['number', 'string'], [box, text]));
  core.ccall('shukeiSetTitle', null, ['string'], [title || '']); // summary title
  const before = snapshot(FS);
  opened = [];
  const start = performance.now();
  const outcome = core.ccall('shukeiRun', 'number', ['number'], [command]);
  const milliseconds = performance.now() - start;
  flush();
  const outputs = [];
  for (const [path, stamp] of snapshot(FS)) {
    if (before.get(path) === stamp) continue;
    const data = FS.readFile(`${survey}/${path}`);
    outputs.push({ path, data, mode: FS.stat(`${survey}/${path}`).mode & 0o777 });
  }
  outputs.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const pages = opened.map((path) => path.replace(/^\.\//, ''));
  postMessage({ type: 'done', command, outcome, outputs, pages, milliseconds },
    outputs.map((output) => output.data.buffer));
}

function decodeModule() {
  const text = atob(shukeiModuleBase64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

const ready = createShukeiCore({
  wasmBinary: decodeModule(),
  page,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
}).then((module) => {
  core = module;
  postMessage({ type: 'ready' });
}, (error) => postMessage({ type: 'failed', error: String(error) }));

onmessage = async (event) => {
  await ready;
  const request = event.data;
  try {
    if (request.type === 'load') load(request.files);
    else if (request.type === 'run') run(request.command, request.texts, request.title);
    else if (request.type === 'previous') loadPrevious(request.files);
  } catch (error) {
    flush();
    postMessage({ type: 'failed', error: String(error && error.stack ? error.stack : error) });
  }
};
