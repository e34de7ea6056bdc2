// The editor's line numbers, in a gutter that scrolls with it, and the
// messages of the lines passed over as links to their lines.
const $ = (id) => document.getElementById(id);
const mostLinks = 1000; // messages made links; a longer list stays text after them
let shownLines = 0;

// The number of lines of a text as the loader counts them.
function lines(text) {
  let n = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++n;
  return n;
}

// Numbers the editor's lines again when their count changed.
export function refresh() {
  const editor = $('editor');
  const n = lines(editor.value);
  if (n === shownLines) return;
  shownLines = n;
  const numbers = new Array(n);
  for (let k = 0; k < n; ++k) numbers[k] = String(k + 1);
  const gutter = $('gutter');
  gutter.textContent = numbers.join('\n');
  gutter.style.width = `${String(n).length + 1.5}ch`;
  // In the next frame: reading the editor's scroll now would lay out the
  // page at once, which for a large table takes long.
  requestAnimationFrame(() => { gutter.scrollTop = editor.scrollTop; });
}

// Selects line `n` (from 1) of the editor and scrolls it into view.
export function select(n) {
  const editor = $('editor');
  const text = editor.value;
  let start = 0;
  for (let k = 1; k < n && start >= 0; ++k) {
    start = text.indexOf('\n', start);
    if (start >= 0) start += 1;
  }
  if (start < 0) return;
  const end = text.indexOf('\n', start);
  editor.focus({ preventScroll: true });
  editor.setSelectionRange(start, end < 0 ? text.length : end);
  const height = parseFloat(getComputedStyle(editor).lineHeight) || 20;
  editor.scrollTop = Math.max(0, (n - 1) * height - editor.clientHeight / 2);
  editor.scrollLeft = 0;
  $('gutter').scrollTop = editor.scrollTop; // before the scroll event, which comes later
  editor.scrollIntoView({ block: 'nearest' });
}

// Makes each message of the lines passed over (shown in #passed, one a
// line) a link to its line `numbers[k]`, where the editor shows that line.
// `r` is dt_load's result: past the messages it lists, a line counts the
// rest, which is no link.
export function links(numbers, r) {
  const passed = $('passed');
  const all = passed.textContent;
  const listed = r.passovers > r.passed.length ? r.passed.length - 1 : r.passed.length;
  const linked = Math.min(listed, numbers.length, mostLinks);
  if (all === '' || linked <= 0) return;
  const shown = lines($('editor').value);
  const nodes = [];
  let at = 0;
  for (let k = 0; k < linked && at <= all.length; ++k) {
    const next = all.indexOf('\n', at);
    const end = next < 0 ? all.length : next;
    if (k > 0) nodes.push('\n');
    const message = all.slice(at, end);
    if (numbers[k] <= shown) {
      const a = document.createElement('a');
      a.href = '#editor';
      a.dataset.line = String(numbers[k]);
      a.textContent = message;
      nodes.push(a);
    } else {
      nodes.push(message);
    }
    at = end + 1;
  }
  if (at < all.length) nodes.push(all.slice(at - 1));
  passed.replaceChildren(...nodes);
}

// Puts the gutter beside the editor and wires it and the links.
export function start() {
  const editor = $('editor');
  const box = document.createElement('div');
  box.className = 'editor-box';
  const gutter = document.createElement('pre');
  gutter.id = 'gutter';
  gutter.setAttribute('aria-hidden', 'true');
  editor.replaceWith(box);
  box.append(gutter, editor);
  editor.addEventListener('scroll', () => { gutter.scrollTop = editor.scrollTop; });
  editor.addEventListener('input', refresh);
  $('passed').addEventListener('click', (event) => {
    const a = event.target.closest('a[data-line]');
    if (!a) return;
    event.preventDefault();
    select(Number(a.dataset.line));
  });
}
