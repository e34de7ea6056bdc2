// The worker that lists a lathe's threads off the page's thread, so that
// typing never waits for a large gear set: the calculator's own module,
// run on each lathe text the page sends; the threads come back as their
// bytes, for the page's module to write the lines in view. workerMain runs in
// the worker, after the module's script, so it uses nothing of the page's
// scripts.

export function workerMain() {
  'use strict';
  const started = createDiffthread();

  // The listing of a lathe file's text, and its threads as their bytes.
  const list = (mod, text) => {
    const bytes = new TextEncoder().encode(text);
    const p = mod._malloc(bytes.length + 1);
    if (p === 0) throw new RangeError(`no memory for ${bytes.length} bytes`);
    mod.HEAPU8.set(bytes, p);
    mod.HEAPU8[p + bytes.length] = 0;
    let r;
    try {
      r = JSON.parse(mod.UTF8ToString(mod._dt_lathe(p, bytes.length)));
    } finally {
      mod._free(p);
    }
    const at = mod._dt_lathethreads();
    return { list: r, threads: mod.HEAPU8.slice(at, at + r.count * mod._dt_threadbytes()).buffer };
  };

  self.onmessage = ({ data }) => {
    started.then((mod) => {
      const reply = list(mod, data.text);
      self.postMessage({ id: data.id, ...reply }, [reply.threads]);
    }).catch((error) => {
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
