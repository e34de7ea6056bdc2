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

module.exports = { launch };
