// The lathe section: the lathe file in its editor, kept between visits,
// its fault marked at its line, the threads its gears cut with their
// trains, and "Use these threads", which opens their data file as the
// thread table. Every text shown is the lathe library's, through the
// bridge.
import * as bridge from './bridge.js';
import { fromBase64, utf8 } from './bytes.js';
import * as table from './table.js';
import { latheWorker } from './latheworker.js';
import * as threadlist from './threadlist.js';
import * as pairs from './lathepairs.js';

const $ = (id) => document.getElementById(id);
const storeKey = 'diffthread.lathe';
// How long typing must pause before the threads are listed again: keys
// closer together than this list once, and the list still follows the
// last key within 100 ms, the listing and its layout taking some 10 ms.
const pause = 25;

let usable = false; // whether a data file holds the threads listed
// The lathe file that "Use these threads" made a table from last, and that
// table's text: {from, data}; null for none.
let used = null;
let line = 0;       // the line of the file's fault; 0 for none
let timer = null;

const exampleText = () => new TextDecoder().decode(fromBase64($('lathe-example').textContent));

// Megabytes, rounded up as the table's note rounds them.
const mb = (bytes) => (Math.ceil(bytes / 1e5) / 10).toFixed(1);

// The kept lathe file's text, or null; `note` says why a lathe file edited
// on an earlier visit is not the one shown.
function remembered() {
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || 'null');
    if (saved && saved.used && typeof saved.used.from === 'string' && typeof saved.used.data === 'string') {
      used = saved.used;
    }
    if (saved && typeof saved.text === 'string') return { text: saved.text, note: '' };
    if (saved && typeof saved.unkept === 'number') {
      return {
        text: null,
        note: `The lathe file edited last (${mb(saved.unkept)} MB) was not kept, so this is the example lathe: ` +
          'the browser\'s storage for this page was full.',
      };
    }
  } catch (e) {
    // A damaged entry: start from the example.
  }
  return { text: null, note: '' };
}

// Keeps the lathe file's text, and the table made from it last. Returns
// what the page says about it, '' when it is kept. In place of a text the storage
// refuses only its size is kept, if that fits, so that a reload never
// brings back an older lathe file and can say why it shows the example.
function store(text) {
  try {
    localStorage.setItem(storeKey, JSON.stringify(used ? { text, used } : { text }));
    return '';
  } catch (e) {
    const size = utf8(text).length;
    try {
      localStorage.setItem(storeKey, JSON.stringify({ unkept: size }));
    } catch (again) {
      try { localStorage.removeItem(storeKey); } catch (refused) { /* nothing is kept anyway */ }
    }
    return `this lathe file is not kept: ${mb(size)} MB, the browser's storage for this page is full`;
  }
}

// The band over the editor's line of the fault, where that line is in view.
function mark() {
  const editor = $('lathe-editor');
  const band = $('lathe-mark');
  const style = getComputedStyle(editor);
  const height = parseFloat(style.lineHeight);
  const top = editor.clientTop + parseFloat(style.paddingTop) + (line - 1) * height - editor.scrollTop;
  band.hidden = line === 0 || top + height <= editor.clientTop || top >= editor.clientTop + editor.clientHeight;
  band.style.top = `${top}px`;
  band.style.height = `${height}px`;
  band.style.width = `${editor.clientWidth}px`;
}

function show(r) {
  const editor = $('lathe-editor');
  line = r.ok ? 0 : r.line;
  editor.setAttribute('aria-invalid', r.ok ? 'false' : 'true');
  $('lathe-problem').textContent = r.ok ? '' : r.problem.replace(/\n$/, '');
  $('lathe-goto').hidden = line === 0;
  $('lathe-line').textContent = String(line);
  mark();
  $('lathe-toomany').textContent = r.toomany === null ? '' : r.toomany.replace(/\n$/, '');
  threadlist.setList(r.ok ? r.head : '', r.ok ? r.count : 0);
  window.diffthread.lists += 1;
  $('lathe-used').textContent = '';
  usable = r.usable;
  $('lathe-use').disabled = !usable;
  $('table-stale-use').disabled = !usable;
}

// The calculator failed on the lathe file (out of memory, say): the
// section says so, and the next keystroke lists again, in a fresh worker.
// A failure on the page's own thread starts the page's calculator again
// without the table, and the table goes back into it.
function failed(error) {
  listedOk = false;
  pairs.show(null);
  show({ ok: false, problem: `The calculator failed on this lathe file: ${bridge.failureText(error)}`, line: 0, usable: false, toomany: null });
  if (!bridge.alive()) bridge.running().then(() => table.setTable(table.bytes(), false), () => {});
}

let worker = null;        // the worker that lists; false where none starts
let asked = 0;            // requests sent to it
const waiting = new Map(); // its requests not yet answered, by id

function spawn() {
  let w;
  try {
    w = latheWorker($('calculator').textContent);
  } catch (error) {
    worker = false;
    return;
  }
  worker = w;
  const drop = (error) => {
    w.terminate();
    if (worker === w) worker = null;
    for (const { reject } of waiting.values()) reject(error);
    waiting.clear();
  };
  w.onmessage = ({ data }) => {
    if ('error' in data) {
      drop(data.error);
      return;
    }
    const asker = waiting.get(data.id);
    waiting.delete(data.id);
    if (asker) asker.resolve(data);
  };
  w.onerror = (event) => {
    event.preventDefault();
    drop(event.message || 'its worker stopped');
  };
}

// The listing of `text` (dt_lathe's result), its threads then in the
// page's module: listed in the worker, or on the page's thread where no
// worker starts.
function ask(text) {
  if (worker === null) spawn();
  if (worker === false) return Promise.resolve().then(() => bridge.lathe(text));
  const id = ++asked;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, text });
  }).then(({ list: r, threads }) => {
    if (r.ok && !bridge.latheSet(text, threads, r.count)) throw new Error('the lathe file changed on its way');
    return r;
  });
}

let listedText = ''; // the text whose listing shows
let listedOk = false; // and whether it is a lathe file
let busy = false;   // a listing is under way
let wanted = null;  // the text to list once it is done

// Lists the editor's text: at once, or when the listing under way is
// done; a listing that the text has moved on from is not shown.
function list() {
  clearTimeout(timer);
  timer = null;
  clearTimeout(rankTimer);
  wanted = $('lathe-editor').value;
  if (busy) return;
  busy = true;
  const text = wanted;
  wanted = null;
  ask(text).then((r) => {
    if (wanted !== null) return;
    show(r);
    listedText = text;
    listedOk = r.ok;
    // Ranked once the typing pauses, so that a ranking never holds up the
    // next listing.
    if (r.ok) rankTimer = setTimeout(rankNow, rankPause);
    else pairs.show(null);
  }, failed).finally(() => {
    busy = false;
    if (wanted !== null) list();
  });
}

function setLathe(text) {
  $('lathe-editor').value = text;
  list();
}

let fields = null;      // the texts of the fields that rank the pairs, once given
let ranking = false;    // a ranking is under way
let rankAgain = false;  // the fields or the lathe changed since it began
let count = 10;         // pairs to rank
let rankTimer = null;   // ranks the pairs of a new listing
// How long the typing in the lathe file must pause before the pairs of
// its threads are ranked again.
const rankPause = 150;

// The pairs of all the lathe's threads, ranked for `texts`: in the worker,
// or on the page's thread where no worker starts.
function askPairs(text, texts) {
  if (worker === null) spawn();
  if (worker === false) return Promise.resolve().then(() => bridge.lathePairs(texts, count));
  const id = ++asked;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, text, pairs: { texts, count } });
  }).then((reply) => reply.pairs);
}

// Ranks the pairs again for the fields as they are, once the ranking
// under way is done.
function rankNow() {
  if (fields === null || !listedOk) return;
  if (ranking) {
    rankAgain = true;
    return;
  }
  ranking = true;
  rankAgain = false;
  askPairs(listedText, fields).then((r) => {
    if (!rankAgain) pairs.show(r);
  }, () => {
    pairs.show(null); // the listing says what failed, at the next keystroke
  }).finally(() => {
    ranking = false;
    if (rankAgain) rankNow();
  });
}

// The fields' texts that rank the pairs changed: the desired pitch, the
// nuts and the motion, and the number of pairs wanted.
export function rank(texts, n) {
  fields = texts;
  count = n;
  rankNow();
}

// Whether the table is the one "Use these threads" made from the lathe
// file as it stands.
export const tableFromLathe = () => fromLathe && $('lathe-editor').value === used.from;
let fromLathe = false; // the table is the one made from used.from

// Says when the table is one that "Use these threads" made from a lathe
// file that has changed since.
export function checkTable() {
  let made = used !== null;
  if (made) {
    const bytes = table.bytes();
    const data = utf8(used.data);
    made = bytes.length === data.length && bytes.every((b, k) => b === data[k]);
  }
  fromLathe = made;
  $('table-stale').hidden = !(made && $('lathe-editor').value !== used.from);
}

// Opens the threads' data file as the table.
function use() {
  clearTimeout(timer);
  timer = null;
  // The threads of the text as it stands, in the calculator as it runs.
  ask($('lathe-editor').value).then((r) => {
    show(r);
    const data = r.usable ? bridge.latheData() : '';
    if (data === '') return; // too many threads: the section says so
    used = { from: $('lathe-editor').value, data };
    $('lathe-kept').textContent = store($('lathe-editor').value);
    table.setTable(utf8(data), true);
    // The table's count line here too, where the table may be out of view.
    $('lathe-used').textContent = $('count').textContent;
    checkTable();
  }).catch(failed);
}

// Moves the editor's caret to the fault's line, the line selected.
function goToLine() {
  const editor = $('lathe-editor');
  const lines = editor.value.split('\n');
  const k = Math.min(line, lines.length) - 1;
  const start = lines.slice(0, k).reduce((n, l) => n + l.length + 1, 0);
  editor.focus();
  editor.setSelectionRange(start, start + lines[k].length);
  const height = parseFloat(getComputedStyle(editor).lineHeight);
  editor.scrollTop = Math.max(0, k * height - editor.clientHeight / 2);
  mark();
}

// Wires the section and lists the kept lathe file or the example.
export function start() {
  const editor = $('lathe-editor');
  threadlist.start();
  editor.addEventListener('input', () => {
    $('lathe-kept').textContent = store(editor.value);
    checkTable();
    clearTimeout(timer);
    timer = setTimeout(list, pause);
  });
  editor.addEventListener('scroll', mark);
  window.addEventListener('resize', mark);
  $('lathe-goto').addEventListener('click', goToLine);
  $('lathe-use').addEventListener('click', use);
  $('table-stale-use').addEventListener('click', use);
  $('lathe-reset').addEventListener('click', () => {
    setLathe(exampleText());
    $('lathe-kept').textContent = store($('lathe-editor').value);
    checkTable();
  });
  const kept = remembered();
  $('lathe-kept').textContent = kept.note;
  setLathe(kept.text ?? exampleText());
  checkTable();
}
