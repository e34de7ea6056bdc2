// The job on the bench, kept in local storage beside the table: what is
// typed into the answer fields, the pairs listed, the chosen row, the
// collar's divisions and the sheet's title and notes. Restored on the next
// visit; "New job" clears it and leaves the table.
const $ = (id) => document.getElementById(id);
const storeKey = 'diffthread.job';
// The fields kept besides the answer fields.
const others = ['rowcount', 'collar', 'sheet-title', 'sheet-notes'];

// The fields' values and the chosen row (-1: the best), or null.
function remembered() {
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || 'null');
    if (saved && typeof saved.fields === 'object' && saved.fields !== null) return saved;
  } catch (e) {
    // A damaged entry: a new job.
  }
  return null;
}

// Keeps the fields named by `ids` and the others, and the chosen row.
export function keep(ids, pick) {
  const fields = {};
  for (const id of ids.concat(others)) fields[id] = $(id).value;
  try {
    localStorage.setItem(storeKey, JSON.stringify({ fields, pick }));
  } catch (e) {
    // Storage full or refused: the job simply is not kept.
  }
}

// Puts the kept job into the fields; returns the row chosen then (-1 for
// the best, or for none kept).
export function restore(ids) {
  const saved = remembered();
  if (!saved) return -1;
  for (const id of ids.concat(others)) {
    if (typeof saved.fields[id] === 'string') $(id).value = saved.fields[id];
  }
  return Number.isInteger(saved.pick) && saved.pick >= 0 ? saved.pick : -1;
}

// Empties the fields, each then taking its default, and forgets the job.
export function clear(ids) {
  for (const id of ids.concat(others)) $(id).value = $(id).defaultValue;
  try {
    localStorage.removeItem(storeKey);
  } catch (e) {
    // Storage refused: there is nothing kept.
  }
}
