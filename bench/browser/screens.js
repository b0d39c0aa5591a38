// Pictures of every screen of the browser build, on a phone's page and a desktop's, for people
// to look at: the first visit's welcome, the factory of a game under way (top, scrolled, a
// floor's popup), the shop, the records, the fever.
//
//   tests/browser/run.sh PORTAL build/web --screens DIR
'use strict';

const path = require('node:path');
const h = require('../../tests/browser/harness');
const { prepareSave, closeAds } = require('./under-way');

const SHAPES = {
  phone: { viewport: { width: 390, height: 844 }, scale: 3, mobile: true },
  desktop: { viewport: { width: 1280, height: 800 }, scale: 1 },
};

async function frames(page, n) {
  await h.control(page, { cmd: 'frames', n });
}

async function shapeShots(portal, dir, name, shape) {
  const browser = await h.launch(shape);
  const shot = (page, what) => page.screenshot({ path: path.join(dir, name + '-' + what + '.png') });
  try {
    let page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
    await frames(page, 40);
    await h.waitForPicture(page, 5000);
    await shot(page, '1-welcome');

    const due = Date.now() + 20000 - 2400000;
    await prepareSave(page, portal.origin, { lastFeverTime: due.toFixed(1), feverInfoFlg: '0' });
    page = await h.openGame(browser.context, portal.origin + h.GAME_PATH, { page });
    await frames(page, 30);
    await closeAds(page);
    await frames(page, 24);
    await shot(page, '2-factory');
    await h.control(page, { cmd: 'down', x: 320, y: 800 });
    for (let y = 780; y >= 300; y -= 40) {
      await h.control(page, { cmd: 'move', x: 320, y });
      await frames(page, 1);
    }
    await h.control(page, { cmd: 'up', x: 320, y: 300 });
    await frames(page, 48);
    await shot(page, '3-factory-scrolled');
    await h.touch(page, 'floorBtnArray[0]').catch(() => {});
    await frames(page, 12);
    await shot(page, '4-floor-popup');
    await h.touch(page, 'floor_pop.close_btn').catch(() => {});
    await frames(page, 12);

    await h.touch(page, 'menu_bar.shop_btn');
    await frames(page, 24);
    await shot(page, '5-shop');
    await h.touch(page, 'menu_bar.data_btn').catch(() => {});
    await frames(page, 24);
    await shot(page, '6-records');
    await h.touch(page, 'menu_bar.game_btn').catch(() => {});
    await frames(page, 48);
    // The fever came due meanwhile: its switch, then the wall at play.
    await h.control(page, { cmd: 'clock', add_ms: 30000 });
    await frames(page, 24);
    await h.touch(page, 'chara_field.fever_btn').catch(() => {});
    await frames(page, 60);
    await shot(page, '7-fever');
    await frames(page, 480);
    await shot(page, '8-fever-end');
  } finally {
    await browser.close();
  }
}

async function main() {
  const dir = process.argv[2];
  if (!dir) throw new Error('usage: screens.js DIR');
  const portal = await h.startPortal();
  try {
    for (const [name, shape] of Object.entries(SHAPES)) await shapeShots(portal, dir, name, shape);
  } finally {
    await portal.stop();
  }
  console.log('screenshots in ' + dir);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
