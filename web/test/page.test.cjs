// The page in headless chromium, opened from file:// as a user would:
// the console's end-to-end runs (recorded by record.sh, replayed on the
// native program) through diffthread.transcript and through the page's own
// fields, bad files, the network, both screen widths, the keyboard,
// printing and the speed.
//   DIFFTHREAD_PAGE   the built diffthread.html
//   DIFFTHREAD_CASES  the folder of recorded runs
//   DIFFTHREAD_PROGRAM  the native console program, to compare digits with
//   DIFFTHREAD_OUT    where screenshots and figures go (the page's folder)
//   CHROMIUM          the browser (default /usr/bin/chromium)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { spawnSync } = require('node:child_process');
const { launch, fresh } = require('./browser.cjs');
const pictures = require('./pictures.cjs');

const pagePath = path.resolve(process.env.DIFFTHREAD_PAGE || 'build/web/diffthread.html');
const casesDir = process.env.DIFFTHREAD_CASES && path.resolve(process.env.DIFFTHREAD_CASES);
const outDir = path.resolve(process.env.DIFFTHREAD_OUT || path.dirname(pagePath));
const program = process.env.DIFFTHREAD_PROGRAM && path.resolve(process.env.DIFFTHREAD_PROGRAM);
const pageUrl = pathToFileURL(pagePath).href;
// The dialogue's questions as the core gives them to the page, [{id, label}]:
// the fields' ids, and the labels that the console's prompts start with.
let questions = [];

let browser;
let profile;
let closeBrowser;
const foreign = []; // requests for anything but the page itself
const problems = []; // page errors and console errors

before(async () => {
  ({ browser, profile, close: closeBrowser } = await launch('chromium'));
  const page = await open();
  questions = await page.evaluate(() => window.diffthread.questions());
  await page.close();
});

after(async () => {
  if (closeBrowser) await closeBrowser();
});

// A fresh tab on the page, watched for requests and errors, with the
// example table (nothing kept from an earlier test).
async function open(width = 1280, height = 800) {
  return fresh(browser, pageUrl, { width, height, foreign: foreign, problems });
}

// The recorded end-to-end runs: data file and answers, with the output and
// status that the native program gives for them to a pipe.
let replayed = null;
function cases() {
  if (!casesDir || !program) return [];
  if (replayed) return replayed;
  replayed = fs.readdirSync(casesDir).sort().map((d) => {
    const dir = path.join(casesDir, d);
    const read = (f) => fs.readFileSync(path.join(dir, f));
    const kind = read('kind').toString().trim();
    const name = fs.existsSync(path.join(dir, 'name')) ? read('name').toString().trim() : '';
    const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'diffthread-replay-'));
    if (kind === 'file') fs.copyFileSync(path.join(dir, 'data'), path.join(cwd, 'VARNOSKE.DAT'));
    if (kind === 'directory') fs.mkdirSync(path.join(cwd, 'VARNOSKE.DAT'));
    const answers = read('answers');
    const run = spawnSync(program, [], { cwd, input: answers, maxBuffer: 64 << 20 });
    fs.rmSync(cwd, { recursive: true, force: true });
    return {
      name: name || d,
      dir,
      data: kind === 'file' ? read('data') : null,
      answers,
      output: run.stdout.toString('latin1'),
      status: run.status,
    };
  });
  return replayed;
}

// The answer lines of a run's standard input, as the console reads them.
function answerLines(bytes) {
  const text = bytes.toString('latin1');
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines.map((l) => Buffer.from(l, 'latin1').toString('base64'));
}

// What the page must show for a console output: its lines without the
// questions, cut into the blocks the page shows them in. The text after
// the first question holds the direct-cut lines and the best pair; the
// text after the last one is the travel report (or its refusal).
function expected(output) {
  const escaped = (t) => t.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');
  const prompt = new RegExp(`(?:${questions.map((q) => escaped(q.label)).join('|')}) \\[[^\\]]*\\] \\? `);
  // The line the console writes right after an answer, if any: what it
  // took, or that it kept the default. The page shows it beside the field.
  const notes = [];
  const parts = output.split(prompt).map((part, k) => {
    if (k === 0) return part;
    const note = /^\([^\n]*\)\n/.exec(part);
    notes.push(note ? note[0].slice(0, -1) : '');
    return note ? part.slice(note[0].length) : part;
  });
  const text = parts.join('');
  const trimmed = (t) => t.replace(/^\n+|\n+$/g, '');
  const count = /Number of data items read = \d+/.exec(text);
  return {
    passed: text.match(/^Line \d+ of VARNOSKE\.DAT passed over: .*$/gm) || [],
    overflow: text.includes('More than maximum (400) data items in data file\n'),
    count: count ? count[0] : '',
    direct: (text.match(/^You can cut this thread directly with available screwcutting gear\.$/gm) || []).join('\n'),
    // Past the direct-cut lines, which come first, each a line of its own.
    best: parts.length > 1 ? trimmed(parts[1].replace(/^(?:[^\n]+\n)*/, '')) : '',
    report: parts.length === questions.length + 1 ? trimmed(parts[questions.length]) : '',
    notes,
    marker: (/^No line of VARNOSKE\.DAT holds .*$/m.exec(text) || [''])[0],
  };
}

// The lines passed over as the page lists them: the first 1,000, then one
// line for the rest.
function listed(passed) {
  if (passed.length <= 1000) return passed;
  const more = passed.length - 1000;
  return [...passed.slice(0, 1000), `\u2026 and ${more} more line${more === 1 ? '' : 's'} passed over`];
}

// What the page shows now.
async function shown(page) {
  return page.evaluate((ids) => {
    const $ = (id) => document.getElementById(id);
    const rows = [...document.querySelectorAll('#rows tr')].map((tr) => tr.innerText);
    return {
      passed: $('passed').textContent === '' ? [] : $('passed').textContent.split('\n'),
      overflow: !$('overflow').hidden,
      overflowText: $('overflow').textContent,
      count: $('count').textContent,
      direct: $('direct').textContent,
      best: $('results').hidden ? '' : $('best').textContent,
      report: $('results').hidden ? '' : $('report').textContent,
      firstRow: rows[0] || '',
      checked: document.querySelector('#rows input:checked')?.value ?? null,
      checkedRow: document.querySelector('#rows input:checked')?.closest('tr').innerText ?? '',
      marker: $('marker').hidden ? '' : $('marker').textContent,
      // Each field's note, and whether the field is marked as holding no
      // number that the console reads.
      notes: ids.map((id) => ({ text: $(`${id}-note`).textContent, invalid: $(id).getAttribute('aria-invalid') === 'true' })),
    };
  }, questions.map((q) => q.id));
}

// The page's notes against the console's lines after the answers: the same
// text, but for a field marked as holding no number where the console
// writes nothing, whose note the page alone shows.
function sameNotes(got, want, what) {
  got.notes.forEach((n, k) => {
    const line = k < want.notes.length ? want.notes[k] : '';
    if (n.invalid && line === '') {
      assert.notEqual(n.text, '', `${what}: a note for field ${k + 1}, which holds no number`);
    } else {
      assert.equal(n.text, line, `${what}: the note of field ${k + 1}`);
    }
  });
}

// Loads a data file through the page's file input, as a user opens one.
async function upload(page, file) {
  const loads = await page.evaluate(() => window.diffthread.loads);
  const input = await page.$('#open');
  await input.uploadFile(file);
  await page.waitForFunction((n) => window.diffthread.loads > n, { timeout: 20000 }, loads);
}

// Types the answers into the fields (none left: an empty field).
async function answer(page, lines) {
  await page.evaluate((ids, lines) => {
    const text = (b64) => new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    ids.forEach((id, k) => {
      const input = document.getElementById(id);
      input.value = k < lines.length ? text(lines[k]) : '';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }, questions.map((q) => q.id), lines);
}

function writeScratch(bytes) {
  const file = path.join(profile, `VARNOSKE-${Math.random().toString(36).slice(2)}.DAT`);
  fs.writeFileSync(file, bytes);
  return file;
}

test('end-to-end runs were recorded', { skip: !casesDir || !program }, () => {
  assert.ok(cases().length >= 20, `only ${cases().length} recorded runs in ${casesDir}`);
});

test('transcript() gives the console output and status of every end-to-end run', { skip: !casesDir || !program }, async () => {
  const page = await open();
  for (const c of cases()) {
    const got = await page.evaluate((data, lines) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
      return window.diffthread.transcript(data === null ? null : bytes(data), lines.map(bytes));
    }, c.data === null ? null : c.data.toString('base64'), answerLines(c.answers));
    assert.equal(got.status, c.status, c.name);
    assert.equal(got.output, c.output, c.name);
  }
  // A text is taken as its UTF-8 bytes, and answers as text lines.
  const [text, bytes] = await page.evaluate(() => {
    const t = (s) => new TextEncoder().encode(s);
    return [window.diffthread.transcript('STARTOFDATA\n10\n11\n12\n', ['60', '', '', '', '', '']),
      window.diffthread.transcript(t('STARTOFDATA\n10\n11\n12\n'), ['60', '', '', '', '', ''].map(t))];
  });
  assert.equal(text.status, 0);
  assert.deepEqual(text, bytes);
  await page.close();
});

test('the page shows the console lines of every end-to-end run', { skip: !casesDir || !program }, async () => {
  const page = await open();
  for (const c of cases()) {
    if (c.data === null) continue; // the page always has a table
    await upload(page, path.join(c.dir, 'data'));
    await answer(page, answerLines(c.answers));
    const want = expected(c.output);
    const got = await shown(page);
    assert.deepEqual(got.passed, listed(want.passed), `${c.name}: lines passed over`);
    assert.equal(got.overflow, want.overflow, `${c.name}: overflow`);
    if (want.overflow) {
      assert.equal(got.overflowText, 'More than maximum (400) data items in data file', c.name);
      continue;
    }
    assert.equal(got.count, want.count, `${c.name}: count`);
    assert.equal(got.marker, want.marker, `${c.name}: start marker`);
    sameNotes(got, want, c.name);
    assert.equal(got.direct, want.direct, `${c.name}: direct cut`);
    assert.equal(got.best, want.best, `${c.name}: best pair`);
    assert.equal(got.report, want.report, `${c.name}: travel report`);
    // The ranked list starts with the best pair, chosen unless the answers
    // name a pair of their own: then the row of that pair is, or none.
    const pair = /Coarse thread = (\S+) tpi = (\S+) mm\/thrd\nFine thread = (\S+) tpi = (\S+) mm/.exec(want.best);
    if (pair) {
      const cells = (row) => row.replace(/\s+/g, ' ').trim().split(' ');
      assert.equal(cells(got.firstRow).slice(1, 5).join(' '),
        `${pair[1]} ${pair[2]} ${pair[3]} ${pair[4]}`, `${c.name}: first row`);
      const typed = answerLines(c.answers).slice(1, 3).map((l) => Buffer.from(l, 'base64').toString('latin1'))
        .filter((t) => /^[ \t]*[-+]?(\d|\.\d|inf|nan)/i.test(t));
      if (typed.length === 0) {
        assert.equal(got.checked, '0', c.name);
      } else if (got.checked !== null) {
        // The chosen row's effective pitch is the report's (its first line).
        const effective = /= (\S+) tpi$/m.exec(want.report);
        if (effective) assert.equal(cells(got.checkedRow)[5], effective[1], `${c.name}: the chosen row is the report's pair`);
      }
    } else {
      assert.equal(got.firstRow, '', `${c.name}: no rows without a pair`);
    }
  }
  await page.close();
});

test('transcript() prints the native program\'s digits on the example table from 1 to 3000 tpi', { skip: !program }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'diffthread-pitches-'));
  const example = fs.readFileSync(path.join(__dirname, '../../examples/VARNOSKE.DAT'));
  fs.writeFileSync(path.join(dir, 'VARNOSKE.DAT'), example);
  const native = [];
  for (let e = 1; e <= 3000; ++e) {
    const run = spawnSync(program, [], { cwd: dir, input: `${e}\n` });
    native.push({ output: run.stdout.toString('latin1'), status: run.status });
  }
  fs.rmSync(dir, { recursive: true, force: true });
  const page = await open();
  const got = await page.evaluate((data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const runs = [];
    for (let e = 1; e <= 3000; ++e) runs.push(window.diffthread.transcript(bytes, [String(e)]));
    return runs;
  }, example.toString('base64'));
  for (let e = 1; e <= 3000; ++e) assert.deepEqual(got[e - 1], native[e - 1], `${e} tpi`);
  await page.close();
});

test('the page agrees with the console on the example table at many desired pitches', async () => {
  const page = await open();
  const example = fs.readFileSync(path.join(__dirname, '../../examples/VARNOSKE.DAT')).toString('base64');
  // Whole and half tpi, and the effective pitches of metric pairs, whose
  // equal errors only the rounding decides.
  const pitches = ['4', '6', '1', '0', '-5', '25.4', '50.8', '76.2', '101.6', '203.2', '254', '1e4', 'nan'];
  for (let k = 7; k < 3000; k += 61) pitches.push(String(k), `${k}.5`);
  for (const epitch of pitches) {
    const want = await page.evaluate((data, e) => window.diffthread.transcript(
      Uint8Array.from(atob(data), (c) => c.charCodeAt(0)), [e]), example, epitch);
    await answer(page, [Buffer.from(epitch).toString('base64')]);
    const w = expected(want.output);
    const got = await shown(page);
    assert.equal(got.direct, w.direct, epitch);
    assert.equal(got.best, w.best, epitch);
    assert.equal(got.report, w.report, epitch);
  }
  await page.close();
});

test('bad files neither hang nor crash the page and show the console messages', async () => {
  const page = await open();
  const digits = (n) => Array.from({ length: n }, (_, k) => `${1001 + k}\n`).join('');
  const binary = Buffer.alloc(256 * 1024);
  let seed = 12345;
  for (let k = 0; k < binary.length; ++k) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    binary[k] = seed >> 16 & 255;
  }
  const bad = [
    { name: 'binary bytes', data: Buffer.concat([Buffer.from('STARTOFDATA\n'), binary, Buffer.from('\n10\n11\n12\n')]) },
    { name: 'megabyte line', data: Buffer.from(`STARTOFDATA\n10\n${' '.repeat(1 << 20)}x\n11\n12\n`) },
    { name: 'megabyte of digits', data: Buffer.from(`STARTOFDATA\n${'1'.repeat(1 << 20)}\n`) },
    { name: '100,000 lines passed over', data: Buffer.from(`STARTOFDATA\n${'abc\n'.repeat(100000)}10\n11\n12\n`) },
    { name: '100,000 values', data: Buffer.from(`STARTOFDATA\n${digits(100000)}`) },
    { name: '401 values', data: Buffer.from(`STARTOFDATA\n${digits(401)}`) },
  ];
  for (const b of bad) {
    const start = Date.now();
    await upload(page, writeScratch(b.data));
    const want = await page.evaluate((data) => window.diffthread.transcript(
      Uint8Array.from(atob(data), (c) => c.charCodeAt(0)), []), b.data.toString('base64'));
    const got = await shown(page);
    const seconds = (Date.now() - start) / 1000;
    assert.ok(seconds < 15, `${b.name}: ${seconds} s`);
    const w = expected(want.output);
    assert.equal(got.overflow, w.overflow, b.name);
    assert.deepEqual(got.passed, listed(w.passed), b.name);
    if (!w.overflow) {
      assert.equal(got.count, w.count, b.name);
      assert.equal(got.best, w.best, b.name);
      assert.equal(got.report, w.report, b.name);
    }
    console.log(`# ${b.name}: loaded, shown and checked in ${seconds.toFixed(2)} s`);
  }
  // The overfull table: the console stops, and so do the results.
  assert.equal(await page.$eval('#stopped', (e) => e.hidden), false);
  await page.close();
});

test('opening, dropping, saving, keeping and resetting the table', async () => {
  const page = await open();
  const example = fs.readFileSync(path.join(__dirname, '../../examples/VARNOSKE.DAT'));
  assert.deepEqual(Buffer.from(await page.evaluate(() => [...window.diffthread.tableBytes()])), example);

  // Dropped on the editor.
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File(['STARTOFDATA\r\n8\r\n9\r\n'], 'VARNOSKE.DAT'));
    document.getElementById('editor').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => document.getElementById('count').textContent === 'Number of data items read = 2');

  // Edited, then kept over a reload; saved with CR LF line ends.
  await page.focus('#editor');
  await page.keyboard.press('End');
  await page.keyboard.press('PageDown');
  await page.keyboard.type('10\n11 ; typed\n');
  assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 4');
  const saved = Buffer.from(await page.evaluate(() => [...window.diffthread.savedText()])).toString('latin1');
  assert.equal(saved, 'STARTOFDATA\r\n8\r\n9\r\n10\r\n11 ; typed\r\n');
  await page.reload();
  await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0);
  assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 4');

  // Back to the example.
  await page.click('#reset');
  assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 72');
  await page.close();
});

test('fields read as the console reads answers, and a chosen row becomes the pair', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
  const type = async (id, text) => {
    await page.$eval(`#${id}`, (e, t) => { e.value = t; e.dispatchEvent(new Event('input', { bubbles: true })); }, text);
  };
  // The page's report against the console's for the same answers.
  const sameReport = async (answers) => {
    const output = await page.evaluate((a) => window.diffthread.transcript('STARTOFDATA\n10\n11\n12\n', a).output, answers);
    const want = expected(output).report;
    assert.notEqual(want, '', `a report for ${answers}`);
    assert.equal(await page.$eval('#report', (e) => e.textContent), want, `${answers}`);
  };
  assert.equal(await page.$eval('#coarse', (e) => e.placeholder), '[10 tpi]');
  assert.equal(await page.$eval('#cnut', (e) => e.placeholder), '[0.375 in]');
  await type('cnut', 'thick');
  assert.equal(await page.$eval('#cnut-note', (e) => e.textContent), '(no number; the default 0.375 in is used)');
  assert.equal(await page.$eval('#cnut', (e) => e.getAttribute('aria-invalid')), 'true');
  await sameReport(['', '', '', 'thick']);
  await type('cnut', '0.5 in');
  assert.equal(await page.$eval('#cnut-note', (e) => e.textContent), '');
  assert.equal(await page.$eval('#cnut', (e) => e.getAttribute('aria-invalid')), 'false');
  await sameReport(['', '', '', '0.5 in']);

  // Second row, by the keyboard: 11 with 12 (132 tpi) after 10 with 11.
  await page.focus('#pair-0');
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => document.getElementById('coarse').placeholder !== '[10 tpi]');
  assert.equal(await page.$eval('#coarse', (e) => e.placeholder), '[11 tpi]');
  await sameReport(['', '11', '12', '0.5 in']);
  // By a click on the row.
  await page.click('#rows tr[data-row="2"] td:nth-child(3)');
  assert.equal(await page.$eval('#coarse', (e) => e.placeholder), '[10 tpi]');
  assert.equal(await page.$eval('#fine', (e) => e.placeholder), '[12 tpi]');
  // A new desired pitch offers its best pair again.
  await type('epitch', '60');
  assert.equal(await page.$eval('#fine', (e) => e.placeholder), '[12 tpi]');
  assert.equal(await page.$eval('#rows input:checked', (e) => e.value), '0');
  // More rows on request.
  await page.click('#more');
  assert.equal(await page.$$eval('#rows tr', (r) => r.length), 3);
  await page.close();
});

test('the fields show the console\'s line after each answer, and refuse a negative nut as it does', async () => {
  const page = await open();
  const data = 'STARTOFDATA\n10\n11\n12\n';
  await page.evaluate((d) => window.diffthread.setTable(d), data);
  const runs = [
    ['0.05 mm', '', '', '10 mm', '6 mm', '5 mm'],
    ['0,002 in', '11 1/2', '1.5 mm', '3/8', '1-3/8 inch', '-1/4'],
    ['1/0', '2 3', 'abc', '1,2,3', '3/4/5', '0.5.1'],
    // Grouping as the program prints it, one comma and three digits, a
    // value used shown as it is, letters for digits, blanks in a number.
    ['1,000', '4,429', '19,227.857', '0.01 mm', 'O.5', '2O'],
    ['0.001"', '3 / 4', '2 +3', '1,250', '.O5', '1 - 1/2'],
    ['5000 mm', 'l2', '1O0', '12 threads', '2 ,5', '1D3'],
    ['', '', '', '-1/8', '', ''],
  ];
  for (const answers of runs) {
    const what = answers.join(' | ');
    const output = await page.evaluate((d, a) => window.diffthread.transcript(d, a).output, data, answers);
    await answer(page, answers.map((a) => Buffer.from(a).toString('base64')));
    const want = expected(output);
    assert.ok(want.notes.some((n) => n !== ''), `${what}: the console writes notes`);
    const got = await shown(page);
    sameNotes(got, want, what);
    assert.notEqual(want.report, '', what);
    assert.equal(got.report, want.report, what);
  }

  // A file without a start marker: the console's line after the count.
  const unmarked = '10\n11\n12\n';
  await page.evaluate((d) => window.diffthread.setTable(d), unmarked);
  const want = expected(await page.evaluate((d) => window.diffthread.transcript(d, []).output, unmarked));
  assert.notEqual(want.marker, '');
  assert.equal((await shown(page)).marker, want.marker);
  await page.evaluate((d) => window.diffthread.setTable(d), data);
  assert.equal((await shown(page)).marker, '');
  await page.close();
});

test('the drawing: to scale for a report, a note for lengths it cannot draw, none without a report', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n11\n12\n'));
  const cases = [
    { fields: {}, drawn: true },
    { fields: { cnut: '0.5', fnut: '0.25', motion: '2' }, drawn: true },
    { fields: { motion: 'inf' }, note: true },
    // Finite lengths that scale to NaN or far off the drawing.
    { fields: { cnut: '1e-310', fnut: '1e-310', motion: '0' }, note: true },
    { fields: { motion: '1e308' }, note: true },
    { fields: { cnut: '1.7e308', fnut: '1.7e308' }, note: true },
    { fields: { coarse: '11', fine: '11' } },
  ];
  for (const c of cases) {
    const got = await page.evaluate((fields) => {
      for (const id of ['epitch', 'coarse', 'fine', 'cnut', 'fnut', 'motion']) {
        const input = document.getElementById(id);
        input.value = fields[id] || '';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
      const drawing = document.getElementById('drawing');
      const svg = drawing.querySelector('svg');
      const numbers = svg ? [...svg.querySelectorAll('*')].flatMap((e) => ['x', 'y', 'width', 'height', 'x1', 'x2', 'y1', 'y2']
        .filter((a) => e.hasAttribute(a)).map((a) => e.getAttribute(a))) : [];
      return {
        svg: svg !== null,
        note: drawing.querySelector('p.note') !== null,
        nodes: drawing.childNodes.length,
        numbers,
        title: svg ? svg.querySelector('title').textContent : '',
      };
    }, c.fields);
    const what = JSON.stringify(c.fields);
    assert.equal(got.svg, Boolean(c.drawn), what);
    assert.equal(got.note, Boolean(c.note), what);
    assert.equal(got.nodes, c.drawn || c.note ? 1 : 0, what);
    for (const n of got.numbers) assert.ok(Number.isFinite(Number(n)), `${what}: coordinate ${n}`);
    if (c.drawn) assert.ok(got.numbers.length > 20 && !/NaN|undefined/.test(got.title), what);
  }
  await page.close();
});

test('both screen widths: no horizontal scrolling, screenshots', async () => {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    const page = await open(width, height);
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(wide <= 0, `${width} px: ${wide} px to scroll sideways`);
    const shot = await page.screenshot({ path: path.join(outDir, `diffthread-${width}x${height}.png`) });
    if (width === 1280) pictures.picture('page', shot);
    await page.close();
  }
});

test('the keyboard reaches every input in order', async () => {
  const page = await open();
  const wanted = await page.evaluate(() => [...document.querySelectorAll('input, textarea, button, select')]
    .filter((e) => !e.disabled && e.offsetParent !== null && !(e.type === 'radio' && !e.checked))
    .map((e) => e.id));
  const reached = [];
  for (let k = 0; k < wanted.length + 10; ++k) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (id && !reached.includes(id)) reached.push(id);
  }
  assert.deepEqual(reached.filter((id) => wanted.includes(id)), wanted);
  await page.close();
});

test('prints on one sheet', async () => {
  const page = await open();
  await page.emulateMediaType('print');
  assert.equal(await page.$eval('#editor', (e) => e.checkVisibility()), false);
  const pdf = Buffer.from(await page.pdf({ format: 'A4', printBackground: false }));
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  assert.equal(pages, 1, `${pages} pages`);
  await page.close();
});

test('speed: a full table follows a changed desired pitch within a frame', async () => {
  const page = await open();
  const opened = await page.evaluate(() => window.diffthread.timing.first);
  // 400 threads as a shop's gear gives them: inch pitches and millimetre
  // pitches, repeated with small offsets.
  let text = 'STARTOFDATA\n';
  const mm = [0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6];
  let n = 0;
  for (let r = 0; n < 400; ++r) {
    for (let k = 4; k <= 224 && n < 400; k += 8, ++n) text += `tpi\n${k + 0.01 * r}\n`;
    for (const p of mm) if (n < 400) { text += `mm\n${p + 0.001 * r}\n`; ++n; }
  }
  await page.evaluate((t) => window.diffthread.setTable(t), text);
  assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 400');
  const times = await page.evaluate(() => {
    const input = document.getElementById('epitch');
    const spent = [];
    for (let k = 0; k < 50; ++k) {
      input.value = String(40 + k * 7.3);
      const start = performance.now();
      input.dispatchEvent(new Event('input', { bubbles: true }));
      document.body.getBoundingClientRect(); // style and layout of the new results
      spent.push(performance.now() - start);
    }
    return spent;
  });
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[24] + sorted[25]) / 2;
  const size = fs.statSync(pagePath).size;
  const figures = {
    median_ms: Number(median.toFixed(2)),
    max_ms: Number(sorted[49].toFixed(2)),
    first_result_ms: Number(opened.toFixed(1)),
    page_bytes: size,
  };
  fs.writeFileSync(path.join(outDir, 'performance.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`# 400 threads: median ${figures.median_ms} ms, slowest ${figures.max_ms} ms over 50 changes; ` +
    `first result ${figures.first_result_ms} ms after opening; page ${size} bytes`);
  assert.ok(median <= 16, `median ${median} ms`);
  assert.ok(opened < 1000, `first result after ${opened} ms`);
  assert.ok(size <= 1000000, `${size} bytes`);
  await page.close();
});

test('the page works from a static server too', async () => {
  const server = http.createServer((req, res) => {
    if (req.url !== '/diffthread.html') {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(fs.readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/diffthread.html`;
  const page = await browser.newPage();
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  try {
    await page.goto(url);
    await page.evaluate(() => window.diffthread.loaded);
    const run = await page.evaluate(() => window.diffthread.transcript('STARTOFDATA\n2\n4\n8\n', ['4']));
    assert.equal(run.status, 0);
    assert.match(run.output, /You can cut this thread directly/);
    assert.equal(await page.$eval('#count', (e) => e.textContent), 'Number of data items read = 72');
    // The page itself, and the workers it makes of itself.
    assert.deepEqual(requested.filter((r) => !r.startsWith(`blob:${new URL(url).origin}/`)), [url]);
  } finally {
    await page.close();
    server.close();
  }
});

test('the page\'s scripts and tests take the questions and the report from the core', async () => {
  const page = await open();
  const output = await page.evaluate(() => window.diffthread.transcript(
    Uint8Array.from(atob(document.getElementById('example').textContent.trim()), (c) => c.charCodeAt(0)), []).output);
  await page.close();
  // The words of each report line (before its value) and each question's label.
  const words = expected(output).report.split('\n').map((l) => l.split(/[=\d]/)[0].trim())
    .concat(questions.map((q) => q.label));
  assert.ok(words.length > questions.length && words.every((w) => w.length > 8), words.join(' | '));
  const files = ['js', 'test'].flatMap((d) => fs.readdirSync(path.join(__dirname, '..', d))
    .filter((f) => /\.c?js$/.test(f)).map((f) => path.join(__dirname, '..', d, f)))
    .concat([path.join(__dirname, '../page.html')]);
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    for (const w of words) assert.ok(!text.includes(w), `${path.basename(file)} holds "${w}"`);
  }
});

test('nothing but the page itself was requested, and nothing went wrong in it', () => {
  assert.deepEqual(foreign, []);
  assert.deepEqual(problems, []);
});
