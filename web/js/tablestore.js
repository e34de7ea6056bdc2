// The table kept in local storage between visits. A kept table is loaded
// on every visit, so a file above keepLimit is read but not kept; the entry
// before it goes, so that a reload never brings back an older table.
import { encode, fromBase64, toBase64 } from './bytes.js';

const storeKey = 'diffthread.table';
// Bytes of a file that the page keeps: far above any table of threads, and
// its base64 well inside what browsers give a page's local storage.
export const keepLimit = 1000000;

// Megabytes, rounded up so that a size just over the limit reads as over.
const mb = (bytes) => (Math.ceil(bytes / 1e5) / 10).toFixed(1);

function forget() {
  try {
    localStorage.removeItem(storeKey);
  } catch (e) {
    // Storage refused altogether: nothing is kept anyway.
  }
}

// Keeps the table of `size` bytes as `entry` ({base64} of its bytes, or
// {text, encoding} of an edited text). Returns what the page says about
// it: '' when it is kept. In place of a table too large to keep only its
// size is kept, so that the next visit can say why it shows the example.
export function keep(entry, size) {
  if (size > keepLimit) {
    try {
      localStorage.setItem(storeKey, JSON.stringify({ unkept: size }));
    } catch (e) {
      forget();
    }
    return `this table is not kept: ${mb(size)} MB, the browser keeps up to ${keepLimit / 1e6} MB`;
  }
  try {
    localStorage.setItem(storeKey, JSON.stringify(entry));
    return '';
  } catch (e) {
    forget();
    return `this table is not kept: ${mb(size)} MB, the browser's storage for this page is full`;
  }
}

export function keepBytes(bytes) {
  return bytes.length > keepLimit ? keep(null, bytes.length) : keep({ base64: toBase64(bytes) }, bytes.length);
}

// What the page says on a visit after a table too large to keep: ''
// when the last table is kept (or none was opened).
export function unkeptNote() {
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || 'null');
    if (saved && typeof saved.unkept === 'number') {
      return `The table opened last (${mb(saved.unkept)} MB) was not kept, so this is the example: ` +
        `the browser keeps up to ${keepLimit / 1e6} MB.`;
    }
  } catch (e) {
    // A damaged entry: nothing to say.
  }
  return '';
}

// The kept table, {bytes} or {bytes, text, encoding} for an edited text;
// null when none is kept or the entry is damaged.
export function remembered() {
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || 'null');
    if (saved && typeof saved.base64 === 'string') return { bytes: fromBase64(saved.base64) };
    if (saved && typeof saved.text === 'string') {
      const encoding = saved.encoding === 'latin1' ? 'latin1' : 'utf-8';
      return { bytes: encode(saved.text, encoding).bytes, text: saved.text, encoding };
    }
  } catch (e) {
    // A damaged entry: start from the example.
  }
  return null;
}
