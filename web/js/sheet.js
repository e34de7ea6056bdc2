// The shop sheet: one printed page to take to the lathe, made from the
// report that the page shows. Its numbers come from the calculator (the
// report's lines as the console prints them, their values in millimetres,
// the turns in degrees, a collar division, the trains); this module only
// lays them out. It is made when the page prints and as its own fields are
// typed, not on every change of the others.
import * as bridge from './bridge.js';
import { drawing } from './drawing.js';
import { ready } from './loader.js';
import * as lathepairs from './lathepairs.js';
import { tableFromLathe } from './lathe.js';
import { fromRemark, placesText, trainPicture } from './trainpic.js';

const $ = (id) => document.getElementById(id);
let latest = null; // dt_compute's result that the sheet is for; null for none
let labels = {};   // the questions' labels by field id

// An element with its class and children (strings become text).
function el(name, className, ...children) {
  const node = document.createElement(name);
  if (className) node.className = className;
  node.append(...children);
  return node;
}

const row = (...cells) => el('tr', '', ...cells.map((c) => el(c.head ? 'th' : 'td', c.cls || '', c.text ?? c)));

// Today as the sheet dates it, year-month-day.
function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

// The setups of the sheet's pair, as far as they are known: those of a
// pair chosen among the lathe's, or the trains that the table's lines
// name. {coarse, fine, lathe}, a thread without one null, the lathe null
// when the table is not from the lathe shown, and for a chosen pair its
// nest and factors too; null when neither has one.
function setups(s) {
  const c = lathepairs.chosen();
  if (c !== null && c.coarse.tpi === s.coarse.tpi && c.fine.tpi === s.fine.tpi) {
    const named = (t) => ({ ...t, train: t.setup.shelf || t.setup.train });
    return { coarse: named(c.coarse), fine: named(c.fine), lathe: c.lathe, nest: c.nest, factors: c.factors };
  }
  const thread = (t) => {
    const setup = fromRemark(t.train);
    return setup === null ? null : { tpi: t.tpi, setup, train: t.train };
  };
  const got = { coarse: thread(s.coarse), fine: thread(s.fine), lathe: tableFromLathe() ? lathepairs.latheShown() : null };
  return got.coarse === null && got.fine === null ? null : got;
}

// The lathe the setups are for: its name and its lead screw.
function latheLine(lathe) {
  if (lathe === null) return [];
  const screw = lathe.gearbox ? 'a gearbox drives the lead screw' : `lead screw ${lathe.leadscrew}`;
  return [el('p', 'sheet-lathe', `Lathe: ${lathe.name || 'unnamed'}, ${screw}`)];
}

// How a pair chosen among the lathe's nests and carries a pitch error, in
// the lathe program's words.
function fitLines(set) {
  if (set === null || set.factors === undefined) return [];
  return [...(set.nest ? [el('p', 'sheet-nest', set.nest)] : []), el('p', 'sheet-factors', set.factors)];
}

// Beside each thread of the pair, its train drawn, the gears' places said.
function trainPictures(set) {
  if (set === null) return [];
  const figure = (kind, t) => (t === null ? el('div', '') : el('figure', '',
    ...(t.setup.teeth.length > 0 ? [trainPicture(t.setup, set.lathe, 'sheet-', 0.11)] : []),
    el('figcaption', '', `${kind} ${t.tpi} tpi: ${placesText(t.setup, set.lathe)}`)));
  return [el('div', 'sheet-trains', figure('coarse', set.coarse), figure('fine', set.fine))];
}

// The pair: each thread's tpi and mm per thread, and its train when the
// table gives one (or the pair is one of the lathe's).
function pair(s, set) {
  if (set !== null) {
    s = {
      coarse: { ...s.coarse, train: set.coarse ? set.coarse.train : s.coarse.train },
      fine: { ...s.fine, train: set.fine ? set.fine.train : s.fine.train },
    };
  }
  const trains = s.coarse.train !== null || s.fine.train !== null;
  const head = ['', 'tpi', 'mm/thrd'].concat(trains ? ['gear train'] : []);
  const line = (name, t) => row({ text: name, head: true }, t.tpi, t.mm,
    ...(trains ? [{ text: t.train ?? '-', cls: 'train' }] : []));
  return el('table', 'sheet-pair',
    el('thead', '', row(...head.map((text) => ({ text, head: true })))),
    el('tbody', '', line('coarse', s.coarse), line('fine', s.fine)));
}

// The nuts and the motion, each with its question's label.
function lengths(s) {
  return el('table', 'sheet-lengths', el('tbody', '',
    ...['cnut', 'fnut', 'motion'].map((id) => row({ text: labels[id], head: true }, s[id].in, `${s[id].mm} mm`))));
}

// The value beside a report line, as its row's unit says: the same in
// millimetres (and micrometres), or in whole turns and degrees.
function metric(r) {
  if (r.unit === 'turns') {
    const turns = r.degrees === undefined ? `${r.whole} turns` : `${r.whole} turns + ${r.degrees}\u00b0`;
    return r.back ? `-(${turns})` : turns; // a negative motion turns the screw back
  }
  return r.um !== undefined ? `${r.mm} mm = ${r.um} \u00b5m` : `${r.mm} mm`;
}

function report(s, present, lines) {
  if (!present || !s.present) return [el('pre', 'sheet-lines', lines.replace(/^\n+|\n+$/g, ''))];
  const head = row(...['as the console prints it', 'in millimetres; turns and degrees'].map((text) => ({ text, head: true })));
  const table = el('table', 'sheet-report', el('thead', '', head), el('tbody', '',
    ...s.rows.map((r) => row({ text: r.line, cls: 'console' }, { text: metric(r), cls: 'console' }))));
  const collar = el('p', 'sheet-collar',
    `One division of a ${s.collar.divisions}-division collar: ${s.collar.in} in = ${s.collar.um} \u00b5m`);
  return [table, collar];
}

function others(s) {
  if (s.others.length === 0) return [];
  const trains = s.others.some((o) => o.coarse.train !== null || o.fine.train !== null);
  const thread = (t) => [t.tpi, t.mm].concat(trains ? [{ text: t.train ?? '-', cls: 'train' }] : []);
  const heads = (name) => [`${name} tpi`, 'mm'].concat(trains ? ['gear train'] : []);
  return [el('h2', '', 'Next best pairs'), el('table', 'sheet-others',
    el('thead', '', row(...['', ...heads('coarse'), ...heads('fine'), 'effective tpi', 'error tpi']
      .map((text) => ({ text, head: true })))),
    el('tbody', '', ...s.others.map((o, k) => row({ text: String(k + 1), head: true },
      ...thread(o.coarse), ...thread(o.fine), o.effective, o.error))))];
}

// Makes the sheet for the latest result, and says beside the collar's
// field whether its text is taken.
export function make() {
  const r = latest;
  const sheet = $('sheet');
  if (r === null || !ready()) {
    // The table stops the console, is still being read, or the calculator
    // failed on it: the sheet says what the page says instead of results.
    const said = ['overflow', 'stopped', 'progress', 'failure'].map($)
      .filter((e) => e.textContent !== '' && !e.closest('[hidden]'));
    sheet.replaceChildren(...said.map((e) => el('p', 'sheet-lines', e.textContent)));
    return;
  }
  const s = bridge.sheet(r.epitch.value, r.report, $('collar').value);
  $('collar-note').textContent = $('collar').value.trim() !== '' && !s.collar_typed ?
    'No whole number of divisions from 1 to 100000: 100 is used.' : '';
  const title = $('sheet-title').value.trim();
  const notes = $('sheet-notes').value.trim();
  const figure = el('div', 'sheet-drawing', ...drawing(r.report, 'sheet-'));
  const set = setups(s);
  sheet.replaceChildren(
    el('header', '', el('h1', '', title || 'Differential screw'), el('p', 'sheet-date', today())),
    el('p', 'sheet-notes', notes),
    el('div', 'sheet-top', el('div', '', el('h2', '', 'Pair'), pair(s, set),
      el('p', 'sheet-desired', `${labels.epitch}: ${s.epitch} tpi`), ...latheLine(set ? set.lathe : null),
      ...fitLines(set)),
      el('div', '', el('h2', '', 'Nuts and motion'), lengths(s))),
    ...trainPictures(set),
    el('h2', '', 'Travel'),
    ...report(s, r.report.present, r.report.lines),
    figure,
    ...others(s));
}

// The result to make the sheet for (null: none, the table stops the
// console); made at once while the page prints.
let first = true; // the first result: the kept collar's note shows
export function show(r) {
  latest = r;
  if (first || window.matchMedia('print').matches) make();
  first = false;
}

// Wires the sheet's fields and buttons; `changed` is told of a typed field.
export function start(questions, changed) {
  labels = Object.fromEntries(questions.map((q) => [q.id, q.label]));
  for (const id of ['sheet-title', 'sheet-notes', 'collar']) {
    $(id).addEventListener('input', () => {
      changed();
      make(); // the collar's note shows at once
    });
  }
  // Made afresh for each print, so that it bears the day it is printed.
  $('print').addEventListener('click', () => {
    make();
    window.print();
  });
  window.addEventListener('beforeprint', make);
}
