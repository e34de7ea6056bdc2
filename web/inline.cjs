// Puts the page together into one file: page.html with its stylesheet,
// the calculator's module (WebAssembly inlined), the page's script and the
// example data file (base64) written into it.
//   node inline.cjs page.html page.css page.js module.js VARNOSKE.DAT out.html
'use strict';
const fs = require('fs');

const [html, css, script, calculator, example, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node inline.cjs page.html page.css page.js module.js VARNOSKE.DAT out.html');
  process.exit(2);
}

// A text inlined into an element must not close it early.
function inlined(file, closer) {
  const text = fs.readFileSync(file, 'utf8');
  if (text.toLowerCase().includes(closer)) {
    console.error(`${file} holds "${closer}" and cannot be inlined`);
    process.exit(1);
  }
  return text;
}

const parts = {
  '@PAGE_CSS@': inlined(css, '</style'),
  '@MODULE_JS@': inlined(calculator, '</script'),
  '@PAGE_JS@': inlined(script, '</script'),
  '@EXAMPLE_BASE64@': fs.readFileSync(example).toString('base64'),
};
let page = fs.readFileSync(html, 'utf8');
for (const [mark, text] of Object.entries(parts)) {
  if (!page.includes(mark)) {
    console.error(`${html} has no ${mark}`);
    process.exit(1);
  }
  page = page.split(mark).join(text);
}
fs.writeFileSync(out, page);
