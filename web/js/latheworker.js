// The worker that lists a lathe's threads off the page's thread, so that
// typing never waits for a large gear set: the calculator's own module,
// run on each lathe text the page sends; the threads come back as their
// bytes, for the page's module to write the lines in view. workerMain runs in
// the worker, after the module's script, so it uses nothing of the page's
// scripts.

export function workerMain() {
  'use strict';
  const started = createDiffthread();
  let listed = null; // the text whose threads the module holds

  // Calls the module's function `name` with the texts copied into its
  // heap (each its pointer and length, or its pointer alone with `bare`)
  // and the numbers after them; its JSON result.
  const call = (mod, name, texts, bare, ...numbers) => {
    const held = texts.map((text) => {
      const bytes = new TextEncoder().encode(text);
      const p = mod._malloc(bytes.length + 1);
      if (p === 0) throw new RangeError(`no memory for ${bytes.length} bytes`);
      mod.HEAPU8.set(bytes, p);
      mod.HEAPU8[p + bytes.length] = 0;
      return bare ? [p] : [p, bytes.length];
    });
    try {
      return JSON.parse(mod.UTF8ToString(mod[name](...held.flat(), ...numbers)));
    } finally {
      for (const [p] of held) mod._free(p);
    }
  };

  // The listing of a lathe file's text, and its threads as their bytes.
  const list = (mod, text) => {
    const r = call(mod, '_dt_lathe', [text], false);
    listed = text;
    const at = mod._dt_lathethreads();
    return { list: r, threads: mod.HEAPU8.slice(at, at + r.count * mod._dt_threadbytes()).buffer };
  };

  // {id, text} lists the text; {id, text, pairs: {texts, count}} ranks
  // the pairs of its threads for the fields' texts.
  const answer = (mod, ask) => {
    if (!ask.pairs) {
      const reply = list(mod, ask.text);
      self.postMessage({ id: ask.id, ...reply }, [reply.threads]);
      return;
    }
    if (ask.text !== listed) list(mod, ask.text);
    self.postMessage({ id: ask.id, pairs: call(mod, '_dt_lathepairs', ask.pairs.texts, true, ask.pairs.count) });
  };

  self.onmessage = ({ data }) => {
    started.then((mod) => answer(mod, data)).catch((error) => {
      self.postMessage({ id: data.id, error: String(error) });
      self.onmessage = null; // a module that failed holds nothing: the page starts another
    });
  };
}

let url = null;

// A new worker with the calculator's module, whose script `source` is.
export function latheWorker(source) {
  if (url === null) {
    url = URL.createObjectURL(new Blob([source, `\n(${workerMain})();\n`], { type: 'text/javascript' }));
  }
  return new Worker(url);
}
