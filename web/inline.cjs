// Puts the page together into one self-contained file: page.html with its
// stylesheet, the calculator's module (WebAssembly inlined), the page's
// script modules bundled into one script, and the example data file and
// example lathe file (base64) written into it.
//   node inline.cjs page.html page.css main.js module.js VARNOSKE.DAT LATHE.toml out.html
// The bundler takes the subset of module syntax the page's scripts use:
// `import { a, b } from './x.js';`, `import * as x from './x.js';` and
// `export function|const|class name`, each at the start of a line; it
// refuses anything else rather than guess.
'use strict';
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
for (const [mark, text] of Object.entries(parts)) {
  if (!page.includes(mark)) fail(`${html} has no ${mark}`);
  page = page.split(mark).join(text);
}
fs.writeFileSync(out, page);
