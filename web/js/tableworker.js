// The worker that loads a large table off the page's thread: the
// calculator's own module, run on the file's bytes, hands back dt_load's
// result and the values it loaded, reporting its progress on the way.
// workerMain runs in the worker, after the module's script, so it uses
// nothing of the page's scripts.

export function workerMain() {
  'use strict';
  // The table comes as its size, then in pieces, each asked for when the
  // one before is in the heap: the heap holds the only whole copy here.
  let chain = createDiffthread({
    loadProgress: (done, total) => self.postMessage({ progress: done, total }),
  });
  let p = 0;
  let size = 0;
  let at = 0;
  const take = (mod, data) => {
    if (typeof data.size === 'number') {
      size = data.size;
      p = mod._malloc(size + 1);
      if (p === 0) throw new RangeError(`out of memory for a table of ${size} bytes`);
      mod.HEAPU8[p + size] = 0;
    } else {
      mod.HEAPU8.set(new Uint8Array(data), p + at);
      at += data.byteLength;
    }
    if (at < size) {
      self.postMessage({ next: at });
      return;
    }
    const json = mod.UTF8ToString(mod._dt_load(p, size));
    mod._free(p);
    const n = JSON.parse(json).n;
    const tab = mod._dt_tab() / 8;
    const values = mod.HEAPF64.slice(tab, tab + n);
    self.postMessage({ json, values }, [values.buffer]);
  };
  self.onmessage = (event) => {
    chain = chain.then((mod) => {
      take(mod, event.data);
      return mod;
    });
    chain.catch((error) => {
      self.postMessage({ error: String(error) });
      self.onmessage = null;
    });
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
