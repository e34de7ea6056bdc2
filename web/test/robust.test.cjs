// The page under tables and calls that a shop's files and scripts can
// bring: files of millions of lines, files too large to keep, opens in
// quick succession, failures of the calculator, lengths the drawing cannot
// place, transcript() called from its own arguments and with outputs
// longer than a string, Latin-1 files edited, and script injected through
// the DOM against the page's policy. Run by .ci/web with page.test.cjs.
//   DIFFTHREAD_PAGE     the built diffthread.html
//   DIFFTHREAD_PROGRAM  the native console program, to compare output with
//   CHROMIUM            the browser (default /usr/bin/chromium)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { spawnSync } = require('node:child_process');
const { launch } = require('./browser.cjs');

const pagePath = path.resolve(process.env.DIFFTHREAD_PAGE || 'build/web/diffthread.html');
const program = process.env.DIFFTHREAD_PROGRAM && path.resolve(process.env.DIFFTHREAD_PROGRAM);
const pageUrl = pathToFileURL(pagePath).href;

let browser;
let profile;
let closeBrowser;
const problems = []; // page errors, and console errors of tabs that expect none

before(async () => {
  ({ browser, profile, close: closeBrowser } = await launch('robust'));
});

after(async () => {
  if (closeBrowser) await closeBrowser();
});

// A fresh tab on the page with nothing kept; `quiet` tabs expect the
// calculator's or the policy's complaints on the console.
async function open(quiet = false) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (!quiet) {
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
    });
  }
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0, { timeout: 5000 });
  await page.evaluate(() => localStorage.clear());
  return page;
}

const loads = (page) => page.evaluate(() => window.diffthread.loads);
async function loaded(page, before, timeout = 20000) {
  await page.waitForFunction((n) => window.diffthread.loads > n, { timeout, polling: 20 }, before);
}

// What the page shows of the table and the results.
function shown(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      count: $('count').textContent,
      passed: $('passed').textContent === '' ? [] : $('passed').textContent.split('\n'),
      results: getComputedStyle($('results')).display !== 'none',
      loading: getComputedStyle($('loading')).display !== 'none',
      best: $('best').textContent,
      report: $('report').textContent,
      drawing: $('drawing').childNodes.length,
      failure: $('failure').hidden ? '' : $('failure').textContent,
      kept: $('kept').textContent,
      editor: $('editor').value,
    };
  });
}

// The resident memory of the browser's renderer processes, in bytes.
function rendererMemory() {
  const root = browser.process().pid;
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  let total = 0;
  for (const pid of parent.keys()) {
    let p = pid;
    while (p > 1 && p !== root) p = parent.get(p) || 0;
    if (p !== root) continue;
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      total += Number(/VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;
    } catch (e) { /* gone */ }
  }
  return total;
}

const scratch = (bytes) => {
  const file = path.join(profile, `VARNOSKE-${Math.random().toString(36).slice(2)}.DAT`);
  fs.writeFileSync(file, bytes);
  return file;
};

async function upload(page, file) {
  const n = await loads(page);
  await (await page.$('#open')).uploadFile(file);
  await loaded(page, n);
}

test('a 20 MB table loads in seconds, off the page\'s thread, in less than 200 MB more', async () => {
  const page = await open();
  // Long tasks on the page's thread while the table loads.
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
    }).observe({ type: 'longtask' });
    window.progress = [];
    new MutationObserver(() => window.progress.push(document.getElementById('progress').textContent))
      .observe(document.getElementById('progress'), { childList: true, characterData: true, subtree: true });
  });
  const contents = [
    { name: 'lines without a number', make: () => `STARTOFDATA\n20\n21\n${'x\n'.repeat(10 << 20)}`, lines: 10 << 20 },
    {
      // Without a Ctrl-Z, which would end the text at once.
      name: 'random bytes',
      make: () => {
        const b = new Uint8Array(20 << 20);
        let seed = 12345;
        for (let k = 0; k < b.length; ++k) {
          seed = (seed * 1103515245 + 12345) % 2147483648;
          b[k] = seed >> 16 & 255;
          if (b[k] === 26) b[k] = 27;
        }
        return b;
      },
    },
  ];
  for (const c of contents) {
    await page.evaluate(`window.big = (${c.make})(); 0`);
    await page.evaluate(() => { if (typeof window.big === 'string') window.big = new TextEncoder().encode(window.big); });
    await page.evaluate(() => { window.longest = 0; window.progress = []; });
    const baseline = rendererMemory();
    let peak = baseline;
    const sampler = setInterval(() => { peak = Math.max(peak, rendererMemory()); }, 25);
    let answer, seconds;
    try {
      const n = await loads(page);
      const start = Date.now();
      await page.evaluate(() => { window.diffthread.setTable(window.big); window.big = null; });
      // The page answers while the table loads, and shows no results yet.
      const answered = Date.now();
      assert.equal((await shown(page)).results, false, c.name);
      answer = Date.now() - answered;
      await loaded(page, n);
      seconds = (Date.now() - start) / 1000;
    } finally {
      clearInterval(sampler);
    }
    const got = await shown(page);
    const figures = await page.evaluate(() => ({ longest: window.longest, progress: window.progress }));
    console.log(`# ${c.name}, 20 MB: ${seconds.toFixed(2)} s, renderers ${(baseline / 1e6).toFixed(0)} MB at rest, ` +
      `${(peak / 1e6).toFixed(0)} MB at most; longest task ${figures.longest.toFixed(0)} ms, ` +
      `${figures.progress.length} progress lines`);
    assert.ok(seconds < 8, `${c.name}: ${seconds} s`);
    assert.ok(peak - baseline < 200e6, `${c.name}: ${(peak - baseline) / 1e6} MB more`);
    assert.ok(figures.longest < 300 && answer < 300, `${c.name}: a task of ${figures.longest} ms, an answer after ${answer} ms`);
    assert.ok(figures.progress.some((p) => /^Reading the table: [1-9][\d.]* of 2\d\.\d MB$/.test(p)), figures.progress.join(' | '));
    assert.equal(got.failure, '', c.name);
    if (c.lines) {
      assert.equal(got.count, 'Number of data items read = 2');
      assert.equal(got.passed.length, 1001);
      assert.equal(got.passed[999], 'Line 1003 of VARNOSKE.DAT passed over: no number');
      assert.equal(got.passed[1000], `\u2026 and ${c.lines - 1000} more lines passed over`);
      assert.equal(got.results, true);
      assert.match(got.best, /20\.000 tpi[\s\S]*21\.000 tpi/);
    }
  }
  await page.close();
});

test('a load can be stopped, and a later table wins over an earlier one still loading', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
  await page.evaluate(() => { window.big = new TextEncoder().encode(`STARTOFDATA\n5\n6\n${'x\n'.repeat(10 << 20)}`); });
  // Stopped: no table, no results, and the page says so.
  await page.evaluate(() => window.diffthread.setTable(window.big));
  await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display !== 'none');
  await page.click('#cancel');
  let got = await shown(page);
  assert.equal(got.results, false);
  assert.equal(got.count, '');
  assert.equal(got.best, '');
  assert.match(got.failure, /^Reading stopped/);
  assert.equal(got.loading, false);
  // A small table set while the large one loads is the one shown, then
  // and after the large one would have finished.
  const n = await loads(page);
  await page.evaluate(() => {
    window.diffthread.setTable(window.big);
    window.diffthread.setTable('STARTOFDATA\n8\n9\n');
  });
  got = await shown(page);
  assert.equal(got.count, 'Number of data items read = 2');
  assert.equal(got.failure, '');
  await new Promise((resolve) => setTimeout(resolve, 3000));
  got = await shown(page);
  assert.equal(await loads(page), n + 1);
  assert.equal(got.count, 'Number of data items read = 2');
  assert.match(got.best, /8\.000 tpi[\s\S]*9\.000 tpi/);
  await page.close();
});

test('a failure of the calculator clears the results and says so, and the next table loads', async () => {
  const page = await open(true);
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
  assert.notEqual((await shown(page)).best, '');
  // The worker's memory cannot grow, as when the browser has none to give.
  await page.evaluate(() => {
    const RealBlob = Blob;
    window.Blob = class extends RealBlob {
      constructor(parts, options) {
        const starved = 'WebAssembly.Memory.prototype.grow = function () { throw new RangeError("no memory"); };\n';
        super(options && options.type === 'text/javascript' ? [starved, ...parts] : parts, options);
      }
    };
  });
  await page.evaluate(() => window.diffthread.setTable(new TextEncoder().encode(`STARTOFDATA\n5\n6\n${'x\n'.repeat(10 << 20)}`)));
  await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
  let got = await shown(page);
  assert.match(got.failure, /^The calculator failed on this table \(it ran out of memory\), so no results are shown/);
  assert.deepEqual([got.results, got.count, got.best, got.report, got.passed, got.drawing], [false, '', '', '', [], 0]);
  // On the page's own thread: a call into the calculator that throws, as an
  // abort does. The calculator starts afresh for the next table.
  await page.evaluate(() => {
    const parse = JSON.parse;
    JSON.parse = () => {
      JSON.parse = parse;
      throw new Error('RuntimeError: Aborted()');
    };
    window.diffthread.setTable('STARTOFDATA\n20\n21\n');
  });
  got = await shown(page);
  assert.match(got.failure, /^The calculator failed on this table \(it stopped on a fault of its own\)/);
  assert.doesNotMatch(got.failure, /Aborted|ASSERTIONS|RuntimeError/);
  assert.deepEqual([got.results, got.count, got.best], [false, '', '']);
  const n = await loads(page);
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n8\n9\n'));
  await loaded(page, n);
  got = await shown(page);
  assert.equal(got.failure, '');
  assert.equal(got.count, 'Number of data items read = 2');
  assert.match(got.best, /8\.000 tpi[\s\S]*9\.000 tpi/);
  assert.equal((await page.evaluate(() => window.diffthread.transcript('STARTOFDATA\n8\n9\n', ['60']))).status, 0);
  await page.close();
});

test('where the browser starts no worker, a large table loads on the page\'s thread', async () => {
  const page = await open();
  const n = await loads(page);
  await page.evaluate(() => {
    window.Worker = function () { throw new DOMException('no workers here', 'SecurityError'); };
    window.diffthread.setTable(`STARTOFDATA\n5\n6\n${'x\n'.repeat(1 << 20)}`);
  });
  await loaded(page, n);
  const got = await shown(page);
  assert.equal(got.failure, '');
  assert.equal(got.count, 'Number of data items read = 2');
  assert.equal(got.passed[1000], `\u2026 and ${(1 << 20) - 1000} more lines passed over`);
  await page.close();
});

test('a table too large to keep is not kept, and no older one comes back', async () => {
  const page = await open();
  await upload(page, scratch('STARTOFDATA\n8\n9\n'));
  assert.equal((await shown(page)).kept, '');
  await page.reload();
  await loaded(page, 0);
  assert.equal((await shown(page)).count, 'Number of data items read = 2');
  // 1.5 MB: read and shown, not kept, and the kept one is gone.
  const large = `STARTOFDATA\n10\r\n11\n; a lone\r; carriage return\n${'; remark\n'.repeat(170000)}12\n`;
  const start = Date.now();
  await upload(page, scratch(large));
  let got = await shown(page);
  assert.ok(Date.now() - start < 5000);
  assert.equal(got.count, 'Number of data items read = 3');
  assert.equal(got.kept, 'this table is not kept: 1.6 MB, the browser keeps up to 1 MB');
  assert.equal(await page.evaluate(() => localStorage.getItem('diffthread.table')), '{"unkept":1530049}');
  // Shown in part, read-only, and saved whole with CR LF line ends.
  assert.equal(await page.$eval('#editor', (e) => e.readOnly), true);
  assert.ok(got.editor.length > 0 && got.editor.length < large.length);
  const saved = Buffer.from(await page.evaluate(() => [...window.diffthread.savedText()])).toString('latin1');
  assert.equal(saved, large.replace(/\r\n|\r|\n/g, '\r\n'));
  // The next visit shows the example, and says why.
  await page.reload();
  await loaded(page, 0);
  got = await shown(page);
  assert.equal(got.count, 'Number of data items read = 72');
  assert.equal(got.kept, 'The table opened last (1.6 MB) was not kept, so this is the example: the browser keeps up to 1 MB.');

  // Storage that is full: the table is not kept either, and says why.
  await page.evaluate(() => {
    localStorage.setItem('diffthread.table', JSON.stringify({ base64: btoa('STARTOFDATA\n8\n9\n') }));
    for (let size = 1 << 20; size >= 64; size >>= 1) {
      for (let k = 0; ; ++k) {
        try { localStorage.setItem(`filler-${size}-${k}`, 'f'.repeat(size)); } catch (e) { break; }
      }
    }
  });
  await upload(page, scratch(`STARTOFDATA\n${'; remark\n'.repeat(10000)}10\n11\n`));
  got = await shown(page);
  assert.equal(got.count, 'Number of data items read = 2');
  assert.equal(got.kept, 'this table is not kept: 0.1 MB, the browser\'s storage for this page is full');
  assert.equal(await page.evaluate(() => localStorage.getItem('diffthread.table')), null);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('only the latest of two opens sets the table', async () => {
  const page = await open();
  // The first file's read finishes last.
  const n = await loads(page);
  await page.evaluate(() => {
    const drop = (file) => {
      const dt = new DataTransfer();
      dt.items.add(file);
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    };
    const read = File.prototype.arrayBuffer;
    File.prototype.arrayBuffer = function () {
      const bytes = read.call(this);
      return this.name === 'first.DAT' ? new Promise((resolve) => setTimeout(() => resolve(bytes), 300)) : bytes;
    };
    drop(new File(['STARTOFDATA\n4\n5\n6\n'], 'first.DAT'));
    drop(new File(['STARTOFDATA\n8\n9\n'], 'second.DAT'));
  });
  await loaded(page, n);
  await new Promise((resolve) => setTimeout(resolve, 600));
  await page.evaluate(() => { delete File.prototype.arrayBuffer; });
  const got = await shown(page);
  assert.equal(await loads(page), n + 1);
  assert.equal(got.count, 'Number of data items read = 2');
  assert.equal(got.editor, 'STARTOFDATA\n8\n9\n');
  assert.equal(await page.evaluate(() => atob(JSON.parse(localStorage.getItem('diffthread.table')).base64)), 'STARTOFDATA\n8\n9\n');
  await page.close();
});

test('a file chosen clears the old results at once; one too large or unreadable is said in the page\'s words', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
  assert.notEqual((await shown(page)).best, '');
  // Files that the browser reads slowly, refuses, or that pass what a page
  // holds; their sizes are the browser's word for them.
  await page.evaluate(() => {
    const read = File.prototype.arrayBuffer;
    File.prototype.arrayBuffer = function () {
      if (this.name === 'refused.DAT') return Promise.reject(new DOMException('The requested file could not be read, typically due to permission problems', 'NotReadableError'));
      const bytes = read.call(this);
      return this.name === 'slow.DAT' ? new Promise((resolve) => setTimeout(() => resolve(bytes), 500)) : bytes;
    };
    window.sizes = {};
    const real = Object.getOwnPropertyDescriptor(Blob.prototype, 'size').get;
    Object.defineProperty(File.prototype, 'size', { configurable: true, get() { return window.sizes[this.name] ?? real.call(this); } });
    window.drop = (file, size) => {
      if (size !== undefined) window.sizes[file.name] = size;
      const dt = new DataTransfer();
      dt.items.add(file);
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    };
  });
  const cases = [
    { name: 'slow.DAT', size: undefined, failure: '' },
    { name: 'huge.DAT', size: 2.2e9, failure: 'This file is too large to read here: 2.2 GB, more than the 2.1 GB a page can hold at once. A table of threads is a few kilobytes: is it the right file? No results are shown: open, drop or edit a table.' },
    { name: 'refused.DAT', size: 1.9e9, failure: 'This file could not be read (1.9 GB): the browser refused it, for want of memory or because the file changed or went after it was chosen. No results are shown: open, drop or edit a table.' },
  ];
  for (const c of cases) {
    await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
    const n = await loads(page);
    await page.evaluate(({ name, size }) => window.drop(new File(['STARTOFDATA\n8\n9\n'], name), size), c);
    // Nothing of the table before stays while the file is read.
    const got = await shown(page);
    assert.deepEqual([got.results, got.count, got.best, got.report, got.drawing], [false, '', '', '', 0], c.name);
    assert.equal(got.failure, c.failure, c.name);
    assert.equal(got.loading, c.failure === '', c.name);
    if (c.failure === '') {
      await loaded(page, n);
      assert.equal((await shown(page)).count, 'Number of data items read = 2', c.name);
    }
  }
  // Stopped while it is read, the file does not become the table.
  const n = await loads(page);
  await page.evaluate(() => window.drop(new File(['STARTOFDATA\n8\n9\n'], 'slow.DAT')));
  await page.click('#cancel');
  await new Promise((resolve) => setTimeout(resolve, 800));
  assert.equal(await loads(page), n);
  assert.match((await shown(page)).failure, /^Reading stopped/);
  await page.evaluate(() => {
    delete File.prototype.arrayBuffer;
    delete File.prototype.size;
  });
  await page.close();
});

test('transcript() takes its arguments whole before it runs, and says which it cannot take', async () => {
  const page = await open();
  const got = await page.evaluate(() => {
    const t = window.diffthread.transcript;
    const inner = t('STARTOFDATA\n10\n11\n', ['60']);
    const outer = t('STARTOFDATA\n20\n21\n22\n', ['40']);
    // An answer that runs the console itself, once when made a text and
    // once when read out of the array.
    const answer = { toString: () => `${t('STARTOFDATA\n10\n11\n', ['60']).status + 40}` };
    const answers = ['40'];
    let again = null;
    Object.defineProperty(answers, 1, { get: () => { again = t('STARTOFDATA\n10\n11\n', ['60']); return ''; }, enumerable: true });
    const nested = [t('STARTOFDATA\n20\n21\n22\n', [answer]), t('STARTOFDATA\n20\n21\n22\n', answers)];
    const errors = [
      ['STARTOFDATA\n1\n', [, '60']], // eslint-disable-line no-sparse-arrays
      ['STARTOFDATA\n1\n', new Array(3)],
      ['STARTOFDATA\n1\n', '60'],
      ['STARTOFDATA\n1\n', [null]],
      [new Int16Array(4), []],
      ['STARTOFDATA\n1\n', [Object.create(null)]],
    ].map(([d, a]) => {
      try {
        t(d, a);
        return 'no error';
      } catch (e) {
        return `${e.name}: ${e.message}`;
      }
    });
    return { inner, outer, nested, again, errors };
  });
  assert.equal(got.outer.status, 0);
  assert.deepEqual(got.nested, [got.outer, got.outer]);
  assert.deepEqual(got.again, got.inner);
  assert.deepEqual(got.errors, [
    'TypeError: diffthread.transcript: answers[0] is missing (a sparse array)',
    'TypeError: diffthread.transcript: answers[0] is missing (a sparse array)',
    'TypeError: diffthread.transcript: the answers are not an array of strings or Uint8Arrays',
    'TypeError: diffthread.transcript: answers[0] is null, not a string or a Uint8Array',
    'TypeError: diffthread.transcript: the data is a typed array of another kind (Int16Array), not a Uint8Array',
    'TypeError: diffthread.transcript: answers[0] cannot be taken as a text (Cannot convert object to primitive value)',
  ]);
  await page.close();
});

test('transcript() gives an output longer than 64 MiB as its bytes, those of the console', { skip: !program }, async () => {
  const lines = 1400000;
  const data = `STARTOFDATA\n20\n21\n${'x\n'.repeat(lines)}`;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'diffthread-long-'));
  fs.writeFileSync(path.join(dir, 'VARNOSKE.DAT'), data);
  const run = spawnSync(program, [], { cwd: dir, input: '', maxBuffer: 256 << 20 });
  fs.rmSync(dir, { recursive: true, force: true });
  assert.ok(run.stdout.length > 1 << 26, `${run.stdout.length} bytes`);
  const page = await open();
  const start = Date.now();
  const got = await page.evaluate(async (lines) => {
    const r = window.diffthread.transcript(`STARTOFDATA\n20\n21\n${'x\n'.repeat(lines)}`, []);
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', r.output));
    return {
      bytes: r.output instanceof Uint8Array,
      length: r.output.length,
      sha256: btoa(String.fromCharCode(...digest)),
      status: r.status,
      short: typeof window.diffthread.transcript('STARTOFDATA\n20\n21\nx\n', []).output,
    };
  }, lines);
  console.log(`# an output of ${got.length} bytes in ${((Date.now() - start) / 1000).toFixed(2)} s`);
  assert.deepEqual(got, {
    bytes: true,
    length: run.stdout.length,
    sha256: crypto.createHash('sha256').update(run.stdout).digest('base64'),
    status: run.status,
    short: 'string',
  });
  await page.close();
});

test('an edited Latin-1 file stays Latin-1 while it can, and the page says when it cannot', async () => {
  const page = await open();
  const file = Buffer.from('STARTOFDATA\n; 60\xb0 Whitworth, r\xe9glage\n10\n11\n', 'latin1');
  await upload(page, scratch(file));
  const state = () => page.evaluate(() => ({
    note: document.getElementById('editor-note').textContent,
    saved: btoa(String.fromCharCode(...window.diffthread.savedText())),
  }));
  const latin1 = (text) => Buffer.from(text.replace(/\n/g, '\r\n'), 'latin1').toString('base64');
  await page.focus('#editor');
  await page.keyboard.press('End');
  await page.keyboard.press('PageDown');
  await page.keyboard.type('12 ; \xfc\n');
  let got = await state();
  assert.equal(got.note, '');
  assert.equal(got.saved, latin1('STARTOFDATA\n; 60\xb0 Whitworth, r\xe9glage\n10\n11\n12 ; \xfc\n'));
  // A character beyond Latin-1: said before any save, and saved as UTF-8.
  await page.keyboard.type('13 ; \u20ac\n');
  got = await state();
  assert.match(got.note, /^This file is Latin-1, which cannot hold "\u20ac": Save writes it, and the calculator reads it, as UTF-8/);
  assert.equal(Buffer.from(got.saved, 'base64').toString('utf8'),
    'STARTOFDATA\r\n; 60\xb0 Whitworth, r\xe9glage\r\n10\r\n11\r\n12 ; \xfc\r\n13 ; \u20ac\r\n');
  assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 4');
  // Taken out again: Latin-1 again, also after a reload.
  for (let k = 0; k < '13 ; \u20ac\n'.length; ++k) await page.keyboard.press('Backspace');
  got = await state();
  assert.equal(got.note, '');
  assert.equal(got.saved, latin1('STARTOFDATA\n; 60\xb0 Whitworth, r\xe9glage\n10\n11\n12 ; \xfc\n'));
  await page.reload();
  await loaded(page, 0);
  assert.deepEqual(await state(), got);
  await page.close();
});

test('the policy runs the page\'s own scripts only: an injected handler or script is blocked', async () => {
  const html = fs.readFileSync(pagePath, 'utf8');
  const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html)[1];
  assert.doesNotMatch(policy, /unsafe-inline/);
  assert.match(policy, /script-src 'sha256-[A-Za-z0-9+/]+=*' 'sha256-[A-Za-z0-9+/]+=*' 'wasm-unsafe-eval';/);
  assert.doesNotMatch(html.replace(/<script[\s\S]*?<\/script>/g, ''), /<[a-z][^>]*\son[a-z]+\s*=/i);
  const page = await open(true);
  const got = await page.evaluate(async () => {
    const blocked = [];
    document.addEventListener('securitypolicyviolation', (e) => blocked.push(e.violatedDirective));
    // As a file name or a text would come in, were it put in as markup.
    const box = document.getElementById('editor-note');
    box.innerHTML = '<img src="data:," onerror="window.injected = 1"><b onclick="window.injected = 2">x</b>';
    box.querySelector('b').click();
    const button = document.getElementById('save');
    button.setAttribute('onfocus', 'window.injected = 3');
    button.focus();
    const script = document.createElement('script');
    script.textContent = 'window.injected = 4';
    document.body.append(script);
    await new Promise((resolve) => setTimeout(resolve, 200));
    return { injected: window.injected === undefined ? null : window.injected, blocked };
  });
  assert.equal(got.injected, null);
  assert.ok(got.blocked.length >= 3, got.blocked.join(', '));
  assert.ok(got.blocked.every((d) => /^script-src/.test(d)), got.blocked.join(', '));
  await page.close();
});

test('nothing went wrong in the pages that expected nothing to', () => {
  assert.deepEqual(problems, []);
});
