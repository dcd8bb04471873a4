// Devices linked by a code, as players link them, on one game-server that
// serves the site and keeps the linked games. Each device is a browser of its
// own (its own storage) behind a network of its own that can be cut.
//   1. A played game shows a code ("Play on another device" on the share
//      screen); a fresh profile types it on the keypad, by taps on the canvas,
//      and the played game's stars and coins arrive; the played one gets the
//      fresh one's share at its next launch.
//   2. Apart: the played one offline wins level 2, the other wins it online
//      after a miss; back online, both have the coins of the ledgers summed,
//      the best stars of each level and the starts of both.
//   3. With --desktop: the desktop game (link-desktop, the game headless on
//      real HTTP) and a browser, linked by a code the browser shows and the
//      desktop types, played apart and merged; with --demo DIR the documents
//      and level rows of both before and after are kept there, with a summary.
//
//   node link.test.js --server PATH --site DIR --assets DIR --out DIR
//        [--engines chromium,firefox,webkit] [--desktop PATH [--demo DIR]]
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { engines } = require('./drivers');
const { args: readArgs, startServer, until, image } = require('./common');
const { state, player, notNow, menuCoins, levelSelection, starsOn, winLevel } = require('./player');

const VIEW = { width: 960, height: 640 };
const LEVELS = 50;

// A device's own network in front of game-server: while `apart`, every
// request it makes is dropped, as with no network at all.
function network(upstream) {
  const net = { apart: false };
  const server = http.createServer((req, res) => {
    if (net.apart) return res.destroy();
    const up = http.request(upstream + req.url, { method: req.method, headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(Object.assign(net, {
      address: 'http://127.0.0.1:' + server.address().port,
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
    })));
  });
}

const texts = (s) => s.texts || [];
const textAt = (s, str) => { const t = texts(s).find((x) => x.text === str); return t && t.at; };
const named = (s, n) => texts(s).find((x) => x.name === n);
const buttonAt = (s, id) => { const b = (s.buttons || []).find((x) => x.id === id); return b && b.at; };

async function shot(who, out, name) {
  await new Promise((r) => setTimeout(r, 500)); // a screen fading in, for the picture
  fs.writeFileSync(path.join(out, name), await who.tab.screenshot());
  console.log('  screenshot ' + path.join(out, name));
}

// A browser with a profile of its own, at the game's menu.
async function browserDevice(name, engine, server, dir) {
  const net = await network(server.address);
  const e = await engines[engine](VIEW, path.join(dir, name + '-profile'));
  const who = player(await e.newTab());
  // No service worker: a reload asks the network, as a new launch does.
  await who.tab.open(net.address + '/?nosw');
  await menuCoins(who);
  return { name, net, who, close: async () => { await e.close().catch(() => {}); await net.close(); } };
}

async function toMenu(who) {
  const s = await state(who.tab);
  if (s.scene === 'menu') return;
  await who.pressUntil((t) => buttonAt(t, 'home') || buttonAt(t, 'back'), 'the menu', (t) => t.scene === 'menu');
}

// Level n won (after `misses`), its board shown, back to the menu; the stars won.
async function play(who, n, misses = 0) {
  await winLevel(who, n, misses);
  await until('the level-complete board', async () =>
    image(await state(who.tab), 'level_complete_gameover/level_complete.png'), 20000);
  await toMenu(who);
  const s = await levelSelection(who);
  const stars = starsOn(s, n);
  await toMenu(who);
  return stars;
}

async function toLinkScreen(who) {
  await menuCoins(who);
  await notNow(who);
  await who.pressUntil((s) => buttonAt(s, 'share'), 'the share screen', (t) => textAt(t, 'Play on another device'));
  await who.pressUntil((s) => textAt(s, 'Play on another device'), 'the link screen',
    (t) => t.scene === 'linkDevices' && textAt(t, 'Show a code'));
}

async function showCode(who, out, picture) {
  await toLinkScreen(who);
  const code = (await who.pressUntil((t) => textAt(t, 'Show a code'), 'a code', (t) => named(t, 'linkCode'))).text;
  if (!/^[2-9A-HJKMNP-TV-Z]{4}-[2-9A-HJKMNP-TV-Z]{4}$/.test(code)) throw new Error('the code shown is ' + code);
  if (picture) await shot(who, out, picture);
  return code.replace('-', '');
}

const spaced = (typed) => (typed + '________').slice(0, 8).replace(/^(.{4})/, '$1-');

// The code typed key by key, a slip put right with Delete on the way, then Link.
async function enterCode(who, code, out, pictures) {
  await toLinkScreen(who);
  await who.pressUntil((t) => textAt(t, 'Enter a code'), 'the keypad', (t) => named(t, 'typedCode'));
  const keys = [code[0], code[1], code[1] === 'Z' ? 'Y' : 'Z', 'Delete', ...code.slice(2)];
  let typed = '';
  for (const k of keys) {
    typed = k === 'Delete' ? typed.slice(0, -1) : typed + k;
    await who.pressUntil((t) => textAt(t, k), 'the field to show ' + typed,
      (t) => (named(t, 'typedCode') || {}).text === spaced(typed));
    if (typed.length === 4 && pictures) await shot(who, out, pictures[0]);
  }
  await who.pressUntil((t) => textAt(t, 'Link'), 'the link to be made',
    (t) => textAt(t, 'Linked! Both devices now play one game.'));
  if (pictures) await shot(who, out, pictures[1]);
  await toMenu(who);
}

// What the browser's documents folder holds (its data.db as bytes).
const documents = (tab) => tab.eval(() => {
  const d = Module.bingleStorage.dir;
  const out = {};
  for (const f of FS.readdir(d)) {
    if (f === '.' || f === '..' || f === 'device-link.json' || FS.isDir(FS.stat(d + '/' + f).mode)) continue;
    out[f] = /\.db/.test(f) ? Array.from(FS.readFile(d + '/' + f)) : FS.readFile(d + '/' + f, { encoding: 'utf8' });
  }
  return out;
});

// The merged record a device holds: coins, stars and starts per level.
function progressOf(docs) {
  const r = JSON.parse(docs['progress-record.json']);
  const plays = Array(LEVELS).fill(0);
  let coins = 0;
  for (const d of Object.values(r.devices)) {
    coins += d.earned - d.spent;
    d.plays.forEach((p, i) => { plays[i] += p; });
  }
  return { coins, stars: r.levels.map((l) => l.totalStar), plays, devices: Object.keys(r.devices).length };
}

async function coinsBecome(dev, coins, what) {
  let seen;
  await until(dev.name + '\'s coins to become ' + coins + ' ' + what, async () => (seen = await menuCoins(dev.who)) === coins, 20000)
    .catch(() => { throw new Error(dev.name + ' has ' + seen + ' coins ' + what + ', not ' + coins); });
}

async function reload(dev) {
  await dev.who.tab.reload();
  await menuCoins(dev.who);
}

function expectSame(what, got, want) {
  if (JSON.stringify(got) !== JSON.stringify(want)) throw new Error(what + ': ' + JSON.stringify(got) + ', not ' + JSON.stringify(want));
}

// 1 and 2, in one engine.
async function twoBrowsers(engine, server, dir, out) {
  const played = await browserDevice('played', engine, server, dir);
  const fresh = await browserDevice('fresh', engine, server, dir);
  try {
    const won1 = await play(played.who, 1);
    const pCoins = await menuCoins(played.who), fCoins = await menuCoins(fresh.who);
    const code = await showCode(played.who, out, 'link-1-code.png');
    await enterCode(fresh.who, code, out, ['link-2-keypad.png', 'link-3-linked.png']);
    const linked = pCoins + fCoins;
    await coinsBecome(fresh, linked, 'once linked');
    expectSame('the fresh profile\'s stars on level 1', starsOn(await levelSelection(fresh.who), 1), won1);
    await shot(fresh.who, out, 'link-4-fresh-level-selection.png');
    await toMenu(fresh.who);
    // Kept, not only shown; and the played one gets the other's share at launch.
    await reload(fresh);
    await coinsBecome(fresh, linked, 'after a reload');
    await reload(played);
    await coinsBecome(played, linked, 'at its next launch');
    console.log(`  linked: ${pCoins} + ${fCoins} coins on both, level 1 with ${won1} stars`);

    // Apart: the played one has no network; the other plays on online.
    played.net.apart = true;
    const p2 = await play(played.who, 2);
    const pApart = await menuCoins(played.who);
    const f2 = await play(fresh.who, 2, 1);
    const fApart = await menuCoins(fresh.who);
    const merged = pApart + fApart - linked;
    played.net.apart = false;
    await reload(played);
    await reload(fresh);
    for (const dev of [played, fresh]) {
      await coinsBecome(dev, merged, 'after the merge');
      const s = await levelSelection(dev.who);
      expectSame(dev.name + '\'s stars on levels 1 and 2', [starsOn(s, 1), starsOn(s, 2)], [won1, Math.max(p2, f2)]);
      await toMenu(dev.who);
      const p = progressOf(await documents(dev.who.tab));
      expectSame(dev.name + '\'s record: coins, starts of levels 1 to 3, devices',
        [p.coins, p.plays.slice(0, 3), p.devices], [merged, [1, 2, 0], 2]);
    }
    await levelSelection(played.who);
    await shot(played.who, out, 'link-5-merged-level-selection.png');
    console.log(`  apart: ${pApart - linked} coins won offline + ${fApart - linked} online = ${merged} on both; ` +
      `level 2 with ${p2} and ${f2} stars shows ${Math.max(p2, f2)}`);
  } finally {
    await played.close();
    await fresh.close();
  }
}

// The desktop game, spoken to a line at a time.
async function desktopDevice(exe, server, dir) {
  const net = await network(server.address);
  const solutions = path.join(__dirname, '..', 'fixtures', 'levelSolutions.json');
  const p = spawn(exe, [net.address + '/probe.png', path.join(dir, 'desktop-documents'), solutions],
    { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  const lines = readline.createInterface({ input: p.stdout });
  const waiting = [];
  lines.on('line', (l) => { const w = waiting.shift(); if (w) w(JSON.parse(l)); });
  const next = () => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the desktop game did not answer')), 60000);
    waiting.push((v) => { clearTimeout(timer); resolve(v); });
  });
  const ready = next();
  p.on('exit', (c) => { for (const w of waiting.splice(0)) w({ error: 'the desktop game ended: ' + c }); });
  if (!(await ready).ready) throw new Error('the desktop game did not start');
  const ask = async (command) => {
    const answer = next();
    p.stdin.write(command + '\n');
    const v = await answer;
    if (v.error) throw new Error('desktop, ' + command + ': ' + v.error);
    return v;
  };
  return {
    name: 'desktop', net, ask,
    close: async () => { p.stdin.end('quit\n'); await new Promise((r) => (p.exitCode !== null ? r() : p.once('exit', r))); await net.close(); },
  };
}

// The browser's documents into `dir`, with its level rows as the desktop writes them.
function saveBrowser(docs, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [f, v] of Object.entries(docs)) fs.writeFileSync(path.join(dir, f), Array.isArray(v) ? Buffer.from(v) : v);
  const rows = execFileSync('python3', ['-c', `import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
q = 'SELECT levelNo, totalStar, levelScore, levelBestScore, totalRetry, levelPlay FROM levelInfo WHERE gameMode = 1 ORDER BY levelNo'
k = ['levelNo', 'totalStar', 'levelScore', 'levelBestScore', 'totalRetry', 'levelPlay']
print(json.dumps([dict(zip(k, r)) for r in c.execute(q)], indent=1))`, path.join(dir, 'data.db')], { encoding: 'utf8' });
  fs.writeFileSync(path.join(dir, 'rows.json'), rows);
}

function summaryOf(dir) {
  const coins = JSON.parse(fs.readFileSync(path.join(dir, 'game-data.txt'), 'utf8')).totalCoin;
  const rows = JSON.parse(fs.readFileSync(path.join(dir, 'rows.json'), 'utf8'));
  const played = rows.filter((r) => r.totalStar || r.totalRetry);
  return {
    coins,
    stars: Object.fromEntries(played.map((r) => [r.levelNo, r.totalStar])),
    plays: Object.fromEntries(played.map((r) => [r.levelNo, r.totalRetry])),
  };
}

// 3: a desktop and a browser.
async function desktopAndBrowser(a, engine, server, dir, out) {
  const desk = await desktopDevice(a.desktop, server, dir);
  const web = await browserDevice('browser', engine, server, dir);
  const demo = a.demo;
  const save = async (when) => {
    if (!demo) return;
    await desk.ask('save ' + path.join(demo, when, 'desktop'));
    saveBrowser(await documents(web.who.tab), path.join(demo, when, 'browser'));
  };
  try {
    const d1 = await desk.ask('play 1 0');
    if (d1.won < 1) throw new Error('the desktop did not win level 1: ' + JSON.stringify(d1));
    const w1 = await play(web.who, 1, 1);
    const wCoins = await menuCoins(web.who);
    await save('before');
    const code = await showCode(web.who, out, 'link-6-browser-code.png');
    const joined = await desk.ask('enter ' + code);
    if (!joined.linked || joined.typed !== spaced(code)) throw new Error('the desktop did not link: ' + JSON.stringify(joined));
    const linked = d1.coins + wCoins;
    expectSame('the desktop\'s coins, in the document and on screen, once linked', [joined.coins, joined.shown], [linked, linked]);
    await reload(web);
    await coinsBecome(web, linked, 'once the desktop joined');

    // Apart: the desktop has no network; the browser plays on.
    desk.net.apart = true;
    const d2 = await desk.ask('play 2 0');
    const w2 = await play(web.who, 2, 1);
    const wApart = await menuCoins(web.who);
    const merged = d2.coins + wApart - linked;
    desk.net.apart = false;
    const after = await desk.ask('sync');
    await reload(web);
    await coinsBecome(web, merged, 'after the merge');
    const s = await levelSelection(web.who);
    const best = [Math.max(d1.won, w1), Math.max(d2.won, w2)];
    expectSame('the browser\'s stars on levels 1 and 2', [starsOn(s, 1), starsOn(s, 2)], best);
    await toMenu(web.who);
    expectSame('the desktop after the merge: coins, stars and starts of levels 1 and 2',
      [after.coins, after.shown, after.stars.slice(0, 2), after.plays.slice(0, 2)], [merged, merged, best, [2, 2]]);
    const p = progressOf(await documents(web.who.tab));
    expectSame('the browser\'s record: coins, starts of levels 1 and 2', [p.coins, p.plays.slice(0, 2)], [merged, [2, 2]]);
    await save('after');
    console.log(`  desktop and browser: ${d1.coins} + ${wCoins} coins linked; apart ${d2.coins - linked} on the desktop ` +
      `(offline) + ${wApart - linked} in the browser = ${merged} on both`);
    if (demo) {
      const summary = {};
      for (const when of ['before', 'after'])
        for (const who of ['desktop', 'browser']) summary[when + ' ' + who] = summaryOf(path.join(demo, when, who));
      fs.writeFileSync(path.join(demo, 'summary.json'), JSON.stringify(summary, null, 1) + '\n');
      for (const [k, v] of Object.entries(summary)) console.log(`  ${k}: ${JSON.stringify(v)}`);
    }
  } finally {
    await desk.close();
    await web.close();
  }
}

async function main() {
  process.exitCode = 1;
  const usage = 'node link.test.js --server PATH --site DIR --assets DIR --out DIR [--engines LIST] [--desktop PATH [--demo DIR]]';
  const a = readArgs(usage, ['server', 'site', 'assets', 'out']);
  const names = (a.engines || 'chromium').split(',');
  for (const n of names) if (!engines[n]) throw new Error('no engine ' + n + '; there are ' + Object.keys(engines));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bingle-link-'));
  if (a.demo) fs.rmSync(a.demo, { recursive: true, force: true });
  const server = await startServer(a, dir);
  try {
    for (const n of names) {
      const out = path.join(a.out, n);
      fs.mkdirSync(out, { recursive: true });
      console.log(n + ': two browsers linked, then apart');
      await twoBrowsers(n, server, fs.mkdtempSync(path.join(dir, n + '-')), out);
    }
    if (a.desktop) {
      console.log(names[0] + ': a desktop and a browser linked, then apart');
      await desktopAndBrowser(a, names[0], server, fs.mkdtempSync(path.join(dir, 'desktop-')), path.join(a.out, names[0]));
    }
    console.log('link test passed');
    process.exitCode = 0;
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('link test FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
