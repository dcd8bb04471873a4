// Figures of the web build (a measurement, not a test) in each engine phones
// use, as a real first visit is: a fresh profile each run, the service worker
// on. Page load to the first lit menu frame and what the start spent its time
// on; the bytes of the whole first visit (until the service worker has kept
// the game) and up to the menu; a level's first frame after the tap on its
// hat; then the game's own work in each frame of the busiest level with a
// flight in progress. With --baseline SITE a second build (the one before a
// change) is measured in the same run, each run taking both in turn.
//
// What each engine can be made to be:
//   chromium  a phone of 844 by 390 CSS pixels, 3 device pixels to one, the CPU
//             slowed --cpu times (4: about a mid-range phone); the flight at
//             960 by 640, 1 device pixel to one.
//   firefox   the same sizes and device pixels (WebDriver BiDi), the CPU at the
//             machine's speed (Firefox has no slowing).
//   webkit    WebKitGTK's window at 844 by 390, 1 device pixel to one (the
//             display's), the CPU at the machine's speed; the flight there too.
// Chromium is headless; Firefox and WebKit need a display (xvfb-run -a).
// The page's own timings come from a probe the proxy in front of the server
// puts at the head of index.html (the same for both builds, and for engines
// whose driver runs no script before the page's own); bytes are the bodies
// as that proxy passed them on.
//
//   node measure.js --server PATH --site DIR --assets DIR [--baseline DIR] [--runs N]
//     [--level N] [--cpu N] [--engines chromium,firefox,webkit]
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { engines, sleep } = require('./drivers');
const { startServer, until } = require('./common');

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3 };
const FLIGHT_VIEW = { width: 960, height: 640, deviceScaleFactor: 1 };
const a = {};
for (let i = 2; i < process.argv.length; i += 2) a[process.argv[i].slice(2)] = process.argv[i + 1];
const runs = Number(a.runs || 5);
const busyLevel = Number(a.level || 50);
const cpu = Number(a.cpu || 4); // how many times slower Chromium's CPU runs
const names = (a.engines || 'chromium').split(',');

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const median = (v) => { const s = [...v].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const range = (v, d = 0) => `${median(v).toFixed(d)} (${Math.min(...v).toFixed(d)} to ${Math.max(...v).toFixed(d)})`;

// Runs in the page before its own scripts: the moments of the start, in ms
// since the navigation began, each the first time it happened.
function probe() {
  var t = window.__start = { marks: {}, work: 0, frames: 0, longest: 0 };
  var mark = function (n) { if (!(n in t.marks)) t.marks[n] = performance.now(); };
  var after = function (name, p) { return p.then(function (r) { mark(name); return r; }); };
  // A page may compile the program first (compileStreaming), then make it.
  [['compileStreaming', 'wasm compiled'], ['instantiateStreaming', 'wasm ready'], ['instantiate', 'wasm ready']].forEach(function (f) {
    var inner = WebAssembly[f[0]];
    if (inner) WebAssembly[f[0]] = function () { mark('wasm asked'); return after(f[1], inner.apply(this, arguments)); };
  });
  if (navigator.locks) {
    var request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = function () {
      var args = [].slice.call(arguments), cb = args[args.length - 1];
      args[args.length - 1] = function (lock) { mark('lock'); return cb(lock); };
      return request.apply(null, args);
    };
  }
  var wrapped = function (obj, name, before, later) {
    var f;
    Object.defineProperty(obj, name, {
      configurable: true, enumerable: true, get: function () { return f; },
      set: function (g) {
        f = typeof g !== 'function' ? g : function () {
          mark(before);
          var r = g.apply(this, arguments);
          if (later) mark(later);
          return r;
        };
      },
    });
  };
  var M;
  Object.defineProperty(window, 'Module', {
    configurable: true, get: function () { return M; },
    set: function (m) {
      if (M === m) return;
      M = m;
      var ready = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () { mark('runtime'); if (ready) return ready.apply(this, arguments); };
      wrapped(m, 'bingleDocuments', 'main');
      wrapped(m, '_bingleStart', 'documents', 'game made');
      var t0 = 0;
      m.preMainLoop = function () { mark('first frame'); t0 = performance.now(); };
      m.postMainLoop = function () {
        if ('lit' in t.marks) return;
        var w = performance.now() - t0;
        t.work += w; t.frames++; t.longest = Math.max(t.longest, w);
      };
    },
  });
  var look = function () {
    var m = window.Module, l = document.getElementById('loading');
    try {
      if (m && m._bingleHolding && !m._bingleHolding() && l && l.hidden && m.bingleState().scene === 'menu') {
        mark('lit');
        return;
      }
    } catch (e) { /* not started */ }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// A proxy in front of game-server that counts the bodies it passes on and
// puts the probe at the head of the page.
function measuringProxy(upstream) {
  const counter = { bytes: 0 };
  const script = '<script>(' + probe + ')();</script>';
  const server = http.createServer((req, res) => {
    const where = new URL(req.url, 'http://x').pathname;
    const page = where === '/' || where === '/index.html';
    const headers = { ...req.headers };
    if (page) delete headers['accept-encoding'];
    const up = http.request(upstream + req.url, { method: req.method, headers }, (answer) => {
      if (!page || answer.statusCode !== 200) {
        res.writeHead(answer.statusCode, answer.headers);
        answer.on('data', (d) => { counter.bytes += d.length; });
        answer.pipe(res);
        return;
      }
      const parts = [];
      answer.on('data', (d) => parts.push(d));
      answer.on('end', () => {
        const body = Buffer.from(Buffer.concat(parts).toString('utf8').replace('<head>', '<head>' + script));
        const h = { ...answer.headers, 'content-length': body.length };
        counter.bytes += body.length;
        res.writeHead(200, h);
        res.end(body);
      });
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      address: 'http://127.0.0.1:' + server.address().port, counter,
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
    }));
  });
}

const state = (tab) => tab.eval(() => (window.Module && Module.bingleState) ? {
  ...Module.bingleState(), held: Module._bingleHolding ? Module._bingleHolding() : 0,
} : { scene: '' }).catch(() => ({ scene: '' }));

// A fresh browser (a fresh profile) made into the engine's phone.
async function openEngine(name, dir) {
  const view = name === 'webkit' ? { width: PHONE.width, height: PHONE.height } : { width: 960, height: 640 };
  const engine = await engines[name](view, path.join(dir, 'profile-' + Date.now()));
  const tab = await engine.newTab();
  const phone = { width: PHONE.width, height: PHONE.height, dpr: 1 };
  if (name === 'chromium') {
    await tab.page.setViewport({ ...PHONE, isMobile: true, hasTouch: true, isLandscape: true });
    const cdp = await tab.page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    tab.tap = (x, y) => tab.page.touchscreen.tap(x, y);
    tab.fling = async (from, to) => {
      await tab.page.touchscreen.touchStart(...from);
      await tab.page.touchscreen.touchMove(...to);
      await tab.eval(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await tab.page.touchscreen.touchEnd();
    };
    tab.flightView = () => tab.page.setViewport({ ...FLIGHT_VIEW, isMobile: true, hasTouch: true, isLandscape: true });
    phone.dpr = PHONE.deviceScaleFactor;
  } else {
    if (name === 'firefox') {
      await tab.page.setViewport(PHONE);
      tab.flightView = () => tab.page.setViewport(FLIGHT_VIEW);
      phone.dpr = PHONE.deviceScaleFactor;
    }
    tab.tap = (x, y) => tab.click(x, y);
    tab.fling = (from, to) => tab.drag(from, to, 6);
  }
  return { engine, tab, phone };
}

async function once(name, server, dir) {
  const proxy = await measuringProxy(server.address);
  const { engine, tab, phone } = await openEngine(name, dir);
  try {
    proxy.counter.bytes = 0;
    await tab.open(proxy.address + '/');
    const start = await tab.eval(() => new Promise((resolve) => {
      const look = () => {
        const s = window.__start;
        if (s && 'lit' in s.marks) {
          const files = {};
          for (const e of performance.getEntriesByType('resource')) {
            const f = e.name.replace(/^.*\//, '');
            if (/^bingle-bop\.(js|wasm|data)$/.test(f) && !files[f]) files[f] = e.responseEnd;
          }
          resolve({ ...s, files, dpr: devicePixelRatio, size: [innerWidth, innerHeight] });
        } else {
          setTimeout(look, 20);
        }
      };
      look();
    }));
    const menuBytes = proxy.counter.bytes;
    await until('the service worker to keep the game', () => tab.eval(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && !reg.installing);
    }), 60000);
    const visitBytes = proxy.counter.bytes;

    // A level's start: the tap on hat 1 to the level's first frame.
    const [vw, vh] = start.size;
    const px = ([x, y]) => [x * vw / 480, y * vh / 320];
    let s;
    for (let i = 0; i < 20; i++) {
      s = await state(tab);
      if (s.scene === 'levelSelection' && (s.images || []).some((x) => x.name === 'hat1')) break;
      const play = (s.images || []).find((x) => x.file === 'tarvo_menu/play-sprite.png');
      const notNow = s.alert && s.alert.buttons.find((b) => b.label === 'Not Now');
      if (notNow) await tab.tap(...px(notNow.at));
      else if (s.scene === 'menu' && play) await tab.tap(...px(play.at));
      await sleep(700);
    }
    await sleep(1500); // the selection's fade
    s = await state(tab);
    const hat = s.images.find((x) => x.name === 'hat1');
    await tab.eval(() => {
      window.__tap = null;
      const at = () => { if (window.__tap === null) window.__tap = performance.now(); };
      for (const e of ['touchend', 'mouseup']) addEventListener(e, at, { capture: true, once: true });
    });
    await tab.tap(...px(hat.at));
    const levelStart = await tab.eval(() => new Promise((resolve) => {
      const look = () => {
        const st = Module.bingleState();
        if (window.__tap !== null && st.scene === 'level-player' && !Module._bingleHolding()) resolve(performance.now() - window.__tap);
        else requestAnimationFrame(look);
      };
      look();
    }));

    // The busiest level, a flight in progress: the game's own work per frame.
    if (tab.flightView) await tab.flightView();
    const flight = await tab.eval(() => [innerWidth, innerHeight, devicePixelRatio]);
    await tab.eval((n) => {
      window.__costs = [];
      Module.preMainLoop = () => { window.__t0 = performance.now(); };
      Module.postMainLoop = () => { if (window.__on) window.__costs.push(performance.now() - window.__t0); };
      Module._bingleGotoLevel(n);
    }, busyLevel);
    s = await until('the busy level', async () => {
      const st = await state(tab);
      return st.scene === 'level-player' && st.level && st.level.grab && !st.held ? st : null;
    }, 30000);
    const wins = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'fixtures', 'levelSolutions.json')));
    const w = wins[String(busyLevel)];
    const f = (w.flings ? w : w.clown).flings[0];
    const k = [flight[0] / 480, flight[1] / 320];
    // The performer takes a finger once the level's intro is over.
    for (let i = 0; ; i++) {
      const [gx, gy] = [s.level.grab[0] * k[0], s.level.grab[1] * k[1]];
      await tab.fling([gx, gy], [gx + f.dx * k[0], gy + f.dy * k[1]]);
      try {
        await until('the flight', async () => ((await state(tab)).level || {}).flying, 2000);
        break;
      } catch (e) {
        if (i === 5) throw e;
        s = await state(tab);
      }
    }
    await tab.eval(() => { window.__on = true; });
    await until('the flight\'s frames', async () => {
      const st = await tab.eval(() => ({ n: window.__costs.length, l: Module.bingleState().level || {} }));
      return st.n >= 240 || !st.l.flying;
    }, 60000);
    const costs = (await tab.eval(() => window.__costs)).sort((x, y) => x - y);
    const q = (p) => costs[Math.min(costs.length - 1, Math.floor(costs.length * p))];
    return {
      load: start.marks.lit, start, menuBytes, visitBytes, levelStart, frames: costs.length,
      p90: q(0.9), worst: costs[costs.length - 1], phone: `${start.size.join('x')} at ${start.dpr} device px`,
      flight: `${flight[0]}x${flight[1]} at ${flight[2]} device px`,
    };
  } finally {
    await engine.close().catch(() => {});
    await proxy.close();
  }
}

// The start's moments, in the order they came, as medians over the runs.
function phases(got) {
  const keys = new Set();
  for (const g of got) {
    for (const k of Object.keys(g.start.marks)) keys.add(k);
    for (const k of Object.keys(g.start.files)) keys.add(k + ' downloaded');
  }
  const at = (g, k) => k.endsWith(' downloaded') ? g.start.files[k.replace(/ downloaded$/, '')] : g.start.marks[k];
  const rows = [...keys].map((k) => [k, median(got.map((g) => at(g, k)).filter((x) => x !== undefined))]);
  rows.sort((x, y) => x[1] - y[1]);
  const work = median(got.map((g) => g.start.work)), frames = median(got.map((g) => g.start.frames));
  const longest = median(got.map((g) => g.start.longest));
  return rows.map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ') +
    `; the game's work in its ${frames} frames before the lit menu ${work.toFixed(0)} ms, the longest ${longest.toFixed(0)} ms`;
}

async function main() {
  for (const n of names) if (!engines[n]) throw new Error('no engine ' + n + '; there are ' + Object.keys(engines));
  const sites = [['this build', a.site]];
  if (a.baseline) sites.push(['the build before', a.baseline]);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-web-measure-'));
  const servers = [];
  const got = {};
  try {
    for (const [, site] of sites) {
      const d = fs.mkdtempSync(path.join(dir, 'server-'));
      servers.push(await startServer({ ...a, site }, d));
    }
    for (const n of names) {
      got[n] = sites.map(() => []);
      for (let run = 0; run < runs; run++)
        for (let i = 0; i < sites.length; i++) got[n][i].push(await once(n, servers[i], dir));
    }
  } finally {
    for (const s of servers) await s.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  for (const n of names) {
    const g = got[n];
    const slowed = n === 'chromium' ? `CPU ${cpu}x slower` : 'CPU at the machine\'s speed';
    console.log(`${engines[n].name || n}: ${slowed}, ${runs} runs each, a fresh profile each run, service worker on; ` +
      'median (range), ms since the navigation began');
    for (let i = 0; i < sites.length; i++) {
      const v = (k) => g[i].map((x) => x[k]);
      console.log(`${sites[i][0]} (${sites[i][1]}):`);
      console.log(`  first lit menu, ${g[i][0].phone}: ${range(v('load'))} ms`);
      console.log(`  the start: ${phases(g[i])}`);
      console.log(`  bytes up to the menu ${mb(median(v('menuBytes')))}; the whole first visit ${mb(median(v('visitBytes')))}`);
      console.log(`  level 1's first frame after the tap on its hat: ${range(v('levelStart'))} ms`);
      console.log(`  level ${busyLevel} in flight at ${g[i][0].flight}, the game's work per frame: 90th ${range(v('p90'), 1)} ms, ` +
        `worst ${range(v('worst'), 1)} ms (${v('frames').join(', ')} frames)`);
    }
    if (sites.length === 2) {
      const r = (k) => (median(g[0].map((x) => x[k])) / median(g[1].map((x) => x[k]))).toFixed(2);
      console.log(`  ratios, this build to the one before: first lit menu ${r('load')}, whole first visit ${r('visitBytes')}, ` +
        `level start ${r('levelStart')}, worst frame ${r('worst')}`);
    }
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
