// A thread's setup said and drawn as change-gear charts draw it: where
// each gear goes (A on the spindle side, B and C together on the stud, D
// on the lead screw or the gearbox's input, an idler anywhere between A and
// D of a simple train), the chart position on a gearbox lathe, and each
// gear a circle in proportion to its teeth. A setup is {teeth: [A, D] or
// [A, B, C, D], chart: its position or null, fitted: true for the train
// the chart was made with}; the lathe is {gearbox}.
const svgNS = 'http://www.w3.org/2000/svg';

// Where D sits.
const driven = (lathe) => (lathe && lathe.gearbox ? 'the gearbox input' : 'the lead screw');

// The setup in words: "A 80 on the spindle side, B 60 and C 40 on the
// stud, D 50 on the lead screw", after "chart 12: " on a gearbox lathe.
export function placesText(setup, lathe) {
  if (setup.shelf) return `${setup.shelf}, a tap or die of the shelf`;
  const t = setup.teeth;
  const gears = t.length === 4 ?
    `A ${t[0]} on the spindle side, B ${t[1]} and C ${t[2]} together on the stud, D ${t[3]} on ${driven(lathe)}` :
    `A ${t[0]} on the spindle side, D ${t[1]} on ${driven(lathe)}, an idler of any size between`;
  const chart = setup.chart === null || setup.chart === undefined ? '' : `chart ${setup.chart}: `;
  return `${chart}${gears}${setup.fitted ? ' (as fitted)' : ''}`;
}

// A setup from a table line's remark as the lathe's data file writes it,
// "80-60-40-50" or "40-30 at chart 12"; null for any other text.
export function fromRemark(text) {
  const m = /^(\d+(?:-\d+){1,3})(?: at chart (.+))?$/.exec((text || '').trim());
  if (!m) return null;
  const teeth = m[1].split('-').map(Number);
  if (teeth.length !== 2 && teeth.length !== 4) return null;
  return { teeth, chart: m[2] ?? null, fitted: false };
}

function node(name, attributes, text) {
  const n = document.createElementNS(svgNS, name);
  for (const [k, v] of Object.entries(attributes)) n.setAttribute(k, String(v));
  if (text !== undefined) n.textContent = text;
  return n;
}

const round = (v) => Math.round(v * 10) / 10;

// The drawing of a setup's train: an <svg> whose circles' radii are half
// their tooth counts, meshing gears touching, B and C on one centre, each
// gear labelled with its place and teeth, the spindle, the stud and the
// lead screw (or the gearbox input) named beside their gears. With
// `labelShare` the labels' size is at least that share of the drawing's
// height: a drawing printed small keeps labels that can be read.
export function trainPicture(setup, lathe, prefix = '', labelShare = 0) {
  const t = setup.teeth;
  const r = (teeth) => teeth / 2;
  const at = (from, distance, degrees) => {
    const a = degrees * Math.PI / 180;
    return [from[0] + distance * Math.cos(a), from[1] + distance * Math.sin(a)];
  };
  const gears = []; // {c: centre, r, label, dashed}
  const A = [0, 0];
  gears.push({ c: A, r: r(t[0]), label: `A ${t[0]}` });
  let D;
  let stud;
  if (t.length === 4) {
    const B = at(A, r(t[0]) + r(t[1]), 30);
    stud = B;
    const big = t[1] >= t[2];
    gears.push({ c: B, r: r(t[1]), label: `B ${t[1]}`, outer: big });
    gears.push({ c: B, r: r(t[2]), label: `C ${t[2]}`, outer: !big });
    D = at(B, r(t[2]) + r(t[3]), 110);
    gears.push({ c: D, r: r(t[3]), label: `D ${t[3]}` });
  } else {
    const idler = 15;
    const I = at(A, r(t[0]) + idler, 35);
    stud = I;
    gears.push({ c: I, r: idler, label: 'idler', dashed: true });
    D = at(I, idler + r(t[1]), 125);
    gears.push({ c: D, r: r(t[1]), label: `D ${t[1]}` });
  }
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const g of gears) {
    minX = Math.min(minX, g.c[0] - g.r);
    maxX = Math.max(maxX, g.c[0] + g.r);
    minY = Math.min(minY, g.c[1] - g.r);
    maxY = Math.max(maxY, g.c[1] + g.r);
  }
  // The height is the gears' and 4.2 labels' (the names above and below).
  const font = Math.max(9, labelShare > 0 ? labelShare * (maxY - minY) / (1 - 4.2 * labelShare) : 0);
  // Room for the names above A and below D, and for the widest name.
  const pad = 4 * font;
  minX -= pad;
  maxX += pad;
  minY -= 2 * font;
  maxY += 2.2 * font;
  const svg = node('svg', {
    viewBox: `${round(minX)} ${round(minY)} ${round(maxX - minX)} ${round(maxY - minY)}`,
    class: `${prefix}train-picture`,
    role: 'img',
    'aria-label': placesText(setup, lathe),
  });
  // The larger of B and C under the smaller, so both show.
  const order = [...gears].sort((a, b) => (a.c === b.c ? b.r - a.r : 0));
  for (const g of order) {
    svg.append(node('circle', {
      cx: round(g.c[0]), cy: round(g.c[1]), r: round(g.r),
      class: g.dashed ? 'gear idler' : 'gear',
    }));
  }
  for (const g of gears) {
    // B and C, on one centre, are labelled beside the larger of them.
    const other = gears.find((h) => h !== g && h.c === g.c);
    if (other) {
      const x = g.c[0] + Math.max(g.r, other.r) + font * 0.4;
      const y = g.c[1] + (g.label[0] === 'B' ? -font * 0.15 : font * 0.95);
      svg.append(node('text', { x: round(x), y: round(y), class: 'gear-label', 'text-anchor': 'start', 'font-size': font }, g.label));
    } else if (2 * g.r >= g.label.length * font * 0.62) {
      svg.append(node('text', { x: round(g.c[0]), y: round(g.c[1] + font / 3), class: 'gear-label', 'font-size': font }, g.label));
    } else {
      // A gear too small for its label is labelled beside it: the idler,
      // between A and D, on its right, A and D on their left.
      const right = g.dashed === true;
      const x = g.c[0] + (right ? 1 : -1) * (g.r + font * 0.3);
      svg.append(node('text', {
        x: round(x), y: round(g.c[1] + font / 3), class: 'gear-label', 'text-anchor': right ? 'start' : 'end', 'font-size': font,
      }, g.label));
    }
  }
  const name = (x, y, text) => svg.append(node('text', { x: round(x), y: round(y), class: 'gear-place', 'font-size': font }, text));
  name(A[0], -r(t[0]) - font * 0.6, 'spindle');
  if (t.length === 4) name(stud[0], stud[1] - Math.max(gears[1].r, gears[2].r) - font * 0.4, 'stud');
  name(D[0], D[1] + gears[gears.length - 1].r + font * 1.2,
    `${lathe && lathe.gearbox ? 'gearbox input' : 'lead screw'}${setup.chart ? `, chart ${setup.chart}` : ''}`);
  return svg;
}

// The drawings of a pair's two setups ({coarse, fine, lathe}, each thread
// {tpi, setup}), each with its caption: the thread and its gears' places.
export function pairPictures(pair, prefix = '') {
  const figure = (kind, t) => {
    const f = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = `${kind} thread, ${t.tpi} tpi: ${placesText(t.setup, pair.lathe)}`;
    // A tap or die has no train to draw.
    if (t.setup.teeth.length > 0) f.append(trainPicture(t.setup, pair.lathe, prefix));
    f.append(caption);
    return f;
  };
  return [figure('Coarse', pair.coarse), figure('Fine', pair.fine)];
}
