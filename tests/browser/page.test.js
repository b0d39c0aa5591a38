// The page around the game, each test on a fresh profile: the footer ad as an iframe in the
// bottom band with a link that opens a new tab, the sound after the first touch, and a visit
// with the portal stopped, started by the service worker.
'use strict';

const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let portal;
let browser;

beforeEach(async () => {
  portal = await h.startPortal();
});

afterEach(async () => {
  if (browser) await browser.close();
  browser = null;
  if (portal) await portal.stop();
});

const PHONE = { viewport: { width: 390, height: 844 }, scale: 3, mobile: true };

// The shown iframe whose address has `part`, with where it lies on the page.
async function shownFrame(page, part) {
  return page.evaluate((p) => {
    for (const f of document.querySelectorAll('iframe')) {
      if (!f.src.includes(p) || f.style.display === 'none') continue;
      const r = f.getBoundingClientRect();
      let title = null;
      try {
        title = f.contentDocument && f.contentDocument.readyState === 'complete' ?
          f.contentDocument.title : null;
      } catch (e) {}
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, title };
    }
    return null;
  }, part);
}

test('the footer ad is the portal\'s page in the bottom band; its link opens a new tab',
  async () => {
    browser = await h.launch(PHONE);
    const page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
    let footer = null;
    for (let i = 0; i < 100 && !(footer && footer.title); i++) {
      await h.control(page, { cmd: 'frames', n: 2 });
      footer = await shownFrame(page, 'morunda_fotter.php');
    }
    assert.ok(footer && footer.title, 'no footer loaded: ' + JSON.stringify(footer));
    assert.equal(footer.title, 'モルンダ広告 フッター');
    // 100 of the layout's 1385 stage units at the bottom, the page's width across.
    const band = 844 * 100 / 1385;
    assert.ok(Math.abs(footer.bottom - 844) < 1, 'bottom at ' + footer.bottom);
    assert.ok(Math.abs(footer.bottom - footer.top - band) < 1, 'height ' + (footer.bottom - footer.top));
    assert.ok(Math.abs(footer.left) < 1 && Math.abs(footer.right - 390) < 1);

    const frame = page.frames().find((f) => f.url().includes('morunda_fotter.php'));
    const opened = browser.context.waitForEvent('page', { timeout: 5000 });
    await frame.locator('a').first().tap();
    const tab = await opened;
    await tab.waitForLoadState('domcontentloaded');
    assert.match(tab.url(), /\/maker\/\?from=fotter/);
    // The tab knows nothing of the game's page, and the ad stays where it was.
    assert.equal(await tab.evaluate(() => window.opener), null);
    assert.ok((await shownFrame(page, 'morunda_fotter.php')) !== null);
    const urls = (await h.control(page, { cmd: 'browser' })).urls;
    assert.ok(urls.some((u) => u.includes('/maker/?from=fotter')), JSON.stringify(urls));
  });

test('a phone turned sideways and back is laid out for each shape, at device pixels', async () => {
  browser = await h.launch(PHONE);
  const page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
  const shape = async () => {
    await h.control(page, { cmd: 'frames', n: 2 });
    const m = (await h.control(page, { cmd: 'state' })).main;
    const c = await page.evaluate(() => [canvas.width, canvas.height]);
    return { layout: [m.displayWidth, m.displaynHeight], canvas: c };
  };
  const tall = await shape();
  assert.deepEqual(tall.canvas, [1170, 2532]);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => canvas.width === 2532);
  const wide = await shape();
  assert.deepEqual(wide.canvas, [2532, 1170]);
  assert.ok(wide.layout[0] > 640 && wide.layout[1] === 960, JSON.stringify(wide.layout));
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => canvas.width === 1170);
  assert.deepEqual(await shape(), tall);
  // The picture followed: a full canvas, not a stretched or blank one.
  assert.ok((await h.waitForPicture(page, 1e9)) > 50);
});

test('the sound starts with the first touch', async () => {
  browser = await h.launch(PHONE);
  const page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
  await h.control(page, { cmd: 'frames', n: 30 });
  // (Whether it was held before cannot be seen here: the driver's calls count as gestures.)
  await h.touch(page, 'tuto_pop.close_btn');
  await page.waitForFunction(() => Module.morundaWeb.audioState() === 'running', null,
    { timeout: 3000 });
  // The music of the story, and it keeps going between frames.
  await h.control(page, { cmd: 'frames', n: 5 });
  const events = (await h.control(page, { cmd: 'sounds' })).events;
  assert.ok(events.some((e) => e.music === 'Main3Sound'), JSON.stringify(events));
  await page.waitForFunction(() => Module.morundaWeb.musicPlaying(), null, { timeout: 5000 });
});

test('with the portal stopped, a second visit starts from the service worker', async () => {
  browser = await h.launch({ ...PHONE, serviceWorkers: 'allow' });
  const page = await h.openGame(browser.context, portal.origin + h.GAME_PATH);
  // The worker has taken the page and kept every file of the game.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 15000 }).catch(async () => {
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: 15000 });
  });
  await portal.stop();
  portal = null;
  await page.reload();
  await h.waitForGame(page);
  assert.equal((await h.control(page, { cmd: 'state' })).screen, 'GameScene');
  const colours = await h.waitForPicture(page, 5000);
  assert.ok(colours > 50, 'the canvas has ' + colours + ' colours');
});
