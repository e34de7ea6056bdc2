// The page's lathe section in headless chromium, against the lathe's own
// program on the same files: the threads listed, the faults at their
// line, "Use these threads" and the trains of the pairs it gives, the
// refusal of too many threads, the speed of the list, both widths and the
// keyboard.
//   DIFFTHREAD_PAGE    the built diffthread.html
//   DIFFGEARS_PROGRAM  the native diffgears, to compare texts with
//   DIFFTHREAD_OUT     where screenshots and figures go (the page's folder)
//   CHROMIUM           the browser (default /usr/bin/chromium)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { spawnSync } = require('node:child_process');
const { launch, fresh } = require('./browser.cjs');
const pictures = require('./pictures.cjs');

const pagePath = path.resolve(process.env.DIFFTHREAD_PAGE || 'build/web/diffthread.html');
const outDir = path.resolve(process.env.DIFFTHREAD_OUT || path.dirname(pagePath));
const diffgears = process.env.DIFFGEARS_PROGRAM && path.resolve(process.env.DIFFGEARS_PROGRAM);
const pageUrl = pathToFileURL(pagePath).href;
const examples = path.join(__dirname, '../../examples');
const example = (name) => fs.readFileSync(path.join(examples, name), 'utf8');

let browser;
let profile;
let closeBrowser;
const foreign = []; // requests for anything but the page itself
const problems = []; // page errors and console errors

before(async () => {
  ({ browser, profile, close: closeBrowser } = await launch('lathe'));
});

after(async () => {
  if (closeBrowser) await closeBrowser();
});

// A fresh tab on the page with nothing kept from an earlier test.
async function open(width = 1280, height = 800) {
  const page = await fresh(browser, pageUrl, { width, height, foreign: foreign, problems });
  await page.waitForFunction(() => window.diffthread.lists > 0);
  return page;
}

// Waits for the table to load after `before` loads.
const loaded = (page, before) => page.waitForFunction((n) => window.diffthread.loads > n, {}, before);

// Clicks `selector` in the lathe's pair list: a ranking that lands between
// finding the element and clicking it draws the list anew (the old element
// detached, or not yet laid out), and the click is tried again on the new one.
async function clickPair(page, selector) {
  for (let tries = 1; ; ++tries) {
    await page.waitForSelector(selector, { visible: true });
    try {
      await page.click(selector);
      return;
    } catch (e) {
      if (tries === 10 || !/detached|not clickable|not an Element/i.test(String(e))) throw e;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

// diffgears on a lathe file named as the page names its own, lathe.toml:
// its output, its message and its status.
function gears(text, ...options) {
  const dir = fs.mkdtempSync(path.join(profile, 'run-'));
  fs.writeFileSync(path.join(dir, 'lathe.toml'), text);
  const run = spawnSync(diffgears, [...options, 'lathe.toml'], { cwd: dir, encoding: 'utf8', maxBuffer: 1 << 26 });
  fs.rmSync(dir, { recursive: true, force: true });
  return { out: run.stdout, err: run.stderr, status: run.status };
}

// Puts `text` into the lathe editor as typing would, or with `text` null
// presses the button that resets it, and settles at the next listing of
// the lathe file, which marks the editor valid or not each time.
function setLathe(page, text) {
  return page.evaluate((text) => new Promise((resolve) => {
    const editor = document.getElementById('lathe-editor');
    const seen = new MutationObserver(() => {
      seen.disconnect();
      resolve();
    });
    seen.observe(editor, { attributes: true, attributeFilter: ['aria-invalid'] });
    if (text === null) {
      document.getElementById('lathe-reset').click();
    } else {
      editor.value = text;
      editor.dispatchEvent(new Event('input', { bubbles: true }));
    }
  }), text);
}

// The thread list as the section shows it: the heading line and every
// thread, read from the box a view at a time, from its top to its end.
function listed(page) {
  return page.evaluate(async () => {
    const $ = (id) => document.getElementById(id);
    const box = $('lathe-threads');
    if (box.hidden) return $('lathe-count').textContent;
    const lines = [];
    for (let top = 0; ; top += box.clientHeight) {
      box.scrollTop = top;
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const view = $('lathe-window');
      const first = Number(view.dataset.first);
      view.textContent.split('\n').forEach((l, k) => { lines[first + k] = l; });
      if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) break;
    }
    box.scrollTop = 0;
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return [$('lathe-count').textContent, ...Array.from(lines, (l) => l ?? '(not shown)')].join('\n');
  });
}

// What the section shows.
async function shown(page) {
  const got = await page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      text: $('lathe-editor').value,
      problem: $('lathe-problem').textContent,
      toomany: $('lathe-toomany').textContent,
      invalid: $('lathe-editor').getAttribute('aria-invalid'),
      goto: $('lathe-goto').hidden ? null : $('lathe-goto').textContent,
      marked: !$('lathe-mark').hidden,
      use: !$('lathe-use').disabled,
    };
  });
  got.threads = await listed(page);
  return got;
}

const oneline = (text) => text.replace(/\n$/, '');

// A set of 30 gears, 20 to 160 in fives and 127, on an 8 tpi lead screw:
// some 40,000 threads.
const thirty = `# Thirty change gears\nleadscrew = "8 tpi"\ngears = [127, ${Array.from({ length: 29 }, (_, k) => 20 + 5 * k).join(', ')}]\n`;

test('the example lathes\' threads and trains are the lathe program\'s', { skip: !diffgears }, async () => {
  const page = await open();
  const first = await shown(page);
  assert.equal(first.text, example('mini-lathe.toml'));
  for (const name of ['mini-lathe.toml', 'lathe-8tpi.toml', 'metric-lathe.toml']) {
    const text = example(name);
    if (name !== 'mini-lathe.toml') await setLathe(page, text);
    const got = await shown(page);
    const want = gears(text);
    assert.equal(want.status, 0, name);
    assert.equal(got.threads, oneline(want.out), name);
    assert.deepEqual([got.problem, got.toomany, got.invalid, got.goto, got.marked, got.use],
      ['', '', 'false', null, false, true], name);
  }
  await page.close();
});

test('a fault is the lathe program\'s message, marked at its line and reached by the keyboard', { skip: !diffgears }, async () => {
  const page = await open();
  const lines = example('mini-lathe.toml').split('\n');
  const edited = (k, line) => lines.map((l, n) => (n === k ? line : l)).join('\n');
  const gearsAt = lines.findIndex((l) => l.startsWith('gears'));
  const faults = [
    { name: 'an unknown key', text: edited(gearsAt + 1, 'colour = "red"') },
    { name: 'a tooth count out of range', text: edited(gearsAt, 'gears = [20, 30, 7]') },
    { name: 'bad TOML', text: edited(gearsAt, 'gears = [20, 30') },
    { name: 'no gears', text: edited(gearsAt, '') },
  ];
  for (const f of faults) {
    await setLathe(page, f.text);
    const want = gears(f.text);
    assert.equal(want.status, 2, f.name);
    const line = Number((/^lathe\.toml:(\d+):/.exec(want.err) || [0, 0])[1]);
    const got = await shown(page);
    assert.equal(got.problem, oneline(want.err), f.name);
    assert.equal(got.invalid, 'true', f.name);
    assert.equal(got.threads, '', f.name);
    assert.equal(got.use, false, f.name);
    assert.equal(got.marked, line > 0, f.name);
    assert.equal(got.goto === null ? 0 : Number(got.goto.replace(/\D+/g, '')), line, f.name);
    if (line === 0) continue;
    // The band covers the line, and the keyboard takes the caret to it:
    // the button after the editor selects the line.
    const band = await page.evaluate(() => {
      const editor = document.getElementById('lathe-editor');
      const mark = document.getElementById('lathe-mark').getBoundingClientRect();
      const style = getComputedStyle(editor);
      const top = editor.getBoundingClientRect().top + editor.clientTop + parseFloat(style.paddingTop) - editor.scrollTop;
      return { line: (mark.top - top) / parseFloat(style.lineHeight) + 1, height: mark.height / parseFloat(style.lineHeight) };
    });
    assert.ok(Math.abs(band.line - line) < 0.01 && Math.abs(band.height - 1) < 0.01, `${f.name}: ${JSON.stringify(band)}`);
    await page.focus('#lathe-editor');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'lathe-goto', f.name);
    await page.keyboard.press('Enter');
    const caret = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, selected: e.value.slice(e.selectionStart, e.selectionEnd), before: e.value.slice(0, e.selectionStart) };
    });
    assert.deepEqual(caret, { id: 'lathe-editor', selected: f.text.split('\n')[line - 1], before: f.text.split('\n').slice(0, line - 1).map((l) => `${l}\n`).join('') }, f.name);
  }
  // Mended, the fault goes and the threads come back.
  await setLathe(page, example('mini-lathe.toml'));
  const mended = await shown(page);
  assert.deepEqual([mended.problem, mended.goto, mended.marked, mended.use], ['', null, false, true]);
  await page.close();
});

// A train as diffgears --pitch writes it ("A 80 B 60 C 40 D 50", after
// "chart 12, " with a gearbox) as the data file's remark names it
// ("80-60-40-50", "... at chart 12").
function asRemark(train) {
  const m = /^(?:chart (.+), )?(.*)$/.exec(train);
  return m[2].split(' ').filter((w, k) => k % 2).join('-') + (m[1] ? ` at chart ${m[1]}` : '');
}

// The pairs of diffgears --pitch 100: each as coarse and fine tpi and train.
function pitchPairs(text) {
  const out = gears(text, '--pitch', '100', '--count', '10').out;
  const thread = (kind) => [...out.matchAll(new RegExp(`^ +${kind} +(\\S+) tpi = +\\S+ mm/thrd  length +\\S+ in  (.+)$`, 'gm'))];
  const coarse = thread('coarse');
  const fine = thread('fine');
  const errors = [...out.matchAll(/^ *\d+\. effective pitch \S+ tpi, error (\S+) tpi/gm)];
  return coarse.map((c, k) => ({ coarse: c[1], coarseTrain: asRemark(c[2]), fine: fine[k][1], fineTrain: asRemark(fine[k][2]), error: errors[k][1] }));
}

// The pairs in one order, without their errors.
function asSet(pairs) {
  const key = (p) => `${p.coarse} ${p.fine}`;
  return pairs.map(({ coarse, coarseTrain, fine, fineTrain }) => ({ coarse, coarseTrain, fine, fineTrain }))
    .sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
}

// The trains the page shows with the best pair and the ranked rows.
function shownTrains(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const cell = (td) => ({ tpi: td.firstChild.textContent, train: td.querySelector('small.train')?.textContent ?? null });
    return {
      best: $('best-trains').hidden ? null : { coarse: $('best-coarse-train').textContent, fine: $('best-fine-train').textContent },
      rows: [...$('rows').rows].map((tr) => {
        const c = cell(tr.cells[1]);
        const f = cell(tr.cells[2]);
        return { coarse: c.tpi, coarseTrain: c.train, fine: f.tpi, fineTrain: f.train };
      }),
    };
  });
}

test('"Use these threads" opens the lathe\'s data file as the table, and the pairs show their trains', { skip: !diffgears }, async () => {
  const page = await open();
  for (const name of ['mini-lathe.toml', 'metric-lathe.toml']) {
    const text = example(name);
    await setLathe(page, text);
    const loads = await page.evaluate(() => window.diffthread.loads);
    // By the keyboard: the button follows the editor.
    await page.focus('#lathe-editor');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'lathe-use', name);
    await page.keyboard.press('Enter');
    await loaded(page, loads);
    assert.equal(await page.evaluate(() => window.diffthread.loads), loads + 1, name);
    const data = gears(text, '--data');
    assert.equal(data.status, 0, name);
    const table = await page.evaluate(() => ({
      bytes: new TextDecoder().decode(window.diffthread.tableBytes()),
      editor: document.getElementById('editor').value,
      count: document.getElementById('count').textContent,
      passed: document.getElementById('passed-box').hidden,
      used: document.getElementById('lathe-used').textContent,
    }));
    const threads = data.out.split('\n').filter((l) => /^\d/.test(l)).length;
    const count = `Number of data items read = ${threads}`;
    assert.deepEqual(table, { bytes: data.out, editor: data.out, count, passed: true, used: count }, name);
    // The ranked rows are diffgears' pairs, each thread with its train, and
    // the best pair one that ties exactly with diffgears' first: the page
    // ranks the table with the console's search, which leaves exact ties
    // in the table's order where diffgears puts fewer gear changes first.
    const pairs = pitchPairs(text);
    assert.equal(pairs.length, 10, name);
    const got = await shownTrains(page);
    const tied = pairs.filter((p) => p.error === pairs[0].error).map((p) => ({ coarse: p.coarseTrain, fine: p.fineTrain }));
    assert.ok(tied.some((t) => t.coarse === got.best.coarse && t.fine === got.best.fine), `${name}: ${JSON.stringify(got.best)}`);
    assert.deepEqual(asSet(got.rows), asSet(pairs), name);
  }
  // Kept like an opened file: the table comes back after a reload, with
  // its trains; so does the lathe file as edited.
  await setLathe(page, `# edited\n${example('mini-lathe.toml')}`);
  await page.reload();
  await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0 && window.diffthread.lists > 0);
  assert.equal((await shown(page)).text, `# edited\n${example('mini-lathe.toml')}`);
  assert.notEqual((await shownTrains(page)).best, null);
  // A table that is not a lathe's shows no trains, though its lines have
  // remarks.
  await page.click('#reset');
  const plain = await shownTrains(page);
  assert.equal(plain.best, null);
  assert.ok(plain.rows.length > 0 && plain.rows.every((r) => r.coarseTrain === null && r.fineTrain === null));
  // The example lathe again.
  await setLathe(page, null);
  assert.equal((await shown(page)).text, example('mini-lathe.toml'));
  await page.close();
});

// The pairs of diffgears --pitch P --count 10 as it writes them: each
// pair's effective pitch, error and gear changes, and each thread's tpi,
// length and train.
function rankedByGears(text, pitch) {
  const out = gears(text, '--pitch', pitch, '--count', '10').out;
  const thread = (kind) => ` +${kind} +(\\S+) tpi = +\\S+ mm\\/thrd  length +(\\S+) in  (.+)`;
  const pair = new RegExp(`^ *\\d+\\. effective pitch (\\S+) tpi, error (\\S+) tpi, (\\d+ gear changes?)\\n${thread('coarse')}\\n${thread('fine')}$`, 'gm');
  return [...out.matchAll(pair)].map((m) => ({
    effective: m[1], error: m[2], changes: m[3], coarse: m[4], coarseLength: m[5], coarseTrain: m[6],
    fine: m[7], fineLength: m[8], fineTrain: m[9],
  }));
}

// The lathe section's ranked pairs as it shows them.
function shownPairs(page) {
  return page.evaluate(() => [...document.querySelectorAll('#lathe-pairs li')].map((li) => {
    const head = /effective pitch (\S+) tpi, error (\S+) tpi, (\d+ gear changes?)$/.exec(li.querySelector('label').textContent);
    const [c, f] = [...li.querySelectorAll('.lathe-pair-thread')].map((d) => {
      const m = /^(?:coarse|fine) (\S+) tpi = \S+ mm\/thrd, length (\S+) in/.exec(d.textContent);
      return { tpi: m[1], length: m[2], places: d.querySelector('.places').textContent };
    });
    return {
      effective: head[1], error: head[2], changes: head[3],
      coarse: c.tpi, coarseLength: c.length, coarsePlaces: c.places, fine: f.tpi, fineLength: f.length, finePlaces: f.places,
    };
  }));
}

// Where a train's gears go, as the page says it, from diffgears' train
// ("A 80 B 60 C 40 D 50", after "chart 12, " with a gearbox, and before
// " (as fitted)" when the gearbox's lever alone sets it up).
function places(train, gearbox) {
  const m = /^(?:chart (.+), )?A (\d+) (?:B (\d+) C (\d+) )?D (\d+)( +\(as fitted\))?$/.exec(train);
  const d = gearbox ? 'the gearbox input' : 'the lead screw';
  const said = m[3] ? `A ${m[2]} on the spindle side, B ${m[3]} and C ${m[4]} together on the stud, D ${m[5]} on ${d}` :
    `A ${m[2]} on the spindle side, D ${m[5]} on ${d}, an idler of any size between`;
  return `${m[1] ? `chart ${m[1]}: ` : ''}${said}${m[6] ? ' (as fitted)' : ''}`;
}

const gearbox = 'name = "Gearbox lathe"\ngears = [20, 30, 40, 40, 60, 80]\nstages = 2\n\n[gearbox]\ninput = [40, 40]\nthreads = [8, 10, 12, 16, 20]\n';

// Types `value` into the page's field `id`.
const typeField = (page, id, value) => page.evaluate((id, value) => {
  const input = document.getElementById(id);
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}, id, value);

test('the section ranks the pairs of all the lathe\'s threads as diffgears does, each gear\'s place said', { skip: !diffgears }, async () => {
  const page = await open();
  const unnarrowed = example('mini-lathe.toml').split('\n').filter((l) => !/^tpi_m/.test(l)).join('\n');
  const cases = [
    // 1,317 threads: more than a table takes, all of them ranked.
    { name: 'the example set without its range', text: unnarrowed, pitch: '100', box: false },
    // 16 and 20 tpi at two chart positions with the train the chart was
    // made with: no gear changed.
    { name: 'a gearbox lathe', text: gearbox, pitch: '80', box: true },
  ];
  for (const c of cases) {
    await setLathe(page, c.text);
    await typeField(page, 'epitch', c.pitch);
    const want = rankedByGears(c.text, c.pitch);
    assert.equal(want.length, 10, c.name);
    const expected = want.map((w) => ({
      effective: w.effective, error: w.error, changes: w.changes,
      coarse: w.coarse, coarseLength: w.coarseLength, coarsePlaces: places(w.coarseTrain, c.box),
      fine: w.fine, fineLength: w.fineLength, finePlaces: places(w.fineTrain, c.box),
    }));
    await page.waitForFunction((e) => document.querySelector('#lathe-pairs li .places')?.textContent === e, {}, expected[0].coarsePlaces);
    assert.equal(await page.$eval('#lathe-pairs-for', (e) => e.textContent), `${Number(c.pitch).toFixed(3)} tpi`, c.name);
    assert.deepEqual(await shownPairs(page), expected, c.name);
    if (c.box) assert.ok(expected.some((e) => / \(as fitted\)$/.test(e.coarsePlaces + e.finePlaces)), `${c.name}: a setup as fitted`);
  }
  await page.close();
});

// How each pair diffgears ranks nests and carries a pitch error, in its
// words: [nest line or null, the factors on one line].
function fitsByGears(text, pitch) {
  const out = gears(text, '--pitch', pitch, '--count', '10').out;
  const fit = /(?:^ {5}(nests [^\n]+)\n)?^ {5}(a pitch error [^\n]+),\n {5}(in the fine thread [^\n]+)$/gm;
  return [...out.matchAll(fit)].map((m) => [m[1] ?? null, `${m[2]}, ${m[3]}`]);
}

test('each ranked pair, and the sheet of the one chosen, says how it nests and how a pitch error carries, in diffgears\' words', { skip: !diffgears }, async () => {
  const page = await open();
  const cases = [
    // Taps and dies only: every pair nests through, its clearance said.
    { name: 'a shelf without a lathe', text: example('tap-shelf.toml'), pitch: '254', nests: true },
    // Threads the gears cut: no clearance, the factors still.
    { name: 'a lathe', text: example('mini-lathe.toml'), pitch: '100', nests: false },
  ];
  for (const c of cases) {
    await setLathe(page, c.text);
    await typeField(page, 'epitch', c.pitch);
    const want = fitsByGears(c.text, c.pitch);
    assert.equal(want.length, 10, c.name);
    assert.equal(want.every(([nest]) => (nest !== null) === c.nests), true, c.name);
    await page.waitForFunction((e) => document.querySelector('#lathe-pairs li .lathe-pair-factors')?.textContent === e, {}, want[0][1]);
    const got = await page.$$eval('#lathe-pairs li', (lis) => lis.map((li) => [
      li.querySelector('.lathe-pair-nest')?.textContent ?? null, li.querySelector('.lathe-pair-factors').textContent]));
    assert.deepEqual(got, want, c.name);
    // Chosen, the best pair's sheet says the same, its threads named as
    // diffgears names them.
    const [, coarse, fine] = /^ {5}coarse .* in {2}(.+)\n {5}fine .* in {2}(.+)$/m.exec(gears(c.text, '--pitch', c.pitch, '--count', '1').out);
    await clickPair(page, '#lathe-pair-0');
    await page.emulateMediaType('print');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const sheet = await page.evaluate(() => ({
      trains: [...document.querySelectorAll('#sheet .sheet-pair td.train')].map((t) => t.textContent),
      fit: [document.querySelector('#sheet .sheet-nest')?.textContent ?? null, document.querySelector('#sheet .sheet-factors')?.textContent],
    }));
    await page.emulateMediaType('screen');
    assert.deepEqual(sheet, { trains: [coarse, fine], fit: want[0] }, c.name);
  }
  await page.close();
});

test('a pair chosen among the lathe\'s is the report\'s, its trains drawn to scale and labelled, on the sheet too', { skip: !diffgears }, async () => {
  const page = await open();
  await page.waitForFunction(() => document.querySelectorAll('#lathe-pairs li').length > 0);
  const want = rankedByGears(example('mini-lathe.toml'), '100');
  for (const k of [0, 1]) {
    await clickPair(page, `#lathe-pair-${k}`);
    const got = await page.evaluate(() => {
      const $ = (id) => document.getElementById(id);
      return {
        checked: [...document.querySelectorAll('#lathe-pairs input')].filter((i) => i.checked).map((i) => Number(i.value)),
        coarse: Number($('coarse').value),
        fine: Number($('fine').value),
        report: $('report').textContent.split('\n')[0],
        pictures: [...$('pair-pictures').querySelectorAll('figure')].map((f) => ({
          caption: f.querySelector('figcaption').textContent,
          gears: [...f.querySelectorAll('circle')].map((c) => ({ r: Number(c.getAttribute('r')), idler: c.classList.contains('idler') })),
          labels: [...f.querySelectorAll('.gear-label')].map((t) => t.textContent),
          names: [...f.querySelectorAll('.gear-place')].map((t) => t.textContent),
        })),
      };
    });
    const w = want[k];
    assert.deepEqual(got.checked, [k]);
    assert.deepEqual([got.coarse.toFixed(3), got.fine.toFixed(3)], [w.coarse, w.fine]);
    // The report's first line, the effective pitch, is the pair's.
    assert.equal(/ = (\S+) tpi$/.exec(got.report)[1], w.effective);
    assert.equal(got.pictures.length, 2);
    for (const [n, kind, tpi, train] of [[0, 'Coarse', w.coarse, w.coarseTrain], [1, 'Fine', w.fine, w.fineTrain]]) {
      const pic = got.pictures[n];
      const where = `${kind}: ${train}`;
      assert.equal(pic.caption, `${kind} thread, ${tpi} tpi: ${places(train, false)}`);
      // Each gear a circle of half its teeth, labelled with its place; a
      // simple train's idler dashed and labelled as such.
      const words = train.split(' ');
      const teeth = words.filter((x, j) => j % 2).map(Number);
      const labels = words.flatMap((x, j) => (j % 2 ? [`${words[j - 1]} ${x}`] : []));
      assert.deepEqual(pic.gears.filter((g) => !g.idler).map((g) => g.r).sort((a, b) => a - b),
        teeth.map((t) => t / 2).sort((a, b) => a - b), where);
      assert.deepEqual(pic.labels.filter((l) => l !== 'idler').sort(), labels.sort(), where);
      assert.equal(pic.gears.some((g) => g.idler), teeth.length === 2, where);
      assert.deepEqual(pic.names, teeth.length === 4 ? ['spindle', 'stud', 'lead screw'] : ['spindle', 'lead screw'], where);
    }
  }
  // The sheet carries the lathe, its lead screw and the same drawings.
  await page.emulateMediaType('print');
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  const sheet = await page.evaluate(() => ({
    lathe: document.querySelector('#sheet .sheet-lathe')?.textContent ?? null,
    pictures: document.querySelectorAll('#sheet .sheet-trains svg').length,
    captions: [...document.querySelectorAll('#sheet .sheet-trains figcaption')].map((f) => f.textContent),
  }));
  await page.emulateMediaType('screen');
  assert.equal(sheet.lathe, 'Lathe: Mini-lathe, 16 tpi lead screw, lead screw 16 tpi');
  assert.equal(sheet.pictures, 2);
  assert.deepEqual(sheet.captions, [`coarse ${want[1].coarse} tpi: ${places(want[1].coarseTrain, false)}`,
    `fine ${want[1].fine} tpi: ${places(want[1].fineTrain, false)}`]);
  // A pair of the user's own is none of the lathe's: nothing is drawn.
  await typeField(page, 'coarse', '13');
  assert.equal(await page.$eval('#pair-pictures', (e) => e.hidden), true);
  assert.equal(await page.$$eval('#lathe-pairs input', (inputs) => inputs.filter((i) => i.checked).length), 0);
  await page.close();
});

test('a table made from an earlier lathe file says so, and is made again from the lathe file as it stands', { skip: !diffgears }, async () => {
  const page = await open();
  const stale = () => page.$eval('#table-stale', (e) => (e.hidden ? null : e.textContent));
  assert.equal(await stale(), null);
  let n = await page.evaluate(() => window.diffthread.loads);
  await page.click('#lathe-use');
  await loaded(page, n);
  assert.equal(await stale(), null);
  const edited = example('mini-lathe.toml').replace('tpi_max = 32', 'tpi_max = 24');
  await setLathe(page, edited);
  assert.equal(await stale(), 'This table was made from an earlier lathe file: Use these threads again');
  // Over a reload too.
  await page.reload();
  await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0 && window.diffthread.lists > 0);
  assert.equal(await stale(), 'This table was made from an earlier lathe file: Use these threads again');
  n = await page.evaluate(() => window.diffthread.loads);
  await page.click('#table-stale-use');
  await loaded(page, n);
  assert.equal(await stale(), null);
  const bytes = await page.evaluate(() => [...window.diffthread.tableBytes()]);
  assert.equal(Buffer.from(bytes).toString('utf8'), gears(edited, '--data').out);
  // A table of another kind is no lathe's, whatever the lathe file says.
  await page.click('#reset');
  await setLathe(page, example('mini-lathe.toml'));
  assert.equal(await stale(), null);
  await page.close();
});

test('more threads than a data file holds: the lathe program\'s message, and no button', { skip: !diffgears }, async () => {
  const page = await open();
  // The example without its range of threads.
  const text = example('mini-lathe.toml').split('\n').filter((l) => !/^tpi_m/.test(l)).join('\n');
  await setLathe(page, text);
  const want = gears(text, '--data');
  assert.equal(want.status, 1);
  assert.equal(want.out, '');
  const got = await shown(page);
  assert.equal(`diffgears: ${got.toomany}\n`, want.err);
  assert.equal(got.use, false);
  assert.equal(got.threads, oneline(gears(text).out));
  // The disabled button changes nothing and is passed over by the keyboard.
  const before = await page.evaluate(() => window.diffthread.loads);
  await page.click('#lathe-use');
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.focus('#lathe-editor');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'lathe-reset');
  assert.equal(await page.evaluate(() => window.diffthread.loads), before);
  await page.close();
});

test('the lathe file is bound as diffgears bounds it, and storage that refuses it is said', { skip: !diffgears }, async () => {
  const page = await open();
  // 1 MiB is read, a byte more is not: diffgears' message, and no threads.
  const base = example('mini-lathe.toml');
  const padded = (size) => `${base}#${'x'.repeat(size - Buffer.byteLength(base) - 2)}\n`;
  for (const size of [1 << 20, (1 << 20) + 1]) {
    const text = padded(size);
    assert.equal(Buffer.byteLength(text), size);
    await setLathe(page, text);
    const want = gears(text);
    const got = await shown(page);
    if (want.status === 0) {
      assert.equal(got.threads, oneline(want.out), `${size} bytes`);
      assert.equal(got.problem, '', `${size} bytes`);
    } else {
      assert.equal(want.status, 2, `${size} bytes`);
      assert.equal(`diffgears: ${got.problem}\n`, want.err, `${size} bytes`);
      assert.deepEqual([got.threads, got.use, got.invalid], ['', false, 'true'], `${size} bytes`);
    }
  }
  // A text the storage refuses: said at once, and a reload shows the
  // example lathe and says why, never the lathe file kept before it.
  await setLathe(page, `# kept\n${base}`);
  assert.equal(await page.$eval('#lathe-kept', (e) => e.textContent), '');
  await page.evaluate(() => {
    for (let size = 1 << 20; size >= 64; size >>= 1) {
      for (let k = 0; ; ++k) {
        try { localStorage.setItem(`filler-${size}-${k}`, 'f'.repeat(size)); } catch (e) { break; }
      }
    }
  });
  const refused = `# not kept\n${'#'.repeat(4000)}\n${base}`;
  await setLathe(page, refused);
  assert.equal(await page.$eval('#lathe-kept', (e) => e.textContent), 'this lathe file is not kept: 0.1 MB, the browser\'s storage for this page is full');
  await page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('filler-')) localStorage.removeItem(key);
  });
  await page.reload();
  await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0 && window.diffthread.lists > 0);
  assert.equal((await shown(page)).text, base);
  assert.equal(await page.$eval('#lathe-kept', (e) => e.textContent), 'The lathe file edited last (0.1 MB) was not kept, so this is the example lathe: the browser\'s storage for this page was full.');
  await page.close();
});

test('where the browser starts no worker, the lathe is listed and its pairs ranked on the page\'s thread', { skip: !diffgears }, async () => {
  const page = await browser.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(() => {
    window.Worker = function () { throw new DOMException('no workers here', 'SecurityError'); };
  });
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.diffthread && window.diffthread.lists > 0);
  await page.evaluate(() => localStorage.clear());
  const got = await shown(page);
  assert.equal(got.threads, oneline(gears(example('mini-lathe.toml')).out));
  await page.waitForFunction(() => document.querySelectorAll('#lathe-pairs li').length > 0);
  const want = rankedByGears(example('mini-lathe.toml'), '100');
  assert.deepEqual((await shownPairs(page)).map((p) => [p.coarse, p.fine]), want.map((w) => [w.coarse, w.fine]));
  await page.close();
});

test('a list of 40,000 threads shows the lines in view, scrolled by the keyboard', { skip: !diffgears }, async () => {
  const page = await open();
  await setLathe(page, thirty);
  const want = gears(thirty).out.replace(/\n$/, '').split('\n');
  const view = () => page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      count: $('lathe-count').textContent,
      first: Number($('lathe-window').dataset.first),
      lines: $('lathe-window').textContent.split('\n'),
      top: $('lathe-threads').scrollTop,
      visible: Math.round($('lathe-threads').clientHeight / $('lathe-window').getBoundingClientRect().height * $('lathe-window').textContent.split('\n').length),
    };
  });
  // Until the box stops scrolling: the keys scroll it smoothly.
  const settled = () => page.evaluate(async () => {
    const box = document.getElementById('lathe-threads');
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    for (let top = -1, same = 0; same < 3; await frame()) {
      same = box.scrollTop === top ? same + 1 : 0;
      top = box.scrollTop;
    }
  });
  const agrees = (got, where) => {
    assert.equal(got.count, want[0], where);
    assert.deepEqual(got.lines, want.slice(1 + got.first, 1 + got.first + got.lines.length), where);
    assert.ok(got.lines.length < 200, `${where}: ${got.lines.length} lines laid out`);
  };
  agrees(await view(), 'at the top');
  await page.focus('#lathe-threads');
  for (const [key, where] of [['PageDown', 'a page down'], ['End', 'at the end'], ['Home', 'back at the top']]) {
    await page.keyboard.press(key);
    await settled();
    const got = await view();
    agrees(got, where);
    const lineHeight = await page.$eval('#lathe-window', (e) => parseFloat(getComputedStyle(e).lineHeight));
    const inView = Math.floor(got.top / lineHeight);
    assert.ok(got.first <= inView && inView < got.first + got.lines.length, where);
    if (key === 'End') assert.equal(got.lines[got.lines.length - 1], want[want.length - 1]);
    if (key === 'Home') assert.equal(got.top, 0);
    if (key === 'PageDown') assert.ok(got.top > 0);
  }
  await page.close();
});

test('speed: the thread list follows a keystroke within 100 ms, and never holds up the page', async () => {
  const page = await open();
  const figures = {};
  const cases = {
    example_lathe: example('mini-lathe.toml'),
    // Its set without the range: 1,317 threads, too many for a data file.
    example_set_unnarrowed: example('mini-lathe.toml').split('\n').filter((l) => !/^tpi_m/.test(l)).join('\n'),
    thirty_gears: thirty,
  };
  // The time from each of 20 keys to the frame after the list changed, one
  // key at a time, and the page's long tasks meanwhile.
  const measure = async (name) => {
    const text = cases[name];
    await setLathe(page, text);
    await page.focus('#lathe-editor');
    await page.keyboard.down('Control');
    await page.keyboard.press('Home');
    await page.keyboard.up('Control');
    await page.keyboard.press('End'); // at the end of the first line, a remark
    await page.evaluate(() => {
      window.latheDelays = [];
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push(Math.round(e.duration));
      }).observe({ type: 'longtask' });
      let keyed = null;
      const editor = document.getElementById('lathe-editor');
      editor.addEventListener('keydown', (e) => { keyed = e.timeStamp; });
      new MutationObserver(() => {
        if (keyed === null) return;
        const from = keyed;
        keyed = null;
        requestAnimationFrame(() => setTimeout(() => window.latheDelays.push(performance.now() - from)));
      }).observe(editor, { attributes: true, attributeFilter: ['aria-invalid'] });
    });
    for (let k = 0; k < 20; ++k) {
      await page.keyboard.press(k % 2 ? 'Backspace' : 'x');
      await page.waitForFunction((n) => window.latheDelays.length > n, { timeout: 5000 }, k);
    }
    const delays = (await page.evaluate(() => window.latheDelays)).sort((a, b) => a - b);
    const got = {
      median_ms: Number(((delays[9] + delays[10]) / 2).toFixed(1)),
      max_ms: Number(delays[19].toFixed(1)),
      long_tasks_ms: await page.evaluate(() => window.longTasks),
    };
    assert.equal((await shown(page)).text, text, name);
    await page.reload();
    await page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0 && window.diffthread.lists > 0);
    return got;
  };
  for (const name of Object.keys(cases)) figures[name] = await measure(name);
  // The relist of 40,000 threads against the example's 379, the two
  // measured side by side; where another program held up a round, up to
  // two more rounds of the pair, the best of them counting.
  const ratio = (a, b) => Number((a.median_ms / b.median_ms).toFixed(2));
  figures.thirty_over_example = ratio(figures.thirty_gears, figures.example_lathe);
  figures.rounds = 1;
  while (figures.thirty_over_example > 2 && figures.rounds < 3) {
    const mini = await measure('example_lathe');
    const thirtyAgain = await measure('thirty_gears');
    figures.rounds += 1;
    assert.deepEqual(thirtyAgain.long_tasks_ms, [], `thirty_gears, round ${figures.rounds}`);
    const again = ratio(thirtyAgain, mini);
    if (again < figures.thirty_over_example) {
      Object.assign(figures, { example_lathe: mini, thirty_gears: thirtyAgain, thirty_over_example: again });
    }
  }
  fs.writeFileSync(path.join(outDir, 'lathe-performance.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`# the thread list after a keystroke: ${JSON.stringify(figures)}`);
  // The goal on the median: a machine busy with other work delays a key now and then.
  for (const name of ['example_lathe', 'example_set_unnarrowed']) assert.ok(figures[name].median_ms < 100, `${name}: ${figures[name].median_ms} ms`);
  // However long the listing takes, the page's own thread is never held
  // for more than 50 ms at a time.
  for (const name of Object.keys(cases)) assert.deepEqual(figures[name].long_tasks_ms, [], name);
  // A list a hundred times as long relists within twice the example's time.
  assert.ok(figures.thirty_over_example <= 2, `the 30-gear set's relist ${figures.thirty_over_example} times the example's`);
  await page.close();
});

test('both screen widths: the section and the trains of the pairs fit, screenshots', async () => {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    const page = await open(width, height);
    const n = await page.evaluate(() => window.diffthread.loads);
    await page.click('#lathe-use');
    await loaded(page, n);
    assert.ok(await page.$eval('#rows', (rows) => rows.querySelectorAll('small.train').length > 0), `${width} px`);
    // A pair of the lathe's chosen, its trains drawn above the report.
    await clickPair(page, '#lathe-pair-0');
    const fit = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const within = (id, outer) => box(id).left >= box(outer).left && box(id).right <= box(outer).right && box(id).width > 0;
      return {
        scroll: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        inside: ['lathe-editor', 'lathe-use', 'lathe-reset', 'lathe-threads', 'lathe-pairs']
          .filter((id) => !within(id, 'lathe-section')).concat(within('pair-pictures', 'report-section') ? [] : ['pair-pictures']),
        // Every pair's lines and every drawing within its box.
        cut: [...document.querySelectorAll('#lathe-pairs li, #pair-pictures figure')]
          .filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.textContent.slice(0, 40)),
      };
    });
    assert.ok(fit.scroll <= 0, `${width} px: ${fit.scroll} px to scroll sideways`);
    assert.deepEqual(fit.inside, [], `${width} px`);
    assert.deepEqual(fit.cut, [], `${width} px`);
    for (const id of ['lathe-section', 'best-section']) {
      const shot = await (await page.$(`#${id}`)).screenshot({ path: path.join(outDir, `${id}-${width}x${height}.png`) });
      if (id === 'lathe-section' && width === 1280) pictures.picture('lathe', shot);
    }
    await page.close();
  }
});

test('nothing but the page itself was requested, and nothing went wrong in it', () => {
  assert.deepEqual(foreign, []);
  assert.deepEqual(problems, []);
});
