// A game under way for the benchmark and the screenshots: the game's own fresh save in the
// page's IndexedDB, rewritten with all thirteen floors open, 40 devices each and the tutorial
// done (as bench/program/window_bench.py prepares the desktop's).
'use strict';

const h = require('../../tests/browser/harness');

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// `fields`: key -> the value as the file writes it (reals with '.' or an exponent).
function rewrite(file, fields) {
  const lines = file.slice(file.indexOf('\n') + 1).trim().replace(/^\{|\}$/g, '').trim()
    .split(',\n').filter((l) => l);
  const entries = new Map(lines.map((l) => [JSON.parse(l.slice(0, l.indexOf('":') + 1)),
    l.slice(l.indexOf('":') + 2)]));
  for (const [k, v] of Object.entries(fields)) entries.set(k, v);
  const keys = Array.from(entries.keys()).sort();
  const body = Buffer.from('{\n' + keys.map((k) => JSON.stringify(k) + ':' + entries.get(k))
    .join(',\n') + '\n}\n');
  const header = 'RTSTORE 1 ' + body.length + ' ' + crc32(body).toString(16).padStart(8, '0');
  return Buffer.concat([Buffer.from(header + '\n'), body]);
}

const UNDER_WAY = {
  money: '5e+15', gameStartFlg: '1', tutoFlg: '7',
  souchiNumArray: JSON.stringify(new Array(13).fill(40)),
  floorOpenFlgArray: JSON.stringify(new Array(13).fill(1)),
};

async function prepareSave(page, origin, extra) {
  await page.goto(origin + h.GAME_PATH);
  await h.waitForGame(page);
  await h.control(page, { cmd: 'frames', n: 2 });
  await h.control(page, { cmd: 'exit' });
  const fresh = await page.evaluate(() =>
    new TextDecoder().decode(Module.morundaWeb.fileRead('morunda.sav')));
  const bytes = rewrite(fresh, Object.assign({}, UNDER_WAY, extra));
  await page.evaluate((data) => {
    Module.morundaWeb.fileWrite([['morunda.sav', new Uint8Array(data)]]);
    return Module.morundaWeb.writesSettled();
  }, Array.from(bytes));
}

// The paths (from the game's root) of the close buttons on the screen (a hidden panel waits
// far outside it).
async function shownCloseButtons(page) {
  const stage = (await h.control(page, { cmd: 'tree' })).tree;
  const found = [];
  const walk = (node, p) => {
    if (!node.visible) return;
    if (node.name === 'close_btn' && node.x > -node.w && node.x < 640 && node.y > -500 &&
        node.y < 1500) found.push('/' + p);
    for (const c of node.children || []) walk(c, p + '.' + c.name);
  };
  for (const game of stage.children) for (const c of game.children || []) walk(c, c.name);
  return found;
}

// Closes what a later visit opens with (the full-screen ad, then the own-apps panel), waiting
// up to `frames` frames for each to come.
async function closeAds(page, frames = 120) {
  for (let round = 0; round < 4; round++) {
    let shown = [];
    for (let f = 0; f < frames && !shown.length; f += 6) {
      shown = await shownCloseButtons(page);
      if (!shown.length) await h.control(page, { cmd: 'frames', n: 6 });
    }
    if (!shown.length) return;
    await h.touch(page, shown[0]);
    await h.control(page, { cmd: 'frames', n: 12 });
  }
}

module.exports = { prepareSave, closeAds, rewrite };
