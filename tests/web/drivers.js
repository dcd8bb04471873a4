// One way to drive each of the three engines phones use: Chromium and Firefox
// through puppeteer-core (DevTools and WebDriver BiDi), WebKitGTK through its
// WebDriver (the classic HTTP protocol, with a client of our own: the few
// commands the test needs). A tab offers the same few things in each:
//   open(url), reload(), back(), eval(fn, arg) (fn may return a promise), click(x, y),
//   drag(from, to, steps), screenshot() -> PNG Buffer, close(); and where the
//   protocol has it, beforeScripts(fn).
// Coordinates are CSS pixels of the page.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const { launch } = require('./browser');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function which(names) {
  for (const n of names)
    for (const dir of (process.env.PATH || '').split(':'))
      if (dir && fs.existsSync(dir + '/' + n)) return dir + '/' + n;
  return null;
}

// ---- puppeteer: Chromium and Firefox -------------------------------------

// The tab a player acts in is the one in front: a tab behind draws no frames.
let front = null;
async function toFront(page) {
  if (front === page) return;
  await page.bringToFront();
  front = page;
}

function puppeteerTab(page) {
  return {
    open: async (url) => { await toFront(page); await page.goto(url); },
    reload: () => page.reload(),
    // The browser's back button (Android's): within the page or out of it.
    back: async () => { await toFront(page); await page.goBack({ timeout: 5000 }).catch(() => {}); },
    eval: (fn, arg) => page.evaluate(fn, arg),
    // fn runs in every document the tab opens from now on, before its own scripts.
    beforeScripts: (fn) => page.evaluateOnNewDocument(fn),
    click: async (x, y) => { await toFront(page); await page.mouse.click(x, y); },
    drag: async (from, to, steps) => {
      await toFront(page);
      await page.mouse.move(...from);
      await page.mouse.down();
      for (let i = 1; i <= steps; i++) {
        await page.mouse.move(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps);
        await sleep(40);
      }
      await sleep(40);
      await page.mouse.up();
    },
    screenshot: async () => Buffer.from(await page.screenshot()),
    close: () => { if (front === page) front = null; return page.close(); },
    page,
  };
}

async function puppeteerEngine(name, browser, view) {
  return {
    name,
    notes: [],
    async newTab() {
      const page = await browser.newPage();
      await page.setViewport(view);
      return puppeteerTab(page);
    },
    close: () => browser.close(),
  };
}

async function chromium(view, userDataDir) {
  const browser = await launch({
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader'], userDataDir,
  });
  return puppeteerEngine('Chromium', browser, view);
}

async function firefox(view, userDataDir) {
  const puppeteer = require('puppeteer-core');
  const exe = process.env.FIREFOX || which(['firefox-esr', 'firefox']);
  if (!exe) throw new Error('no Firefox: install Debian\'s firefox-esr or set FIREFOX');
  // Headless Firefox has no WebGL on a machine without a GPU; in a display of
  // its own (xvfb-run, as scripts/web-test.sh starts it) Mesa draws it.
  const display = !!process.env.DISPLAY;
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: exe, headless: !display, userDataDir,
    extraPrefsFirefox: {
      // No first-run pages or updates; storage asks no questions.
      'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
      'dom.storage_access.enabled': true, 'permissions.default.persistent-storage': 1,
    },
  });
  const e = await puppeteerEngine('Firefox', browser, view);
  if (display) e.notes.push('Firefox: headless it has no WebGL here, so it runs in the virtual display');
  return e;
}

// ---- WebDriver: WebKitGTK -------------------------------------------------

// The port a process listens on, from the kernel's tables: WebKitWebDriver
// takes --port=0 and says nothing of the port it got.
function listeningPort(pid) {
  const inodes = new Set();
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (m) inodes.add(m[1]);
    } catch (e) { /* closed meanwhile */ }
  }
  for (const table of ['tcp', 'tcp6'])
    for (const line of fs.readFileSync('/proc/net/' + table, 'utf8').split('\n').slice(1)) {
      const c = line.trim().split(/\s+/);
      if (c.length > 9 && c[3] === '0A' /* LISTEN */ && inodes.has(c[9])) return parseInt(c[1].split(':').pop(), 16);
    }
  return 0;
}

async function webkit(view) {
  const driverExe = process.env.WEBKIT_DRIVER || which(['WebKitWebDriver']);
  if (!driverExe) throw new Error('no WebKitWebDriver: install Debian\'s webkit2gtk-driver');
  const browserExe = process.env.WEBKIT_BROWSER ||
    ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
      '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'].find((f) => fs.existsSync(f));
  if (!browserExe) throw new Error('no MiniBrowser: install Debian\'s webkit2gtk-driver');
  if (!process.env.DISPLAY) throw new Error('WebKit: WebKitGTK cannot run headless; start the test in a display (xvfb-run)');
  const driver = spawn(driverExe, ['--port=0'], { stdio: ['ignore', 'ignore', 'inherit'] });
  let port = 0;
  for (let i = 0; i < 200 && !port; i++) {
    await sleep(25);
    if (driver.exitCode !== null) throw new Error('WebKitWebDriver ended: ' + driver.exitCode);
    port = listeningPort(driver.pid);
  }
  if (!port) { driver.kill(); throw new Error('WebKitWebDriver opened no port'); }
  const base = 'http://127.0.0.1:' + port;
  const call = async (method, p, body) => {
    const r = await fetch(base + p, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error('WebDriver ' + p + ': ' + j.value.error + ': ' + j.value.message);
    return j.value;
  };
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browserExe, args: ['--automation'] } } },
  });
  const s = '/session/' + session.sessionId;
  let current = await call('GET', s + '/window');
  const keeper = current;
  const use = async (handle) => {
    if (handle !== current) { await call('POST', s + '/window', { handle }); current = handle; }
  };
  // The window's content area is the page's viewport: sized so that it is `view`.
  const fit = async () => {
    await call('POST', s + '/window/rect', { width: view.width, height: view.height });
    const [w, h] = await call('POST', s + '/execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
    await call('POST', s + '/window/rect', { width: 2 * view.width - w, height: 2 * view.height - h });
  };
  const tab = (handle) => {
    const pointer = (actions) => use(handle).then(() => call('POST', s + '/actions', {
      actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: 'mouse' }, actions }],
    })).then(() => call('DELETE', s + '/actions'));
    const at = (x, y, duration = 0) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration, origin: 'viewport' });
    return {
      open: async (url) => { await use(handle); await call('POST', s + '/url', { url }); },
      reload: async () => { await use(handle); await call('POST', s + '/refresh', {}); },
      back: async () => { await use(handle); await call('POST', s + '/back', {}); },
      eval: async (fn, arg) => {
        await use(handle);
        const script = 'var done = arguments[arguments.length - 1];' +
          'Promise.resolve().then(function () { return (' + fn + ')(arguments[0]); }.bind(null, arguments[0]))' +
          '.then(function (v) { done({ ok: v === undefined ? null : v }); }, function (e) { done({ err: String(e && e.stack || e) }); });';
        const r = await call('POST', s + '/execute/async', { script, args: [arg === undefined ? null : arg] });
        if (r && r.err) throw new Error('in the page: ' + r.err);
        return r && r.ok;
      },
      click: (x, y) => pointer([at(x, y), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 30 },
        { type: 'pointerUp', button: 0 }]),
      drag: (from, to, steps) => {
        const moves = [];
        for (let i = 1; i <= steps; i++)
          moves.push(at(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps, 40));
        return pointer([at(...from), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 40 }, ...moves,
          { type: 'pause', duration: 40 }, { type: 'pointerUp', button: 0 }]);
      },
      screenshot: async () => { await use(handle); return Buffer.from(await call('GET', s + '/screenshot'), 'base64'); },
      close: async () => {
        await use(handle);
        await call('DELETE', s + '/window');
        current = null;
        await use(keeper);
      },
      handle,
    };
  };
  // The session's first window stays open on a blank page: closing a
  // session's last window ends the session.
  return {
    name: 'WebKit',
    notes: ['WebKit: WebKitGTK has no headless mode, so it runs in the virtual display'],
    async newTab() {
      const w = await call('POST', s + '/window/new', { type: 'window' });
      await use(w.handle);
      await fit();
      return tab(w.handle);
    },
    async close() {
      await call('DELETE', s).catch(() => {});
      driver.kill();
    },
  };
}

const engines = { chromium, firefox, webkit };
module.exports = { engines, sleep };
