// The gears of each thread of the best pair and of the ranked pairs, when
// the table was written from a lathe: its data lines' remarks, which the
// calculator hands over with the table's values, are then trains.
import { fromRemark } from './trainpic.js';

const $ = (id) => document.getElementById(id);

let trains = null; // each value's train, in the table's order; null for a table not from a lathe

// Takes the trains of a loaded table (dt_load's result).
export function loaded(r) {
  trains = r.overflow === null && r.trains ? r.values.map((v) => v[2]) : null;
}

function gears(text) {
  const small = document.createElement('small');
  small.className = 'train';
  small.textContent = text;
  return [document.createElement('br'), small];
}

// Adds the trains to what showCompute shows of dt_compute's result `r`.
export function show(r) {
  const best = trains !== null && r.bestpair !== null;
  $('best-trains').hidden = !best;
  $('best-coarse-train').textContent = best ? trains[r.bestpair[0]] : '';
  $('best-fine-train').textContent = best ? trains[r.bestpair[1]] : '';
  if (trains === null) return;
  for (const tr of $('rows').rows) {
    const row = r.rows[Number(tr.dataset.row)];
    if (!row) continue;
    const [coarse, fine] = row[7];
    tr.cells[1].append(...gears(trains[coarse]));
    tr.cells[2].append(...gears(trains[fine]));
  }
}

// The setups of the report's pair when it is a ranked row of a table from
// a lathe ({coarse, fine, lathe}, each thread {tpi, mm, setup}); null
// otherwise. `lathe` is the lathe section's ({gearbox}).
export function pairSetups(r, lathe) {
  if (trains === null || r.match < 0 || !r.rows[r.match]) return null;
  const row = r.rows[r.match];
  const [c, f] = row[7];
  const coarse = fromRemark(trains[c]);
  const fine = fromRemark(trains[f]);
  if (coarse === null || fine === null) return null;
  return { coarse: { tpi: row[0], mm: row[1], setup: coarse }, fine: { tpi: row[2], mm: row[3], setup: fine }, lathe };
}
