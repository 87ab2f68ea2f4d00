// The page's worker: the core runs here, so that the page stays responsive while it works.
// It holds the picked folder in the module's memory file system at /survey, and tells the
// page what a run shows in batches (messages, diagnostics, the selection of File1).
'use strict';
const survey = '/survey';
const previous = '/previous';
const decoder = new TextDecoder();
let core;
let opened = [];

// What a run shows comes from the core in batches (about every 40 ms), each decoded at once
// and handed to the page as it comes: events of a kind letter and its text, each ended by a
// NUL; a selection's text is its index and the entry count.
function post(bytes) {
  const events = [];
  for (const event of decoder.decode(bytes).split('\0')) {
    const kind = event[0];
    if (kind === 'm' || kind === 'd') events.push([kind, event.slice(1)]);
    else if (kind === 'r') events.push(['r']);
    else if (kind === 's') events.push(['s', ...event.slice(1).split(' ').map(Number)]);
  }
  if (events.length > 0) postMessage({ type: 'events', events });
}

const page = {
  events: post,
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
      releaseFile(FS, child);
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

// A folder arrives in batches into /incoming and takes the place of the survey or of the
// previous survey only when all of it has come, so a pick that fails halfway (a file the
// browser will not read, a name the file system refuses) leaves the folder picked before.
const incoming = '/incoming';
let arriving = null; // {id, target} of the folder under way; null: none

function clearFolder(folder) {
  const FS = core.FS;
  if (!FS.analyzePath(folder).exists) return;
  removeTree(FS, folder);
  FS.rmdir(folder);
}

// A name the file system would take apart (".", "..", an empty part) is no name of a picked
// file; the page sends none, and a forged one must not reach outside /incoming.
function checkedPath(path) {
  const parts = path.split('/');
  if (parts.some((part) => part === '' || part === '.' || part === '..')) throw new PageError(`「${path}」はファイルの名前になりません`);
  return path;
}

class PageError extends Error {}

function begin(id, target) {
  const FS = core.FS;
  FS.chdir('/');
  clearFolder(incoming);
  FS.mkdir(incoming);
  arriving = { id, target };
  enterSurvey();
}

// files: [{path, file: File}], read here so that the page's own thread never holds the bytes,
// or [{path, data}] where the browser cannot hand a File to a worker. A few batches are read
// at once; each is put in place after the one before, in the order the page sent them.
let adding = Promise.resolve();

function add(id, files) {
  if (!arriving || arriving.id !== id) return null; // a folder given up on
  const reading = Promise.all(files.map(async ({ path, file, data }) => {
    try {
      return { path, data: new Uint8Array(data || (await file.arrayBuffer())) };
    } catch (error) {
      throw new PageError(`ブラウザーが「${path}」を読ませません（${error.name}）`);
    }
  }));
  reading.catch(() => {}); // its failure is met in its turn
  const turn = adding.then(() => reading).then((read) => place(id, read), (error) => {
    if (arriving && arriving.id === id) throw error;
  });
  adding = turn.catch(() => {});
  return turn;
}

function place(id, read) {
  if (!arriving || arriving.id !== id) return; // a folder given up on
  const FS = core.FS;
  for (const file of read) {
    const path = checkedPath(file.path);
    try {
      makeParents(FS, incoming, path);
      // The file system keeps the bytes read (or handed over) as they are: no copy.
      FS.writeFile(`${incoming}/${path}`, file.data, { canOwn: true });
    } catch (error) {
      throw new PageError(`「${path}」をページの中に置けません（${describe(error)}）`);
    }
  }
  postMessage({ type: 'added', id });
}

// The folder that has come whole takes the place of target's.
function end(id) {
  if (!arriving || arriving.id !== id) return;
  const { target } = arriving;
  arriving = null;
  const FS = core.FS;
  FS.chdir('/');
  const folder = target === 'previous' ? previous : survey;
  clearFolder(folder);
  FS.rename(incoming, folder);
  if (target === 'previous') {
    enterSurvey();
    core.ccall('shukeiSetPrevious', null, ['string'], [previous]);
    postMessage({ type: 'previous', id, count: countFiles(FS, previous) });
  } else {
    listing(id);
  }
}

function abandon(id) {
  if (!arriving || arriving.id !== id) return;
  arriving = null;
  core.FS.chdir('/');
  clearFolder(incoming);
  enterSurvey();
}

function enterSurvey() {
  if (core.FS.analyzePath(survey).exists) core.FS.chdir(survey);
}

function countFiles(FS, folder) {
  return snapshot(FS, folder).size;
}

function clearPrevious() {
  core.FS.chdir('/');
  clearFolder(previous);
  enterSurvey();
  core.ccall('shukeiSetPrevious', null, ['string'], ['']);
  postMessage({ type: 'previous', count: 0 });
}

function listing(id) {
  const FS = core.FS;
  FS.chdir(survey);
  const ok = core.ccall('shukeiOpen', 'boolean', ['string'], ['.']);
  const count = core.ccall('shukeiEntryCount', 'number', [], []);
  const names = [];
  for (let i = 0; i < count; i++) names.push(core.ccall('shukeiEntryName', 'string', ['number'], [i]));
  postMessage({ type: 'listing', id, ok, names });
}

// An error of the file layer in words: its errno's name where it has one.
function describe(error) {
  if (error && typeof error.errno === 'number') return `errno ${error.errno}`;
  if (error instanceof RangeError) return 'メモリが足りません';
  return String(error && error.message ? error.message : error);
}

// The summary's lock file: the memory file system has no locks, so the core leaves the file it
// could not lock, where the command line removes it. No other run can hold it in this worker.
const lockName = '.shukei-lock~xsummary';

function dropLockFile(FS, before) {
  const path = `${survey}/${lockName}`;
  if (!before.has(lockName) && FS.analyzePath(path).exists) FS.unlink(path);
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
  dropLockFile(FS, before);
  // Blobs, made here: the page's own thread only wraps them in URLs, however large they are.
  const outputs = [];
  for (const [path, stamp] of snapshot(FS)) {
    if (before.get(path) !== stamp) outputs.push({ path });
  }
  outputs.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const pages = opened.map((path) => path.replace(/^\.\//, ''));
  const zip = outputs.length > 0 ? makeZip(outputs) : null;
  // Each file's bytes move into its Blob: the file system keeps the Blob in their place, so a
  // file is held once (the export's is 112 MB on the benchmark folder), where the browser
  // keeps Blobs (Chromium: outside the tab).
  for (const output of outputs) {
    const path = `${survey}/${output.path}`;
    output.data = new Blob(fileParts(FS, path));
    keepInBlob(FS, path, output.data);
  }
  spareChunks = spareChunks.slice(0, 2);
  postMessage({ type: 'done', command, outcome, outputs, pages, milliseconds, zip });
}

// Whether a Blob made here can be read back at once. WebKit's worker has FileReaderSync, but
// every read of it fails (NotReadableError) in a page opened from a file, so a file's bytes
// would be lost the first time they were asked for; there, and where a worker has no
// FileReaderSync, files keep their bytes in arrays.
const blobsReadBack = (() => {
  if (typeof FileReaderSync === 'undefined') return false;
  try {
    return new FileReaderSync().readAsArrayBuffer(new Blob([new Uint8Array(1)])).byteLength === 1;
  } catch {
    return false;
  }
})();

// A file of the memory file system whose bytes stand in a Blob, read from it as they are asked
// for; it becomes a plain file again (its bytes read back) before anything changes it. Where
// Blobs cannot be read back (blobsReadBack) the file keeps its bytes.
function keepInBlob(FS, path, blob) {
  if (!blobsReadBack) return;
  const node = FS.lookupPath(path).node;
  const MEMFS = FS.filesystems.MEMFS;
  if (!blobOps) blobOps = makeBlobOps(MEMFS);
  dropChunks(node);
  spareStorage(node.contents);
  node.contents = null;
  node.usedBytes = blob.size;
  node.blob = blob;
  node.node_ops = blobOps.node;
  node.stream_ops = blobOps.stream;
}

let blobOps = null;

function makeBlobOps(MEMFS) {
  const plainNode = MEMFS.ops_table.file.node;
  const plainStream = MEMFS.ops_table.file.stream;
  const writes = 1 | 2 | 512; // O_WRONLY, O_RDWR, O_TRUNC
  // emptied: the file is cut to nothing, and its bytes need not come back.
  const unblob = (node, emptied = false) => {
    if (!node.blob) return;
    node.contents = emptied ? null : new Uint8Array(new FileReaderSync().readAsArrayBuffer(node.blob));
    node.usedBytes = node.contents ? node.contents.length : 0;
    forgetWindow(node.blob);
    node.blob = null;
    node.node_ops = plainNode;
    node.stream_ops = plainStream;
  };
  const changing = (name) => function change(stream, ...rest) {
    unblob(stream.node);
    return plainStream[name].call(this, stream, ...rest);
  };
  return {
    node: {
      ...plainNode,
      setattr(node, attr) {
        if (attr.size !== undefined) unblob(node, attr.size === 0);
        return plainNode.setattr(node, attr);
      },
    },
    stream: {
      ...plainStream,
      open(stream) {
        if (stream.flags & writes) unblob(stream.node);
        stream.stream_ops = stream.node.stream_ops;
      },
      read(stream, buffer, offset, length, position) {
        const { node } = stream;
        if (!node.blob) return plainStream.read(stream, buffer, offset, length, position);
        const end = Math.min(node.usedBytes, position + length);
        if (end <= position) return 0;
        const bytes = blobBytes(node.blob, position, end);
        buffer.set(bytes, offset);
        return bytes.length;
      },
      write: changing('write'),
      allocate: changing('allocate'),
      mmap: changing('mmap'),
      msync: changing('msync'),
    },
  };
}

// The bytes [start, end) of a Blob. An answer file is read in several small reads, and each
// read back from a Blob asks the browser for its bytes: a window of them is read at once and
// kept for the reads that follow (two windows, for two files read by turns).
const windowBytes = 1024 * 1024;
let windows = [];

function blobBytes(blob, start, end) {
  let kept = windows.find((w) => w.blob === blob && w.start <= start && end <= w.start + w.bytes.length);
  if (!kept) {
    if (end - start >= windowBytes) return readBlob(blob, start, end);
    kept = { blob, start, bytes: readBlob(blob, start, Math.min(blob.size, start + windowBytes)) };
    windows = [kept, ...windows.slice(0, 1)];
  }
  return kept.bytes.subarray(start - kept.start, end - kept.start);
}

// A slice is a Blob of its own for the browser to make: a whole Blob is read as it is.
function readBlob(blob, start, end) {
  const part = start === 0 && end === blob.size ? blob : blob.slice(start, end);
  return new Uint8Array(new FileReaderSync().readAsArrayBuffer(part));
}

function forgetWindow(blob) {
  windows = windows.filter((w) => w.blob !== blob);
}

// A file's bytes as the parts of a Blob, without a copy (a Blob copies arrays anyway).
function fileParts(FS, path) {
  const node = FS.lookupPath(path).node;
  if (node.chunks) {
    return node.chunks.map((chunk, index) => {
      const size = Math.min(chunkBytes, node.usedBytes - index * chunkBytes);
      return chunk instanceof Blob ? chunk.slice(0, size) : chunk.subarray(0, size);
    });
  }
  return [node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0)];
}

// What the file at path holds let go of, before it is removed.
function releaseFile(FS, path) {
  const { node } = FS.lookupPath(path);
  if (node.blob) forgetWindow(node.blob);
  dropChunks(node);
  spareStorage(node.contents);
  node.contents = null;
}

// The run's files in one zip (PageZip.cpp); null when it cannot be made, which the page says.
function makeZip(outputs) {
  const archive = '/outputs.zip';
  if (core.FS.analyzePath(archive).exists) core.FS.unlink(archive);
  let made = core.ccall('shukeiZipBegin', 'boolean', ['string'], [archive]);
  for (const output of outputs) {
    made = made && core.ccall('shukeiZipAdd', 'boolean', ['string', 'string'], [output.path, `${survey}/${output.path}`]);
  }
  made = core.ccall('shukeiZipEnd', 'boolean', [], []) && made;
  const zip = made ? new Blob(fileParts(core.FS, archive), { type: 'application/zip' }) : null;
  if (core.FS.analyzePath(archive).exists) {
    releaseFile(core.FS, archive);
    core.FS.unlink(archive);
  }
  return zip;
}

// The memory file system grows a file past 1 MB by an eighth at a time, copying it whole each
// time: the export's 112 MB on the benchmark folder were copied some forty times over, and the
// copies left behind waited for the collector. Here a file grows by doubling up to a chunk's
// size, and a larger file that is being written is held in chunks: each full chunk behind the
// two last written moves into a Blob (Chromium keeps Blobs outside the tab), and the file's
// Blob at the end of a run is made of them without a copy. The storage a file leaves is
// left to the collector: Chromium frees a buffer given up by ArrayBuffer.transfer(0) only when
// the collector comes all the same, and no longer counts it towards calling the collector, so
// that the buffers given up so piled up (100 MB more in the tab during the export). (Chunks of
// 1 MB, each read back in one piece, left the tab's peak 20 to 50 MB lower during the export
// and the summary of the benchmark folder, but the summary took a fifth longer.)
const chunkBytes = 4 * 1024 * 1024;

function installFileStorage(MEMFS) {
  MEMFS.expandFileStorage = (node, wanted) => {
    const had = node.contents ? node.contents.length : 0;
    if (had >= wanted) return;
    const old = node.contents;
    const size = Math.max(wanted, had * 2, 256);
    // Past a quarter of a chunk a file takes a chunk's array, from the spares if there are.
    node.contents = size >= chunkBytes / 4 && size <= chunkBytes ? freshChunk() : new Uint8Array(size);
    if (node.usedBytes > 0) node.contents.set(old.subarray(0, node.usedBytes), 0);
    spareStorage(old);
  };
  const resize = MEMFS.resizeFileStorage;
  MEMFS.resizeFileStorage = (node, size) => {
    if (size === 0) dropChunks(node);
    joinChunks(node);
    const old = node.contents;
    resize(node, size);
    if (node.contents !== old) spareStorage(old);
  };
  const stream = MEMFS.ops_table.file.stream;
  const { read, write, allocate, mmap, msync } = stream;
  stream.read = (file, buffer, offset, length, position) => {
    if (!file.node.chunks) return read(file, buffer, offset, length, position);
    return readChunks(file.node, buffer, offset, length, position);
  };
  stream.write = (file, buffer, offset, length, position, canOwn) => {
    const { node } = file;
    if (!node.chunks && position + length <= chunkBytes) return write(file, buffer, offset, length, position, canOwn);
    // A view of the bytes, the module's memory included: nothing here can grow it.
    const bytes = buffer.buffer
      ? new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length)
      : Uint8Array.from(buffer.slice(offset, offset + length));
    splitChunks(node);
    writeChunks(node, bytes, position);
    node.timestamp = Date.now();
    return length;
  };
  // What wants the bytes in one piece gets them so.
  const joined = (plain) => (file, ...rest) => {
    joinChunks(file.node);
    return plain(file, ...rest);
  };
  // A file removed while open (a scratch file of the workbook's library) leaves its storage
  // when its last stream closes.
  stream.close = (file) => {
    const { node } = file;
    if (node.parent.contents[node.name] === node) return;
    if (core.FS.streams.some((other) => other && other !== file && other.node === node)) return;
    dropChunks(node);
    spareStorage(node.contents);
    node.contents = null;
    node.usedBytes = 0;
  };
  stream.allocate = joined(allocate);
  stream.mmap = joined(mmap);
  stream.msync = joined(msync);
}

function splitChunks(node) {
  if (node.chunks) return;
  node.chunks = [];
  const { contents } = node;
  // A file grown by doubling holds a chunk's size when it outgrows it: its array is the first.
  if (contents && contents.byteOffset === 0 && contents.buffer.byteLength === chunkBytes && node.usedBytes <= chunkBytes) {
    node.chunks.push(contents);
  } else {
    for (let at = 0; at < node.usedBytes; at += chunkBytes) {
      const chunk = freshChunk();
      chunk.set(contents.subarray(at, Math.min(at + chunkBytes, node.usedBytes)));
      node.chunks.push(chunk);
    }
  }
  node.contents = null;
}

// Arrays of a chunk's size whose bytes have moved into a Blob (or were read back and are done
// with, or whose file is gone), for the chunks written next: a 112 MB file written needs two
// arrays, not 28 that wait for the collector. A run keeps up to spareLimit; after it, two.
let spareChunks = [];
const spareLimit = 8;

function freshChunk() {
  const chunk = spareChunks.pop();
  return chunk ? chunk.fill(0) : new Uint8Array(chunkBytes);
}

function spareChunk(chunk) {
  if (spareChunks.length < spareLimit && !spareChunks.includes(chunk)) spareChunks.push(chunk);
}

// The bytes in one array again (the rare call that wants them so).
function joinChunks(node) {
  if (!node.chunks) return;
  const contents = new Uint8Array(Math.max(node.usedBytes, 256));
  node.chunks.forEach((_, index) => {
    const chunk = chunkArray(node, index, false);
    contents.set(chunk.subarray(0, Math.min(chunkBytes, node.usedBytes - index * chunkBytes)), index * chunkBytes);
  });
  dropChunks(node);
  node.contents = contents;
}

// The chunks of a file that no longer needs them, their arrays kept for the next.
function dropChunks(node) {
  for (const chunk of node.chunks || []) if (!(chunk instanceof Blob)) spareChunk(chunk);
  node.chunks = null;
}

// A file's array that it holds no more, kept when it is a chunk's (and the module's never).
function spareStorage(array) {
  if (array && array.byteOffset === 0 && array.buffer.byteLength === chunkBytes && array.buffer !== core.HEAPU8.buffer) spareChunk(array);
}

// Chunk index as an array: read back from its Blob (kept as the array when it is to be written).
let readBack = { blob: null, bytes: null };
function chunkArray(node, index, writing) {
  const chunk = node.chunks[index];
  if (!(chunk instanceof Blob)) return chunk;
  // A chunk goes into a Blob only when it is full: its bytes come back at their full size.
  if (readBack.blob === chunk && !writing) return readBack.bytes;
  const bytes = readBack.blob === chunk ? readBack.bytes : new Uint8Array(new FileReaderSync().readAsArrayBuffer(chunk));
  if (readBack.blob !== chunk && readBack.bytes) spareChunk(readBack.bytes);
  if (writing) {
    node.chunks[index] = bytes;
    readBack = { blob: null, bytes: null };
  } else {
    readBack = { blob: chunk, bytes };
  }
  return bytes;
}

function readChunks(node, buffer, offset, length, position) {
  const size = Math.max(0, Math.min(node.usedBytes - position, length));
  for (let done = 0; done < size;) {
    const index = Math.floor((position + done) / chunkBytes);
    const within = (position + done) % chunkBytes;
    const n = Math.min(size - done, chunkBytes - within);
    buffer.set(chunkArray(node, index, false).subarray(within, within + n), offset + done);
    done += n;
  }
  return size;
}

function writeChunks(node, bytes, position) {
  for (let done = 0; done < bytes.length;) {
    const index = Math.floor((position + done) / chunkBytes);
    const within = (position + done) % chunkBytes;
    const n = Math.min(bytes.length - done, chunkBytes - within);
    while (node.chunks.length <= index) node.chunks.push(freshChunk());
    chunkArray(node, index, true).set(bytes.subarray(done, done + n), within);
    done += n;
  }
  node.usedBytes = Math.max(node.usedBytes, position + bytes.length);
  // Full chunks behind the two last move into Blobs (a zip's writer goes back a little way to
  // finish a member's header); where the worker cannot read a Blob back they stay arrays.
  if (!blobsReadBack) return;
  const last = Math.floor((position + bytes.length - 1) / chunkBytes);
  for (let index = 0; index < last - 1; index++) {
    const chunk = node.chunks[index];
    if (chunk instanceof Blob) continue;
    node.chunks[index] = new Blob([chunk]); // (a Blob copies the bytes as it is made)
    spareChunk(chunk);
  }
}

function decodeModule() {
  const text = atob(shukeiModuleBase64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The module's bytes go to the compiler alone, which lets go of them: given as wasmBinary they
// would stay referenced for good.
const ready = createShukeiCore({
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(decodeModule(), imports).then((made) => receive(made.instance),
      (error) => postMessage({ type: 'failed', error: String(error) }));
    return {};
  },
  page,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
}).then((module) => {
  core = module;
  installFileStorage(module.FS.filesystems.MEMFS);
  postMessage({ type: 'ready' });
}, (error) => postMessage({ type: 'failed', error: String(error) }));

// Whether a File can be read here (the page asks once); a message that cannot arrive (a File
// where the browser cannot hand one over) is answered too, so that nothing waits for good.
async function probe(file) {
  try {
    await file.arrayBuffer();
    postMessage({ type: 'probe', ok: true });
  } catch {
    postMessage({ type: 'probe', ok: false });
  }
}

onmessageerror = () => postMessage({ type: 'undelivered' });

onmessage = async (event) => {
  await ready;
  const request = event.data;
  try {
    if (request.type === 'begin') begin(request.id, request.target);
    else if (request.type === 'add') await add(request.id, request.files);
    else if (request.type === 'end') end(request.id);
    else if (request.type === 'abandon') abandon(request.id);
    else if (request.type === 'run') run(request.command, request.texts, request.title);
    else if (request.type === 'clear-previous') clearPrevious();
    else if (request.type === 'probe') await probe(request.file);
  } catch (error) {
    // What a run that broke off had shown (the core hands it over when a run ends).
    try { core.ccall('shukeiShowEvents', null, [], []); } catch { /* the module is gone */ }
    if (request.id !== undefined) {
      // A folder that cannot be taken whole is dropped; the one picked before stays.
      abandon(request.id);
      postMessage({ type: 'refused', id: request.id, error: error instanceof PageError ? error.message : describe(error) });
    } else {
      postMessage({ type: 'failed', error: String(error && error.stack ? error.stack : error) });
    }
  }
};
