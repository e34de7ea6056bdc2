// The page: a table editor, the answer fields and what the calculator
// makes of them. Every number, message and question shown comes from the
// calculator's core through the bridge; these modules put it into the
// page as text and draw the screw. `window.diffthread` is the script API.
import * as bridge from './bridge.js';
import * as lathe from './lathe.js';
import * as loader from './loader.js';
import * as table from './table.js';
import * as trains from './trains.js';
import { drawing } from './drawing.js';
import { rowcount, showCompute, showLoad } from './results.js';
import * as gutter from './gutter.js';
import * as job from './job.js';
import * as ranked from './ranked.js';
import * as sheet from './sheet.js';
import * as lathepairs from './lathepairs.js';
import { pairPictures } from './trainpic.js';

const $ = (id) => document.getElementById(id);
let ids = [];         // the answer fields, in the dialogue's order
let pick = -1;        // the ranked row chosen as the pair; -1 for the best
let keptPick = -1;    // the row chosen in the kept job, until its table shows
let overflow = false; // the table holds more than the console takes
const timing = { updates: [], first: null };

function loadTable(bytes) {
  loader.load(bytes, (r) => {
    overflow = showLoad(r);
    trains.loaded(r);
    gutter.refresh();
    // The passed-over lines' places of a table that loads on the page's
    // thread; a larger one is no lathe's list to be edited.
    gutter.links(bytes.length <= loader.inPage ? r.lines : [], r);
    lathe.checkTable();
    pick = keptPick; // -1 but for the first table of a kept job
    keptPick = -1;
    if (overflow) sheet.show(null);
    update();
    window.diffthread.loads += 1;
  });
}

// The report's pair drawn, when its setups are known: a pair chosen among
// the lathe's, or a ranked row of a table from a lathe.
let computed = null; // dt_compute's latest result
function pictures() {
  const pair = lathepairs.chosen() ?? (computed ? trains.pairSetups(computed, lathepairs.latheShown()) : null);
  $('pair-pictures').hidden = pair === null;
  $('pair-pictures').replaceChildren(...(pair === null ? [] : pairPictures(pair)));
}

function update() {
  lathe.rank(['epitch', 'cnut', 'fnut', 'motion'].map((id) => $(id).value), rowcount($('rowcount').value));
  computed = null;
  if (overflow || !loader.ready()) {
    pictures();
    return;
  }
  const start = performance.now();
  let r;
  try {
    r = bridge.compute(ids.map((id) => $(id).value), rowcount($('rowcount').value), pick);
  } catch (error) {
    loader.failed(error);
    return;
  }
  showCompute(r, ids);
  trains.show(r);
  computed = r;
  pictures();
  lathepairs.follow();
  $('drawing').replaceChildren(...drawing(r.report));
  ranked.follow(r);
  sheet.show(r);
  job.keep(ids, pick);

  timing.updates.push(performance.now() - start);
  if (timing.updates.length > 200) timing.updates.shift();
  if (timing.first === null) timing.first = performance.now();
}

function init() {
  const questions = bridge.questions();
  ids = questions.map((q) => q.id);
  for (const q of questions) {
    const label = document.querySelector(`label[for="${q.id}"]`);
    if (!label) throw new Error(`the page has no field for the question ${q.id}`);
    label.textContent = q.label;
    $(q.id).addEventListener('input', () => {
      if (q.id === 'epitch') pick = -1;
      update();
    });
  }
  $('rowcount').addEventListener('input', update);
  $('more').addEventListener('click', () => {
    $('rowcount').value = String(rowcount(rowcount($('rowcount').value) + 10));
    update();
  });
  // A chosen row becomes the pair: the pitch fields give way to it.
  const choose = (k) => {
    pick = k;
    $('coarse').value = '';
    $('fine').value = '';
    update();
    const radio = $(`pair-${pick}`);
    if (radio) radio.focus();
  };
  $('rows').addEventListener('change', (event) => {
    if (event.target.name === 'pair') choose(Number(event.target.value));
  });
  ranked.keys(choose);
  sheet.start(questions, update);
  $('new-job').addEventListener('click', () => {
    job.clear(ids);
    pick = -1;
    update();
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
  gutter.start();
  lathepairs.start(update, pictures);
  loader.start(table.dropRead);
  keptPick = job.restore(ids);
  table.start(loadTable);
  lathe.start();
}

let loaded;
window.diffthread = {
  transcript: (data, answers) => bridge.transcript(data, answers),
  // The dialogue's questions in order, [{id, label}], as the console asks them.
  questions: () => bridge.questions(),
  // Settles once the calculator is running and the first table is shown.
  loaded: new Promise((resolve, reject) => { loaded = { resolve, reject }; }),
  timing,
  loads: 0, // tables loaded so far, for scripts that wait for one
  lists: 0, // lathe files listed so far, likewise
  // The bytes that the calculator reads, and the text that Save writes.
  tableBytes: () => table.bytes().slice(),
  savedText: () => table.savedText(),
  setTable: (bytes) => table.setTable(bytes instanceof Uint8Array ? bytes : new TextEncoder().encode(bytes), true),
};
bridge.start().then(() => {
  init();
  loaded.resolve();
}, (error) => {
  $('count').textContent = `The calculator could not start in this browser: ${error}`;
  loaded.reject(error);
});
