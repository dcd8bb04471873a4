// A player at a tab of any engine (drivers.js): what the game shows, presses
// that repeat until they lead somewhere, the way to the level selection and
// through a level with its stored win. Shared by the tests of the engines and
// of linked devices.
'use strict';
const fs = require('fs');
const path = require('path');
const { until, image } = require('./common');

const W = 480, H = 320; // the game's content units

async function state(tab) {
  try {
    // What the game shows, and whether "Loading" still covers it (taps go nowhere then).
    return await tab.eval(() => ({
      ...((window.Module && Module.bingleState) ? Module.bingleState() : { scene: '' }),
      loading: !document.getElementById('loading').hidden,
    }));
  } catch (e) {
    return { scene: '' }; // between two documents
  }
}

// A player's tab: content units to the page's pixels, presses that repeat
// until the game shows what they lead to (a screen fading in takes no taps).
function player(tab) {
  let size = null;
  const px = async ([x, y]) => {
    if (!size) size = await tab.eval(() => [innerWidth, innerHeight]);
    return [x * size[0] / W, y * size[1] / H];
  };
  const press = async (at) => tab.click(...(await px(at)));
  return {
    tab, px, press,
    async pressUntil(at, what, cond) {
      for (let i = 0; i < 8; i++) {
        await press(typeof at === 'function' ? at(await state(tab)) : at);
        try {
          return await until(what, async () => cond(await state(tab)), 1500);
        } catch (e) { /* not yet: again */ }
      }
      throw new Error('pressing never led to ' + what);
    },
  };
}

// The menu may ask for a review once a level has been played: not now.
async function notNow(who) {
  const s = await state(who.tab);
  const b = s.alert && s.alert.buttons.find((x) => x.label === 'Not Now');
  if (b) await who.pressUntil(b.at, 'the alert to close', (t) => !t.alert);
}

async function menuCoins(who) {
  const s = await until('the menu', async () => {
    const t = await state(who.tab);
    return t.scene === 'menu' && !t.loading && image(t, 'tarvo_menu/play-sprite.png') ? t : null;
  }, 60000);
  return s.coins;
}

const hat = (s, n) => (s.images || []).find((i) => i.name === 'hat' + n);

async function levelSelection(who) {
  for (let i = 0; i < 8; i++) {
    await notNow(who);
    const s = await state(who.tab);
    const play = image(s, 'tarvo_menu/play-sprite.png');
    if (s.scene === 'menu' && play) await who.press(play.at);
    try {
      return await until('hat 1', async () => {
        const t = await state(who.tab);
        return t.scene === 'levelSelection' && hat(t, 1) ? t : null;
      }, 2000);
    } catch (e) { /* not yet: again */ }
  }
  throw new Error('Play never led to the level selection');
}

const hatOne = (s) => hat(s, 1).at;

// The stars a hat of the level selection shows (0 when none are drawn).
function starsOn(s, n) {
  const at = hat(s, n).at;
  const i = (s.images || []).find((x) => /^level_selection\/hat-[123]-stars\.png$/.test(x.file) &&
    Math.hypot(x.at[0] - at[0], x.at[1] - at[1]) < 20);
  return i ? Number(/hat-([123])-stars/.exec(i.file)[1]) : 0;
}

async function levelOneStars(who) {
  await levelSelection(who);
  return until('level 1\'s stars on its hat', async () => {
    const t = await state(who.tab);
    return (t.images || []).find((i) => /^level_selection\/hat-[123]-stars\.png$/.test(i.file) &&
      Math.hypot(i.at[0] - hatOne(t)[0], i.at[1] - hatOne(t)[1]) < 20);
  }, 5000);
}

function storedWin(n) {
  const file = path.join(__dirname, '..', 'fixtures', 'levelSolutions.json');
  const level = JSON.parse(fs.readFileSync(file, 'utf8'))[String(n)];
  // One win per level, or one per performer: a new player's is the clown.
  return (level.flings ? level : level.clown).flings[0];
}

// Grabs the performer and pulls it by `f` (content units); resolves once it flies.
async function fling(who, f) {
  // The performer takes a finger once the level's intro is over.
  for (let i = 0; i < 6; i++) {
    const s = await until('the performer', async () => {
      const t = await state(who.tab);
      // The instructions of a first play come after the intro: tapped away.
      if (t.level && t.level.instructions) await who.press([240, 160]);
      return t.level && t.level.grab && !t.level.instructions && !t.level.flying ? t : null;
    });
    const from = await who.px(s.level.grab);
    const to = await who.px([s.level.grab[0] + f.dx, s.level.grab[1] + f.dy]);
    await who.tab.drag(from, to, 6);
    try {
      return await until('the flight', async () => ((await state(who.tab)).level || {}).flying, 2000);
    } catch (e) { /* not yet: again */ }
  }
  throw new Error('the performer never flew');
}

// From the level selection into level n (its instructions tapped away when
// they show), `misses` flights that miss, then the stored win flung;
// resolves once the winning flight is under way.
async function winLevel(who, n, misses = 0) {
  const s0 = await levelSelection(who);
  await who.pressUntil(hat(s0, n).at, 'level ' + n, (t) => t.scene === 'level-player');
  for (let i = 0; i < misses; i++) {
    await fling(who, { dx: 20, dy: 5 });
    await until('the miss to land', async () => {
      const t = (await state(who.tab)).level || {};
      return t.grab && !t.flying;
    }, 10000);
  }
  return fling(who, storedWin(n));
}

// Level 1 won from the menu; `first`: its instructions show.
async function winLevelOne(who, first) {
  if (!first) return winLevel(who, 1);
  const s0 = await levelSelection(who);
  await who.pressUntil(hatOne(s0), 'level 1', (t) => t.scene === 'level-player');
  await until('the instructions of level 1', async () => ((await state(who.tab)).level || {}).instructions);
  await who.pressUntil([240, 160], 'the instructions to go', (t) => t.level && !t.level.instructions);
  return fling(who, storedWin(1));
}

const settled = (tab) => until('the save to reach storage', () => tab.eval(() =>
  !!(Module.bingleStorage && Module.bingleStorage.saves > 0 && Module.bingleStorage.settled())));

module.exports = {
  W, H, state, player, notNow, menuCoins, levelSelection, hat, hatOne, starsOn, levelOneStars,
  storedWin, fling, winLevel, winLevelOne, settled,
};
