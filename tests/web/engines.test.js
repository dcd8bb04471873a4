// The web build in the three engines phones run: Chromium, Firefox and WebKit
// (the engine of every iPhone browser). In each, with a server of its own:
// a first visit behind a counting proxy downloads each file once, and a next
// build only what changed; the page loads to a lit menu; level 1 is played
// and won; the win is still there after a reload; two tabs lose nothing (one
// keeps the saves, the other offers to take over); a page closed 0 to 500 ms
// after a result keeps it; and with the server gone the game starts again
// from what its service worker kept. An engine that cannot be started, or
// cannot do a step, fails by name; one that cannot be measured in a way says
// so by name at the end; none is skipped.
//
//   node engines.test.js --server PATH --site DIR --assets DIR --out DIR [--engines chromium,firefox,webkit]
//   (scripts/web-test.sh runs it in a virtual display: Firefox and WebKit need one to draw WebGL here.)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { engines, sleep } = require('./drivers');
const { args, startServer, countingProxy, until, image, litShare } = require('./common');
const { W, H, state, player, menuCoins, levelSelection, levelOneStars, winLevelOne, settled } = require('./player');

const VIEW = { width: 960, height: 640 };
const LIT = 0.35; // share of lit pixels a drawn menu has at the least (it has about 0.9)

async function shot(tab, out, name) {
  const png = await tab.screenshot();
  fs.writeFileSync(path.join(out, name), png);
  return png;
}

async function litMenu(who, out, name) {
  await until('the menu', async () => {
    const s = await state(who.tab);
    return s.scene === 'menu' && !s.loading && image(s, 'tarvo_menu/play-sprite.png');
  }, 60000);
  // The menu fades in: lit once it has.
  let share = 0;
  await until('a lit menu', async () => (share = litShare(await who.tab.screenshot())) >= LIT, 10000)
    .catch(() => { throw new Error('the menu is not lit: ' + (share * 100).toFixed(0) + ' % of the pixels'); });
  await shot(who.tab, out, name);
  return share;
}

// In the page: the moment the level's result is decided, then `ms` more;
// the coins the game holds then.
const afterResult = (tab, ms) => tab.eval((ms) => new Promise((resolve) => {
  const look = () => {
    const s = Module.bingleState();
    if (s.level && s.level.decided) setTimeout(() => resolve(Module.bingleState().coins), ms);
    else requestAnimationFrame(look);
  };
  look();
}), ms);

const elsewhere = (tab) => tab.eval(() => {
  const e = document.getElementById('elsewhere');
  if (!e || e.hidden) return null;
  const r = e.querySelector('button').getBoundingClientRect();
  return { text: e.textContent.replace(/\s+/g, ' ').trim(), button: [r.x + r.width / 2, r.y + r.height / 2] };
});

// The site of a next build in which only page.js changed: its worker lists
// page.js with a new hash, everything else as it was.
function nextBuild(site, dir) {
  const next = path.join(dir, 'next-site');
  fs.cpSync(site, next, { recursive: true });
  fs.appendFileSync(path.join(next, 'page.js'), '\n// the next build\n');
  const sw = fs.readFileSync(path.join(next, 'sw.js'), 'utf8');
  const changed = sw.replace(/(var VERSION = ')([0-9a-f]+)/, '$1$2next').replace(/("page\.js": ")[0-9a-f]+/, '$1next');
  if (changed === sw) throw new Error('the service worker lists no version or no page.js');
  fs.writeFileSync(path.join(next, 'sw.js'), changed);
  return next;
}

const kept = (tab) => tab.eval(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return !!(reg && reg.active && navigator.serviceWorker.controller && !reg.installing && !reg.waiting) &&
    (await caches.keys()).filter((k) => k.startsWith('bingle-bop-'));
});

// Each step of an engine, in order; a step needs the ones before it.
const steps = [
  ['first visit downloads each file once; a new build only what changed', async (c) => {
    // Behind a proxy of its own (a fresh origin, nothing cached) that counts.
    const proxy = await countingProxy(c.server.address);
    let next = null;
    try {
      const tab = c.who.tab;
      // A browser without an HTTP cache downloads a file each time it is asked
      // for: there "once" cannot be had, and the test says so.
      await tab.open(proxy.address + '/version.txt');
      await tab.eval(() => fetch('version.txt').then((r) => r.text()));
      const httpCache = !!proxy.served['/version.txt'].status[304];
      proxy.reset();
      await tab.open(proxy.address + '/');
      await menuCoins(c.who);
      await until('the service worker to keep the game', () => kept(tab), 30000);
      const twice = Object.entries(proxy.served).filter(([, s]) => (s.status[200] || 0) > 1);
      if (httpCache && twice.length)
        throw new Error('downloaded twice: ' + twice.map(([p, s]) => p + ' ' + JSON.stringify(s.status)).join(', '));
      if (!httpCache)
        c.cannot.push(c.engine.name + ': its automated browser keeps no HTTP cache (a file asked for twice is ' +
          'downloaded twice), so the first visit\'s downloads once each cannot be checked there');
      for (const p of ['/bingle-bop.wasm', '/bingle-bop.data', '/bingle-bop.js'])
        if (!proxy.served[p] || !proxy.served[p].status[200]) throw new Error(p + ' was not downloaded');
      const first = Object.values(proxy.served).reduce((n, s) => n + s.bytes, 0);

      next = await startServer({ ...c.a, site: nextBuild(c.a.site, c.dir) }, fs.mkdtempSync(path.join(c.dir, 'next-')));
      proxy.upstream = next.address;
      proxy.reset();
      await tab.reload();
      // What a browser does on its own now and then, at once.
      await tab.eval(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await until('the next build\'s worker to take over', async () => {
        const k = await kept(tab);
        return k && k.length === 1 && k[0].endsWith('next');
      }, 30000);
      // The game's own calls (probe, date, analytics) are no files of the build.
      const got = Object.entries(proxy.served).filter(([p, s]) => s.status[200] &&
        (p === '/' || fs.existsSync(path.join(c.a.site, p)))).map(([p]) => p).sort();
      const again = got.filter((p) => !['/sw.js', '/page.js'].includes(p));
      if (again.length) throw new Error('the next build downloaded unchanged files again: ' + again.join(', '));
      if (!got.includes('/page.js')) throw new Error('the next build did not download its page.js');
      const second = Object.values(proxy.served).reduce((n, s) => n + s.bytes, 0);
      return `first visit ${(first / 1048576).toFixed(2)} MB; the next build ${(second / 1024).toFixed(0)} KB (${got.join(' ')})`;
    } finally {
      await proxy.close();
      if (next) await next.stop();
    }
  }],
  ['lit menu', async (c) => {
    // A page before the game's, for the back button to return to.
    await c.who.tab.open(c.server.address + '/version.txt');
    await c.who.tab.open(c.server.address + '/');
    const share = await litMenu(c.who, c.out, '1-menu.png');
    // Asked to keep the progress from being cleared to make room.
    const kept = await until('the answer to the request for persistent storage', () => c.who.tab.eval(() => {
      const p = Module.bingleStorage.persisted;
      return p === null ? null : String(p);
    }), 10000);
    const persist = kept === 'unavailable' ? 'no navigator.storage.persist here' : 'persistent storage: ' + kept;
    return (share * 100).toFixed(0) + ' % lit; ' + persist;
  }],
  ['no black frame: "Loading" stays until the menu is drawn', async (c) => {
    if (!c.who.tab.beforeScripts) {
      c.cannot.push(c.engine.name + ': its WebDriver runs no script before the page\'s own, so the frames ' +
        'between "Loading" and the menu cannot be watched there');
      return 'not watched';
    }
    // Every frame from the page's first: is "Loading" up, and what has the game drawn?
    await c.who.tab.beforeScripts(() => {
      const seen = window.bingleFrames = [];
      const look = () => {
        const l = document.getElementById('loading');
        const M = window.Module;
        let scene = '', held = 0;
        try {
          if (M && M.bingleState && M._bingleHolding) { scene = M.bingleState().scene; held = M._bingleHolding(); }
        } catch (e) { /* not started */ }
        if (l) seen.push({ loading: !l.hidden, scene, held });
        if (seen.length < 3000 && !(l && l.hidden && scene && !held)) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await c.who.tab.reload();
    await menuCoins(c.who);
    const frames = await until('the frames up to the menu', () => c.who.tab.eval(() => {
      const f = window.bingleFrames;
      return f && f.length && !f[f.length - 1].loading ? f : null;
    }), 10000);
    const black = frames.filter((f) => !f.loading && (!f.scene || f.held));
    if (black.length) throw new Error(black.length + ' of ' + frames.length + ' frames showed the canvas before the game drew on it');
    return frames.filter((f) => f.loading).length + ' frames of "Loading", then the menu';
  }],
  ['a home-screen app: its icons, the iPhone\'s tags, kept for offline', async (c) => {
    await until('the service worker to keep the game', () => kept(c.who.tab), 30000);
    const found = await c.who.tab.eval(async () => {
      const size = async (href) => {
        const r = await fetch(href);
        if (!r.ok) return href + ': ' + r.status;
        const b = await createImageBitmap(await r.blob());
        return [b.width, b.height];
      };
      const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icons = [];
      for (const i of m.icons) {
        const cached = !!(await caches.match(new URL(i.src, location.href).href, { ignoreSearch: true }));
        icons.push({ ...i, drawn: i.type === 'image/png' ? await size(i.src) : null, cached });
      }
      const apple = document.querySelector('link[rel=apple-touch-icon]');
      const meta = (n) => (document.querySelector(`meta[name="${n}"]`) || {}).content;
      return {
        icons, display: m.display,
        apple: apple && { drawn: await size(apple.href), cached: !!(await caches.match(apple.href, { ignoreSearch: true })) },
        capable: meta('apple-mobile-web-app-capable'), title: meta('apple-mobile-web-app-title'),
      };
    });
    const wrong = [];
    for (const [px, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
      const i = found.icons.find((x) => x.type === 'image/png' && x.sizes === px + 'x' + px &&
        (x.purpose || 'any').split(' ').includes(purpose));
      if (!i) wrong.push('no ' + purpose + ' PNG of ' + px);
      else if (String(i.drawn) !== [px, px].join()) wrong.push(i.src + ' is ' + i.drawn);
    }
    for (const i of found.icons) if (!i.cached) wrong.push(i.src + ' is not kept for offline');
    if (!found.apple) wrong.push('no apple-touch-icon');
    else if (String(found.apple.drawn) !== '180,180' || !found.apple.cached) wrong.push('apple-touch-icon: ' + JSON.stringify(found.apple));
    if (found.capable !== 'yes' || !found.title) wrong.push('iPhone web-app tags: ' + found.capable + ', ' + found.title);
    if (wrong.length) throw new Error(wrong.join('; '));
    return found.icons.length + ' icons, display ' + found.display;
  }],
  ['the back button is Esc, and on the menu leaves the game', async (c) => {
    await levelSelection(c.who);
    await c.who.tab.back();
    await until('the back button to lead to the menu', async () => (await state(c.who.tab)).scene === 'menu', 5000)
      .catch(async () => { throw new Error('back from the level selection showed ' + (await state(c.who.tab)).scene); });
    await sleep(500); // the menu fades in
    await c.who.tab.back();
    await until('the back button on the menu to leave the game', () =>
      c.who.tab.eval(() => location.pathname === '/version.txt').catch(() => false), 5000);
    await c.who.tab.open(c.server.address + '/');
    await menuCoins(c.who);
  }],
  ['level 1 won', async (c) => {
    await winLevelOne(c.who, true);
    await until('the level-complete board', async () =>
      image(await state(c.who.tab), 'level_complete_gameover/level_complete.png'), 20000);
    await sleep(1500); // the board's stars come in
    await shot(c.who.tab, c.out, '2-level-complete.png');
  }],
  ['the win survives a reload', async (c) => {
    await settled(c.who.tab);
    await c.who.tab.reload();
    const stars = await levelOneStars(c.who);
    await shot(c.who.tab, c.out, '3-level-selection-after-reload.png');
    return stars.file.replace(/^.*\//, '');
  }],
  ['hidden means silent: sound stops while hidden, comes back when shown', async (c) => {
    const audio = () => c.who.tab.eval(() => (Module.SDL2 && Module.SDL2.audioContext || {}).state || 'none');
    // The clicks so far were gestures: the sound is on.
    const before = await until('the sound to start', async () => ((await audio()) === 'running') && 'running', 10000)
      .catch(async () => audio());
    if (before !== 'running') {
      c.cannot.push(c.engine.name + ': its sound never starts here (' + before + '), so hidden means silent cannot be heard');
      return 'sound ' + before;
    }
    // As a phone's browser does when another app comes in front.
    const visible = (shown) => c.who.tab.eval((shown) => {
      Object.defineProperty(document, 'hidden', { value: !shown, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: shown ? 'visible' : 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, shown);
    await visible(false);
    await until('silence while hidden', async () => (await audio()) === 'suspended', 3000)
      .catch(async () => { throw new Error('hidden, the sound is ' + (await audio())); });
    await sleep(300);
    if ((await audio()) !== 'suspended') throw new Error('the sound came back while hidden');
    await visible(true);
    await until('the sound back when shown', async () => (await audio()) === 'running', 3000)
      .catch(async () => { throw new Error('shown again, the sound is ' + (await audio())); });
  }],
  ['two tabs: one keeps the saves, nothing is lost', async (c) => {
    // B is opened beside A, then A wins level 1 again: B must not play on a
    // copy from before the win, and A, once B has the game, writes nothing.
    const a = c.who;
    const b = player(await c.engine.newTab());
    await b.tab.open(c.server.address + '/');
    const seen = await until('the second tab to say the game is open elsewhere', () => elsewhere(b.tab), 30000);
    if (!/open in another tab/.test(seen.text) || !/Play here/.test(seen.text))
      throw new Error('the second tab says: ' + seen.text);
    if ((await state(b.tab)).scene) throw new Error('the second tab started a game of its own');
    await shot(b.tab, c.out, '4-second-tab.png');
    await winLevelOne(a, false);
    const won = await afterResult(a.tab, 0);
    await settled(a.tab);
    await b.tab.click(...seen.button);
    const coins = await menuCoins(b);
    if (coins !== won) throw new Error('the second tab has ' + coins + ' coins, the first won ' + won);
    const left = await until('the first tab to say it let go', () => elsewhere(a.tab), 10000);
    if (!/now open in another tab/.test(left.text)) throw new Error('the first tab says: ' + left.text);
    await shot(a.tab, c.out, '5-first-tab-let-go.png');
    // Whatever the first tab's game still does, its copy stays in it.
    await a.tab.eval(() => {
      FS.writeFile(Module.bingleStorage.dir + '/game-data.txt', '{"totalCoin":0}');
      return new Promise((r) => setTimeout(r, 500));
    });
    await a.tab.close();
    await b.tab.close();
    c.who = player(await c.engine.newTab());
    await c.who.tab.open(c.server.address + '/');
    const kept = await menuCoins(c.who);
    if (kept !== won) throw new Error('a new tab has ' + kept + ' coins, not the ' + won + ' won');
    await levelOneStars(c.who);
    return kept + ' coins kept';
  }],
  ['closed 0, 50, 100 and 500 ms after the result: kept every time', async (c) => {
    const lost = [];
    for (const ms of [0, 50, 100, 500]) {
      const before = (await state(c.who.tab)).coins;
      await winLevelOne(c.who, false);
      const won = await afterResult(c.who.tab, ms);
      await c.who.tab.close();
      c.who = player(await c.engine.newTab());
      await c.who.tab.open(c.server.address + '/');
      const kept = await menuCoins(c.who);
      if (kept !== won) lost.push(ms + ' ms: ' + kept + ' coins, not ' + won + ' (' + before + ' before)');
    }
    if (lost.length) throw new Error('closed after the result, lost it: ' + lost.join('; '));
  }],
  ['every button a finger reaches is 44 CSS px or more on a phone of 844 by 390', async (c) => {
    // A window of a phone's size, a profile of its own: the game sizes its
    // touch areas from what this engine says the canvas measures.
    const phone = await engines[c.kind]({ width: 844, height: 390 }, path.join(c.dir, 'phone-profile'));
    try {
      const who = player(await phone.newTab());
      await who.tab.open(c.server.address + '/');
      await menuCoins(who);
      const canvas = await who.tab.eval(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.width, r.height];
      });
      const css = ([w, h]) => [w * canvas[0] / W, h * canvas[1] / H];
      const textAt = (u, words) => ((u.texts || []).find((x) => x.text === words) || {}).at;
      const small = [];
      let seen = 0;
      const check = async (where) => {
        const buttons = (await state(who.tab)).buttons || [];
        seen += buttons.length;
        for (const b of buttons) {
          const [w, h] = css(b.area);
          if (w < 43.99 || h < 43.99) small.push(`${where}: ${b.id} ${w.toFixed(0)} by ${h.toFixed(0)}`);
        }
      };
      await check('menu');
      await levelSelection(who);
      await check('level selection');
      await who.tab.back();
      await until('the menu again', async () => (await state(who.tab)).scene === 'menu', 5000);
      await sleep(500); // the menu fades in
      await who.pressUntil((u) => (u.buttons.find((b) => b.id === 'share') || {}).at, 'the share screen',
        (u) => textAt(u, 'Play on another device'));
      await check('share screen');
      await who.pressUntil((u) => textAt(u, 'Play on another device'), 'the link screen',
        (u) => u.scene === 'linkDevices' && textAt(u, 'Enter a code'));
      await who.pressUntil((u) => textAt(u, 'Enter a code'), 'the keypad', (u) => textAt(u, 'Delete'));
      await check('keypad');
      await sleep(600); // the keypad fades in
      await shot(who.tab, c.out, '7-phone-keypad.png');
      if (small.length) throw new Error('touch areas under 44 CSS px: ' + small.join('; '));
      return `${seen} buttons on a canvas of ${canvas.map((x) => x.toFixed(0)).join(' by ')} CSS px`;
    } finally {
      await phone.close().catch(() => {});
    }
  }],
  ['a second start with the server gone', async (c) => {
    await until('the service worker to keep the game', () => c.who.tab.eval(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && navigator.serviceWorker.controller);
    }), 30000);
    await c.server.stop();
    await c.who.tab.reload();
    const share = await litMenu(c.who, c.out, '6-menu-server-gone.png');
    return (share * 100).toFixed(0) + ' % lit';
  }],
];

async function runEngine(name, a, results, cannot) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-engines-'));
  const out = path.join(a.out, name);
  fs.mkdirSync(out, { recursive: true });
  let engine = null, server = null;
  const record = (step, ok, note) => {
    results.push({ engine: name, step, ok, note });
    console.log(`  ${ok ? 'ok  ' : 'FAIL'} ${name}: ${step}${note ? ' (' + note + ')' : ''}`);
  };
  try {
    server = await startServer(a, dir);
    try {
      engine = await engines[name](VIEW, path.join(dir, 'profile'));
    } catch (e) {
      for (const [step] of steps) record(step, false, 'the engine did not start: ' + e.message);
      return;
    }
    for (const n of engine.notes) console.log('  ' + n);
    const c = { kind: name, engine, server, out, a, dir, cannot, who: player(await engine.newTab()) };
    let failed = null;
    for (const [step, fn] of steps) {
      if (failed) { record(step, false, 'not reached: "' + failed + '" failed before it'); continue; }
      try {
        record(step, true, await fn(c));
      } catch (e) {
        failed = step;
        record(step, false, e.message);
        await shot(c.who.tab, out, 'failure.png').catch(() => {});
        console.error('    the page showed: ' + JSON.stringify(await state(c.who.tab)).slice(0, 600));
      }
    }
  } finally {
    if (engine) await engine.close().catch(() => {});
    if (server) await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  // Only a run that reaches its end passes.
  process.exitCode = 1;
  const usage = 'node engines.test.js --server PATH --site DIR --assets DIR --out DIR [--engines LIST]';
  const a = args(usage, ['server', 'site', 'assets', 'out']);
  const names = (a.engines || 'chromium,firefox,webkit').split(',');
  for (const n of names) if (!engines[n]) throw new Error('no engine ' + n + '; there are ' + Object.keys(engines));
  const results = [], cannot = [];
  for (const n of names) {
    console.log(n + ':');
    await runEngine(n, a, results, cannot);
  }
  const failed = results.filter((r) => !r.ok);
  for (const x of cannot) console.log('cannot be done: ' + x);
  console.log(`${results.length - failed.length} passed, ${failed.length} failed`);
  process.exitCode = failed.length ? 1 : 0;
}

main().catch((e) => {
  console.error('engines test FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
