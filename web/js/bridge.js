// The bridge to the calculator's WebAssembly module: texts go into its
// heap, JSON comes back. Nothing else in the page touches the module.
import { latin1, utf8 } from './bytes.js';

let mod = null; // the calculator's module, once it runs

// Starts the module (createDiffthread comes from the module's own script).
export function start() {
  return createDiffthread().then((module) => { mod = module; });
}

// Calls a function of the module with texts (or bytes) copied into its
// heap, each NUL-terminated, and frees them after.
function withTexts(texts, body) {
  const pointers = texts.map((t) => {
    const bytes = utf8(t);
    const p = mod._malloc(bytes.length + 1);
    mod.HEAPU8.set(bytes, p);
    mod.HEAPU8[p + bytes.length] = 0;
    return { p, n: bytes.length };
  });
  try {
    return body(pointers);
  } finally {
    for (const { p } of pointers) mod._free(p);
  }
}

const json = (p) => JSON.parse(mod.UTF8ToString(p));

// The questions of the dialogue in their order: [{id, label}], the id
// naming the page's field for it.
export function questions() {
  return json(mod._dt_questions());
}

// Loads the table from its bytes; what the page shows about it.
export function load(bytes) {
  return withTexts([bytes], ([t]) => json(mod._dt_load(t.p, t.n)));
}

// Everything below the table for the fields' texts (in the questions'
// order), `count` ranked pairs, and `pick` the chosen row (-1: the best).
export function compute(texts, count, pick) {
  return withTexts(texts, (t) => json(mod._dt_compute(
    t[0].p, count, pick, t[1].p, t[2].p, t[3].p, t[4].p, t[5].p)));
}

// The threads of a lathe file's text, or its fault: what the page shows
// of it.
export function lathe(text) {
  return withTexts([text], ([t]) => json(mod._dt_lathe(t.p, t.n)));
}

// The data file of the threads that lathe() listed last; '' for none.
export function latheData() {
  return json(mod._dt_lathedata()).data;
}

// The console's run on a data file (null: none) and answer lines:
// {output, status}, the output one character per byte.
export function transcript(data, answers) {
  if (!mod) throw new Error('diffthread is not ready yet: wait for diffthread.loaded');
  const FS = mod.FS;
  try { FS.mkdir('/run'); } catch (e) { /* there already */ }
  for (const name of ['/run/VARNOSKE.DAT', '/run/output']) {
    try { FS.unlink(name); } catch (e) { /* not there */ }
  }
  if (data !== null && data !== undefined) FS.writeFile('/run/VARNOSKE.DAT', utf8(data));
  const lines = (answers || []).map(utf8);
  const input = new Uint8Array(lines.reduce((n, l) => n + l.length + 1, 0));
  let at = 0;
  for (const l of lines) {
    input.set(l, at);
    input[at + l.length] = 10;
    at += l.length + 1;
  }
  FS.writeFile('/run/answers', input);
  const status = mod._dt_transcript();
  return { output: latin1(FS.readFile('/run/output')), status };
}
