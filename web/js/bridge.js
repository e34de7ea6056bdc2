// The bridge to the calculator's WebAssembly module: texts go into its
// heap, JSON comes back. Nothing else in the page touches the module.
// A module that fails (an abort, memory it cannot grow) is dropped and
// started afresh: it holds no table any more, and the page says so.
import { latin1, utf8 } from './bytes.js';

let mod = null;      // the calculator's module, once it runs
let starting = null; // the start under way
let failures = 0;    // failures of the module so far

// Starts the module (createDiffthread comes from the module's own script).
export function start() {
  starting = createDiffthread().then((module) => {
    mod = module;
    starting = null;
  }, (error) => {
    starting = null; // the next table tries again
    throw error;
  });
  return starting;
}

// Whether the module runs (it holds no table after a restart).
export const alive = () => mod !== null;

// Settles once the module runs again after a failure.
export const running = () => (mod ? Promise.resolve() : starting || start());

// Runs `body` on the module; when the module fails in it, the module is
// started again and the failure thrown on.
function guarded(body) {
  if (!mod) {
    throw new Error(failures > 0 ? 'the calculator is starting again after a failure: try again in a moment' :
      'diffthread is not ready yet: wait for diffthread.loaded');
  }
  try {
    return body(mod);
  } catch (error) {
    mod = null;
    ++failures;
    start().catch(() => {});
    throw error;
  }
}

// What the page says of a failure of the module, in its own words: the
// module's abort texts are written for the people who build it.
export function failureText(error) {
  const text = String(error && error.message !== undefined ? error.message : error);
  if (/\bOOM\b|memory|allocation failed/i.test(text)) return 'it ran out of memory';
  if (/starting again after a failure|not ready yet|its worker stopped/.test(text)) return text;
  return 'it stopped on a fault of its own';
}

// Calls a function of the module with texts (or bytes) copied into its
// heap, each NUL-terminated, and frees them after.
function withTexts(texts, body) {
  return guarded((m) => {
    const pointers = texts.map((t) => {
      const bytes = utf8(t);
      const p = m._malloc(bytes.length + 1);
      if (p === 0) throw new RangeError(`no memory for ${bytes.length} bytes`);
      m.HEAPU8.set(bytes, p);
      m.HEAPU8[p + bytes.length] = 0;
      return { p, n: bytes.length };
    });
    try {
      return body(m, pointers);
    } finally {
      for (const { p } of pointers) m._free(p);
    }
  });
}

const json = (m, p) => JSON.parse(m.UTF8ToString(p));

// The questions of the dialogue in their order: [{id, label}], the id
// naming the page's field for it.
export function questions() {
  return guarded((m) => json(m, m._dt_questions()));
}

// Loads the table from its bytes; what the page shows about it.
export function load(bytes) {
  return withTexts([bytes], (m, [t]) => json(m, m._dt_load(t.p, t.n)));
}

// Makes the values loaded elsewhere (a Float64Array, ascending) the table.
export function settable(values, overflow) {
  guarded((m) => {
    const p = m._malloc(values.length * 8 + 8);
    if (p === 0) throw new RangeError('no memory for the table');
    m.HEAPF64.set(values, p / 8);
    m._dt_settable(p, values.length, overflow ? 1 : 0);
    m._free(p);
  });
}

// Everything below the table for the fields' texts (in the questions'
// order), `count` ranked pairs, and `pick` the chosen row (-1: the best).
export function compute(texts, count, pick) {
  return withTexts(texts, (m, t) => json(m, m._dt_compute(
    t[0].p, count, pick, t[1].p, t[2].p, t[3].p, t[4].p, t[5].p)));
}

// The threads of a lathe file's text, or its fault: what the page shows
// of it.
export function lathe(text) {
  return withTexts([text], (m, [t]) => json(m, m._dt_lathe(t.p, t.n)));
}

// Takes a listing made in the worker: the lathe file's text and its `n`
// threads as their bytes. False when the text is no lathe file.
export function latheSet(text, threads, n) {
  return withTexts([text, threads], (m, [t, th]) => m._dt_latheset(t.p, t.n, th.p, n) === 1);
}

// The lines of the thread list from the `first` thread to before the `last`.
export function latheLines(first, last) {
  return guarded((m) => m.UTF8ToString(m._dt_lathelines(first, last)));
}

// The best pairs of all the lathe's threads for the fields' texts (the
// desired pitch, the nuts and the motion), `count` of them.
export function lathePairs(texts, count) {
  return withTexts(texts, (m, t) => json(m, m._dt_lathepairs(t[0].p, t[1].p, t[2].p, t[3].p, count)));
}

// The data file of the threads that lathe() listed last; '' for none.
export function latheData() {
  return guarded((m) => json(m, m._dt_lathedata()).data);
}

// Outputs longer than this come back as their bytes: far below what any
// browser's strings hold, so that a caller meets the same type everywhere.
export const longestText = 1 << 26;

// The bytes of a transcript argument, copied, so that nothing a later
// argument's conversion does can change them.
function argBytes(value, what) {
  if (value instanceof Uint8Array) return value.slice();
  if (value instanceof ArrayBuffer) return new Uint8Array(value.slice(0));
  if (value === null || value === undefined) {
    throw new TypeError(`diffthread.transcript: ${what} is ${value}, not a string or a Uint8Array`);
  }
  if (ArrayBuffer.isView(value)) {
    throw new TypeError(`diffthread.transcript: ${what} is a typed array of another kind (${value.constructor.name}), not a Uint8Array`);
  }
  let text;
  try {
    text = typeof value === 'string' ? value : String(value);
  } catch (error) {
    throw new TypeError(`diffthread.transcript: ${what} cannot be taken as a text (${error.message})`);
  }
  return new TextEncoder().encode(text);
}

// The console's run on a data file (null: none) and answer lines:
// {output, status}, the output one character per byte (its bytes, a
// Uint8Array, when longer than longestText). Every argument is converted
// before the module's files are touched, so that an argument's own code
// may run the console too.
export function transcript(data, answers) {
  const file = data === null || data === undefined ? null : argBytes(data, 'the data');
  const lines = [];
  if (answers !== null && answers !== undefined) {
    if (!Array.isArray(answers)) {
      throw new TypeError('diffthread.transcript: the answers are not an array of strings or Uint8Arrays');
    }
    const n = answers.length;
    for (let k = 0; k < n; ++k) {
      if (!(k in answers)) throw new TypeError(`diffthread.transcript: answers[${k}] is missing (a sparse array)`);
      lines.push(argBytes(answers[k], `answers[${k}]`));
    }
  }
  const input = new Uint8Array(lines.reduce((n, l) => n + l.length + 1, 0));
  let at = 0;
  for (const l of lines) {
    input.set(l, at);
    input[at + l.length] = 10;
    at += l.length + 1;
  }
  return guarded((m) => {
    const FS = m.FS;
    try { FS.mkdir('/run'); } catch (e) { /* there already */ }
    for (const name of ['/run/VARNOSKE.DAT', '/run/output']) {
      try { FS.unlink(name); } catch (e) { /* not there */ }
    }
    if (file !== null) FS.writeFile('/run/VARNOSKE.DAT', file);
    FS.writeFile('/run/answers', input);
    const status = m._dt_transcript();
    const output = FS.readFile('/run/output');
    for (const name of ['/run/VARNOSKE.DAT', '/run/output', '/run/answers']) {
      try { FS.unlink(name); } catch (e) { /* not there */ }
    }
    return { output: output.length > longestText ? output : latin1(output), status };
  });
}

// The shop sheet for a report (dt_compute's, a value JSON could not hold
// taken as NaN), the desired pitch and the collar's divisions as typed.
export function sheet(epitch, report, collar) {
  const v = (x) => (typeof x === 'number' ? x : NaN);
  return withTexts([collar], (m, [t]) => json(m, m._dt_sheet(v(epitch), v(report.coarse), v(report.fine),
    v(report.cnut), v(report.fnut), v(report.motion), t.p)));
}
