// Figures of the web build in headless Chromium (a measurement, not a test),
// as a real first visit is: a fresh profile each run, the service worker on.
// On a phone of 844 by 390 CSS pixels with 3 device pixels to one, the CPU
// slowed four times (about a mid-range phone; --cpu 1 for the machine's
// speed): page load to the first lit menu frame, the bytes of the whole first
// visit (until the service worker has kept the game) and up to the menu, and
// a level's first frame after the tap on its hat; then at 1 device pixel to
// one, the game's own work in each frame of the busiest level with a flight
// in progress. With --baseline SITE a second build (the one before a change)
// is measured in the same run, each run taking both in turn.
//
//   node measure.js --server PATH --site DIR --assets DIR [--baseline DIR] [--runs N] [--level N] [--cpu N]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./browser');
const { startServer, until } = require('./common');

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3 };
const FLIGHT_VIEW = { width: 960, height: 640, deviceScaleFactor: 1 };
const a = {};
for (let i = 2; i < process.argv.length; i += 2) a[process.argv[i].slice(2)] = process.argv[i + 1];
const runs = Number(a.runs || 5);
const busyLevel = Number(a.level || 50);
const cpu = Number(a.cpu || 4); // how many times slower the CPU runs

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const median = (v) => { const s = [...v].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const range = (v, d = 0) => `${median(v).toFixed(d)} (${Math.min(...v).toFixed(d)} to ${Math.max(...v).toFixed(d)})`;

const state = (page) => page.evaluate(() => (window.Module && Module.bingleState) ? {
  ...Module.bingleState(), held: Module._bingleHolding ? Module._bingleHolding() : 0,
  loading: !document.getElementById('loading').hidden,
} : { scene: '' }).catch(() => ({ scene: '' }));

async function once(browser, server) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ ...PHONE, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  // The service worker's own downloads are no request of the page's.
  const sw = [];
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const s = await t.createCDPSession().catch(() => null);
    if (!s) return;
    await s.send('Network.enable').catch(() => {});
    s.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    sw.push(s);
  });
  await page.goto(server.address + '/');
  // The first frame that shows the menu: its pictures in (not the old, black
  // frame held while they decode), "Loading" gone.
  await page.waitForFunction(() => window.Module && Module.bingleState && Module.bingleState().scene === 'menu' &&
    Module._bingleHolding && !Module._bingleHolding() && document.getElementById('loading').hidden,
  { polling: 'raf', timeout: 60000 });
  const load = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))));
  const menuBytes = bytes;
  await until('the service worker to keep the game', () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && !reg.installing);
  }), 60000);
  const visitBytes = bytes;

  // A level's start: the tap on hat 1 to the level's first frame.
  const px = ([x, y]) => [x * PHONE.width / 480, y * PHONE.height / 320];
  let s;
  for (let i = 0; i < 20; i++) {
    s = await state(page);
    if (s.scene === 'levelSelection' && (s.images || []).some((x) => x.name === 'hat1')) break;
    const play = (s.images || []).find((x) => x.file === 'tarvo_menu/play-sprite.png');
    const notNow = s.alert && s.alert.buttons.find((b) => b.label === 'Not Now');
    if (notNow) await page.touchscreen.tap(...px(notNow.at));
    else if (s.scene === 'menu' && play) await page.touchscreen.tap(...px(play.at));
    await new Promise((r) => setTimeout(r, 700));
  }
  await new Promise((r) => setTimeout(r, 1500)); // the selection's fade
  s = await state(page);
  const hat = s.images.find((x) => x.name === 'hat1');
  await page.evaluate(() => {
    window.__tap = null;
    addEventListener('touchend', () => { window.__tap = performance.now(); }, { capture: true, once: true });
  });
  await page.touchscreen.tap(...px(hat.at));
  const levelStart = await page.evaluate(() => new Promise((resolve) => {
    const look = () => {
      const st = Module.bingleState();
      if (st.scene === 'level-player' && !Module._bingleHolding()) resolve(performance.now() - window.__tap);
      else requestAnimationFrame(look);
    };
    look();
  }));

  // The busiest level, a flight in progress: the game's own work per frame.
  await page.setViewport({ ...FLIGHT_VIEW, isMobile: true, hasTouch: true, isLandscape: true });
  await page.evaluate((n) => {
    window.__costs = [];
    Module.preMainLoop = () => { window.__t0 = performance.now(); };
    Module.postMainLoop = () => { if (window.__on) window.__costs.push(performance.now() - window.__t0); };
    Module._bingleGotoLevel(n);
  }, busyLevel);
  s = await until('the busy level', async () => {
    const st = await state(page);
    return st.scene === 'level-player' && st.level && st.level.grab && !st.held ? st : null;
  }, 30000);
  const wins = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'fixtures', 'levelSolutions.json')));
  const w = wins[String(busyLevel)];
  const f = (w.flings ? w : w.clown).flings[0];
  const k = FLIGHT_VIEW.width / 480;
  const [gx, gy] = [s.level.grab[0] * k, s.level.grab[1] * k];
  await page.touchscreen.touchStart(gx, gy);
  await page.touchscreen.touchMove(gx + f.dx * k, gy + f.dy * k);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.touchscreen.touchEnd();
  await until('the flight', async () => ((await state(page)).level || {}).flying, 5000);
  await page.evaluate(() => { window.__on = true; });
  await until('the flight\'s frames', async () => {
    const st = await page.evaluate(() => ({ n: window.__costs.length, l: Module.bingleState().level || {} }));
    return st.n >= 240 || !st.l.flying;
  }, 60000);
  const costs = (await page.evaluate(() => window.__costs)).sort((x, y) => x - y);
  const q = (p) => costs[Math.min(costs.length - 1, Math.floor(costs.length * p))];
  for (const x of sw) await x.detach().catch(() => {});
  browser.removeAllListeners('targetcreated');
  await ctx.close();
  return { load, menuBytes, visitBytes, levelStart, frames: costs.length, p90: q(0.9), worst: costs[costs.length - 1] };
}

async function main() {
  const sites = [['this build', a.site]];
  if (a.baseline) sites.push(['the build before', a.baseline]);
  const servers = [];
  const browser = await launch({ args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
  const got = sites.map(() => []);
  try {
    for (const [, site] of sites) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-web-measure-'));
      servers.push({ dir, ...(await startServer({ ...a, site }, dir)) });
    }
    for (let run = 0; run < runs; run++)
      for (let i = 0; i < sites.length; i++) got[i].push(await once(browser, servers[i]));
  } finally {
    await browser.close();
    for (const s of servers) { await s.stop(); fs.rmSync(s.dir, { recursive: true, force: true }); }
  }
  console.log(`Chromium, CPU ${cpu}x slower, ${runs} runs each, a fresh profile each run, service worker on; ` +
    'median (range)');
  for (let i = 0; i < sites.length; i++) {
    const v = (k) => got[i].map((x) => x[k]);
    console.log(`${sites[i][0]} (${sites[i][1]}):`);
    console.log(`  first lit menu, ${PHONE.width}x${PHONE.height} at 3 device px: ${range(v('load'))} ms`);
    console.log(`  bytes up to the menu ${mb(median(v('menuBytes')))}; the whole first visit ${mb(median(v('visitBytes')))}`);
    console.log(`  level 1's first frame after the tap on its hat: ${range(v('levelStart'))} ms`);
    console.log(`  level ${busyLevel} in flight at 1 device px, the game's work per frame: 90th ${range(v('p90'), 1)} ms, ` +
      `worst ${range(v('worst'), 1)} ms (${v('frames').join(', ')} frames)`);
  }
  if (sites.length === 2) {
    const r = (k) => (median(got[0].map((x) => x[k])) / median(got[1].map((x) => x[k]))).toFixed(2);
    console.log(`ratios, this build to the one before: first lit menu ${r('load')}, whole first visit ${r('visitBytes')}, ` +
      `level start ${r('levelStart')}, worst frame ${r('worst')}`);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
