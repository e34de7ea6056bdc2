// Puts the page together into one self-contained file: page.html with its
// stylesheet, the calculator's module (WebAssembly inlined), the page's
// script modules bundled into one script, and the example data file and
// example lathe file (base64) written into it. The Content-Security-Policy
// runs no script and applies no style but these: their sha256 hashes take
// the places of @SCRIPT_HASHES@ and @STYLE_HASHES@, so the page holds no
// inline event handler or style attribute, which the policy would block.
//   node inline.cjs page.html page.css main.js module.js VARNOSKE.DAT LATHE.toml out.html
// The bundler takes the subset of module syntax the page's scripts use:
// `import { a, b } from './x.js';`, `import * as x from './x.js';` and
// `export function|const|class name`, each at the start of a line; it
// refuses anything else rather than guess.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [html, css, entry, calculator, example, lathe, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node inline.cjs page.html page.css main.js module.js VARNOSKE.DAT LATHE.toml out.html');
  process.exit(2);
}

function fail(message) {
  console.error(message);
  process.exit(1);
}

// A text inlined into an element must not close it early.
function inlined(file, closer, text = fs.readFileSync(file, 'utf8')) {
  if (text.toLowerCase().includes(closer)) fail(`${file} holds "${closer}" and cannot be inlined`);
  return text;
}

// The modules reachable from `start`, each wrapped in a function that
// returns its exports, dependencies before the modules that import them.
function bundle(start) {
  const done = new Map(); // file -> the variable holding its exports
  const visiting = new Set();
  const parts = [];
  const visit = (file) => {
    if (done.has(file)) return done.get(file);
    if (visiting.has(file)) fail(`${file}: an import cycle`);
    visiting.add(file);
    const exported = [];
    const body = fs.readFileSync(file, 'utf8').split('\n').map((line, k) => {
      const where = `${path.basename(file)}:${k + 1}`;
      let m = /^import \{ ([\w, ]+) \} from '(\.\/[\w.-]+\.js)';$/.exec(line);
      if (m) return `const { ${m[1]} } = ${visit(path.join(path.dirname(file), m[2]))};`;
      m = /^import \* as (\w+) from '(\.\/[\w.-]+\.js)';$/.exec(line);
      if (m) return `const ${m[1]} = ${visit(path.join(path.dirname(file), m[2]))};`;
      m = /^export (?:function|const|class) (\w+)/.exec(line);
      if (m) {
        exported.push(m[1]);
        return line.slice('export '.length);
      }
      if (/^\s*(import|export)\b/.test(line)) fail(`${where}: an import or export this bundler does not take`);
      return line;
    });
    visiting.delete(file);
    const name = `module${done.size}`;
    done.set(file, name);
    parts.push(`// ${path.basename(file)}\nconst ${name} = (function () {\n${body.join('\n')}\n` +
      `return { ${exported.join(', ')} };\n})();\n`);
    return name;
  };
  visit(path.resolve(start));
  return `'use strict';\n(function () {\n${parts.join('\n')}})();\n`;
}

const parts = {
  '@PAGE_CSS@': inlined(css, '</style'),
  '@MODULE_JS@': inlined(calculator, '</script'),
  '@PAGE_JS@': inlined(entry, '</script', bundle(entry)),
  '@EXAMPLE_BASE64@': fs.readFileSync(example).toString('base64'),
  '@LATHE_BASE64@': fs.readFileSync(lathe).toString('base64'),
};
let page = fs.readFileSync(html, 'utf8');
const attribute = /<[a-z][^>]*\s(on[a-z]+|style)\s*=/i.exec(page);
if (attribute) fail(`${html} holds a ${attribute[1]} attribute, which the page's policy blocks`);
for (const [mark, text] of Object.entries(parts)) {
  if (!page.includes(mark)) fail(`${html} has no ${mark}`);
  page = page.split(mark).join(text);
}
// The policy's sources for every element `tag` that the browser runs or
// applies (a text/plain script is neither), hashed as the browser sees the
// text: with its line ends as line feeds.
function hashes(tag) {
  const elements = [...page.matchAll(new RegExp(`<${tag}(\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, 'gi'))]
    .filter((m) => !/\stype="text\/plain"/.test(m[1] || ''));
  if (elements.length === 0) fail(`${html} has no ${tag} to hash`);
  return elements.map((m) => {
    const digest = crypto.createHash('sha256').update(m[2].replace(/\r\n?/g, '\n'), 'utf8').digest('base64');
    return `'sha256-${digest}'`;
  }).join(' ');
}
const policy = { '@SCRIPT_HASHES@': hashes('script'), '@STYLE_HASHES@': hashes('style') };
for (const [mark, text] of Object.entries(policy)) {
  if (!page.includes(mark)) fail(`${html} has no ${mark}`);
  page = page.split(mark).join(text);
}
fs.writeFileSync(out, page);
