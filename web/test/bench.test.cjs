// The page as the machinist's bench, in headless chromium: the shop sheet
// on screen and printed to PDF on A4 and Letter (one page, checked with
// poppler's pdfinfo and pdftotext), the job kept between visits, the ranked
// list following the report, and the editor's line numbers and the links of
// the lines passed over, at both screen widths.
//   DIFFTHREAD_PAGE   the built diffthread.html
//   DIFFTHREAD_OUT    where the sheet's PDFs and their pictures go
//   CHROMIUM          the browser (default /usr/bin/chromium)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { execFileSync } = require('node:child_process');
const { launch, fresh } = require('./browser.cjs');
const pictures = require('./pictures.cjs');

const pagePath = path.resolve(process.env.DIFFTHREAD_PAGE || 'build/web/diffthread.html');
const outDir = path.resolve(process.env.DIFFTHREAD_OUT || path.dirname(pagePath));
const pageUrl = pathToFileURL(pagePath).href;

let browser;
let profile;
let closeBrowser;
const problems = []; // page errors, console errors and requests for anything but the page

before(async () => {
  ({ browser, profile, close: closeBrowser } = await launch('bench'));
});

after(async () => {
  if (closeBrowser) await closeBrowser();
});

const ready = (page) => page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0, { timeout: 5000 });

// A fresh tab on the page with nothing kept from an earlier test.
async function open(width = 1280, height = 800) {
  return fresh(browser, pageUrl, { width, height, foreign: problems, problems });
}

// Types into fields by id, as a user's input events do; '' empties one.
function type(page, fields) {
  return page.evaluate((f) => {
    for (const [id, text] of Object.entries(f)) {
      const input = document.getElementById(id);
      input.value = text;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
  }, fields);
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// The page as it prints: the print media, and the event a browser sends
// before it prints.
async function printing(page) {
  await page.emulateMediaType('print');
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
}

// The travel report's lines as the console prints them for the table and
// answers: those after the output's last blank line, the prompts' texts
// taken off (the answers are not echoed), however many rows it has.
async function consoleReport(page, table, answers) {
  const { output } = await page.evaluate((t, a) => window.diffthread.transcript(t, a), table, answers);
  const lines = output.replace(/\n$/, '').split('\n').map((l) => l.replace(/^.*\? /, ''));
  return lines.slice(lines.lastIndexOf('') + 1);
}

// Whether `metric`, the sheet's text beside a report `line`, is the line's
// value in millimetres as its unit word says: inches times 25.4, a pitch
// as 25.4 / tpi per turn, millimetres as they are, to the digits shown; a
// line without a word counts turns. A line of any other unit is a fault.
function inMillimetres(line, metric) {
  const m = / = (-?[\d.]+)( \S+)?$/.exec(line);
  if (!m) return false;
  const value = Number(m[1]);
  if (m[2] === undefined) return /^-?\(?\d+ turns/.test(metric);
  const shown = /^(-?[\d.]+) mm( = [\d.]+ \u00b5m)?$/.exec(metric);
  if (!shown) return false;
  const mm = Number(shown[1]);
  const digits = (shown[1].split('.')[1] || '').length;
  const half = 0.5 * 10 ** -digits + 1e-12;
  const decimals = (m[1].split('.')[1] || '').length;
  const err = 0.5 * 10 ** -decimals; // of the value as the console prints it
  if (m[2] === ' in') return Math.abs(mm - value * 25.4) <= err * 25.4 + half;
  if (m[2] === ' tpi') return Math.abs(mm - 25.4 / value) <= 25.4 * err / (value - err) ** 2 + half;
  if (m[2] === ' mm') return Math.abs(mm - value) <= err + half;
  return false;
}

// A table as the lathe program writes one: each thread's digits and its
// simplest train as the line's remark; a remark that names no train too.
const lathe = [
  'Threads of a mini-lathe, 16 tpi lead screw',
  'STARTOFDATA',
  'tpi',
  '11.000000000000000 ; 80-50-50-55',
  '12.000000000000000 ; 40-65-65-30',
  '13 ; 1/2 in coarse',
  '15.000000000000000 ; 80-60-40-50',
  '16.000000000000000 ; 40-40',
  '80.000000000000000 ; 20-50-40-80',
  'ENDOFDATA',
  '',
].join('\n');

// The sheet's numbers against values worked out here from the pair: the
// travel per turn in micrometres (four digits), the turns in degrees, a
// collar division in inches and micrometres.
const sheets = [
  {
    name: '15 and 16 tpi from the lathe, a 50-division collar',
    table: lathe,
    fields: { epitch: '240', motion: '0.26', collar: '50' },
    answers: ['240', '', '', '', '', '0.26'],
    trains: ['80-60-40-50', '40-40'],
    // 12 with 13, 11 with 12, 13 with 15: the remark of 13 names no train.
    others: [['40-65-65-30', '-'], ['80-50-50-55', '40-65-65-30'], ['-', '80-60-40-50']],
    um: '105.8', whole: '62', degrees: '144.0', collarIn: '0.00008333', collarUm: '2.117', divisions: '50',
  },
  {
    name: 'a typed pair of 127 and 131 tpi, the default collar',
    table: lathe,
    fields: { coarse: '131', fine: '127' },
    answers: ['', '131', '127'],
    trains: [],
    um: '6.107', whole: '1039', degrees: '292.5', collarIn: '0.000002404', collarUm: '0.06107', divisions: '100',
  },
];

test('the sheet: the pair with its trains, the report in inches and millimetres, turns, degrees and the collar', async () => {
  const page = await open();
  for (const c of sheets) {
    await page.evaluate((t) => window.diffthread.setTable(t), c.table);
    await type(page, c.fields);
    await printing(page);
    const got = await page.evaluate(() => {
      const sheet = document.getElementById('sheet');
      return {
        text: sheet.innerText,
        lines: [...sheet.querySelectorAll('.sheet-report tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
        pair: [...sheet.querySelectorAll('.sheet-pair tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
        collar: sheet.querySelector('.sheet-collar').textContent,
        pairHead: sheet.querySelector('.sheet-pair thead').textContent,
        others: [...sheet.querySelectorAll('.sheet-others tbody tr')]
          .map((tr) => [...tr.querySelectorAll('td.train')].map((td) => td.textContent)),
      };
    });
    await page.emulateMediaType('screen');
    const want = await consoleReport(page, c.table, c.answers);
    assert.deepEqual(got.lines.map((l) => l[0]), want, `${c.name}: the report's lines`);
    // Every value beside its line is the line's in millimetres, as the
    // line's unit says.
    for (const [line, metric] of got.lines) {
      assert.ok(inMillimetres(line, metric), `${c.name}: ${line} is ${metric}`);
    }
    const beside = (pattern) => got.lines.filter(([, metric]) => pattern.test(metric)).map(([, metric]) => metric);
    assert.deepEqual(beside(/\u00b5m/).map((m) => / = ([\d.]+) \u00b5m$/.exec(m)[1]), [c.um], c.name);
    assert.deepEqual(beside(/turns/), [`${c.whole} turns + ${c.degrees}\u00b0`], c.name);
    assert.ok(got.collar.includes(`${c.divisions}-division`) && got.collar.includes(`${c.collarIn} in = ${c.collarUm} \u00b5m`),
      `${c.name}: ${got.collar}`);
    assert.deepEqual(got.pair.map((r) => r[3]).filter((t) => t !== undefined && t !== '-'), c.trains, `${c.name}: trains`);
    if (c.others) assert.deepEqual(got.others, c.others, `${c.name}: the next best pairs' trains`);
    assert.equal(/gear train/.test(got.pairHead), c.trains.length > 0, `${c.name}: a train column only with trains`);
    await type(page, { epitch: '', coarse: '', fine: '', motion: '', collar: '' });
  }
  // The example table's remarks name no train.
  await page.click('#reset');
  await printing(page);
  assert.doesNotMatch(await text(page, '#sheet'), /gear train/);
  await page.close();
});

// The sheet's trains are the page's: one grammar, the lathe's own form.
test('a line\'s remark names a train only when it is two or four tooth counts as the lathe writes them', async () => {
  const page = await open();
  const remarks = [
    ['\t80-60-40-50', '80-60-40-50'], ['; 40-40', '40-40'], ['; 90/127', null], ['80/60 40/50', null],
    ['; 20 - 50 - 40 - 80', null], ['40:40', null], ['40-60-40', null],
    // A gearbox lathe's chart position stays with its train.
    ['; 40-30 at chart 20', '40-30 at chart 20'], ['; 40-30 at chart 1.25 mm', '40-30 at chart 1.25 mm'],
    ['; 1/2 in coarse', null], ['; M6', null], ['40', null], ['40-60-40-50-30', null], ['40-60-', null],
    ['80-6000', null], ['401-40', null], ['40-60x', null], ['', null],
  ];
  for (const [remark, train] of remarks) {
    await page.evaluate((t) => window.diffthread.setTable(t), `STARTOFDATA\n10 ${remark}\n11\n`);
    await printing(page);
    const got = await page.$$eval('#sheet .sheet-pair tbody tr', (rows) => rows.map((tr) => tr.cells[3]?.textContent ?? null));
    await page.emulateMediaType('screen');
    assert.deepEqual(got, train === null ? [null, null] : [train, '-'], JSON.stringify(remark));
  }
  await page.close();
});

test('the collar takes a whole number of divisions and says when it uses 100', async () => {
  const page = await open();
  for (const [typed, divisions, note] of [['250', '250', false], ['12.5', '100', true], ['none', '100', true], ['', '100', false], ['0', '100', true]]) {
    await type(page, { collar: typed });
    await printing(page);
    assert.match(await text(page, '.sheet-collar'), new RegExp(` ${divisions}-division `), typed);
    await page.emulateMediaType('screen');
    assert.equal((await text(page, '#collar-note')) !== '', note, typed);
  }
  // A kept collar's note shows on the next visit.
  await type(page, { collar: '12.5' });
  await page.reload();
  await ready(page);
  assert.notEqual(await text(page, '#collar-note'), '');
  await page.close();
});

test('a pair without a travel report prints the console\'s refusal, and no drawing', async () => {
  const page = await open();
  // Equal pitches, and a nut thinner than nothing.
  for (const fields of [{ coarse: '11', fine: '11', cnut: '' }, { coarse: '', fine: '', cnut: '-0.1' }]) {
    await page.emulateMediaType('screen');
    await type(page, fields);
    const { output } = await page.evaluate((a) => window.diffthread.transcript(
      Uint8Array.from(atob(document.getElementById('example').textContent.trim()), (c) => c.charCodeAt(0)), a),
    ['', fields.coarse, fields.fine, fields.cnut]);
    const refusal = output.trim().split('\n').pop().replace(/^.*\? /, '');
    await printing(page);
    const got = await page.evaluate(() => ({
      lines: document.querySelector('#sheet .sheet-lines')?.textContent,
      report: document.querySelectorAll('#sheet .sheet-report, #sheet svg').length,
    }));
    assert.deepEqual(got, { lines: refusal, report: 0 }, JSON.stringify(fields));
  }
  await page.close();
});

test('a table that stops the console prints its message, not the last sheet', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable(`STARTOFDATA\n${Array.from({ length: 401 }, (_, k) => k + 2).join('\n')}\n`));
  const overflow = await text(page, '#overflow');
  assert.notEqual(overflow, '');
  await printing(page);
  assert.equal(await page.$eval('#sheet .sheet-lines', (e) => e.textContent), overflow);
  assert.equal(await page.$$eval('#sheet table, #sheet svg', (e) => e.length), 0);
  await page.close();
});

test('a table still being read prints what the page says of it, not the last sheet', async () => {
  const page = await open();
  await printing(page);
  assert.ok(await page.$$eval('#sheet svg', (e) => e.length) > 0);
  const got = await page.evaluate(() => {
    window.diffthread.setTable(new TextEncoder().encode(`STARTOFDATA\n5\n6\n${'x\n'.repeat(2 << 20)}`));
    window.dispatchEvent(new Event('beforeprint'));
    return { lines: [...document.querySelectorAll('#sheet .sheet-lines')].map((e) => e.textContent),
      parts: document.querySelectorAll('#sheet table, #sheet svg').length, progress: document.getElementById('progress').textContent };
  });
  assert.notEqual(got.progress, '');
  assert.deepEqual([got.lines, got.parts], [[got.progress], 0]);
  await page.close();
});

// The PDF of the sheet on `format` paper: its pages and its text.
async function printed(page, format) {
  const file = path.join(outDir, `diffthread-sheet-${format.toLowerCase()}.pdf`);
  await page.pdf({ path: file, format });
  // The page as it prints, for the docs beside the page's screenshots.
  execFileSync('pdftoppm', ['-png', '-r', '80', '-singlefile', file, file.replace(/\.pdf$/, '')]);
  if (format === 'A4') pictures.picture('sheet', fs.readFileSync(file.replace(/\.pdf$/, '.png')));
  const info = execFileSync('pdfinfo', [file]).toString();
  return { pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]), text: execFileSync('pdftotext', [file, '-']).toString() };
}

test('the sheet prints on one page of A4 and of Letter, with 1000 pairs listed; its pictures', async () => {
  const page = await open();
  await page.evaluate((t) => window.diffthread.setTable(t), lathe);
  const longest = await page.evaluate(() => [document.getElementById('sheet-title').maxLength,
    document.getElementById('sheet-notes').maxLength]);
  // The pictures' job, and the longest title and notes the fields take.
  const jobs = [
    ['Fine adjuster for the dividing head', 'Cut the coarse thread first; check with the 15 tpi gauge.'],
    ['Wide title '.repeat(20).slice(0, longest[0]), 'A long note. '.repeat(40).slice(0, longest[1])],
  ];
  assert.ok(longest.every((n) => n > 0));
  await type(page, { 'sheet-title': jobs[1][0], 'sheet-notes': jobs[1][1], epitch: '240', motion: '0.26', rowcount: '1000' });
  await printing(page);
  for (const format of ['A4', 'Letter']) {
    const got = await printed(page, format);
    assert.equal(got.pages, 1, `the longest title and notes on ${format}: ${got.pages} pages`);
  }
  await page.emulateMediaType('screen');
  await type(page, { collar: '50', 'sheet-title': jobs[0][0], 'sheet-notes': jobs[0][1] });
  assert.ok(await page.$$eval('#rows tr', (r) => r.length) >= 15);
  const want = await consoleReport(page, lathe, ['240', '', '', '', '', '0.26']);
  await printing(page);
  const metric = await page.evaluate(() => {
    return [...document.querySelectorAll('#sheet .sheet-report tbody td:last-child')].map((td) => td.textContent);
  });
  for (const format of ['A4', 'Letter']) {
    const got = await printed(page, format);
    assert.equal(got.pages, 1, `${format}: ${got.pages} pages`);
    const flat = got.text.replace(/\s+/g, ' ');
    for (const line of want) assert.ok(flat.includes(line), `${format}: "${line}"`);
    for (const m of metric) assert.ok(flat.includes(m), `${format}: "${m}"`);
    for (const t of ['Fine adjuster for the dividing head', 'Cut the coarse thread first; check with the 15 tpi gauge.',
      '80-60-40-50', '40-40', '0.00008333 in = 2.117 \u00b5m', '62 turns + 144.0\u00b0', '105.8 \u00b5m']) {
      assert.ok(flat.includes(t), `${format}: "${t}"`);
    }
  }
  await page.close();
});

test('"Print the sheet" prints it, the drawing\'s labels at 8 pt or more', async () => {
  const page = await open(794, 1123); // an A4 page at 96 px per inch
  await page.evaluate((t) => window.diffthread.setTable(t), lathe);
  await type(page, { epitch: '240', 'sheet-title': 'Fine adjuster', 'sheet-notes': 'Example job' });
  // "Print the sheet" makes the sheet and asks the browser to print it.
  await page.evaluate(() => { window.print = () => { window.printAsked = true; }; });
  await page.click('#print');
  assert.ok(await page.evaluate(() => window.printAsked === true));
  await page.emulateMediaType('print');
  assert.match(await text(page, '#sheet h1'), /^Fine adjuster$/);
  const sizes = await page.$$eval('#sheet svg text', (texts) => texts.map((t) => {
    const svg = t.ownerSVGElement;
    const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    return parseFloat(getComputedStyle(t).fontSize) * scale * 72 / 96;
  }));
  assert.ok(sizes.length >= 6, `${sizes.length} labels`);
  for (const pt of sizes) assert.ok(pt >= 8, `a label at ${pt.toFixed(1)} pt`);
  await page.close();
});

test('the job is kept over a reload, and "New job" clears it but not the table', async () => {
  const page = await open();
  const table = 'STARTOFDATA\n10\n11\n12\n13\n';
  await page.evaluate((t) => window.diffthread.setTable(t), table);
  const job = { epitch: '61', cnut: '0.5', fnut: '0.3', motion: '0.2', collar: '125', 'sheet-title': 'Feed screw', 'sheet-notes': 'Brass nuts' };
  await type(page, { ...job, rowcount: '4' });
  await page.click('#rows tr[data-row="2"] td:nth-child(3)');
  const before = { report: await text(page, '#report'), coarse: await page.$eval('#coarse', (e) => e.placeholder) };
  await type(page, { fine: '12.5' }); // a typed pitch is kept too
  await page.reload();
  await ready(page);
  for (const [id, value] of Object.entries({ ...job, rowcount: '4', fine: '12.5' })) {
    assert.equal(await page.$eval(`#${id}`, (e) => e.value), value, id);
  }
  assert.equal(await page.$eval('#coarse', (e) => e.placeholder), before.coarse, 'the chosen row is the pair again');
  await type(page, { fine: '' });
  assert.equal(await text(page, '#report'), before.report);
  assert.equal(await page.$eval('#rows input:checked', (e) => e.value), '2');

  await page.click('#new-job');
  for (const id of Object.keys(job)) assert.equal(await page.$eval(`#${id}`, (e) => e.value), '', id);
  assert.equal(await page.$eval('#rowcount', (e) => e.value), '10');
  assert.equal(await page.$eval('#rows input:checked', (e) => e.value), '0');
  await page.reload();
  await ready(page);
  assert.equal(await page.$eval('#epitch', (e) => e.value), '');
  assert.equal(await page.$eval('#count', (e) => e.textContent.trim().split(' ').pop()), '4', 'the table stays');
  await page.close();
});

for (const [width, height] of [[1280, 800], [360, 740]]) {
  test(`${width} px: the list follows the report and moves as a list box`, async () => {
    const page = await open(width, height);
    const checked = () => page.evaluate(() => document.querySelector('#rows input:checked')?.value ?? null);
    const own = () => page.$eval('#own-pair', (e) => !e.hidden && e.textContent !== '');
    assert.match(await page.$eval('#ranked caption', (e) => e.textContent), /ordered by their error, the smallest first/);
    // A typed pair of the list's fourth row, then one of the user's own.
    const fourth = await page.$eval('#rows tr[data-row="3"]', (tr) => [tr.cells[1].firstChild.textContent, tr.cells[2].firstChild.textContent]);
    await type(page, { coarse: fourth[1], fine: fourth[0] });
    assert.equal(await checked(), '3');
    assert.equal(await own(), false);
    assert.equal(await page.$$eval('#rows tr.picked', (r) => r.map((tr) => tr.dataset.row).join()), '3');
    await type(page, { coarse: '26', fine: '27' });
    assert.equal(await checked(), null);
    assert.equal(await own(), true);
    assert.equal(await page.$$eval('#rows tr.picked', (r) => r.length), 0);
    // Choosing a row gives the pair back to the list.
    await page.click('#rows tr[data-row="1"] td:nth-child(4)');
    assert.equal(await checked(), '1');
    assert.equal(await own(), false);
    const last = String(await page.$$eval('#rows tr', (r) => r.length - 1));
    for (const [key, want] of [['End', last], ['ArrowDown', last], ['ArrowRight', last], ['ArrowUp', String(Number(last) - 1)],
      ['Home', '0'], ['ArrowUp', '0'], ['ArrowLeft', '0'], ['ArrowDown', '1']]) {
      await page.keyboard.press(key);
      assert.equal(await checked(), want, key);
      assert.equal(await page.evaluate(() => document.activeElement.value), want, `${key}: focus`);
    }
    await page.close();
  });

  test(`${width} px: line numbers beside the editor, and each passed-over line one click from its place`, async () => {
    const page = await open(width, height);
    const lines = ['STARTOFDATA'];
    for (let k = 2; k <= 60; ++k) lines.push(k === 34 ? 'thirty-four' : k === 51 ? '0' : String(k));
    lines.push('15.000000000000000 ; 80-60-40-50'); // a lathe's line
    await page.evaluate((t) => window.diffthread.setTable(t), `${lines.join('\n')}\n`);
    const links = await page.$$eval('#passed a', (as) => as.map((a) => a.dataset.line));
    assert.deepEqual(links, ['34', '51']);
    for (const n of [34, 51]) {
      await page.click(`#passed a[data-line="${n}"]`);
      const got = await page.evaluate(() => {
        const editor = document.getElementById('editor');
        const gutter = document.getElementById('gutter');
        const line = editor.value.slice(0, editor.selectionStart).split('\n').length;
        const height = parseFloat(getComputedStyle(editor).lineHeight);
        const box = editor.getBoundingClientRect();
        return {
          focused: document.activeElement === editor,
          selected: editor.value.slice(editor.selectionStart, editor.selectionEnd),
          line,
          inView: (line - 1) * height >= editor.scrollTop && line * height <= editor.scrollTop + editor.clientHeight,
          onScreen: box.top < innerHeight && box.bottom > 0,
          gutterAt: gutter.scrollTop === editor.scrollTop,
          numbers: gutter.textContent.split('\n').length,
          lines: editor.value.split('\n').length,
        };
      });
      assert.ok(got.focused, `${n}: the editor has the focus`);
      assert.equal(got.line, n);
      assert.equal(got.selected, lines[n - 1]);
      assert.ok(got.inView && got.onScreen && got.gutterAt, `${n}: ${JSON.stringify(got)}`);
      assert.equal(got.numbers, got.lines);
    }
    // Scrolled by hand, the numbers follow; nothing wraps.
    const scrolled = await page.evaluate(() => {
      const editor = document.getElementById('editor');
      editor.scrollTop = 5 * parseFloat(getComputedStyle(editor).lineHeight);
      editor.dispatchEvent(new Event('scroll'));
      return { same: document.getElementById('gutter').scrollTop === editor.scrollTop, wrap: editor.getAttribute('wrap') };
    });
    assert.deepEqual(scrolled, { same: true, wrap: 'off' });
    if (width === 1280) {
      // The lathe's line fits the editor at a desktop's width.
      assert.ok(await page.$eval('#editor', (e) => e.scrollWidth <= e.clientWidth + 1), 'the widest line fits');
    }
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth));
    await page.close();
  });
}

test('the passed-over lines the page lists are links; the line that counts the rest is none', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable(`STARTOFDATA\n${'x\n'.repeat(1005)}10\n11\n`));
  const got = await page.$eval('#passed', (p) => ({
    links: [...p.querySelectorAll('a')].map((a) => Number(a.dataset.line)),
    messages: p.textContent.split('\n').length,
    lastIsText: p.lastChild.nodeType === Node.TEXT_NODE,
  }));
  assert.equal(got.links.length, got.messages - 1);
  assert.deepEqual([got.links[0], got.links[got.links.length - 1]], [2, got.links.length + 1]);
  assert.ok(got.lastIsText);
  await page.close();
});

test('of two rows with the same pair, the one chosen stays highlighted', async () => {
  const page = await open();
  await page.evaluate(() => window.diffthread.setTable('STARTOFDATA\n10\n10\n11\n12\n'));
  const rows = await page.$$eval('#rows tr', (r) => r.map((tr) => tr.cells[1].firstChild.textContent + tr.cells[2].firstChild.textContent));
  assert.equal(rows[0], rows[1], 'the table\'s two 10 tpi threads give one pair twice');
  await page.click('#rows tr[data-row="1"] td:nth-child(4)');
  assert.equal(await page.$eval('#rows input:checked', (e) => e.value), '1');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.$eval('#rows input:checked', (e) => e.value), '2');
  await page.close();
});

test('the file picker forgets its file on a reset', async () => {
  const page = await open();
  const file = path.join(profile, 'VARNOSKE.DAT');
  fs.writeFileSync(file, 'STARTOFDATA\n8\n9\n');
  const loads = await page.evaluate(() => window.diffthread.loads);
  await (await page.$('#open')).uploadFile(file);
  await page.waitForFunction((n) => window.diffthread.loads > n, {}, loads);
  assert.equal(await page.$eval('#open', (e) => e.files.length), 1);
  await page.click('#reset');
  assert.deepEqual(await page.$eval('#open', (e) => [e.files.length, e.value]), [0, '']);
  await page.close();
});

test('nothing went wrong in the page, and it asked for nothing', () => {
  assert.deepEqual(problems, []);
});
