'use strict';
// The docs' pictures of the page, written by the page tests: each carries,
// in a text chunk of its PNG, the hash of the page's sources it shows, so
// that a test can tell a picture made from another version of the page.
// DIFFTHREAD_UPDATE_DOCS=1 has the tests write them into docs/.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const key = 'diffthread-page';

// The pictures, each named by what it shows.
const pictures = {
  page: 'docs/diffthread-page.png',    // the page at 1280 px
  lathe: 'docs/diffthread-lathe.png',  // the lathe section at 1280 px
  sheet: 'docs/diffthread-sheet.png',  // the shop sheet on A4
};

// The hash of what the page is made of: its HTML, style and script
// modules, and the script that puts them together.
function pageHash() {
  const js = fs.readdirSync(path.join(root, 'web/js')).filter((f) => f.endsWith('.js')).sort().map((f) => `web/js/${f}`);
  const hash = crypto.createHash('sha256');
  for (const file of ['web/page.html', 'web/page.css', 'web/inline.cjs', ...js]) {
    hash.update(`${file}\n`).update(fs.readFileSync(path.join(root, file))).update('\n');
  }
  return hash.digest('hex');
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The chunks of a PNG: [{type, data, start}], start the chunk's offset.
function chunks(png) {
  const out = [];
  for (let at = 8; at + 12 <= png.length;) {
    const size = png.readUInt32BE(at);
    out.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + size), start: at });
    at += 12 + size;
  }
  return out;
}

// `png` with a tEXt chunk `name`=`value` before its end.
function withText(png, name, value) {
  const end = chunks(png).find((c) => c.type === 'IEND');
  const body = Buffer.concat([Buffer.from('tEXt', 'latin1'), Buffer.from(`${name}\0${value}`, 'latin1')]);
  const chunk = Buffer.alloc(body.length + 8);
  chunk.writeUInt32BE(body.length - 4, 0);
  body.copy(chunk, 4);
  chunk.writeUInt32BE(crc32(body), body.length + 4);
  return Buffer.concat([png.subarray(0, end.start), chunk, png.subarray(end.start)]);
}

// The tEXt value `name` of `png`; null for none.
function textOf(png, name) {
  for (const c of chunks(png)) {
    if (c.type !== 'tEXt') continue;
    const zero = c.data.indexOf(0);
    if (c.data.toString('latin1', 0, zero) === name) return c.data.toString('latin1', zero + 1);
  }
  return null;
}

const updating = () => process.env.DIFFTHREAD_UPDATE_DOCS === '1';

// Writes the picture `which` (a key of pictures) from the PNG bytes `png`,
// when the docs' pictures are being written.
function picture(which, png) {
  if (!updating()) return;
  fs.writeFileSync(path.join(root, pictures[which]), withText(Buffer.from(png), key, pageHash()));
}

// The pictures that show another version of the page than this one (or
// none that says which).
function stale() {
  const hash = pageHash();
  return Object.values(pictures).filter((file) => {
    const full = path.join(root, file);
    return !fs.existsSync(full) || textOf(fs.readFileSync(full), key) !== hash;
  });
}

module.exports = { picture, stale, updating, withText, textOf };
