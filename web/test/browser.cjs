'use strict';
// The headless browser the page tests run in: Debian's chromium (or
// CHROMIUM), a profile of its own in a scratch folder, and nothing fetched
// in the background, so that every request a test sees is the page's.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const flags = [
  '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions',
];

// Starts the browser; `name` names its profile's folder. close() ends it
// and removes the profile.
async function launch(name) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `diffthread-${name}-`));
  const args = [...flags, `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, profile, close };
}

// A fresh tab of `browser` on the page at `url`, `width` by `height`, with
// nothing kept from an earlier test. Requests for anything but the page and
// its own worker (a blob) go to `foreign`, page errors and console errors
// and warnings to `problems`.
async function fresh(browser, url, { width = 1280, height = 800, foreign, problems }) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  page.on('request', (r) => {
    if (r.url() !== url && !r.url().startsWith('blob:')) foreign.push(`request: ${r.url()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  const ready = () => page.waitForFunction(() => window.diffthread && window.diffthread.loads > 0, { timeout: 5000 });
  await page.goto(url);
  await ready();
  if (await page.evaluate(() => localStorage.length > 0)) {
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await ready();
  }
  return page;
}

module.exports = { launch, fresh };
