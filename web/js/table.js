// The table editor: the file's bytes as the calculator reads them, the
// editor's text of them, opening, dropping and saving; tablestore.js keeps
// the copy in local storage between visits.
import { beyondLatin1, crlf, decode, encode, fromBase64 } from './bytes.js';
import { keep, keepBytes, remembered, unkeptNote } from './tablestore.js';
import { reading, unread } from './loader.js';

const $ = (id) => document.getElementById(id);
const previewSize = 256 * 1024; // characters of the largest text the editor edits
const previewLines = 10000;     // lines of it
// The part of such a file that the editor shows: a text box lays out a
// long text slowly (10,000 lines take a fifth of a second), and this one is
// only looked at.
const partSize = 32 * 1024;
const partLines = 1000;
// Bytes of the largest file read: the most that a browser holds in one
// piece of memory.
const readLimit = 2 ** 31 - 1;

// The table's bytes, the file's encoding, which turns the editor's text
// back into bytes, and that text (null for a file too large to decode
// whole: its bytes are saved as they are).
const table = { bytes: new Uint8Array(0), encoding: 'utf-8', text: '' };
let changed = () => {}; // called with the bytes whenever the table changes
// Opens and changes so far: a file read finishes after a later one may,
// and only the latest may set the table.
let changes = 0;

export const bytes = () => table.bytes;

const exampleBytes = () => fromBase64($('example').textContent);

function partOf(text) {
  let end = Math.min(text.length, partSize);
  let lines = 0;
  for (let at = text.indexOf('\n'); at >= 0 && at < end; at = text.indexOf('\n', at + 1)) {
    if (++lines === partLines) end = at + 1;
  }
  return text.slice(0, end);
}

// Says, before a save, that a Latin-1 file's text no longer fits in it.
function encodingNote(text) {
  const beyond = table.encoding === 'latin1' ? beyondLatin1(text) : [];
  $('editor-note').textContent = beyond.length === 0 ? '' :
    `This file is Latin-1, which cannot hold ${beyond.slice(0, 5).map((c) => `"${c}"`).join(', ')}` +
    `${beyond.length > 5 ? ' and more' : ''}: Save writes it, and the calculator reads it, as UTF-8, ` +
    'so every character beyond ASCII changes its bytes. Remove these characters to keep it Latin-1.';
}

// Puts bytes into the editor, unchanged for the calculator until edited,
// and kept when `keeping`; `as` gives the text and encoding of a kept
// edited text. A file too large to edit by hand (which a browser's text
// box lays out slowly) is shown in part, read-only; the table still comes
// from all of it. Of a file far too large only the start is decoded.
export function setTable(data, keeping, as = null) {
  ++changes;
  const whole = data.length <= 4 * previewSize;
  const shown = as || decode(whole ? data : data.subarray(0, 4 * partSize), !whole);
  table.bytes = data;
  table.encoding = shown.encoding;
  table.text = whole ? shown.text : null;
  const editor = $('editor');
  let lines = 0;
  let cut = -1;
  for (let at = shown.text.indexOf('\n'); at >= 0 && cut < 0; at = shown.text.indexOf('\n', at + 1)) {
    if (++lines === previewLines) cut = at + 1;
  }
  const large = !whole || shown.text.length > previewSize || cut >= 0;
  editor.readOnly = large;
  editor.value = large ? partOf(shown.text) : shown.text;
  $('editor-note').textContent = large ?
    `This file is too large to edit here (${data.length} bytes): its beginning is shown, read-only; ` +
    'the table is read from the whole file. Open another file or reset to edit again.' : '';
  if (!large) encodingNote(shown.text);
  if (keeping) $('kept').textContent = keepBytes(data);
  changed(table.bytes);
}

// The bytes that Save writes: the editor's text (all of the file when it
// is shown in part), with CR LF line ends.
export function savedText() {
  if ($('editor').readOnly && table.text === null) return crlf(table.bytes);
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

// Sizes as the page says them, in MB or GB.
const size = (bytes) => (bytes >= 1e9 ? `${(bytes / 1e9).toFixed(1)} GB` : `${(bytes / 1e6).toFixed(1)} MB`);

function openFile(file) {
  if (!file) return;
  const mine = ++changes;
  if (file.size > readLimit) {
    unread(`This file is too large to read here: ${size(file.size)}, more than the ${size(readLimit)} ` +
      'a page can hold at once. A table of threads is a few kilobytes: is it the right file?');
    return;
  }
  reading(file.size);
  file.arrayBuffer().then((buffer) => {
    if (mine === changes) setTable(new Uint8Array(buffer), true);
  }, () => {
    if (mine === changes) {
      unread(`This file could not be read (${size(file.size)}): the browser refused it, for want of ` +
        'memory or because the file changed or went after it was chosen.');
    }
  });
}

// Drops the file being read, when reading is stopped.
export function dropRead() {
  ++changes;
}

// Wires the editor, the file tools and dropping, then shows the kept
// table or the example; `onchange` gets the bytes on every change.
export function start(onchange) {
  changed = onchange;
  const editor = $('editor');
  editor.addEventListener('input', () => {
    ++changes;
    table.bytes = encode(editor.value, table.encoding).bytes;
    table.text = editor.value;
    encodingNote(editor.value);
    $('kept').textContent = keep({ text: editor.value, encoding: table.encoding }, table.bytes.length);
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
  const kept = remembered();
  setTable(kept ? kept.bytes : exampleBytes(), false, kept && kept.text !== undefined ? kept : null);
  $('kept').textContent = kept ? '' : unkeptNote();
}
