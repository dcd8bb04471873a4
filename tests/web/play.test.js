// Plays the web build in headless Chromium as a phone player does: the menu,
// Play, hat 1, the instructions tapped away, level 1 flung through its ring
// with a finger, the level-complete board; then a reload, and level 1's stars
// must still be on its hat; then, with the network gone, the game starts again
// from what its service worker kept; and a page hidden mid-level pauses it.
//
//   node play.test.js --server PATH --site DIR --assets DIR --out DIR
//   (scripts/web-test.sh passes them). Chromium: $CHROMIUM, else `chromium` on PATH.
//
// The game answers "what is on the screen" through Module.bingleState(); every
// wait polls it with a deadline, none sleeps for the game.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const W = 480, H = 320; // the game's content units
const VIEW = { width: 960, height: 640 };

function args() {
  const a = {};
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) {
    if (!v[i].startsWith('--') || v[i + 1] === undefined) throw new Error('usage: see the head of play.test.js');
    a[v[i].slice(2)] = v[i + 1];
  }
  for (const k of ['server', 'site', 'assets', 'out'])
    if (!a[k]) throw new Error('missing --' + k);
  return a;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no Chromium: install Debian\'s chromium or set CHROMIUM');
}

// Starts game-server on a free port; resolves with its address and process.
function startServer(a, dir) {
  return new Promise((resolve, reject) => {
    const p = spawn(a.server, ['0', '--state', path.join(dir, 'game-server.db'), '--assets', a.assets,
      '--web', a.site], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('game-server printed no address')), 10000);
    p.on('error', reject);
    p.on('exit', (code) => reject(new Error('game-server ended: ' + code)));
    p.stdout.on('data', (d) => {
      out += d;
      const line = out.split('\n')[0];
      if (out.includes('\n')) {
        clearTimeout(timer);
        resolve({ address: line.trim(), process: p });
      }
    });
  });
}

async function until(what, fn, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const state = (page) => page.evaluate(() =>
  (window.Module && Module.bingleState) ? Module.bingleState() : { scene: '' });

// Content units to page pixels: the canvas fills the window.
const px = ([x, y]) => [x * VIEW.width / W, y * VIEW.height / H];

async function tap(page, at) {
  const [x, y] = px(at);
  await page.touchscreen.tap(x, y);
}

// Taps until the game shows what the tap leads to: a screen still fading in
// takes no taps, and how long it fades is the game's business.
async function tapUntil(page, at, what, cond) {
  for (let i = 0; i < 8; i++) {
    await tap(page, typeof at === 'function' ? at(await state(page)) : at);
    try {
      return await until(what, async () => cond(await state(page)), 1500);
    } catch (e) { /* not yet: again */ }
  }
  throw new Error('tapping never led to ' + what);
}

function image(s, file) {
  return (s.images || []).find((i) => i.file === file);
}

async function shot(page, out, name) {
  await page.screenshot({ path: path.join(out, name) });
  console.log('  screenshot ' + path.join(out, name));
}

// The drag level 1's stored win makes, from the performer's grab point.
function levelOneFling() {
  const file = path.join(__dirname, '..', 'fixtures', 'levelSolutions.json');
  const level = JSON.parse(fs.readFileSync(file, 'utf8'))['1'];
  // One win per level, or one per performer: a new player's is the clown.
  const win = level.flings ? level : level.clown;
  return win.flings[0];
}

async function waitForMenu(page) {
  // Play is the menu's sprite; it takes taps once the menu's fade is over.
  await until('the menu', async () => {
    const s = await state(page);
    return s.scene === 'menu' && image(s, 'tarvo_menu/play-sprite.png') ? s : null;
  });
}

// The menu may ask for a review once a level has been played, when the
// connectivity check answers: not now.
async function notNow(page) {
  const s = await state(page);
  const b = s.alert && s.alert.buttons.find((x) => x.label === 'Not Now');
  if (b) await tapUntil(page, b.at, 'the alert to close', (t) => !t.alert);
}

async function toLevelSelection(page) {
  await waitForMenu(page);
  for (let i = 0; i < 8; i++) {
    await notNow(page);
    await tap(page, image(await state(page), 'tarvo_menu/play-sprite.png').at);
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

async function main() {
  const a = args();
  fs.mkdirSync(a.out, { recursive: true });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-web-test-'));
  const server = await startServer(a, dir);
  console.log('game-server at ' + server.address);
  const launchArgs = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args: launchArgs,
    userDataDir: path.join(dir, 'profile'),
  });
  const errors = [];
  let page;
  try {
    page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    // Chromium's own notice when a second finger's events cannot be cancelled
    // is about the browser's gesture handling, not the game.
    page.on('console', (m) => {
      if (m.type() === 'error' && !/^Ignored attempt to cancel a touch/.test(m.text())) errors.push(m.text());
    });
    await page.setViewport({ ...VIEW, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 1 });
    await page.goto(server.address + '/');

    // Menu, Play, hat 1.
    await waitForMenu(page);
    await shot(page, a.out, '1-menu.png');
    // A link of the game opens in a new tab, on the server the page came from.
    const more = (await state(page)).buttons.find((b) => b.id === 'more');
    const tab = browser.waitForTarget((t) => t.url().startsWith(server.address + '/store/apps/developer'),
      { timeout: 10000 });
    await tap(page, more.at);
    await (await (await tab).page()).close();
    let s = await toLevelSelection(page);
    const hatAt = s.images.find((i) => i.name === 'hat1').at;
    await tapUntil(page, hatAt, 'level 1', (t) => t.scene === 'level-player');
    // The intro plays first; the instructions of a first play come after it.
    await until('the instructions of level 1', async () => ((await state(page)).level || {}).instructions);
    s = await tapUntil(page, [240, 160], 'the instructions to go',
      (t) => t.level && !t.level.instructions ? t : null);

    // The stored win: grab, pull, hold a frame, let go. A second finger rests
    // on the pause button meanwhile: one finger plays, the other is ignored.
    const f = levelOneFling();
    const from = px(s.level.grab);
    const to = px([s.level.grab[0] + f.dx, s.level.grab[1] + f.dy]);
    const pause = px(s.buttons.find((b) => b.id === 'pause').at);
    const touch = await page.createCDPSession();
    const fingers = (...pts) => pts.map(([x, y], id) => ({ x, y, id, radiusX: 0.5, radiusY: 0.5, force: 0.5 }));
    const send = (type, touchPoints) => touch.send('Input.dispatchTouchEvent', { type, touchPoints });
    const nextFrame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    await send('touchStart', fingers(from));
    await nextFrame();
    await send('touchStart', fingers(from, pause));
    for (let i = 1; i <= 6; i++) {
      const at = [from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6];
      await send('touchMove', fingers(at, pause));
      await nextFrame();
    }
    await send('touchMove', fingers(to)); // the second finger lifts
    await nextFrame();
    await send('touchEnd', []);
    await touch.detach();
    await until('the flight', async () => ((await state(page)).level || {}).flying, 5000);
    // A few frames into the flight, for the picture only.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 250)));
    await shot(page, a.out, '2-level1-flight.png');
    await until('the level-complete board', async () =>
      image(await state(page), 'level_complete_gameover/level_complete.png'), 20000);
    // The board's stars and score come in; let them settle for the picture.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
    await shot(page, a.out, '3-level-complete.png');

    // Everything written is in the browser's storage before the reload.
    await until('the save to reach storage', () => page.evaluate(() =>
      Module.bingleStorage && Module.bingleStorage.saves > 0 && Module.bingleStorage.settled()));

    await page.reload();
    s = await toLevelSelection(page);
    const stars = await until('level 1\'s stars on its hat', async () => {
      const t = await state(page);
      return (t.images || []).find((i) => /^level_selection\/hat-[123]-stars\.png$/.test(i.file) &&
        Math.hypot(i.at[0] - hatAt[0], i.at[1] - hatAt[1]) < 20);
    }, 5000);
    await shot(page, a.out, '4-level-selection-after-reload.png');
    console.log('  level 1 shows ' + stars.file);

    // The service worker kept the game: with no network it starts all the same.
    await until('the service worker to keep the game', () => page.evaluate(async () => {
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
    await page.evaluate(() => Module._bingleGotoLevel(2));
    await until('level 2', async () => ((await state(page)).level || {}).grab);
    const visible = (shown) => page.evaluate((shown) => {
      Object.defineProperty(document, 'hidden', { value: !shown, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: shown ? 'visible' : 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, shown);
    const paused = async () => ((await state(page)).buttons || []).some((b) => b.id === 'resume');
    if (await paused()) throw new Error('level 2 started paused');
    await visible(false);
    await visible(true);
    await until('the pause overlay after the page was hidden', paused, 5000);
    await shot(page, a.out, '6-paused-after-hidden.png');
    // The game's calls went through the browser's fetch to the server: the
    // probe found it online, and analytics posted the launch.
    const kept = execFileSync(a.server, ['--list', path.join(dir, 'game-server.db')], { encoding: 'utf8' });
    if (!/^event\t.*\tGAME_LAUNCH$/m.test(kept)) throw new Error('no launch event reached game-server:\n' + kept);

    // Offline, the game's online calls fail as they should; nothing else may.
    const real = errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
    if (real.length) throw new Error('the page reported errors:\n  ' + real.join('\n  '));
    console.log('web test passed');
  } catch (e) {
    // What the screen showed when it went wrong.
    if (page) {
      await shot(page, a.out, 'failure.png').catch(() => {});
      console.error('  the game showed: ' + JSON.stringify(await state(page).catch(() => ({}))));
    }
    if (errors.length) console.error('  the page reported:\n    ' + errors.join('\n    '));
    throw e;
  } finally {
    await browser.close();
    server.process.removeAllListeners('exit');
    server.process.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web test FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
