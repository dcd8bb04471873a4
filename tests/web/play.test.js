// Plays the web build in headless Chromium as a phone player does: the menu,
// Play, hat 1, the instructions tapped away, level 1 flung through its ring
// with a finger, the level-complete board; then a reload, and level 1's stars
// must still be on its hat; then, with the network gone, the game starts again
// from what its service worker kept; and a page hidden mid-level pauses it.
// The first tap starts the sound and goes full screen. Then a desktop player
// in a fresh profile plays level 1 with the mouse, Esc doing what it does on
// the desktop, and a phone held upright is asked to turn. Last, behind a
// network that answers the game's calls with HTTP errors or not at all, the
// game counts neither as an answer.
//
//   node play.test.js --server PATH --site DIR --assets DIR --out DIR
//   (scripts/web-test.sh passes them). Chromium: $CHROMIUM, else `chromium` on PATH.
//   With --address URL --store STORE it plays a site already served there
//   (nginx in front of game-servers, scripts/web-test-scaled.sh) and reads
//   what STORE kept with `PATH --list`.
//
// The game answers "what is on the screen" through Module.bingleState(); every
// wait polls it with a deadline, none sleeps for the game.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launch } = require('./browser');
const { args: readArgs, startServer, until, image, levelOneFling } = require('./common');

const W = 480, H = 320; // the game's content units
const VIEW = { width: 960, height: 640 };
const args = () => readArgs('see the head of play.test.js', ['server', 'site', 'assets', 'out']);

// A bad network in front of game-server: each path of `faults` is answered
// 'error' (status 500, with the very body game-server gave, so only the
// status says it failed) or 'silent' (the request is taken and never
// answered); every other request passes through. `hits` counts requests.
function startFaultyNetwork(upstream) {
  const faults = {}, hits = {}, held = [];
  const server = http.createServer((req, res) => {
    const where = new URL(req.url, upstream).pathname;
    hits[where] = (hits[where] || 0) + 1;
    const fault = faults[where];
    if (fault === 'silent') {
      held.push(res);
      req.resume();
      return;
    }
    const up = http.request(upstream + req.url, { method: req.method, headers: req.headers }, (answer) => {
      res.writeHead(fault === 'error' ? 500 : answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      address: 'http://127.0.0.1:' + server.address().port, faults, hits,
      close: () => { for (const r of held) r.destroy(); server.close(); },
    }));
  });
}

// Runs fn(arg) in the page as a script, not as a gesture of the player:
// puppeteer's evaluate counts as one, and would let the sound start before
// the first tap.
const sessions = new WeakMap();
async function run(page, fn, arg) {
  let cdp = sessions.get(page);
  if (!cdp) sessions.set(page, (cdp = await page.createCDPSession()));
  const r = await cdp.send('Runtime.evaluate', {
    expression: '(' + fn + ')(' + JSON.stringify(arg) + ')', awaitPromise: true, returnByValue: true,
  });
  if (r.exceptionDetails) {
    const x = r.exceptionDetails;
    throw new Error('in the page: ' + (x.exception && x.exception.description || x.text));
  }
  return r.result.value;
}

// Before the page's own scripts: what the player hears (every audio context
// the page makes, and the blocks of sound its processors send out that are
// not silence) and whether the page went full screen.
function watchPage() {
  const heard = window.bingleHeard = { contexts: [], loudBlocks: 0 };
  const Base = window.AudioContext;
  if (Base) {
    window.AudioContext = window.webkitAudioContext = class extends Base {
      constructor(...a) { super(...a); heard.contexts.push(this); }
    };
    const make = Base.prototype.createScriptProcessor;
    Base.prototype.createScriptProcessor = function (...a) {
      const node = make.apply(this, a);
      let fill = null;
      Object.defineProperty(node, 'onaudioprocess', { configurable: true, get: () => fill, set: (f) => { fill = f; } });
      node.addEventListener('audioprocess', (e) => {
        if (!fill) return;
        fill.call(node, e);
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
          if (e.outputBuffer.getChannelData(c).some((v) => Math.abs(v) > 1e-4)) { heard.loudBlocks++; return; }
      });
      return node;
    };
  }
  window.bingleFullScreen = 0;
  document.addEventListener('fullscreenchange', () => { if (document.fullscreenElement) window.bingleFullScreen++; });
}

async function state(page) {
  try {
    // What the game shows, and whether "Loading" still covers it (taps go nowhere then).
    return await run(page, () => ({
      ...((window.Module && Module.bingleState) ? Module.bingleState() : { scene: '' }),
      loading: !document.getElementById('loading').hidden,
    }));
  } catch (e) {
    return { scene: '' }; // between two documents
  }
}

const frames = (page, n = 1) => run(page, (n) => new Promise((r) => {
  const next = () => (--n > 0 ? requestAnimationFrame(next) : r());
  requestAnimationFrame(next);
}), n);

// Content units to page pixels: the canvas fills the window.
const px = ([x, y]) => [x * VIEW.width / W, y * VIEW.height / H];

// The player's pointer: a finger on a phone, the mouse on a desktop.
const finger = (page) => ({ page, press: (at) => page.touchscreen.tap(...px(at)) });
const mouse = (page) => ({ page, press: (at) => page.mouse.click(...px(at)) });

// Presses until the game shows what the press leads to: a screen still fading
// in takes no taps, and how long it fades is the game's business.
async function pressUntil(who, at, what, cond) {
  for (let i = 0; i < 8; i++) {
    if (at === 'Escape') await who.page.keyboard.press('Escape');
    else await who.press(typeof at === 'function' ? at(await state(who.page)) : at);
    try {
      return await until(what, async () => cond(await state(who.page)), 1500);
    } catch (e) { /* not yet: again */ }
  }
  throw new Error('pressing never led to ' + what);
}

async function shot(page, out, name) {
  await page.screenshot({ path: path.join(out, name) });
  console.log('  screenshot ' + path.join(out, name));
}

async function waitForMenu(page) {
  // Play is the menu's sprite; it takes taps once the menu's fade is over.
  await until('the menu', async () => {
    const s = await state(page);
    return s.scene === 'menu' && !s.loading && image(s, 'tarvo_menu/play-sprite.png') ? s : null;
  });
}

// The menu may ask for a review once a level has been played, when the
// connectivity check answers: not now.
async function notNow(who) {
  const s = await state(who.page);
  const b = s.alert && s.alert.buttons.find((x) => x.label === 'Not Now');
  if (b) await pressUntil(who, b.at, 'the alert to close', (t) => !t.alert);
}

async function toLevelSelection(who) {
  const page = who.page;
  await waitForMenu(page);
  for (let i = 0; i < 8; i++) {
    await notNow(who);
    await who.press(image(await state(page), 'tarvo_menu/play-sprite.png').at);
    try {
      await until('the level selection', async () => (await state(page)).scene === 'levelSelection', 1500);
      break;
    } catch (e) { /* not yet: again */ }
  }
  return until('hat 1', async () => {
    const s = await state(page);
    return s.scene === 'levelSelection' && (s.images || []).find((i) => i.name === 'hat1') ? s : null;
  });
}

// From the level selection into level 1, its instructions tapped away.
async function openLevelOne(who, hatAt) {
  await pressUntil(who, hatAt, 'level 1', (t) => t.scene === 'level-player');
  // The intro plays first; the instructions of a first play come after it.
  await until('the instructions of level 1', async () => ((await state(who.page)).level || {}).instructions);
  return pressUntil(who, [240, 160], 'the instructions to go', (t) => t.level && !t.level.instructions ? t : null);
}

const heard = (page) => run(page, () => ({
  states: window.bingleHeard.contexts.map((c) => c.state),
  loudBlocks: window.bingleHeard.loudBlocks,
  gesture: navigator.userActivation.hasBeenActive,
}));

// Browsers let a page make sound only once the player has touched it.
async function silentBeforeTheFirstGesture(page) {
  const h = await until('the game to open its audio', async () => {
    const h = await heard(page);
    return h.states.length ? h : null;
  });
  if (h.gesture) throw new Error('the page had a gesture before the player touched it');
  if (h.states.some((x) => x !== 'suspended') || h.loudBlocks)
    throw new Error('sound before the first tap: ' + JSON.stringify(h));
}

async function soundAfter(page, what) {
  await until('sound after ' + what, async () => {
    const h = await heard(page);
    return h.states.includes('running') && h.loudBlocks > 0;
  }, 10000).catch(async (e) => {
    throw new Error(e.message + ': ' + JSON.stringify(await heard(page)));
  });
}

const paused = async (page) => ((await state(page)).buttons || []).find((b) => b.id === 'resume');

function watchErrors(page, errors) {
  page.on('pageerror', (e) => errors.push(e.message));
  // Chromium's own notice when a second finger's events cannot be cancelled
  // is about the browser's gesture handling, not the game.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/^Ignored attempt to cancel a touch/.test(m.text())) errors.push(m.text());
  });
}

// A phone held in landscape, the way the game is played.
async function phone(browser, a, server, errors) {
  const page = await browser.newPage();
  watchErrors(page, errors);
  await page.evaluateOnNewDocument(watchPage);
  await page.setViewport({ ...VIEW, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 1 });
  await page.goto(server.address + '/');
  const who = finger(page);

  // Menu, the first tap, Play, hat 1.
  await waitForMenu(page);
  await shot(page, a.out, '1-menu.png');
  await silentBeforeTheFirstGesture(page);
  let s = await toLevelSelection(who);
  // Play was the first tap: the phone went full screen and the sound started.
  await until('full screen after the first tap', () => run(page, () => window.bingleFullScreen > 0), 5000);
  await soundAfter(page, 'the first tap');
  const hatAt = s.images.find((i) => i.name === 'hat1').at;
  s = await openLevelOne(who, hatAt);

  // The stored win: grab, pull, hold a frame, let go. A second finger rests
  // on the pause button meanwhile: one finger plays, the other is ignored.
  const f = levelOneFling();
  const from = px(s.level.grab);
  const to = px([s.level.grab[0] + f.dx, s.level.grab[1] + f.dy]);
  const pause = px(s.buttons.find((b) => b.id === 'pause').at);
  const touch = await page.createCDPSession();
  const fingers = (...pts) => pts.map(([x, y], id) => ({ x, y, id, radiusX: 0.5, radiusY: 0.5, force: 0.5 }));
  const send = (type, touchPoints) => touch.send('Input.dispatchTouchEvent', { type, touchPoints });
  await send('touchStart', fingers(from));
  await frames(page);
  await send('touchStart', fingers(from, pause));
  for (let i = 1; i <= 6; i++) {
    const at = [from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6];
    await send('touchMove', fingers(at, pause));
    await frames(page);
  }
  await send('touchMove', fingers(to)); // the second finger lifts
  await frames(page);
  await send('touchEnd', []);
  await touch.detach();
  await until('the flight', async () => ((await state(page)).level || {}).flying, 5000);
  // A few frames into the flight, for the picture only.
  await run(page, () => new Promise((r) => setTimeout(r, 250)));
  await shot(page, a.out, '2-level1-flight.png');
  await until('the level-complete board', async () =>
    image(await state(page), 'level_complete_gameover/level_complete.png'), 20000);
  // The board's stars and score come in; let them settle for the picture.
  await run(page, () => new Promise((r) => setTimeout(r, 1500)));
  await shot(page, a.out, '3-level-complete.png');

  // Everything written is in the browser's storage before the reload.
  await until('the save to reach storage', () => run(page, () =>
    !!(Module.bingleStorage && Module.bingleStorage.saves > 0 && Module.bingleStorage.settled())));

  await page.reload();
  s = await toLevelSelection(who);
  const stars = await until('level 1\'s stars on its hat', async () => {
    const t = await state(page);
    return (t.images || []).find((i) => /^level_selection\/hat-[123]-stars\.png$/.test(i.file) &&
      Math.hypot(i.at[0] - hatAt[0], i.at[1] - hatAt[1]) < 20);
  }, 5000);
  await shot(page, a.out, '4-level-selection-after-reload.png');
  console.log('  level 1 shows ' + stars.file);

  // The service worker kept the game: with no network it starts all the same.
  await until('the service worker to keep the game', () => run(page, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && navigator.serviceWorker.controller);
  }), 30000);
  await page.setOfflineMode(true);
  await page.reload();
  await waitForMenu(page);
  await shot(page, a.out, '5-menu-offline.png');
  await page.setOfflineMode(false);

  // A page hidden in the middle of a level is a phone sent to the
  // background: the level pauses, and stays paused when it comes back.
  await run(page, () => Module._bingleGotoLevel(2));
  await until('level 2', async () => ((await state(page)).level || {}).grab);
  const visible = (shown) => run(page, (shown) => {
    Object.defineProperty(document, 'hidden', { value: !shown, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: shown ? 'visible' : 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, shown);
  if (await paused(page)) throw new Error('level 2 started paused');
  await visible(false);
  await visible(true);
  await until('the pause overlay after the page was hidden', () => paused(page), 5000);
  await shot(page, a.out, '6-paused-after-hidden.png');
  return page;
}

// A desktop browser in a profile of its own: level 1 played with the mouse,
// and Esc, the desktop's back key, on each kind of screen.
async function desktop(browser, a, server, errors) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  watchErrors(page, errors);
  await page.evaluateOnNewDocument(watchPage);
  await page.setViewport({ ...VIEW, deviceScaleFactor: 1 });
  await page.goto(server.address + '/');
  const who = mouse(page);
  const esc = () => page.keyboard.press('Escape');

  await waitForMenu(page);
  await silentBeforeTheFirstGesture(page);
  // Esc on the menu does nothing: the game never quits from there.
  await esc();
  await frames(page, 30);
  let s = await state(page);
  if (s.scene !== 'menu' || s.alert) throw new Error('Esc on the menu did something: ' + JSON.stringify(s));
  // A link of the game opens in a new tab, on the server the page came from.
  const more = s.buttons.find((b) => b.id === 'more');
  const tab = browser.waitForTarget((t) => t.url().startsWith(server.address + '/store/apps/developer'),
    { timeout: 10000 }).catch(() => { throw new Error('the More button opened no tab'); });
  await who.press(more.at);
  await (await (await tab).page()).close();
  // Esc is no gesture to a browser; that click was the first.
  await soundAfter(page, 'the first click');

  await toLevelSelection(who);
  await pressUntil(who, 'Escape', 'Esc back to the menu from the level selection', (t) => t.scene === 'menu');
  s = await toLevelSelection(who);
  s = await openLevelOne(who, s.images.find((i) => i.name === 'hat1').at);

  // Esc pauses the level; held down it is one press, so the pause stays.
  await page.keyboard.down('Escape');
  await until('Esc to pause level 1', async () => {
    const b = await paused(page);
    return b && b.active;
  }, 5000);
  await page.keyboard.down('Escape'); // the key repeats
  await frames(page, 10);
  await page.keyboard.up('Escape');
  if (!(await paused(page))) throw new Error('a held Esc paused and resumed level 1');
  await shot(page, a.out, '7-desktop-paused-by-esc.png');
  s = await pressUntil(who, 'Escape', 'Esc to resume level 1', (t) =>
    t.level && !(t.buttons || []).some((b) => b.id === 'resume') ? t : null);

  // The stored win with the mouse: press on the performer, drag, let go.
  const f = levelOneFling();
  const from = px(s.level.grab);
  const to = px([s.level.grab[0] + f.dx, s.level.grab[1] + f.dy]);
  await page.mouse.move(...from);
  await page.mouse.down();
  await frames(page);
  for (let i = 1; i <= 6; i++) {
    await page.mouse.move(from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6);
    await frames(page);
  }
  await frames(page);
  await page.mouse.up();
  await until('the mouse\'s flight', async () => ((await state(page)).level || {}).flying, 5000);
  await until('the level-complete board after the mouse\'s fling', async () =>
    image(await state(page), 'level_complete_gameover/level_complete.png'), 20000);
  await shot(page, a.out, '8-desktop-level-complete.png');
  // On the board Esc is its Home button.
  await pressUntil(who, 'Escape', 'Esc from the board to the menu', (t) => t.scene === 'menu');
  if (await run(page, () => window.bingleFullScreen))
    throw new Error('a desktop page went full screen by itself');
  return page;
}

// The "turn your phone" notice: over the game on a phone held upright only.
async function turnNotice(a, phonePage, desktopPage) {
  const upright = { width: 320, height: 480, isLandscape: false, deviceScaleFactor: 1 };
  const cases = [
    { what: 'a phone held upright', page: phonePage, view: { ...upright, isMobile: true, hasTouch: true }, shown: true },
    { what: 'the phone turned', page: phonePage, view: { ...VIEW, isMobile: true, hasTouch: true, isLandscape: true }, shown: false },
    { what: 'a narrow desktop window', page: desktopPage, view: upright, shown: false },
  ];
  for (const c of cases) {
    await c.page.setViewport(c.view);
    await frames(c.page, 2);
    const seen = await run(c.page, () => {
      const at = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
      const r = document.getElementById('turn').getBoundingClientRect();
      return {
        top: at && (at.closest('#turn') ? 'turn' : at.id),
        covers: r.left <= 0 && r.top <= 0 && r.right >= innerWidth && r.bottom >= innerHeight,
      };
    });
    const shown = seen.top === 'turn' && seen.covers;
    if (shown !== c.shown || (!shown && seen.top !== 'canvas'))
      throw new Error(c.what + ': ' + (c.shown ? 'no notice to turn the phone' : 'the game is not on top') +
        ' (' + JSON.stringify(seen) + ')');
    if (c.shown) await shot(c.page, a.out, '9-phone-upright.png');
  }
}

// A phone browser without the Fullscreen API (an iPhone's Safari): the first
// tap plays all the same, nothing reports an error, and the game fills the
// page. A profile of its own, so that its start is a first start.
async function noFullScreenApi(browser, a, server, errors) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  watchErrors(page, errors);
  await page.evaluateOnNewDocument(() => {
    for (const k of ['requestFullscreen', 'webkitRequestFullscreen']) delete Element.prototype[k];
    delete Document.prototype.exitFullscreen;
  });
  await page.setViewport({ ...VIEW, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 1 });
  await page.goto(server.address + '/?nosw');
  if (await run(page, () => !!document.documentElement.requestFullscreen)) throw new Error('the Fullscreen API is still there');
  const before = errors.length;
  await toLevelSelection(finger(page));
  const fills = await run(page, () => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return r.left === 0 && r.top === 0 && r.width === innerWidth && r.height === innerHeight;
  });
  if (!fills) throw new Error('without the Fullscreen API the game does not fill the page');
  if (errors.length > before) throw new Error('without the Fullscreen API: ' + errors.slice(before).join('; '));
  await shot(page, a.out, '10-phone-without-fullscreen.png');
  await context.close();
}

// On a phone of 844 by 390 CSS pixels, three device pixels to one, every
// button a finger can reach is at least 44 CSS pixels each way, on the
// menu, the level selection, in a level and on a win's board (its share
// buttons); and the pause button, drawn smaller, answers a tap 21 pixels
// below its middle.
async function touchAreas(browser, a, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const view = { width: 844, height: 390 };
  await page.setViewport({ ...view, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 3 });
  await page.goto(server.address + '/?nosw');
  const css = (u) => [u[0] * view.width / W, u[1] * view.height / H];
  const who = { page, press: (at) => page.touchscreen.tap(...css(at)) };
  const small = [];
  const check = async (where) => {
    for (const b of (await state(page)).buttons || []) {
      const [w, h] = css(b.area);
      if (w < 43.99 || h < 43.99) small.push(`${where}: ${b.id} ${w.toFixed(0)} by ${h.toFixed(0)}`);
    }
  };
  await waitForMenu(page);
  await check('menu');
  const s = await toLevelSelection(who);
  await check('level selection');
  await pressUntil(who, s.images.find((i) => i.name === 'hat1').at, 'level 1', (t) => t.scene === 'level-player');
  await until('the instructions of level 1', async () => ((await state(page)).level || {}).instructions);
  await pressUntil(who, [240, 160], 'the instructions to go', (t) => t.level && !t.level.instructions);
  await check('level 1');
  const pause = (await state(page)).buttons.find((b) => b.id === 'pause');
  const [x, y] = css(pause.at);
  await page.touchscreen.tap(x, y + 21);
  await until('the pause overlay after a tap below the pause button', () => paused(page), 5000);
  await pressUntil(who, (t) => t.buttons.find((b) => b.id === 'resume').at, 'the level to go on', async (t) =>
    !t.buttons.some((b) => b.id === 'resume') && t.level && t.level.grab ? t : null);
  // The board of a win, with its share buttons.
  const t = await until('the performer', async () => { const u = await state(page); return u.level && u.level.grab ? u : null; });
  const f = levelOneFling();
  const from = css(t.level.grab), to = css([t.level.grab[0] + f.dx, t.level.grab[1] + f.dy]);
  await page.touchscreen.touchStart(...from);
  for (let i = 1; i <= 6; i++) {
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6);
    await frames(page);
  }
  await page.touchscreen.touchEnd();
  await until('the level-complete board', async () =>
    image(await state(page), 'level_complete_gameover/level_complete.png'), 20000);
  await run(page, () => new Promise((r) => setTimeout(r, 1500))); // its buttons come in
  const board = (await state(page)).buttons.map((b) => b.id);
  for (const net of ['fb', 'tw'])
    if (!board.some((id) => id.startsWith(net))) small.push('the board has no ' + net + ' button (' + board.join(', ') + ')');
  await check('level-complete board');
  // The share screen, the link screen and its keypad of thirty keys, which
  // must also stay apart: a grown area reaching into a neighbour's would
  // give the tap to whichever comes first.
  const textAt = (u, words) => ((u.texts || []).find((x) => x.text === words) || {}).at;
  const apart = async (where) => {
    const rects = ((await state(page)).buttons || []).map((b) => ({ id: b.id,
      x0: b.at[0] - b.area[0] / 2, x1: b.at[0] + b.area[0] / 2, y0: b.at[1] - b.area[1] / 2, y1: b.at[1] + b.area[1] / 2 }));
    for (const r of rects)
      for (const q of rects)
        if (r.id < q.id && r.x0 < q.x1 - 0.01 && q.x0 < r.x1 - 0.01 && r.y0 < q.y1 - 0.01 && q.y0 < r.y1 - 0.01)
          small.push(`${where}: ${r.id} and ${q.id} overlap`);
  };
  await pressUntil(who, 'Escape', 'the menu from the board', (u) => u.scene === 'menu');
  await waitForMenu(page);
  await notNow(who);
  await pressUntil(who, (u) => u.buttons.find((b) => b.id === 'share').at, 'the share screen',
    (u) => textAt(u, 'Play on another device'));
  await check('share screen');
  await pressUntil(who, (u) => textAt(u, 'Play on another device'), 'the link screen',
    (u) => u.scene === 'linkDevices' && textAt(u, 'Enter a code'));
  await check('link screen');
  await pressUntil(who, (u) => textAt(u, 'Enter a code'), 'the keypad', (u) => textAt(u, 'Delete'));
  await check('keypad');
  await apart('keypad');
  if (small.length) throw new Error('touch areas under 44 CSS px: ' + small.join('; '));
  await context.close();
}

// The plain pages the game's links open read on a phone: laid out as wide
// as the phone (without a viewport a phone lays them out 980 pixels wide
// and shrinks them to a third).
async function plainPages(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  for (const p of ['/store/apps/developer', '/store/apps/details?id=com.binglebop.game', '/facebook/binglebop']) {
    await page.goto(server.address + p);
    const width = await page.evaluate(() => innerWidth);
    if (width !== 390) throw new Error(p + ' is laid out ' + width + ' CSS px wide on a phone 390 wide');
  }
  await context.close();
}

// Behind the bad network: a probe answered with an HTTP error, or never,
// leaves the game offline (More says so), the second only once the probe's
// own timeout is up; a feed post answered with an HTTP error publishes
// nothing, whatever the body says.
async function badNetwork(browser, a, net, errors) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The failed loads are this test's own doing; the page may report nothing else.
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource|ERR_|status of 500/.test(m.text())) errors.push(m.text());
  });
  await page.setViewport({ ...VIEW, deviceScaleFactor: 1 });
  const who = mouse(page);
  const alertTitle = async () => ((await state(page)).alert || {}).title;
  const answerAlert = async (label) => {
    const b = (await state(page)).alert.buttons.find((x) => x.label === label);
    await pressUntil(who, b.at, 'the alert to close', (t) => !t.alert);
  };
  const more = async () => (await state(page)).buttons.find((b) => b.id === 'more').at;

  for (const fault of ['error', 'silent']) {
    net.faults['/probe.png'] = fault;
    const probes = net.hits['/probe.png'] || 0;
    const start = Date.now();
    if (fault === 'error') await page.goto(net.address + '/');
    else await page.reload();
    await waitForMenu(page);
    await until('the probe to be asked for', () => (net.hits['/probe.png'] || 0) > probes, 10000);
    await who.press(await more());
    const title = await until('More to answer behind a probe that is ' + fault, alertTitle, 15000);
    if (title !== 'Connection Error!!') throw new Error('probe ' + fault + ': More showed ' + title);
    console.log('  probe ' + fault + ': offline after ' + (Date.now() - start) + ' ms');
    await answerAlert('OK');
  }

  // Online again; a feed post answered 200 shows its confirmation, the same
  // answer with status 500 shows none and brings the button back.
  delete net.faults['/probe.png'];
  await page.reload();
  await waitForMenu(page);
  // The third start, online at last, points to our other apps: not now.
  await until('the prompt of a third start online', async () => (await state(page)).alert, 10000);
  await notNow(who);
  const share = (await state(page)).buttons.find((b) => b.id === 'share').at;
  await pressUntil(who, share, 'the share screen', (t) => t.buttons.some((b) => b.id === 'fbShare'));
  const fbShare = async () => (await state(page)).buttons.find((b) => b.id === 'fbShare');
  for (const fault of [undefined, 'error']) {
    net.faults['/graph/me/feed'] = fault;
    const posts = net.hits['/graph/me/feed'] || 0;
    await until('the Facebook button to be ready', async () => (await fbShare()).active, 5000);
    await who.press((await fbShare()).at);
    await until('the post to reach the graph', () => (net.hits['/graph/me/feed'] || 0) > posts, 15000);
    await until('the post\'s answer', async () => (await fbShare()).active || (await alertTitle()), 15000);
    await frames(page, 10);
    const title = await alertTitle();
    if (!fault && title !== 'Facebook Post') throw new Error('a published post showed ' + title);
    if (fault && title) throw new Error('a post answered with status 500 showed ' + title);
    if (title) await answerAlert('OK');
  }
  console.log('  a feed post answered with status 500 published nothing');
  await context.close();
}

async function main() {
  const a = args();
  fs.mkdirSync(a.out, { recursive: true });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-web-test-'));
  const server = a.address ? { address: a.address, process: null } : await startServer(a, dir);
  console.log('game-server at ' + server.address);
  // The rule a phone's browser applies to sound: none before a gesture.
  const browser = await launch({
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required'],
    userDataDir: path.join(dir, 'profile'),
  });
  const errors = [];
  const pages = [];
  try {
    pages.push(await phone(browser, a, server, errors));
    pages.push(await desktop(browser, a, server, errors));
    await turnNotice(a, ...pages);
    await noFullScreenApi(browser, a, server, errors);
    await touchAreas(browser, a, server);
    await plainPages(browser, server);
    const net = await startFaultyNetwork(server.address);
    try {
      await badNetwork(browser, a, net, errors);
    } finally {
      net.close();
    }
    // The game's calls went through the browser's fetch to the server: the
    // probe found it online, and analytics posted the launch.
    const kept = execFileSync(a.server, ['--list', a.store || path.join(dir, 'game-server.db')], { encoding: 'utf8' });
    if (!/^event\t.*\tGAME_LAUNCH$/m.test(kept)) throw new Error('no launch event reached game-server:\n' + kept);

    // Offline, the game's online calls fail as they should; nothing else may.
    const real = errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
    if (real.length) throw new Error('the page reported errors:\n  ' + real.join('\n  '));
    console.log('web test passed');
  } catch (e) {
    // What the screens showed when it went wrong.
    const open = (await browser.pages().catch(() => [])).filter((p) => !p.url().startsWith('about:'));
    for (const [i, page] of open.entries()) {
      await shot(page, a.out, 'failure-' + (i + 1) + '.png').catch(() => {});
      console.error('  page ' + (i + 1) + ' showed: ' + JSON.stringify(await state(page).catch(() => ({}))));
    }
    if (errors.length) console.error('  the pages reported:\n    ' + errors.join('\n    '));
    throw e;
  } finally {
    await browser.close();
    if (server.process) {
      server.process.removeAllListeners('exit');
      server.process.kill();
    }
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web test FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
