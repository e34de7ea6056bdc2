// The page: the table editor, the fields and what the calculator makes of
// them. Every number and message shown comes from the calculator's core
// (dt_load, dt_compute); this script only moves text to and from the page.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const storeKey = 'diffthread.table';
  const previewSize = 256 * 1024; // characters of a large file shown in the editor
  const previewLines = 10000;     // lines of it
  const answerIds = ['epitch', 'coarse', 'fine', 'cnut', 'fnut', 'motion'];

  // The table's bytes as the calculator reads them, and the text encoding
  // that turns the editor's text back into bytes: UTF-8, or one byte per
  // character for a file that is not UTF-8 (so its bytes survive as they are).
  const table = { bytes: new Uint8Array(0), encoding: 'utf-8', text: '' };
  let pick = -1;        // the ranked row chosen as the pair; -1 for the best
  let overflow = false; // the table holds more than the console takes
  let mod = null;       // the calculator's module
  const timing = { updates: [], first: null };

  function decode(bytes) {
    try {
      const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
      return { text: utf8.decode(bytes), encoding: 'utf-8' };
    } catch (e) {
      let text = '';
      for (let k = 0; k < bytes.length; k += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
      }
      return { text, encoding: 'latin1' };
    }
  }

  function encode(text, encoding) {
    if (encoding === 'latin1' && !/[^\u0000-\u00ff]/.test(text)) {
      const bytes = new Uint8Array(text.length);
      for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
      return { bytes, encoding };
    }
    return { bytes: new TextEncoder().encode(text), encoding: 'utf-8' };
  }

  function base64bytes(text) {
    const raw = atob(text.trim());
    const bytes = new Uint8Array(raw.length);
    for (let k = 0; k < raw.length; ++k) bytes[k] = raw.charCodeAt(k);
    return bytes;
  }

  function bytesBase64(bytes) {
    let raw = '';
    for (let k = 0; k < bytes.length; k += 8192) {
      raw += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
    }
    return btoa(raw);
  }

  // Calls a function of the module with texts copied into its heap.
  function withTexts(texts, body) {
    const pointers = texts.map((t) => {
      const bytes = typeof t === 'string' ? new TextEncoder().encode(t) : t;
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
      if (saved && typeof saved.base64 === 'string') return base64bytes(saved.base64);
      if (saved && typeof saved.text === 'string') return encode(saved.text, saved.encoding).bytes;
    } catch (e) {
      // A damaged entry: start from the example.
    }
    return null;
  }

  // Puts bytes into the editor, unchanged for the calculator until edited.
  // A file too large to edit by hand (which a browser's text box lays out
  // slowly) is shown in part, read-only; the table still comes from all of it.
  function setTable(bytes, keep) {
    const shown = decode(bytes);
    table.bytes = bytes;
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
      `This file is too large to edit here (${bytes.length} bytes): its beginning is shown, read-only; ` +
      'the table is read from the whole file. Open another file or reset to edit again.' : '';
    if (keep) store({ base64: bytesBase64(bytes) });
    loadTable();
  }

  function exampleBytes() {
    return base64bytes($('example').textContent);
  }

  function loadTable() {
    const r = JSON.parse(withTexts([table.bytes], ([t]) => mod.UTF8ToString(mod._dt_load(t.p, t.n))));
    overflow = r.overflow !== null;
    $('count').textContent = overflow ? '' : r.count.trim().split('\n').pop();
    $('overflow').hidden = !overflow;
    $('overflow').textContent = overflow ? r.overflow.trim() : '';
    $('passed-box').hidden = r.passed.length === 0;
    $('passed').textContent = r.passed.join('').replace(/\n$/, '');
    $('values-count').textContent = overflow ? 'more than 400' : String(r.n);
    const rows = r.values.map(([tpi, mm], k) => `<tr><td>${k + 1}</td><td class="unit">${tpi}</td><td class="unit">${mm}</td></tr>`);
    $('values').tBodies[0].innerHTML = overflow ? '' : rows.join('');
    $('results').hidden = overflow;
    $('stopped').hidden = !overflow;
    pick = -1;
    update();
    window.diffthread.loads += 1;
  }

  function escapeHtml(text) {
    return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
  }

  function showField(id, f) {
    const input = $(id);
    input.placeholder = `[${f.shown}]`;
    input.setAttribute('aria-invalid', f.nonumber ? 'true' : 'false');
    $(`${id}-note`).textContent = f.nonumber ? `No number: the default ${f.shown} is used.` : '';
  }

  function update() {
    if (overflow) return;
    const start = performance.now();
    const texts = answerIds.map((id) => $(id).value);
    const count = Math.max(1, Math.min(1000, Math.floor(Number($('rowcount').value)) || 10));
    const r = JSON.parse(withTexts(texts, (t) => mod.UTF8ToString(mod._dt_compute(
      t[0].p, count, pick, t[1].p, t[2].p, t[3].p, t[4].p, t[5].p))));

    for (const id of answerIds) showField(id, r[id]);
    $('direct').textContent = r.direct.replace(/\n$/, '');
    $('best').textContent = r.best.replace(/^\n+|\n+$/g, '');
    $('rows').innerHTML = r.rows.map((row, k) => {
      const [c, cmm, f, fmm, e, err, pct] = row.map(escapeHtml);
      const picked = k === r.pick;
      return `<tr data-row="${k}"${picked ? ' class="picked"' : ''}>` +
        `<td><input type="radio" name="pair" id="pair-${k}" value="${k}"${picked ? ' checked' : ''}` +
        ` aria-label="Pair ${k + 1}: coarse ${c} tpi, fine ${f} tpi, effective ${e} tpi">` +
        `<label for="pair-${k}"> ${k + 1}</label></td>` +
        `<td>${c}<br><small>${cmm}</small></td><td>${f}<br><small>${fmm}</small></td>` +
        `<td>${e}</td><td>${err}<br><small>${pct}</small></td></tr>`;
    }).join('');
    $('report').textContent = r.report.lines.replace(/^\n+|\n+$/g, '');
    $('drawing').innerHTML = drawing(r.report);

    const spent = performance.now() - start;
    timing.updates.push(spent);
    if (timing.updates.length > 200) timing.updates.shift();
    if (timing.first === null) timing.first = performance.now();
  }

  // The drawing of the screw, to scale, at the start and at the end of the
  // motion. Along the screw, from the left: the coarse thread, then the
  // fine thread. The fixed nut stays put; the screw moves left by the
  // largest nut distance, and the movable nut ends the smallest one from it.
  function drawing(r) {
    const need = ['cnut', 'fnut', 'clen', 'flen', 'maxdist', 'mindist', 'coarse', 'fine'];
    if (!need.every((k) => Number.isFinite(r[k])) || r.cnut < 0 || r.fnut < 0 ||
        r.mindist < 0 || r.maxdist < r.mindist || r.clen <= 0 || r.flen <= 0 || r.coarse <= 0 || r.fine <= 0) {
      return r.lines.includes('Effective pitch') ?
        '<p class="note">No drawing for these values: lengths that are not finite and positive.</p>' : '';
    }
    const W = 560, margin = 24;
    const span = r.maxdist + r.clen + r.flen;
    const s = (W - 2 * margin) / span;              // px per inch
    const x = (inch) => margin + (inch + r.maxdist) * s;
    const screwH = 16, nutH = 34;
    const rows = [
      { y: 62, shift: 0, nut: r.clen, title: 'Start of the motion', dist: r.maxdist, distText: r.maxdist_text, distName: 'largest nut distance' },
      { y: 172, shift: -r.maxdist, nut: -r.maxdist + r.clen + r.mindist, title: 'End of the motion', dist: r.mindist, distText: r.mindist_text, distName: 'smallest nut distance' },
    ];
    // The hatching follows the pitch, but never finer than 3 px nor wider
    // than the drawing (a pitch near 0 tpi, a subnormal one, say).
    const pitchPx = (tpi) => Math.min(W, Math.max(3, s / tpi));
    let out = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${W} 250" role="img" aria-labelledby="drawing-title">` +
      `<title id="drawing-title">Differential screw: coarse thread ${r.clen_text} in, fine thread ${r.flen_text} in, nut distance from ${r.maxdist_text} to ${r.mindist_text} in</title>` +
      '<defs>' +
      `<pattern id="coarse-thread" width="${pitchPx(r.coarse)}" height="${screwH}" patternUnits="userSpaceOnUse"><path d="M0 0 L${pitchPx(r.coarse)} ${screwH}" stroke="#3b4a40" stroke-width="1"/></pattern>` +
      `<pattern id="fine-thread" width="${pitchPx(r.fine)}" height="${screwH}" patternUnits="userSpaceOnUse"><path d="M0 0 L${pitchPx(r.fine)} ${screwH}" stroke="#3b4a40" stroke-width="0.7"/></pattern>` +
      '<marker id="arrow" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="7" markerHeight="7" orient="auto-start-reverse"><path d="M0 0 L10 5 L0 10 z" fill="#1d2421"/></marker>' +
      '</defs><g font-family="DejaVu Sans, Arial, sans-serif" font-size="12" fill="#1d2421">';
    const dim = (x1, x2, y, text, below) => {
      const mid = (x1 + x2) / 2;
      return `<line x1="${x1}" y1="${y}" x2="${x2}" y2="${y}" stroke="#1d2421" marker-start="url(#arrow)" marker-end="url(#arrow)"/>` +
        `<line x1="${x1}" y1="${y - 6}" x2="${x1}" y2="${y + 6}" stroke="#1d2421"/><line x1="${x2}" y1="${y - 6}" x2="${x2}" y2="${y + 6}" stroke="#1d2421"/>` +
        `<text x="${Math.min(Math.max(mid, 80), W - 80)}" y="${below ? y + 15 : y - 5}" text-anchor="middle">${text}</text>`;
    };
    for (const row of rows) {
      const top = row.y - screwH / 2;
      const a = x(row.shift), b = x(row.shift + r.clen), c = x(row.shift + r.clen + r.flen);
      out += `<text x="${margin}" y="${row.y - 40}" font-weight="bold">${row.title}</text>`;
      out += `<rect x="${a}" y="${top}" width="${b - a}" height="${screwH}" fill="url(#coarse-thread)" stroke="#1d2421"/>`;
      out += `<rect x="${b}" y="${top + 2}" width="${c - b}" height="${screwH - 4}" fill="url(#fine-thread)" stroke="#1d2421"/>`;
      out += `<rect x="${x(0)}" y="${row.y - nutH / 2}" width="${Math.max(1, r.cnut * s)}" height="${nutH}" fill="#5d6b62" opacity="0.85"><title>fixed nut</title></rect>`;
      out += `<rect x="${x(row.nut)}" y="${row.y - nutH / 2}" width="${Math.max(1, r.fnut * s)}" height="${nutH}" fill="#d08a1c" opacity="0.85"><title>movable nut</title></rect>`;
      out += dim(x(0) + r.cnut * s, x(row.nut), row.y + nutH / 2 + 8, `${row.distName} ${row.distText} in`, true);
      if (row.shift !== 0) {
        out += `<text x="${x(0) + r.cnut * s / 2}" y="${row.y - nutH / 2 - 4}" text-anchor="middle">fixed nut</text>`;
        out += `<text x="${x(row.nut) + r.fnut * s / 2}" y="${row.y - nutH / 2 - 4}" text-anchor="middle">movable nut</text>`;
      }
      if (row.shift === 0) {
        out += dim(a, b, row.y - nutH / 2 - 6, `coarse ${r.clen_text} in`);
        out += dim(b, c, row.y - nutH / 2 - 6, `fine ${r.flen_text} in`);
      }
    }
    return out + '</g></svg>';
  }

  // The text that Save writes: the editor's (all of the file when it is
  // shown in part), with CR LF line ends.
  function savedText() {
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

  // The console's run on a data file and answers: {output, status}.
  function transcript(data, answers) {
    if (!mod) throw new Error('diffthread is not ready yet: wait for diffthread.loaded');
    const FS = mod.FS;
    const utf8 = (t) => {
      if (t instanceof Uint8Array) return t;
      if (t instanceof ArrayBuffer) return new Uint8Array(t);
      return new TextEncoder().encode(String(t));
    };
    try { FS.mkdir('/run'); } catch (e) { /* there already */ }
    for (const name of ['/run/VARNOSKE.DAT', '/run/output']) {
      try { FS.unlink(name); } catch (e) { /* not there */ }
    }
    if (data !== null && data !== undefined) FS.writeFile('/run/VARNOSKE.DAT', utf8(data));
    const lines = (answers || []).map(utf8);
    const size = lines.reduce((n, l) => n + l.length + 1, 0);
    const input = new Uint8Array(size);
    let at = 0;
    for (const l of lines) {
      input.set(l, at);
      input[at + l.length] = 10;
      at += l.length + 1;
    }
    FS.writeFile('/run/answers', input);
    const status = mod._dt_transcript();
    const bytes = FS.readFile('/run/output');
    let output = '';
    for (let k = 0; k < bytes.length; k += 8192) {
      output += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
    }
    return { output, status };
  }

  function init(module) {
    mod = module;
    const editor = $('editor');
    editor.addEventListener('input', () => {
      const e = encode(editor.value, table.encoding);
      table.bytes = e.bytes;
      table.encoding = e.encoding;
      table.text = editor.value;
      store({ text: editor.value, encoding: table.encoding });
      loadTable();
    });
    for (const id of answerIds) {
      $(id).addEventListener('input', () => {
        if (id === 'epitch') pick = -1;
        update();
      });
    }
    $('rowcount').addEventListener('input', update);
    $('more').addEventListener('click', () => {
      $('rowcount').value = String(Math.min(1000, (Math.floor(Number($('rowcount').value)) || 10) + 10));
      update();
    });
    $('rows').addEventListener('change', (event) => {
      if (event.target.name !== 'pair') return;
      pick = Number(event.target.value);
      $('coarse').value = '';
      $('fine').value = '';
      update();
      const radio = $(`pair-${pick}`);
      if (radio) radio.focus();
    });
    $('rows').addEventListener('click', (event) => {
      const tr = event.target.closest('tr');
      if (!tr || event.target.closest('input, label')) return;
      const radio = $(`pair-${tr.dataset.row}`);
      if (radio && !radio.checked) {
        radio.checked = true;
        radio.dispatchEvent(new Event('change', { bubbles: true }));
      }
    });
    $('open').addEventListener('change', (event) => openFile(event.target.files[0]));
    $('save').addEventListener('click', saveTable);
    $('reset').addEventListener('click', () => setTable(exampleBytes(), true));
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

  let loaded;
  window.diffthread = {
    transcript: (data, answers) => transcript(data, answers),
    // Settles once the calculator is running and the first table is shown.
    loaded: new Promise((resolve, reject) => { loaded = { resolve, reject }; }),
    timing,
    loads: 0, // tables loaded so far, for scripts that wait for one
    // The bytes that the calculator reads, and the text that Save writes.
    tableBytes: () => table.bytes.slice(),
    savedText: () => savedText(),
    setTable: (bytes) => setTable(bytes instanceof Uint8Array ? bytes : new TextEncoder().encode(bytes), true),
  };
  createDiffthread().then((module) => {
    init(module);
    loaded.resolve();
  }, (error) => {
    $('count').textContent = `The calculator could not start in this browser: ${error}`;
    loaded.reject(error);
  });
})();
