// Loading a table, bounded in time and memory like the console's: a small
// table (every text the editor holds) loads at once on the page's thread,
// a larger one in a worker, with its progress and a way to stop it. Only
// the latest table may show; while it loads, and after a failure of the
// calculator, nothing of an earlier table is shown.
import * as bridge from './bridge.js';
import { clearResults } from './results.js';
import { tableWorker } from './tableworker.js';

const $ = (id) => document.getElementById(id);
// Bytes of a table loaded on the page's own thread, in a few milliseconds.
export const inPage = 1 << 20;
// Bytes of a large table sent to the worker at a time.
const sendSize = 4 << 20;

let latest = 0;      // tables asked for so far
let worker = null;   // the worker reading the latest table
let current = false; // the calculator holds the latest table

// Whether the results may be worked out: the latest table is loaded.
export const ready = () => current;

const mb = (bytes) => (bytes / 1e6).toFixed(1);

function say(text) {
  $('failure').textContent = text;
  $('failure').hidden = text === '';
}

function stop() {
  if (worker) worker.terminate();
  worker = null;
  $('loading').hidden = true;
}

function progress(done, total) {
  $('progress').textContent = `Reading the table: ${mb(done)} of ${mb(total)} MB`;
  $('loading').hidden = false;
}

// A failure of the calculator on the latest table: its results go, and
// the page says so; the next table starts the calculator afresh.
export function failed(error) {
  current = false;
  stop();
  clearResults();
  say(`The calculator failed on this table (${bridge.failureText(error)}), so no results are shown. ` +
    'It starts afresh on the next table: open, drop or edit one.');
}

let readStopped = () => {}; // drops the file being read, if any

function cancel() {
  readStopped();
  ++latest;
  current = false;
  stop();
  clearResults();
  say('Reading stopped: this table is not loaded, so no results are shown. Open, drop or edit a table.');
}

// A file chosen as the next table, of `size` bytes, is being read: the
// results of the table before it go at once, and a line says so.
export function reading(size) {
  ++latest;
  current = false;
  stop();
  clearResults();
  say('');
  $('progress').textContent = `Reading the file: ${mb(size)} MB`;
  $('loading').hidden = false;
}

// The file chosen could not be read: `why` says so in the page's words.
export function unread(why) {
  current = false;
  stop();
  clearResults();
  say(`${why} No results are shown: open, drop or edit a table.`);
}

// Loads the table of `bytes`; `show` gets dt_load's result once the
// calculator holds it, unless a later table was asked for first.
export function load(bytes, show) {
  const mine = ++latest;
  stop();
  say('');
  const shown = (r) => {
    current = true;
    show(r);
  };
  const here = () => {
    try {
      shown(bridge.load(bytes));
    } catch (error) {
      failed(error);
    }
  };
  if (bytes.length <= inPage && bridge.alive()) {
    here();
    return;
  }
  current = false;
  clearResults();
  // On the page's thread once the calculator runs again, or where the
  // browser starts no worker.
  const later = () => {
    stop();
    bridge.running().then(() => {
      if (mine === latest) here();
    }, failed);
  };
  if (bytes.length <= inPage) {
    later();
    return;
  }
  progress(0, bytes.length);
  let w;
  try {
    w = tableWorker($('calculator').textContent);
  } catch (error) {
    later();
    return;
  }
  worker = w;
  let heard = false; // the worker has said something
  w.onmessage = ({ data }) => {
    if (w !== worker) return;
    heard = true;
    if ('next' in data) {
      send(data.next);
      return;
    }
    if ('progress' in data) {
      progress(data.progress, data.total);
      return;
    }
    stop();
    if ('error' in data) {
      failed(data.error);
      return;
    }
    bridge.running().then(() => {
      if (mine !== latest) return;
      const r = JSON.parse(data.json);
      try {
        bridge.settable(data.values, r.overflow !== null);
        shown(r);
      } catch (error) {
        failed(error);
      }
    }, failed);
  };
  w.onerror = (event) => {
    event.preventDefault();
    if (w !== worker) return;
    if (heard) {
      failed(event.message || 'its worker stopped');
    } else {
      later();
    }
  };
  // The bytes go over in pieces, each copied once the worker asks for it.
  const send = (at) => {
    const piece = bytes.slice(at, at + sendSize);
    w.postMessage(piece.buffer, [piece.buffer]);
  };
  w.postMessage({ size: bytes.length });
}

// `dropRead` is told when reading is stopped, so that a file still being
// read is dropped.
export function start(dropRead = () => {}) {
  readStopped = dropRead;
  $('cancel').addEventListener('click', cancel);
}
