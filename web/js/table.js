// The table editor and its storage: the file's bytes as the calculator
// reads them, the editor's text of them, opening, dropping, saving, and
// the copy kept in local storage between visits.
import { decode, encode, fromBase64, toBase64 } from './bytes.js';

const $ = (id) => document.getElementById(id);
const storeKey = 'diffthread.table';
const previewSize = 256 * 1024; // characters of a large file shown in the editor
const previewLines = 10000;     // lines of it

// The table's bytes, the encoding that turns the editor's text back into
// bytes, and that text.
const table = { bytes: new Uint8Array(0), encoding: 'utf-8', text: '' };
let changed = () => {}; // called with the bytes whenever the table changes

export const bytes = () => table.bytes;

function store(saved) {
  try {
    localStorage.setItem(storeKey, JSON.stringify(saved));
  } catch (e) {
    // Storage full or refused: the table simply is not kept.
  }
}

function remembered() {
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || 'null');
    if (saved && typeof saved.base64 === 'string') return fromBase64(saved.base64);
    if (saved && typeof saved.text === 'string') return encode(saved.text, saved.encoding).bytes;
  } catch (e) {
    // A damaged entry: start from the example.
  }
  return null;
}

const exampleBytes = () => fromBase64($('example').textContent);

// Puts bytes into the editor, unchanged for the calculator until edited,
// and kept when `keep`. A file too large to edit by hand (which a
// browser's text box lays out slowly) is shown in part, read-only; the
// table still comes from all of it.
export function setTable(data, keep) {
  const shown = decode(data);
  table.bytes = data;
  table.encoding = shown.encoding;
  table.text = shown.text;
  const editor = $('editor');
  let lines = 0;
  let cut = -1;
  for (let at = shown.text.indexOf('\n'); at >= 0 && cut < 0; at = shown.text.indexOf('\n', at + 1)) {
    if (++lines === previewLines) cut = at + 1;
  }
  const large = shown.text.length > previewSize || cut >= 0;
  editor.readOnly = large;
  editor.value = large ? shown.text.slice(0, Math.min(cut >= 0 ? cut : previewSize, previewSize)) : shown.text;
  $('editor-note').textContent = large ?
    `This file is too large to edit here (${data.length} bytes): its beginning is shown, read-only; ` +
    'the table is read from the whole file. Open another file or reset to edit again.' : '';
  if (keep) store({ base64: toBase64(data) });
  changed(table.bytes);
}

// The bytes that Save writes: the editor's text (all of the file when it
// is shown in part), with CR LF line ends.
export function savedText() {
  const text = $('editor').readOnly ? table.text : $('editor').value;
  return encode(text.replace(/\r\n|\r|\n/g, '\r\n'), table.encoding).bytes;
}

function saveTable() {
  const blob = new Blob([savedText()], { type: 'application/octet-stream' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'VARNOSKE.DAT';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function openFile(file) {
  if (!file) return;
  file.arrayBuffer().then((buffer) => setTable(new Uint8Array(buffer), true));
}

// Wires the editor, the file tools and dropping, then shows the kept
// table or the example; `onchange` gets the bytes on every change.
export function start(onchange) {
  changed = onchange;
  const editor = $('editor');
  editor.addEventListener('input', () => {
    const e = encode(editor.value, table.encoding);
    table.bytes = e.bytes;
    table.encoding = e.encoding;
    table.text = editor.value;
    store({ text: editor.value, encoding: table.encoding });
    changed(table.bytes);
  });
  $('open').addEventListener('change', (event) => openFile(event.target.files[0]));
  $('save').addEventListener('click', saveTable);
  $('reset').addEventListener('click', () => {
    $('open').value = ''; // the picker no longer names the file it opened
    setTable(exampleBytes(), true);
  });
  // A file dropped anywhere on the page is opened as the table (and the
  // browser does not leave the page for it).
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    editor.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) editor.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    editor.classList.remove('dragging');
    if (event.dataTransfer) openFile(event.dataTransfer.files[0]);
  });
  setTable(remembered() || exampleBytes(), false);
}
