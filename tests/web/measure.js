// Figures of the web build in headless Chromium (a measurement, not a test):
// bytes sent compressed up to the first menu and for the whole game, where they
// go, page load to the first menu frame and the frame cost of the busiest level
// with a flight in progress (every run plays it on a fresh page), the CPU
// slowed four times (about a mid-range phone; --cpu 1 for the machine's speed).
//
//   node measure.js --server PATH --site DIR --assets DIR [--runs N] [--level N] [--cpu N]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { launch } = require('./browser');

const VIEW = { width: 960, height: 640 };
const a = {};
for (let i = 2; i < process.argv.length; i += 2) a[process.argv[i].slice(2)] = process.argv[i + 1];
const runs = Number(a.runs || 5);
const busyLevel = Number(a.level || 50);
const cpu = Number(a.cpu || 4); // how many times slower the CPU runs

function startServer(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn(a.server, ['0', '--state', path.join(dir, 'gs.db'), '--assets', a.assets, '--web', a.site],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.once('data', (d) => resolve({ address: String(d).split('\n')[0].trim(), process: p }));
    p.on('error', reject);
  });
}

async function until(fn, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out');
    await new Promise((r) => setTimeout(r, 20));
  }
}

const kb = (n) => (n / 1024).toFixed(0) + ' KB';
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const median = (v) => { const s = [...v].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

// The asset folder by kind, each file gzipped alone (the packed .data goes as one).
function assetShares() {
  const kinds = { pictures: /\.(png|jpg)$/, sounds: /\.mp3$/, fonts: /\.ttf$/ };
  const out = {};
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const f = path.join(d, e.name);
      if (e.isDirectory()) { walk(f); continue; }
      const kind = Object.keys(kinds).find((k) => kinds[k].test(e.name)) || 'other';
      const raw = fs.readFileSync(f);
      out[kind] = out[kind] || { raw: 0, gz: 0 };
      out[kind].raw += raw.length;
      out[kind].gz += zlib.gzipSync(raw, { level: 9 }).length;
    }
  };
  walk(a.assets);
  return out;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-web-measure-'));
  const server = await startServer(dir);
  const browser = await launch({ args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
  try {
    const loads = [], menuBytes = [], flights = [];
    let files = {};
    for (let run = 0; run < runs; run++) {
      // A fresh profile each time: nothing cached, no service worker yet.
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.setViewport({ ...VIEW, isMobile: true, hasTouch: true, isLandscape: true });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
      const urls = {};
      let bytes = 0;
      files = {};
      cdp.on('Network.responseReceived', (e) => { urls[e.requestId] = e.response.url; });
      cdp.on('Network.loadingFinished', (e) => {
        bytes += e.encodedDataLength;
        const name = (urls[e.requestId] || '?').replace(server.address, '');
        files[name] = (files[name] || 0) + e.encodedDataLength;
      });
      await page.goto(server.address + '/?nosw');
      // The first frame that draws the menu: its scene is in place at a frame's start.
      await page.waitForFunction(() => window.Module && Module.bingleState &&
        Module.bingleState().scene === 'menu', { polling: 'raf', timeout: 60000 });
      const t = await page.evaluate(() => new Promise((r) =>
        requestAnimationFrame(() => r(performance.now()))));
      loads.push(t);
      menuBytes.push(bytes);
      // The busiest level, a flight in progress: the cost of each frame's work.
      await page.evaluate((n) => {
        window.__costs = [];
        Module.preMainLoop = () => { window.__t0 = performance.now(); };
        Module.postMainLoop = () => { if (window.__on) window.__costs.push(performance.now() - window.__t0); };
        Module._bingleGotoLevel(n);
      }, busyLevel);
      // Flung once the level is on the screen, as a player would.
      const s = await until(async () => {
        const st = await page.evaluate(() => ({ ...Module.bingleState(), held: Module._bingleHolding ? Module._bingleHolding() : 0 }));
        return st.scene === 'level-player' && st.level && st.level.grab && !st.held ? st : null;
      });
      const wins = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'fixtures', 'levelSolutions.json')));
      const w = wins[String(busyLevel)];
      const f = (w.flings ? w : w.clown).flings[0];
      const k = VIEW.width / 480;
      const [gx, gy] = [s.level.grab[0] * k, s.level.grab[1] * k];
      await page.touchscreen.touchStart(gx, gy);
      await page.touchscreen.touchMove(gx + f.dx * k, gy + f.dy * k);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.touchscreen.touchEnd();
      await until(async () => (await page.evaluate(() => Module.bingleState().level || {})).flying, 5000);
      await page.evaluate(() => { window.__on = true; });
      await until(async () => {
        const st = await page.evaluate(() => ({ n: window.__costs.length, l: Module.bingleState().level || {} }));
        return st.n >= 240 || !st.l.flying;
      });
      const costs = await page.evaluate(() => window.__costs);
      costs.sort((x, y) => x - y);
      const q = (p) => costs[Math.min(costs.length - 1, Math.floor(costs.length * p))];
      flights.push({ n: costs.length, median: q(0.5), p90: q(0.9), worst: q(1 - 1e-9) });
      await ctx.close();
    }
    const range = (v) => `${median(v).toFixed(1)} (${Math.min(...v).toFixed(1)} to ${Math.max(...v).toFixed(1)})`;
    console.log(`frame cost, level ${busyLevel} in flight, CPU ${cpu}x slower, ${runs} flights of ` +
      `${flights.map((x) => x.n).join(', ')} frames, median of the runs (range), ms: ` +
      `median ${range(flights.map((x) => x.median))}, 90th ${range(flights.map((x) => x.p90))}, ` +
      `worst ${range(flights.map((x) => x.worst))}`);
    console.log(`page load to the first menu frame, CPU ${cpu}x slower: median ${median(loads).toFixed(0)} ms ` +
      `of ${runs}, ${Math.min(...loads).toFixed(0)} to ${Math.max(...loads).toFixed(0)} ` +
      `(${loads.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(`bytes sent up to the first menu: ${mb(median(menuBytes))} (the whole game is loaded by then)`);
    for (const [name, n] of Object.entries(files).sort((x, y) => y[1] - x[1]))
      console.log(`  ${name.padEnd(24)} ${kb(n)}`);
    console.log('the packed assets by kind (each file gzipped alone; raw -> gzip):');
    for (const [kind, v] of Object.entries(assetShares()))
      console.log(`  ${kind.padEnd(9)} ${mb(v.raw)} -> ${mb(v.gz)}`);
  } finally {
    await browser.close();
    server.process.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
