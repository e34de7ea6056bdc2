// What the calculator makes of the table and the fields, put into the
// page as text nodes: the count, a missing start marker and the lines
// passed over, the loaded pitches, the fields' defaults and notes, the best
// pair, the ranked list and the travel report.
const $ = (id) => document.getElementById(id);

// The number of ranked pairs asked for: a whole number from 1 to 1000,
// 10 for a field that holds none.
export function rowcount(value) {
  return Math.max(1, Math.min(1000, Math.floor(Number(value)) || 10));
}

// Lines without the blank lines the console puts around them.
const trimmed = (text) => text.replace(/^\n+|\n+$/g, '');

// A copy of the first element of a <template>.
const copy = (id) => $(id).content.firstElementChild.cloneNode(true);

// A table cell's value with a second, smaller one under it.
function twoline(td, main, small) {
  td.prepend(main);
  td.querySelector('small').textContent = small;
}

// Shows a loaded table (dt_load's result); true when it overflowed.
export function showLoad(r) {
  const overflow = r.overflow !== null;
  $('count').textContent = overflow ? '' : r.count.trim().split('\n').pop();
  $('marker').hidden = overflow || r.marker === '';
  $('marker').textContent = overflow ? '' : r.marker.trim();
  $('overflow').hidden = !overflow;
  $('overflow').textContent = overflow ? r.overflow.trim() : '';
  $('passed-box').hidden = r.passed.length === 0;
  $('passed').textContent = r.passed.join('').replace(/\n$/, '');
  $('values-count').textContent = overflow ? 'more than 400' : String(r.n);
  $('values').tBodies[0].replaceChildren(...(overflow ? [] : r.values.map(([tpi, mm], k) => {
    const tr = copy('value-row');
    const [n, t, m] = tr.cells;
    n.textContent = String(k + 1);
    t.textContent = tpi;
    m.textContent = mm;
    return tr;
  })));
  $('results').hidden = overflow;
  $('stopped').hidden = !overflow;
  return overflow;
}

// Shows no table: nothing of an earlier one stays on the page.
export function clearResults() {
  $('count').textContent = '';
  $('marker').hidden = true;
  $('marker').textContent = '';
  $('overflow').hidden = true;
  $('overflow').textContent = '';
  $('passed-box').hidden = true;
  $('passed').textContent = '';
  $('values-count').textContent = '0';
  $('values').tBodies[0].replaceChildren();
  for (const id of ['direct', 'best', 'report']) $(id).textContent = '';
  $('rows').replaceChildren();
  $('drawing').replaceChildren();
  $('results').hidden = true;
  $('stopped').hidden = true;
}

function showField(id, f) {
  const input = $(id);
  input.placeholder = `[${f.shown}]`;
  input.setAttribute('aria-invalid', f.nonumber ? 'true' : 'false');
  // The core's note: what the console writes after such an answer.
  $(`${id}-note`).textContent = f.note;
}

function pairRow(row, k, picked) {
  const [c, cmm, f, fmm, e, err, pct] = row;
  const tr = copy('pair-row');
  tr.dataset.row = String(k);
  if (picked) tr.className = 'picked';
  const radio = tr.querySelector('input');
  radio.id = `pair-${k}`;
  radio.value = String(k);
  radio.checked = picked;
  radio.setAttribute('aria-label', `Pair ${k + 1}: coarse ${c} tpi, fine ${f} tpi, effective ${e} tpi`);
  const label = tr.querySelector('label');
  label.htmlFor = radio.id;
  label.textContent = ` ${k + 1}`;
  twoline(tr.cells[1], c, cmm);
  twoline(tr.cells[2], f, fmm);
  tr.cells[3].textContent = e;
  twoline(tr.cells[4], err, pct);
  return tr;
}

// Shows dt_compute's result for the fields named by `ids`.
export function showCompute(r, ids) {
  for (const id of ids) showField(id, r[id]);
  $('direct').textContent = r.direct.replace(/\n$/, '');
  $('best').textContent = trimmed(r.best);
  $('rows').replaceChildren(...r.rows.map((row, k) => pairRow(row, k, k === r.match)));
  $('report').textContent = trimmed(r.report.lines);
}
