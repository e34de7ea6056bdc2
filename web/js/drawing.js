// The drawing of the screw, to scale, at the start and at the end of the
// motion. Along the screw, from the left: the coarse thread, then the
// fine thread. The fixed nut stays put; the screw moves left by the
// largest nut distance, and the movable nut ends the smallest one from it.
const svgns = 'http://www.w3.org/2000/svg';

// The attributes that place the drawing's parts, and how far from its
// origin they may: twice the drawing's width. Finite lengths far apart in
// size (a nut of 1e-310 in, a motion of 1e308 in) scale to NaN or to no
// place at all, and the browser would complain of each such attribute.
const placing = ['x', 'y', 'width', 'height', 'x1', 'y1', 'x2', 'y2', 'd'];
const farthest = 2 * 560;
let misplaced = false; // the drawing being made has a coordinate it cannot place

const placeable = (value) => String(value).replace(/[MLz]/g, ' ').trim().split(/[\s,]+/)
  .every((t) => t === '' || Math.abs(Number(t)) <= farthest);

// An SVG element with its attributes and children (strings become text).
function el(name, attrs, ...children) {
  const node = document.createElementNS(svgns, name);
  for (const [k, v] of Object.entries(attrs)) {
    if (placing.includes(k) && !placeable(v)) {
      misplaced = true;
    } else {
      node.setAttribute(k, String(v));
    }
  }
  node.append(...children);
  return node;
}

function note(why) {
  const p = document.createElement('p');
  p.className = 'note';
  p.textContent = `No drawing for these values: ${why}.`;
  return p;
}

// The drawing's nodes for a report (dt_compute's `report`): the SVG, a
// note when the values cannot be drawn, nothing without a report. `ids`
// starts the ids of its parts, which a second drawing on the page needs.
export function drawing(r, ids = '') {
  const need = ['cnut', 'fnut', 'clen', 'flen', 'maxdist', 'mindist', 'coarse', 'fine'];
  if (!r.present) return [];
  if (!need.every((k) => Number.isFinite(r[k])) || r.cnut < 0 || r.fnut < 0 ||
      r.mindist < 0 || r.maxdist < r.mindist || r.clen <= 0 || r.flen <= 0 || r.coarse <= 0 || r.fine <= 0) {
    return [note('lengths that are not finite and positive')];
  }
  const W = 560, margin = 24;
  misplaced = false;
  const span = r.maxdist + r.clen + r.flen;
  const s = (W - 2 * margin) / span;              // px per inch
  const x = (inch) => margin + (inch + r.maxdist) * s;
  const screwH = 16, nutH = 34;
  const ink = '#1d2421';
  const rows = [
    { y: 62, shift: 0, nut: r.clen, title: 'Start of the motion', distText: r.maxdist_text, distName: 'largest nut distance' },
    { y: 172, shift: -r.maxdist, nut: -r.maxdist + r.clen + r.mindist, title: 'End of the motion', distText: r.mindist_text, distName: 'smallest nut distance' },
  ];
  // The hatching follows the pitch, but never finer than 3 px nor wider
  // than the drawing (a pitch near 0 tpi, a subnormal one, say).
  const pitchPx = (tpi) => Math.min(W, Math.max(3, s / tpi));
  const hatch = (id, tpi, width) => el('pattern',
    { id, width: pitchPx(tpi), height: screwH, patternUnits: 'userSpaceOnUse' },
    el('path', { d: `M0 0 L${pitchPx(tpi)} ${screwH}`, stroke: '#3b4a40', 'stroke-width': width }));
  const dim = (x1, x2, y, text, below) => {
    const mid = (x1 + x2) / 2;
    return [
      el('line', { x1, y1: y, x2, y2: y, stroke: ink, 'marker-start': `url(#${ids}arrow)`, 'marker-end': `url(#${ids}arrow)` }),
      el('line', { x1, y1: y - 6, x2: x1, y2: y + 6, stroke: ink }),
      el('line', { x1: x2, y1: y - 6, x2, y2: y + 6, stroke: ink }),
      el('text', { x: Math.min(Math.max(mid, 80), W - 80), y: below ? y + 15 : y - 5, 'text-anchor': 'middle' }, text),
    ];
  };
  const g = el('g', { 'font-family': 'DejaVu Sans, Arial, sans-serif', 'font-size': 12, fill: ink });
  for (const row of rows) {
    const top = row.y - screwH / 2;
    const a = x(row.shift), b = x(row.shift + r.clen), c = x(row.shift + r.clen + r.flen);
    g.append(
      el('text', { x: margin, y: row.y - 40, 'font-weight': 'bold' }, row.title),
      el('rect', { x: a, y: top, width: b - a, height: screwH, fill: `url(#${ids}coarse-thread)`, stroke: ink }),
      el('rect', { x: b, y: top + 2, width: c - b, height: screwH - 4, fill: `url(#${ids}fine-thread)`, stroke: ink }),
      el('rect', { x: x(0), y: row.y - nutH / 2, width: Math.max(1, r.cnut * s), height: nutH, fill: '#5d6b62', opacity: 0.85 },
        el('title', {}, 'fixed nut')),
      el('rect', { x: x(row.nut), y: row.y - nutH / 2, width: Math.max(1, r.fnut * s), height: nutH, fill: '#d08a1c', opacity: 0.85 },
        el('title', {}, 'movable nut')),
      ...dim(x(0) + r.cnut * s, x(row.nut), row.y + nutH / 2 + 8, `${row.distName} ${row.distText} in`, true));
    if (row.shift !== 0) {
      g.append(
        el('text', { x: x(0) + r.cnut * s / 2, y: row.y - nutH / 2 - 4, 'text-anchor': 'middle' }, 'fixed nut'),
        el('text', { x: x(row.nut) + r.fnut * s / 2, y: row.y - nutH / 2 - 4, 'text-anchor': 'middle' }, 'movable nut'));
    } else {
      g.append(
        ...dim(a, b, row.y - nutH / 2 - 6, `coarse ${r.clen_text} in`),
        ...dim(b, c, row.y - nutH / 2 - 6, `fine ${r.flen_text} in`));
    }
  }
  const svg = el('svg', { viewBox: `0 0 ${W} 250`, role: 'img', 'aria-labelledby': `${ids}drawing-title` },
    el('title', { id: `${ids}drawing-title` },
      `Differential screw: coarse thread ${r.clen_text} in, fine thread ${r.flen_text} in, ` +
      `nut distance from ${r.maxdist_text} to ${r.mindist_text} in`),
    el('defs', {},
      hatch(`${ids}coarse-thread`, r.coarse, 1),
      hatch(`${ids}fine-thread`, r.fine, 0.7),
      el('marker', { id: `${ids}arrow`, viewBox: '0 0 10 10', refX: 10, refY: 5, markerWidth: 7, markerHeight: 7, orient: 'auto-start-reverse' },
        el('path', { d: 'M0 0 L10 5 L0 10 z', fill: ink }))),
    g);
  return misplaced ? [note('lengths too far apart in size to draw to scale')] : [svg];
}
