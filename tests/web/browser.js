// Starting Debian's Chromium headless for the web test and the figures.
'use strict';
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no Chromium: install Debian\'s chromium or set CHROMIUM');
}

// Chromium's sandbox needs user namespaces, which root cannot use for it and
// some containers forbid. Where it cannot start, the browser runs without it:
// it only ever opens our own page on the loopback server.
async function launch(options) {
  const base = { executablePath: findChromium(), headless: true, ...options };
  // A container's /dev/shm is often too small for a renderer's shared memory.
  const args = [...(base.args || []), '--disable-dev-shm-usage'];
  const root = process.getuid && process.getuid() === 0;
  if (!root) {
    try {
      return await puppeteer.launch({ ...base, args });
    } catch (e) {
      if (!/sandbox/i.test(String(e && e.message))) throw e;
      console.log('  Chromium\'s sandbox cannot start here; running without it');
    }
  }
  return puppeteer.launch({ ...base, args: [...args, '--no-sandbox'] });
}

module.exports = { findChromium, launch };
