// The lathe section's best pairs: ranked over all of the lathe's threads
// by the lathe's own ranking, however many threads it cuts (the table
// holds only 400), each thread with its setup. Choosing one makes it the
// pair of the report, its threads' pitches typed into the pair's fields.
import { placesText } from './trainpic.js';

const $ = (id) => document.getElementById(id);
let latest = null; // dt_lathepairs' result shown; null for none

function el(name, className, ...children) {
  const node = document.createElement(name);
  if (className) node.className = className;
  node.append(...children);
  return node;
}

// A thread of a pair and its setup, the gears' places named.
function thread(kind, t, lathe) {
  return el('div', 'lathe-pair-thread',
    el('span', 'lathe-pair-kind', kind), ` ${t.tpi} tpi = ${t.mm} mm/thrd, length ${t.length} in`, el('br'),
    el('small', 'places', placesText(t, lathe)));
}

// The pair the report is for, when it is one of the lathe's pairs (its
// threads' pitches in the pair's fields): {coarse, fine, lathe, nest,
// factors}, each thread {tpi, mm, setup}; null otherwise.
export function chosen() {
  if (latest === null) return null;
  const coarse = $('coarse').value.trim();
  const fine = $('fine').value.trim();
  const p = latest.pairs.find((q) => q.coarse.value === coarse && q.fine.value === fine);
  const thread = (t) => ({ tpi: t.tpi, mm: t.mm, setup: t });
  return p ? { coarse: thread(p.coarse), fine: thread(p.fine), lathe: latest.lathe, nest: p.nest, factors: p.factors } : null;
}

// The lathe of the pairs shown ({name, leadscrew, gearbox}); null for none.
export const latheShown = () => (latest === null ? null : latest.lathe);

// Marks the pair the report is for.
function drawChosen() {
  const coarse = $('coarse').value.trim();
  const fine = $('fine').value.trim();
  for (const input of $('lathe-pairs').querySelectorAll('input')) {
    const p = latest.pairs[Number(input.value)];
    input.checked = p.coarse.value === coarse && p.fine.value === fine;
    input.closest('li').classList.toggle('picked', input.checked);
  }
}

// Shows the ranked pairs (null: none, the lathe file is at fault).
export function show(r) {
  latest = r;
  $('lathe-pairs-box').hidden = r === null;
  if (r === null) {
    $('lathe-pairs').replaceChildren();
    shown();
    return;
  }
  $('lathe-pairs-for').textContent = `${r.epitch} tpi`;
  $('lathe-pairs-none').hidden = r.pairs.length > 0;
  $('lathe-pairs').replaceChildren(...r.pairs.map((p, k) => {
    const radio = el('input');
    radio.type = 'radio';
    radio.name = 'lathe-pair';
    radio.id = `lathe-pair-${k}`;
    radio.value = String(k);
    const changes = `${p.changes} gear change${p.changes === 1 ? '' : 's'}`;
    const label = el('label', '', `${k + 1}. effective pitch ${p.effective} tpi, error ${p.error} tpi, ${changes}`);
    label.htmlFor = radio.id;
    return el('li', '', el('div', 'lathe-pair-head', radio, label),
      thread('coarse', { ...p.coarse, length: p.clen }, r.lathe), thread('fine', { ...p.fine, length: p.flen }, r.lathe),
      ...(p.nest ? [el('div', 'lathe-pair-nest', p.nest)] : []), el('div', 'lathe-pair-factors', p.factors));
  }));
  drawChosen();
  shown();
}

let shown = () => {}; // told when the pairs change

// Wires the list: a pair chosen goes into the pair's fields, which
// `changed` is told of; `redraw` is told when the pairs shown change.
export function start(changed, redraw) {
  shown = redraw;
  $('lathe-pairs').addEventListener('change', (event) => {
    if (event.target.name !== 'lathe-pair' || latest === null) return;
    const p = latest.pairs[Number(event.target.value)];
    $('coarse').value = p.coarse.value;
    $('fine').value = p.fine.value;
    changed();
  });
}

// The report's pair changed: the chosen pair's drawing follows it.
export const follow = () => {
  if (latest !== null) drawChosen();
};
