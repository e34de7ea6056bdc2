// The lathe section: the lathe file in its editor, kept between visits,
// its fault marked at its line, the threads its gears cut with their
// trains, and "Use these threads", which opens their data file as the
// thread table. Every text shown is the lathe library's, through the
// bridge.
import * as bridge from './bridge.js';
import { fromBase64, utf8 } from './bytes.js';
import * as table from './table.js';

const $ = (id) => document.getElementById(id);
const storeKey = 'diffthread.lathe';
// How long typing must pause before the threads are listed again: keys
// closer together than this list once, and the list still follows the
// last key within 100 ms, the listing and its layout taking some 10 ms.
const pause = 25;

let usable = false; // whether a data file holds the threads listed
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

// Keeps the lathe file's text (null: forgets it). Returns what the page
// says about it, '' when it is kept. In place of a text the storage
// refuses only its size is kept, if that fits, so that a reload never
// brings back an older lathe file and can say why it shows the example.
function store(text) {
  try {
    if (text === null) localStorage.removeItem(storeKey);
    else localStorage.setItem(storeKey, JSON.stringify({ text }));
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
  $('lathe-threads').textContent = r.list.replace(/\n$/, '');
  $('lathe-used').textContent = '';
  usable = r.usable;
  $('lathe-use').disabled = !usable;
}

// The calculator failed on the lathe file (out of memory, say) and starts
// again without the table: the section says so, and the table goes back
// into it. The next keystroke lists again.
function failed(error) {
  show({ ok: false, problem: `The calculator failed on this lathe file: ${bridge.failureText(error)}`, line: 0, list: '', usable: false, toomany: null });
  bridge.running().then(() => table.setTable(table.bytes(), false), () => {});
}

function list() {
  clearTimeout(timer);
  timer = null;
  try {
    show(bridge.lathe($('lathe-editor').value));
  } catch (error) {
    failed(error);
  }
}

function setLathe(text) {
  $('lathe-editor').value = text;
  list();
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
  editor.addEventListener('input', () => {
    $('lathe-kept').textContent = store(editor.value);
    clearTimeout(timer);
    timer = setTimeout(list, pause);
  });
  editor.addEventListener('scroll', mark);
  window.addEventListener('resize', mark);
  $('lathe-goto').addEventListener('click', goToLine);
  $('lathe-use').addEventListener('click', () => {
    list(); // the threads of the text as it stands, in the calculator as it runs
    if (!usable) return;
    let data;
    try {
      data = bridge.latheData();
    } catch (error) {
      failed(error);
      return;
    }
    table.setTable(utf8(data), true);
    // The table's count line here too, where the table may be out of view.
    $('lathe-used').textContent = $('count').textContent;
  });
  $('lathe-reset').addEventListener('click', () => {
    $('lathe-kept').textContent = store(null);
    setLathe(exampleText());
  });
  const kept = remembered();
  $('lathe-kept').textContent = kept.note;
  setLathe(kept.text ?? exampleText());
}
