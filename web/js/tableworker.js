// The worker that loads a large table off the page's thread: the
// calculator's own module, run on the file's bytes, hands back dt_load's
// result and the values it loaded, reporting its progress on the way.
// workerMain runs in the worker, after the module's script, so it uses
// nothing of the page's scripts.

export function workerMain() {
  'use strict';
  const started = createDiffthread({
    loadProgress: (done, total) => self.postMessage({ progress: done, total }),
  });
  self.onmessage = (event) => {
    started.then((mod) => {
      let bytes = new Uint8Array(event.data);
      const size = bytes.length;
      const p = mod._malloc(size + 1);
      if (p === 0) throw new RangeError(`out of memory for a table of ${size} bytes`);
      mod.HEAPU8.set(bytes, p);
      mod.HEAPU8[p + size] = 0;
      bytes = null; // the heap holds the only copy the load needs
      const json = mod.UTF8ToString(mod._dt_load(p, size));
      mod._free(p);
      const n = JSON.parse(json).n;
      const at = mod._dt_tab() / 8;
      const values = mod.HEAPF64.slice(at, at + n);
      self.postMessage({ json, values }, [values.buffer]);
    }).catch((error) => self.postMessage({ error: String(error) }));
  };
}

let url = null;

// A new worker with the calculator's module, whose script `source` is.
export function tableWorker(source) {
  if (url === null) {
    url = URL.createObjectURL(new Blob([source, `\n(${workerMain})();\n`], { type: 'text/javascript' }));
  }
  return new Worker(url);
}
