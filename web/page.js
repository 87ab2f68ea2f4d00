// The page: the window's controls over the core in a worker. A picked or dropped folder is
// read whole and handed to the worker; each command's new or replaced files come back as
// downloads, in one zip, and where the browser allows it, into a folder on the disk.
'use strict';
const $ = (id) => document.getElementById(id);
const commandIds = ['Command1', 'Command2', 'Command3', 'Command4'];
const templatesCommand = 1;
const running = 'running';
const separators = ' -.';

const coreSource = $('core').textContent;
const worker = new Worker(URL.createObjectURL(new Blob([coreSource], { type: 'text/javascript' })));
let busy = false;
let folderName = '';
let lastRun = null;
let downloadUrls = [];

// Label6: one space and how many characters of Text3 are no separator (a character counts
// once whatever its size), after every change, as the window does.
function updateCounter() {
  const count = [...$('Text3').value].filter((c) => !separators.includes(c)).length;
  $('Label6').textContent = ` ${count}`;
}

function addMessage(text) {
  const entry = document.createElement('li');
  entry.textContent = text;
  $('List1').prepend(entry);
}

function handleEvents(events) {
  const list = $('List1');
  for (const event of events) {
    if (event[0] === 'm') addMessage(event[1]);
    else if (event[0] === 'r') list.firstElementChild?.remove();
    else if (event[0] === 'd') $('diagnostics').textContent += `${event[1]}\n`;
    else if (event[0] === 's') showSelection(event[1], event[2]);
  }
}

// The selection of File1 and, as the command line shows it, "entry / entries".
function showSelection(index, count) {
  $('File1').selectedIndex = index;
  $('progress').textContent = `${index + 1} / ${count}`;
}

function showListing(names) {
  const list = $('File1');
  list.replaceChildren(...names.map((name) => new Option(name)));
}

function setBusy(value) {
  busy = value;
  document.body.classList.toggle('busy', value);
}

function clearOutputs() {
  downloadUrls.forEach((url) => URL.revokeObjectURL(url));
  downloadUrls = [];
  $('outputs').replaceChildren();
  $('save-all').hidden = true;
  $('save-folder').hidden = true;
  $('saved').textContent = '';
}

function download(blob, name) {
  const url = URL.createObjectURL(blob);
  downloadUrls.push(url);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  return link;
}

function showOutputs(run) {
  clearOutputs();
  for (const output of run.outputs) {
    const link = download(new Blob([output.data]), output.path);
    link.textContent = output.path;
    $('outputs').append(link);
  }
  if (run.outputs.length === 0) return;
  const all = $('save-all');
  const zip = download(makeZip(run.outputs), `${folderName || 'shukei'}.zip`);
  all.href = zip.href;
  all.download = zip.download;
  all.hidden = false;
  $('save-folder').hidden = typeof window.showDirectoryPicker !== 'function';
  for (const path of run.pages) {
    const page = run.outputs.find((output) => output.path === path);
    if (page) window.open(URL.createObjectURL(new Blob([page.data], { type: 'text/html' })), '_blank');
  }
}

worker.onmessage = (event) => {
  const reply = event.data;
  if (reply.type === 'events') handleEvents(reply.events);
  else if (reply.type === 'listing') {
    showListing(reply.names);
    $('progress').textContent = '';
    setBusy(false);
    document.body.dataset.loads = String(Number(document.body.dataset.loads || 0) + 1);
  } else if (reply.type === 'previous') {
    setBusy(false);
    document.body.dataset.previous = String(reply.count);
  } else if (reply.type === 'done') {
    const button = $(commandIds[reply.command]);
    button.textContent = button.dataset.caption;
    $('progress').textContent += `（${(reply.milliseconds / 1000).toFixed(3)} 秒）`;
    $('progress').dataset.milliseconds = reply.milliseconds.toFixed(1);
    lastRun = reply;
    showOutputs(reply);
    setBusy(false);
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  } else if (reply.type === 'failed') {
    addMessage(`★★★ページの中で処理が止まりました: ${reply.error.split('\n')[0]}`);
    console.error(reply.error);
    commandIds.forEach((id) => { $(id).textContent = $(id).dataset.caption; });
    setBusy(false);
  }
};

// A worker that cannot start (a browser without WebAssembly) says so where every message goes.
worker.onerror = (event) => addMessage(`★★★ページの中で処理が止まりました: ${event.message}`);

// A command, as the window's button: nothing while one runs; its caption reads "running".
function runCommand(index) {
  if (busy || !folderName) return;
  setBusy(true);
  const button = $(commandIds[index]);
  button.dataset.caption = button.textContent;
  button.textContent = running;
  $('progress').textContent = '';
  $('diagnostics').textContent = ''; // the panel shows one run, as standard error does
  const texts = ['Text1', 'Text2', 'Text3'].map((id) => $(id).value);
  // --- summary title: the field, else the picked folder's name (the survey's own is /survey) ---
  const title = $('title').value.trim() || folderName;
  // --- end summary title ---
  worker.postMessage({ type: 'run', command: index, texts, title });
}

// files: [{path (inside the folder, "/" between folders), file: File}].
async function loadFolder(name, files) {
  if (busy) return;
  setBusy(true);
  clearOutputs();
  folderName = name;
  $('folder-name').textContent = name;
  $('title').placeholder = name; // summary title
  $('progress').textContent = `${files.length} 個のファイルを読んでいます…`;
  const read = await Promise.all(files.map(async ({ path, file }) => ({ path, data: await file.arrayBuffer() })));
  worker.postMessage({ type: 'load', files: read }, read.map((file) => file.data));
}

function pickedFolder(input) {
  const files = [...input.files];
  if (files.length === 0) return;
  const top = files[0].webkitRelativePath.split('/')[0];
  loadFolder(top, files.map((file) => ({ path: file.webkitRelativePath.split('/').slice(1).join('/'), file })));
  input.value = '';
}

// The previous survey, which the summary compares with (the command line's --previous).
async function pickedPrevious(input) {
  const files = [...input.files];
  if (files.length === 0 || busy) return;
  setBusy(true);
  const name = files[0].webkitRelativePath.split('/')[0];
  const read = await Promise.all(files.map(async (file) => ({
    path: file.webkitRelativePath.split('/').slice(1).join('/'), data: await file.arrayBuffer() })));
  $('previous-name').textContent = `前回: ${name}`;
  $('previous-clear').hidden = false;
  worker.postMessage({ type: 'previous', files: read }, read.map((file) => file.data));
  input.value = '';
}

function clearPrevious() {
  if (busy) return;
  setBusy(true);
  $('previous-name').textContent = '一覧表とグラフで前回のアンケートと比べるときに選びます';
  $('previous-clear').hidden = true;
  worker.postMessage({ type: 'previous', files: [] });
}

function pickedFiles(input) {
  const files = [...input.files];
  if (files.length === 0) return;
  loadFolder(`${files.length} 個のファイル`, files.map((file) => ({ path: file.name, file })));
  input.value = '';
}

// A dropped folder's files, its sub-folders with them.
function readEntries(folder, prefix) {
  return new Promise((resolve, reject) => {
    const reader = folder.createReader();
    const all = [];
    const next = () => reader.readEntries(async (entries) => {
      if (entries.length === 0) {
        const nested = await Promise.all(all.map((entry) => readEntry(entry, prefix)));
        resolve(nested.flat());
      } else {
        all.push(...entries);
        next();
      }
    }, reject);
    next();
  });
}

function readEntry(entry, prefix) {
  if (entry.isDirectory) return readEntries(entry, `${prefix}${entry.name}/`);
  return new Promise((resolve, reject) => entry.file((file) => resolve([{ path: prefix + entry.name, file }]), reject));
}

async function dropped(event) {
  event.preventDefault();
  $('Form1').classList.remove('dropping');
  const entries = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry()).filter(Boolean);
  const folder = entries.length === 1 && entries[0].isDirectory ? entries[0] : null;
  if (folder) loadFolder(folder.name, await readEntries(folder, ''));
  else loadFolder(`${entries.length} 個のファイル`, (await Promise.all(entries.map((entry) => readEntry(entry, '')))).flat());
}

// "フォルダに保存": the command line's promises in a folder the user picks. An answer file that
// exists is never replaced, so a template is written only where no file of its name is; the
// report, the export and the summary are replaced whole (the browser writes a file aside and
// puts it in place when it is closed).
async function saveToFolder() {
  if (!lastRun) return;
  let root;
  try {
    root = await window.showDirectoryPicker({ mode: 'readwrite' });
  } catch {
    return; // the user closed the picker
  }
  const kept = [];
  let written = 0;
  for (const output of lastRun.outputs) {
    const parts = output.path.split('/');
    let folder = root;
    for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
    const name = parts[parts.length - 1];
    if (lastRun.command === templatesCommand && (await exists(folder, name))) {
      kept.push(output.path);
      continue;
    }
    const handle = await folder.getFileHandle(name, { create: true });
    const writable = await handle.createWritable({ keepExistingData: false });
    await writable.write(output.data);
    await writable.close();
    written++;
  }
  $('saved').textContent = `${written} 個のファイルを保存しました。` +
    (kept.length ? ` 既にあるので書き換えなかったファイル: ${kept.join('、')}` : '');
}

async function exists(folder, name) {
  try {
    await folder.getFileHandle(name);
    return true;
  } catch {
    return false;
  }
}

$('Text3').addEventListener('input', updateCounter);
commandIds.forEach((id, index) => $(id).addEventListener('click', () => runCommand(index)));
$('folder').addEventListener('change', (event) => pickedFolder(event.target));
$('files').addEventListener('change', (event) => pickedFiles(event.target));
$('previous').addEventListener('change', (event) => pickedPrevious(event.target));
$('previous-clear').addEventListener('click', clearPrevious);
$('save-folder').addEventListener('click', saveToFolder);
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  $('Form1').classList.add('dropping');
});
document.addEventListener('dragleave', () => $('Form1').classList.remove('dropping'));
document.addEventListener('drop', dropped);
setBusy(true); // until the worker has its module
worker.addEventListener('message', (event) => {
  if (event.data.type === 'ready') {
    setBusy(false);
    document.body.dataset.ready = 'true';
  }
});
updateCounter(); // the load of the window
