// A new player in the browser, one visit after another on the same profile: the first screen,
// the tutorial played by touch to its end with a device bought, the progress after a reload and
// after the tab was closed, and a tab hidden for 20 minutes. The tests build on each other and
// run in order.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let portal;
let browser;
let page;

before(async () => {
  portal = await h.startPortal();
  // A phone: on a 2:3 page the footer ad lies over the story's close button, as on a phone of
  // that shape.
  browser = await h.launch({ viewport: { width: 390, height: 844 }, scale: 3, mobile: true });
});

after(async () => {
  if (browser) await browser.close();
  if (portal) await portal.stop();
});

const main = async () => (await h.control(page, { cmd: 'state' })).main;

// Runs frames one at a time until `done` says yes; fails after `limit`.
async function framesUntil(done, limit, what) {
  for (let i = 0; i < limit; i++) {
    if (await done()) return;
    await h.control(page, { cmd: 'frames', n: 1 });
  }
  const shot = require('node:path').join(require('node:os').tmpdir(), 'morunda-waiting.png');
  await page.screenshot({ path: shot });
  assert.fail('still waiting after ' + limit + ' frames: ' + what + ' (the page: ' + shot + ')');
}

const shows = async (path) => {
  try {
    return (await h.control(page, { cmd: 'find', path })).visible;
  } catch (e) {
    return false;
  }
};
const frameOf = async (path) => (await h.control(page, { cmd: 'find', path })).frame;

test('the first screen shows within 3 s of the navigation', async () => {
  page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
  // The factory and its welcome on the canvas (a blank or loading page has a few colours),
  // timed from the navigation's start.
  const colours = await h.waitForPicture(page, 3000);
  assert.ok(colours > 50, 'only ' + colours + ' colours within 3 s');
  assert.equal((await h.control(page, { cmd: 'state' })).screen, 'GameScene');
});

test('the install beacon goes out through fetch and its answer reaches the game', async () => {
  assert.equal((await h.control(page, { cmd: 'network', timeout_ms: 10000 })).pending, 0);
  await h.control(page, { cmd: 'frames', n: 2 });
  assert.equal((await h.control(page, { cmd: 'record' })).record.install, 1);
  assert.ok(portal.requests.some((r) => /_install\.php/.test(r.path)),
    JSON.stringify(portal.requests.map((r) => r.path)));
});

test('a phone gets the tall layout, drawn at device pixels', async () => {
  const m = await main();
  assert.equal(m.displayWidth, 640);
  assert.ok(m.displaynHeight > 1300, 'layout height ' + m.displaynHeight);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height };
  });
  assert.deepEqual(canvas, { w: 1170, h: 2532, cssW: 390, cssH: 844 });
});

test('the tutorial is played by touch to its end and a device is bought', async () => {
  await h.control(page, { cmd: 'frames', n: 30 });
  assert.equal((await main()).tutoFlg, 0);
  await h.touch(page, 'tuto_pop.close_btn');
  await framesUntil(async () => (await main()).tutoFlg === 1, 5, 'step 1');

  // The story waits at four places for a touch, then for its close button.
  for (const wait of [1, 25, 40, 57]) {
    await framesUntil(async () => (await frameOf('op_pop')) === wait, 120, 'story at ' + wait);
    await h.touch(page, 'op_pop');
    await h.control(page, { cmd: 'frames', n: 2 });
  }
  await framesUntil(() => shows('op_pop.close_btn'), 200, 'the story to end');
  await h.touch(page, 'op_pop.close_btn');
  await framesUntil(async () => (await main()).tutoFlg === 2, 5, 'step 2');

  await framesUntil(() => shows('tuto_pop.close_btn'), 100, 'the next page');
  await h.touch(page, 'tuto_pop.close_btn');
  await framesUntil(async () => (await main()).tutoFlg === 3, 5, 'step 3');

  // Grains by touching the bar until the first device can be bought.
  for (let taps = 0; (await main()).tutoFlg === 3; taps++) {
    assert.ok(taps < 100, 'the bar was touched 100 times');
    await h.touch(page, 'chara_field.tap_mc');
    await h.control(page, { cmd: 'frames', n: 1 });
  }
  assert.equal((await main()).tutoFlg, 4);

  await h.touch(page, 'floorBtnArray[0]');
  await h.control(page, { cmd: 'frames', n: 2 });
  await h.touch(page, 'floor_pop.buy_btn');
  await framesUntil(async () => (await main()).tutoFlg === 5, 5, 'step 5');

  // A pause of 72 frames, then the last page.
  await framesUntil(() => shows('tuto_pop.close_btn'), 120, 'the last page');
  assert.equal((await main()).tutoFlg, 6);
  await h.touch(page, 'tuto_pop.close_btn');
  await framesUntil(async () => (await main()).tutoFlg === 7, 5, 'step 7');

  const record = (await h.control(page, { cmd: 'record' })).record;
  assert.equal(record.tutoFlg, 7);
  assert.ok(devicesBought(record) >= 1, 'no device in ' + JSON.stringify(record));
});

// Every device of every floor in the record.
function devicesBought(record) {
  const counts = record.souchiNumArray;
  assert.ok(Array.isArray(counts), 'souchiNumArray missing');
  return counts.flat(2).reduce((a, b) => a + (typeof b === 'number' ? b : 0), 0);
}

test('the progress is still there after a reload', async () => {
  const before = (await h.control(page, { cmd: 'record' })).record;
  await page.reload();
  await h.waitForGame(page);
  await h.control(page, { cmd: 'frames', n: 30 });
  const state = await main();
  assert.equal(state.tutoFlg, 7);
  assert.equal(devicesBought((await h.control(page, { cmd: 'record' })).record),
    devicesBought(before));
  assert.equal(await shows('tuto_pop'), false);
});

test('what was saved before the tab closed is there at the next visit', async () => {
  await h.control(page, { cmd: 'frames', n: 5 });
  // The game saves the time it left at when the tab is hidden, as when a phone's app goes to
  // the background; closing the tab hides it first.
  const closedAt = Math.floor((await h.control(page, { cmd: 'clock', add_ms: 0 })).wall_ms / 1000);
  const next = await browser.context.newPage();
  const closed = new Promise((resolve) => page.once('close', resolve));
  await page.close({ runBeforeUnload: true });
  await closed;
  page = await h.openGame(browser.context, portal.origin + h.GAME_PATH, { page: next });
  const saved = (await h.control(page, { cmd: 'record' })).record;
  assert.equal(saved.tutoFlg, 7);
  assert.ok(saved.lastAppData >= closedAt, saved.lastAppData + ' < ' + closedAt);
});

async function setHidden(hidden) {
  await page.evaluate((on) => {
    Object.defineProperty(document, 'visibilityState', {
      configurable: true,
      get: () => (on ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The paths (from the game's root) of the close buttons on the screen, such as a full-screen
// ad's (a hidden panel waits far outside it).
async function shownCloseButtons() {
  const stage = (await h.control(page, { cmd: 'tree' })).tree;
  const found = [];
  const walk = (node, path) => {
    if (!node.visible) return;
    const onScreen = node.x > -node.w && node.x < 640 && node.y > -500 && node.y < 1500;
    if (node.name === 'close_btn' && onScreen) found.push('/' + path);
    for (const child of node.children || []) walk(child, path + '.' + child.name);
  };
  for (const game of stage.children) for (const child of game.children || []) walk(child, child.name);
  return found;
}

test('a tab hidden for 20 minutes comes back to a new factory screen', async () => {
  // A later visit opens with a full-screen ad: closed first.
  await framesUntil(async () => (await shownCloseButtons()).length > 0, 120, 'the visit\'s ad');
  for (let closed = 0; (await shownCloseButtons()).length > 0; closed++) {
    assert.ok(closed < 5, 'the ads do not close: ' + (await shownCloseButtons()));
    await h.touch(page, (await shownCloseButtons())[0]);
    await h.control(page, { cmd: 'frames', n: 24 });
  }
  await h.touch(page, 'menu_bar.shop_btn');
  await framesUntil(async () => (await h.control(page, { cmd: 'state' })).screen === 'ShopScene',
    30, 'the shop');

  await setHidden(true);
  assert.equal((await main()).chudanFlg, 1, 'the game did not leave the foreground');
  await h.control(page, { cmd: 'clock', add_ms: 20 * 60 * 1000 });
  await setHidden(false);
  await h.control(page, { cmd: 'frames', n: 2 });
  const state = await h.control(page, { cmd: 'state' });
  assert.equal(state.main.chudanFlg, 0);
  assert.equal(state.screen, 'GameScene');
});
