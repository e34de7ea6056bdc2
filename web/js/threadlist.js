// The lathe's thread list as a window on its lines: a set of 30 gears
// cuts some 40,000 threads, and a text block of that many lines takes the
// browser most of a second to lay out and paint. The box scrolls over the
// whole height of the list, by the mouse or the keyboard, and holds only
// the lines in view and a few screens around them.
import * as bridge from './bridge.js';

const $ = (id) => document.getElementById(id);
// Lines kept beyond each edge of the view, so that a quick scroll shows
// lines before the next frame draws them.
const margin = 40;

let count = 0;    // threads listed
let height = 0;   // of a line, in pixels
let widest = 0;   // the widest line drawn, in pixels
let shown = [-1, -1]; // the lines in the window, first and past the last

function draw() {
  const box = $('lathe-threads');
  const first = Math.max(0, Math.floor(box.scrollTop / height) - margin);
  const last = Math.min(count, Math.ceil((box.scrollTop + box.clientHeight) / height) + margin);
  if (first === shown[0] && last === shown[1]) return;
  shown = [first, last];
  const view = $('lathe-window');
  let text = '';
  try {
    text = bridge.latheLines(first, last).replace(/\n$/, '');
  } catch (error) {
    // The calculator failed and starts again: the next listing draws.
  }
  view.textContent = text;
  view.style.top = `${first * height}px`;
  view.dataset.first = String(first);
  // The box scrolls sideways to the widest line it has shown.
  widest = Math.max(widest, view.scrollWidth);
  $('lathe-rows').style.width = `${widest}px`;
}

// Shows the list of `n` threads under its heading line `head` ('' for no
// list), scrolled where it was as far as the list reaches; the page's
// module holds the threads.
export function setList(head, n) {
  $('lathe-count').textContent = head.replace(/\n$/, '');
  count = n;
  const box = $('lathe-threads');
  box.hidden = count === 0;
  const view = $('lathe-window');
  view.textContent = 'x';
  height = view.getBoundingClientRect().height || 16;
  widest = 0;
  $('lathe-rows').style.height = `${count * height}px`;
  shown = [-1, -1];
  draw();
}

export function start() {
  $('lathe-threads').addEventListener('scroll', draw);
  window.addEventListener('resize', draw);
}
