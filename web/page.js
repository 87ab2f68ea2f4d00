// The page: the window's controls over the core in a worker. A picked or dropped folder (or
// its files) goes to the worker in batches; each command's new or replaced files come back as
// downloads, in one zip the worker makes, and where the browser allows it, into a folder on
// the disk. Whatever goes wrong is said in List1, and the page stays usable.
'use strict';
const $ = (id) => document.getElementById(id);
const commandIds = ['Command1', 'Command2', 'Command3', 'Command4'];
const templatesCommand = 1;
const running = 'running';
const separators = ' -.';

// The worker's text leaves the page once the worker has it.
const worker = new Worker(URL.createObjectURL(new Blob([$('core').textContent], { type: 'text/javascript' })));
$('core').remove();
let busy = false;
let folderName = '';
let lastRun = null;
let downloadUrls = [];
const previousHint = $('previous-name').textContent;

// Label6: one space and how many characters of Text3 are no separator (a character counts
// once whatever its size), after every change, as the window does.
function updateCounter() {
  const count = [...$('Text3').value].filter((c) => !separators.includes(c)).length;
  $('Label6').textContent = ` ${count}`;
}

// List1's entries, newest first, stand in groups of so many: a group out of sight is skipped
// when the page is laid out and painted (page.css), so that each frame of a run costs its new
// entries, not the thousands before them.
const groupEntries = 200;

function addMessage(text) {
  const entry = document.createElement('li');
  entry.textContent = text;
  const list = $('List1');
  let group = list.firstElementChild;
  if (!group || group.childElementCount >= groupEntries) {
    group = document.createElement('div');
    group.className = 'entries';
    group.setAttribute('role', 'none');
    list.prepend(group);
  }
  group.prepend(entry);
}

// The newest entry removed, as the window's list removes its top line.
function removeTop() {
  const group = $('List1').firstElementChild;
  group?.firstElementChild?.remove();
  if (group && !group.firstElementChild) group.remove();
}

// What a run tells comes in order, at most so many new entries of List1 a frame: a tally of
// 15,000 files tells as many lines, and laying out thousands of entries at once held the
// page's thread for most of a second. An entry told and removed within a frame is never laid
// out. The run's end waits for its last entry.
const entriesPerFrame = 300;
const eventsPerFrame = 5000;
let told = []; // events of the worker, and ['done', reply] or ['failed', error]
let telling = false;

function tell(events) {
  for (const event of events) told.push(event); // however many (a spread has a limit)
  if (!telling) showTold();
}

async function showTold() {
  telling = true;
  try {
    while (told.length > 0) {
      showSome();
      if (told.length > 0) await nextFrame();
    }
  } finally {
    telling = false;
  }
}

function showSome() {
  const entries = []; // told in this frame and not removed, oldest first
  let selection = null;
  const put = () => {
    entries.forEach(addMessage);
    entries.length = 0;
    if (selection) showSelection(selection[1], selection[2]); // the newest alone is worth showing
    selection = null;
  };
  let at = 0;
  while (at < told.length && at < eventsPerFrame && entries.length < entriesPerFrame) {
    const event = told[at++];
    if (event[0] === 'm') entries.push(event[1]);
    else if (event[0] === 'r' && entries.length > 0) entries.pop();
    else if (event[0] === 'r') removeTop();
    else if (event[0] === 'd') $('diagnostics').append(`${event[1]}\n`); // no copy of what stands
    else if (event[0] === 's') selection = event;
    else {
      put();
      if (event[0] === 'done') finished(event[1]);
      else if (event[0] === 'failed') workerFailed(event[1]);
    }
  }
  put();
  told = told.slice(at);
}

// After the next frame has been laid out; a hidden page, which has no frames and whose timers
// the browser slows down to one a second, goes on at once.
function nextFrame() {
  if (document.hidden) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 100);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      setTimeout(resolve, 0);
    });
  });
}

// The selection of File1 and, as the command line shows it, "entry / entries".
function showSelection(index, count) {
  $('File1').selectedIndex = index;
  $('progress').textContent = `${index + 1} / ${count}`;
}

// File1's entries, so many a frame: 15,000 laid out at once held the page's thread for most
// of a second.
const optionsPerFrame = 400;

async function showListing(names) {
  const list = $('File1');
  list.replaceChildren();
  for (let at = 0; at < names.length; at += optionsPerFrame) {
    if (at > 0) await nextFrame();
    list.append(...names.slice(at, at + optionsPerFrame).map((name) => new Option(name)));
  }
}

// One thing at a time: a command, or a folder on its way to the worker. A click meanwhile
// is told so beside the controls (never in List1, which holds the run's own messages).
let busyWith = '';
let commandUnderWay = false;

function startWork(what = 'フォルダを読んでいます') {
  if (busy) {
    $('notice').textContent = `${busyWith}。終わってからもう一度押してください。`;
    return false;
  }
  setBusy(true, what);
  return true;
}

function endWork() {
  commandUnderWay = false;
  setBusy(false);
}

function setBusy(value, what = '') {
  busy = value;
  busyWith = what;
  if (!value) $('notice').textContent = '';
  document.body.classList.toggle('busy', value);
}

// An error of the page in words in List1, and what stands after it; the page stays usable.
function pageFailed(error, after = '') {
  const words = error instanceof Refusal ? error.message : `ページの中で処理が止まりました: ${error}`;
  addMessage(`★★★${words}${after ? `。${after}` : ''}`);
  if (!(error instanceof Refusal)) console.error(error);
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
    const link = download(output.data, output.path);
    link.textContent = output.path;
    $('outputs').append(link);
  }
  if (run.outputs.length === 0) return;
  if (run.zip) {
    const all = $('save-all');
    const zip = download(run.zip, `${folderName || 'shukei'}.zip`);
    all.href = zip.href;
    all.download = zip.download;
    all.hidden = false;
  } else {
    addMessage('★★★zip を作れませんでした。ファイルは一つずつ保存してください');
  }
  $('save-folder').hidden = typeof window.showDirectoryPicker !== 'function';
  for (const path of run.pages) {
    const page = run.outputs.find((output) => output.path === path);
    // Without an opener the page gets a thread of its own, and its layout stalls no control here.
    if (page) window.open(URL.createObjectURL(page.data.slice(0, page.data.size, 'text/html')), '_blank', 'noopener');
  }
}

worker.onmessage = (event) => {
  const reply = event.data;
  if (reply.type === 'events') tell(reply.events);
  else if (reply.type === 'added' || reply.type === 'listing') settle(reply.id, null, reply);
  else if (reply.type === 'previous') settle(reply.id ?? 'clear', null, reply);
  else if (reply.type === 'refused') settle(reply.id, reply.error);
  else if (reply.type === 'done') tell([['done', reply]]);
  else if (reply.type === 'failed') tell([['failed', reply.error]]);
  else if (reply.type === 'probe') {
    probeAnswered?.(reply.ok);
    probeAnswered = null;
  } else if (reply.type === 'undelivered') undelivered();
};

function finished(reply) {
  const button = $(commandIds[reply.command]);
  button.textContent = button.dataset.caption;
  $('progress').textContent += `（${(reply.milliseconds / 1000).toFixed(3)} 秒）`;
  $('progress').dataset.milliseconds = reply.milliseconds.toFixed(1);
  lastRun = reply;
  try {
    showOutputs(reply);
  } catch (error) {
    pageFailed(error);
  }
  endWork();
  document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  $('results').scrollIntoView({ block: 'nearest' });
}

// The worker's own failure: the run or the folder under way ends with it in words.
function workerFailed(error) {
  addMessage(`★★★ページの中で処理が止まりました: ${error.split('\n')[0]}`);
  console.error(error);
  failWaiting('ページの中で処理が止まりました');
  commandIds.forEach((id) => { if ($(id).dataset.caption) $(id).textContent = $(id).dataset.caption; });
  if (commandUnderWay) {
    endWork();
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  }
}

// A worker that cannot start (a browser without WebAssembly) says so where every message goes.
worker.onerror = (event) => addMessage(`★★★ページの中で処理が止まりました: ${event.message}`);
// Whatever the page itself did not foresee still reaches the user in words.
window.addEventListener('error', (event) => addMessage(`★★★ページの中で処理が止まりました: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => addMessage(`★★★ページの中で処理が止まりました: ${event.reason}`));

// A command, as the window's button: its caption reads "running" while it runs.
function runCommand(index) {
  if (!folderName) {
    $('notice').textContent = '先にアンケートのフォルダかファイルを選んでください。';
    return;
  }
  if (!startWork(`「${$(commandIds[index]).textContent}」を実行しています`)) return;
  commandUnderWay = true;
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

// A picked folder goes to the worker in batches, so that no browser is asked for thousands
// of reads at once (Chromium refuses reads beyond some thousands under way) and the count
// shows as it grows. Handing the worker a File costs Chromium's page thread a round trip to
// the browser for its size (a third of a millisecond each, more while the worker reads), so a
// batch is at most this many files or bytes (the bytes where this thread reads them), a task
// of 10 to 40 ms, and a few batches are under way at once: the worker reads some while this
// thread hands over the next.
const batchFiles = 25;
const batchBytes = 16 * 1024 * 1024;
const batchesUnderWay = 6;
let loadId = 0;
let loading = null; // the id of the load under way
const waiting = new Map(); // load id → what its next reply from the worker settles

class Refusal extends Error {}

// Whatever waits on the worker, and the load under way, ends with words.
function failWaiting(words) {
  for (const id of new Set([...waiting.keys(), ...(loading === null ? [] : [loading])])) settle(id, words);
}

// A reply that came before anything waited on it (several batches are under way at once)
// waits for the next workerReply of its id.
const replies = new Map(); // load id → [{error, value}]

function workerReply(id) {
  const early = replies.get(id)?.shift();
  if (early) return early.error ? Promise.reject(new Refusal(early.error)) : Promise.resolve(early.value);
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

function settle(id, error, value) {
  const pending = waiting.get(id);
  if (!pending) {
    if (id === loading) replies.set(id, [...(replies.get(id) || []), { error, value }]);
    return;
  }
  waiting.delete(id);
  if (error) pending.reject(new Refusal(error));
  else pending.resolve(value);
}

// One formatter for every count: toLocaleString makes one each time (a millisecond apiece).
const countFormat = new Intl.NumberFormat('en-US');
const count = (n) => countFormat.format(n);

// files: [{path (inside the folder, "/" between folders), file: File}] → into the worker's
// target ("survey" or "previous"); gives the worker's last reply. Throws Refusal.
async function sendFolder(target, files) {
  const id = ++loadId;
  loading = id;
  worker.postMessage({ type: 'begin', id, target });
  let sent = 0;
  let done = 0;
  const underWay = [];
  try {
    await nextTask(); // the pick's task, where the browser made its list of files, ends first
    while (done < files.length) {
      if (sent < files.length && underWay.length < batchesUnderWay) {
        const batch = [];
        // The worker reads them where it can be handed a File (a reference: no byte of the
        // folder passes through this thread); elsewhere this thread reads them for it.
        if (await workerReads) {
          batch.push(...files.slice(sent, sent + batchFiles));
          worker.postMessage({ type: 'add', id, files: batch });
        } else {
          for (let bytes = 0; sent + batch.length < files.length && batch.length < batchFiles && bytes < batchBytes;) {
            batch.push(files[sent + batch.length]);
            bytes += batch[batch.length - 1].file.size;
          }
          const read = await Promise.all(batch.map(async ({ path, file }) => ({ path, data: await readFile(path, file) })));
          worker.postMessage({ type: 'add', id, files: read }, read.map((entry) => entry.data));
        }
        sent += batch.length;
        underWay.push(batch.length);
        await nextTask(); // one batch a task, so that each task stays short
        continue;
      }
      await workerReply(id);
      done += underWay.shift();
      $('progress').textContent = `${count(done)} / ${count(files.length)} 個のファイルを読みました`;
    }
  } catch (error) {
    worker.postMessage({ type: 'abandon', id });
    waiting.delete(id);
    loading = null;
    replies.delete(id);
    if (error instanceof Refusal) throw new Refusal(`${error.message}。${count(done)} / ${count(files.length)} 個まで読んだところでやめました`);
    throw error;
  }
  const last = workerReply(id);
  worker.postMessage({ type: 'end', id });
  try {
    return await last;
  } finally {
    loading = null;
    replies.delete(id);
  }
}

// A promise kept in a task of its own (a timer's: the browser may render and take input
// before it); a hidden page goes on at once, as for nextFrame.
function nextTask() {
  if (document.hidden) return Promise.resolve();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

async function readFile(path, file) {
  try {
    return await file.arrayBuffer();
  } catch (error) {
    throw new Refusal(`ブラウザーが「${path}」を読ませません（${error.name}）`);
  }
}

// Whether the worker can be handed a File to read: WebKitGTK's worker never receives one (the
// message fails to arrive), so one small File is sent first and the answer awaited.
let probeAnswered = null;
const workerReads = new Promise((resolve) => { probeAnswered = resolve; });

function probeWorker() {
  worker.postMessage({ type: 'probe', file: new File(['probe'], 'probe.txt') });
}

// A message the worker could not take (a File where none can be handed): what waits on it
// ends in words.
function undelivered() {
  if (probeAnswered) {
    probeAnswered(false);
    probeAnswered = null;
    return;
  }
  failWaiting('ページの中の処理にファイルを渡せません');
}

// A File's path inside the picked folder: without the folder's own name; a file that comes
// with no folder path (the files picker, Safari on an iPad) stands in the folder by its name.
function pathInFolder(file) {
  const parts = file.webkitRelativePath.split('/').filter(Boolean);
  return parts.length > 1 ? parts.slice(1).join('/') : file.name;
}

function folderOf(files) {
  const parts = files[0].webkitRelativePath.split('/').filter(Boolean);
  return parts.length > 1 ? parts[0] : `${count(files.length)} 個のファイル`;
}

// The same name twice (files picked from two folders) would put one file in the other's
// place unseen; the first is kept and the page says so.
function withoutTwins(files) {
  const seen = new Set();
  const kept = [];
  const twins = [];
  for (const file of files) {
    if (seen.has(file.path)) twins.push(file.path);
    else kept.push(file);
    seen.add(file.path);
  }
  if (twins.length > 0) addMessage(`同じ名前のファイルが二つあるので、後のほうは読みませんでした: ${twins.join('、')}`);
  return kept;
}

async function loadFolder(name, files) {
  if (files.length === 0) return;
  if (!startWork()) return;
  try {
    $('progress').textContent = `0 / ${count(files.length)} 個のファイルを読んでいます…`;
    const reply = await sendFolder('survey', withoutTwins(files));
    clearOutputs();
    folderName = name;
    $('folder-name').textContent = name;
    $('title').placeholder = name; // summary title
    await showListing(reply.names);
    $('progress').textContent = '';
  } catch (error) {
    pageFailed(error, folderName ? `前に選んだ「${folderName}」のままです` : '');
  } finally {
    endWork();
    document.body.dataset.loads = String(Number(document.body.dataset.loads || 0) + 1);
  }
}

function pickedFolder(input) {
  const files = [...input.files];
  input.value = '';
  if (files.length === 0) return;
  loadFolder(folderOf(files), files.map((file) => ({ path: pathInFolder(file), file })));
}

function pickedFiles(input) {
  const files = [...input.files];
  input.value = '';
  if (files.length === 0) return;
  loadFolder(`${count(files.length)} 個のファイル`, files.map((file) => ({ path: file.name, file })));
}

// The previous survey, which the summary compares with (the command line's --previous), as
// a folder or as its files.
async function pickedPrevious(input) {
  const files = [...input.files];
  input.value = '';
  if (files.length === 0 || !startWork()) return;
  try {
    const name = folderOf(files);
    const reply = await sendFolder('previous', withoutTwins(files.map((file) => ({ path: pathInFolder(file), file }))));
    $('previous-name').textContent = `前回: ${name}`;
    $('previous-clear').hidden = false;
    $('progress').textContent = '';
    document.body.dataset.previous = String(reply.count);
  } catch (error) {
    pageFailed(error, $('previous-clear').hidden ? '前回とは比べません' : `${$('previous-name').textContent} のままです`);
  } finally {
    endWork();
  }
}

async function clearPrevious() {
  if (!startWork()) return;
  try {
    const cleared = workerReply('clear');
    worker.postMessage({ type: 'clear-previous' });
    await cleared;
    $('previous-name').textContent = previousHint;
    $('previous-clear').hidden = true;
    delete document.body.dataset.previous;
  } catch (error) {
    pageFailed(error);
  } finally {
    endWork();
  }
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
  try {
    const entries = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry()).filter(Boolean);
    const folder = entries.length === 1 && entries[0].isDirectory ? entries[0] : null;
    if (folder) await loadFolder(folder.name, await readEntries(folder, ''));
    else await loadFolder(`${entries.length} 個のファイル`, (await Promise.all(entries.map((entry) => readEntry(entry, '')))).flat());
  } catch (error) {
    pageFailed(new Refusal(`ドロップされたものを読めません（${error.name || error}）`));
  }
}

// "フォルダに保存": the command line's promises in a folder the user picks. An answer file that
// exists is never replaced, so a template is written only where no file of its name is. The
// run's files are saved as one set: each is written aside first (the browser puts a file in
// place only when it is closed), and a file that cannot be written or put in place undoes
// the others, so the folder holds the set before or the set after; what could not be undone
// is named.
async function saveToFolder() {
  if (!lastRun || !startWork('フォルダに保存しています')) return;
  try {
    let root;
    try {
      root = await window.showDirectoryPicker({ mode: 'readwrite' });
    } catch (error) {
      if (error.name === 'AbortError') return; // the user closed the picker
      throw new Refusal(`保存するフォルダを開けません（${error.name}）`);
    }
    $('saved').textContent = await saveSet(root, lastRun);
  } catch (error) {
    const refusal = error instanceof Refusal ? error : new Refusal(`フォルダに保存できません（${error}）`);
    $('saved').textContent = refusal.message;
    pageFailed(refusal);
  } finally {
    endWork();
  }
}

const why = (error) => `${error.name || 'Error'}${error.message ? `: ${error.message}` : ''}`;

// Gives what was saved in words; throws Refusal with what stands in the folder.
async function saveSet(root, run) {
  const kept = [];
  const planned = [];
  for (const output of run.outputs) {
    const parts = output.path.split('/');
    const name = parts[parts.length - 1];
    let folder;
    let old;
    try {
      folder = root;
      for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
      old = await existingBytes(folder, name);
    } catch (error) {
      throw new Refusal(`フォルダに保存しませんでした: 「${output.path}」を確かめられません（${why(error)}）。どのファイルも書き換えていません`);
    }
    if (old && run.command === templatesCommand) kept.push(output.path);
    else planned.push({ output, folder, name, old });
  }
  await stage(planned);
  await commit(planned);
  return `${planned.length} 個のファイルを保存しました。` +
    (kept.length ? ` 既にあるので書き換えなかったファイル: ${kept.join('、')}` : '');
}

async function existingBytes(folder, name) {
  let handle;
  try {
    handle = await folder.getFileHandle(name);
  } catch (error) {
    if (error.name === 'NotFoundError') return null;
    throw error;
  }
  return (await handle.getFile()).arrayBuffer();
}

// Every file written aside; on a refusal nothing is in place and the new names are gone.
async function stage(planned) {
  for (const entry of planned) {
    try {
      entry.handle = await entry.folder.getFileHandle(entry.name, { create: true });
      entry.writable = await entry.handle.createWritable({ keepExistingData: false });
      await entry.writable.write(entry.output.data);
    } catch (error) {
      await dropStaged(planned);
      throw new Refusal(`フォルダに保存しませんでした: 「${entry.output.path}」を書けません（${why(error)}）。どのファイルも書き換えていません`);
    }
  }
}

async function dropStaged(entries) {
  for (const entry of entries) {
    if (entry.writable) await entry.writable.abort().catch(() => {});
    entry.writable = null;
    if (entry.handle && !entry.old) await entry.folder.removeEntry(entry.name).catch(() => {});
  }
}

// Puts each staged file in place; a refusal midway puts the earlier ones back.
async function commit(planned) {
  for (const [index, entry] of planned.entries()) {
    try {
      await entry.writable.close();
      entry.writable = null;
    } catch (error) {
      entry.writable = null;
      await dropStaged(planned.slice(index));
      const done = planned.slice(0, index);
      const left = await putBack(done);
      const cause = `フォルダに保存できませんでした: 「${entry.output.path}」を書けません（${why(error)}）`;
      if (left.length === 0) throw new Refusal(`${cause}。保存したファイルは元に戻したので、フォルダは前のままです`);
      const notSaved = planned.filter((other) => !left.includes(other)).map((other) => other.output.path);
      throw new Refusal(`${cause}。保存したファイル: ${left.map((other) => other.output.path).join('、')}。` +
        `保存しなかったファイル: ${notSaved.join('、')}`);
    }
  }
}

// The earlier bytes back in place (or the new file removed); gives those it could not undo.
async function putBack(entries) {
  const left = [];
  for (const entry of entries) {
    try {
      if (!entry.old) {
        await entry.folder.removeEntry(entry.name);
      } else {
        const writable = await entry.handle.createWritable({ keepExistingData: false });
        await writable.write(entry.old);
        await writable.close();
      }
    } catch {
      left.push(entry);
    }
  }
  return left;
}

$('Text3').addEventListener('input', updateCounter);
commandIds.forEach((id, index) => $(id).addEventListener('click', () => runCommand(index)));
$('folder').addEventListener('change', (event) => pickedFolder(event.target));
$('files').addEventListener('change', (event) => pickedFiles(event.target));
$('previous').addEventListener('change', (event) => pickedPrevious(event.target));
$('previous-files').addEventListener('change', (event) => pickedPrevious(event.target));
$('previous-clear').addEventListener('click', clearPrevious);
$('save-folder').addEventListener('click', saveToFolder);
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  $('Form1').classList.add('dropping');
});
document.addEventListener('dragleave', () => $('Form1').classList.remove('dropping'));
document.addEventListener('drop', dropped);
// A touch screen (an iPad's Safari picks files, not folders) is told which control to use.
if (window.matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
setBusy(true, 'ページを準備しています'); // until the worker has its module
worker.addEventListener('message', (event) => {
  if (event.data.type === 'ready') {
    probeWorker();
    setBusy(false);
    document.body.dataset.ready = 'true';
  }
});
updateCounter(); // the load of the window
