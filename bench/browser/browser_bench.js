// The browser build in Debian's Chromium (headless, software rendering), on the scenes of
// bench/program/window_bench.py: a game under way (all thirteen floors open, 40 devices each,
// the tutorial done) at rest or played, and the fever.
//
//   tests/browser/run.sh PORTAL build/web --bench [--mode rest|busy|fever|all] [--frames N]
//       [--warmup N] [--page WxH@S] [--loads N] [--shots DIR]
//
// For each scene, after a warm-up, N frames (default 10,000) of the page's own animation
// frames, in real time: the main thread's time of each frame (the game's tick, drawing and
// showing it), as median and 99th percentile shares of the 41.7 ms frame; the main thread's
// busy time per second of wall time (Chromium's TaskDuration), and the CPU of all of Chromium's
// processes per second; the JS heap and the wasm memory before and after. Then the first
// screen after a navigation from the local portal (cold, then with the HTTP cache warm), and
// the bytes the first visit downloads, compressed as sent.
//
// Busy: a touch on the bar every two frames and a drag of the floor list every second, made by
// the page itself as touch events, so they keep time with its frames. Fever: the fever comes
// due during the busy warm-up; then the switch is pulled and for its 480 frames a finger held
// down scrubs across the wall, one side to the other every frame; only those frames are
// measured.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../../tests/browser/harness');
const { prepareSave, closeAds } = require('./under-way');

const FRAME_MS = 1000 / 24;
const FEVER_KANKAKU_MS = 2400000;
const FEVER_FRAMES = 480;

function parseArgs(argv) {
  const o = { mode: 'all', frames: 10000, warmup: 24 * 120, page: '640x960@1', loads: 5,
    shots: '' };
  for (let i = 0; i < argv.length; i++) {
    const [key, value] = [argv[i].replace(/^--/, ''), argv[i + 1]];
    if (!(key in o)) throw new Error('unknown option ' + argv[i]);
    o[key] = typeof o[key] === 'number' ? Number(value) : value;
    i++;
  }
  const m = /^(\d+)x(\d+)@([\d.]+)$/.exec(o.page);
  if (!m) throw new Error('--page WxH@SCALE');
  o.viewport = { width: +m[1], height: +m[2] };
  o.scale = +m[3];
  return o;
}

// ---- input made by the page, in step with its frames ----

function installInput(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    let id = 100;
    const fire = (type, stage) => {
      const at = window.morunda.stageToPage(stage[0], stage[1]);
      const t = new Touch({ identifier: id, target: canvas, clientX: at[0], clientY: at[1] });
      const live = type === 'touchend' ? [] : [t];
      canvas.dispatchEvent(new TouchEvent(type, {
        touches: live, targetTouches: live, changedTouches: [t], cancelable: true, bubbles: true,
      }));
    };
    const input = { mode: 'rest', frame: 0 };
    const BAR = [320, 350];
    const DRAG = [[320, 700], [320, 300]];
    const step = () => {
      const f = input.frame++;
      if (input.mode === 'busy') {
        const inDrag = f % 24 >= 12 && f % 24 < 21;
        if (!inDrag && f % 2 === 0) {
          fire('touchstart', BAR);
          fire('touchend', BAR);
          id++;
        }
        if (inDrag) {
          const k = f % 24 - 12;  // 0..8: down, 7 moves, up
          const p = [DRAG[0][0], DRAG[0][1] + (DRAG[1][1] - DRAG[0][1]) * k / 8];
          fire(k === 0 ? 'touchstart' : k === 8 ? 'touchend' : 'touchmove', p);
          if (k === 8) id++;
        }
      } else if (input.mode === 'fever') {
        // The list dragged back to its top (6 drags of 12 frames), 48 frames for its glide,
        // the switch pulled, then a finger held down across the wall's lowest layer, side to
        // side every frame.
        const DRAGS = 6, STEPS = 12, SETTLE = 48;
        const pullAt = DRAGS * STEPS + SETTLE;
        if (f < DRAGS * STEPS) {
          const k = f % STEPS;
          const p = [320, 250 + 600 * k / (STEPS - 1)];
          fire(k === 0 ? 'touchstart' : k === STEPS - 1 ? 'touchend' : 'touchmove', p);
          if (k === STEPS - 1) id++;
        } else if (f === pullAt) {
          fire('touchstart', [585, 200]);
          fire('touchend', [585, 200]);
          id++;
          input.pulled = window.morunda.frameTimes(1e12).count;
        } else if (f > pullAt) {
          const x = (f - pullAt) % 2 === 1 ? 2 : 638;
          fire(f === pullAt + 1 ? 'touchstart' : 'touchmove', [x, 343]);
        }
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    window.morundaBenchInput = input;
  });
}

const setInput = (page, mode) =>
  page.evaluate((m) => {
    window.morundaBenchInput.mode = m;
    window.morundaBenchInput.frame = 0;
  }, mode);

// ---- measuring ----

// CPU seconds (user + system) of every process of this Chromium (found by its profile folder).
function chromiumCpu(profile) {
  const tick = 100;  // USER_HZ on Linux
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8');
      if (!cmd.includes(profile) && !isChildOf(pid, profile)) continue;
      const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch (e) {}
  }
  return total;
}

// Chromium's zygote children carry no profile on their command line: their parent chain does.
function isChildOf(pid, profile) {
  for (let p = pid, depth = 0; p > 1 && depth < 6; depth++) {
    const stat = fs.readFileSync('/proc/' + p + '/stat', 'utf8');
    p = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    try {
      if (fs.readFileSync('/proc/' + p + '/cmdline', 'utf8').includes(profile)) return true;
    } catch (e) {
      return false;
    }
  }
  return false;
}

async function metrics(cdp) {
  const m = {};
  for (const { name, value } of (await cdp.send('Performance.getMetrics')).metrics) m[name] = value;
  return m;
}

const percentile = (sorted, p) =>
  sorted[Math.min(sorted.length - 1, Math.floor(p * (sorted.length - 1) + 0.5))];

async function waitFrames(page, n) {
  const start = await page.evaluate(() => window.morunda.frameTimes(1e12).count);
  await page.waitForFunction((end) => window.morunda.frameTimes(1e12).count >= end, start + n,
    { timeout: 0, polling: 1000 });
}

async function scene(o, portal, mode) {
  const browser = await h.launch({ viewport: o.viewport, scale: o.scale });
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const warmup = o.warmup;
    // Due a little before the warm-up ends, as a player's fever comes due while playing.
    const due = Date.now() + warmup * FRAME_MS - 10000;
    const extra = mode === 'fever' ?
      { lastFeverTime: (due - FEVER_KANKAKU_MS).toFixed(1), feverInfoFlg: '0' } : {};
    await prepareSave(page, portal.origin, extra);
    await page.goto(portal.origin + h.GAME_PATH);
    await h.waitForGame(page);
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await installInput(page);
    await page.waitForTimeout(3000);
    await closeAds(page);
    await setInput(page, mode === 'rest' ? 'rest' : 'busy');
    process.stderr.write(mode + ': warming up for ' + warmup + ' frames\n');
    await waitFrames(page, warmup);
    if (mode === 'fever') {
      await setInput(page, 'fever');
      await page.waitForFunction(() => window.morundaBenchInput.pulled !== undefined, null,
        { timeout: 0, polling: 100 });
    }
    const frames = mode === 'fever' ? FEVER_FRAMES : o.frames;
    const from = mode === 'fever' ?
      await page.evaluate(() => window.morundaBenchInput.pulled) :
      await page.evaluate(() => window.morunda.frameTimes(1e12).count);
    const before = await metrics(cdp);
    const wasm0 = await page.evaluate(() => HEAPU8.length);
    const cpu0 = chromiumCpu(browser.profile);
    const wall0 = Date.now();
    process.stderr.write(mode + ': measuring ' + frames + ' frames\n');
    await page.waitForFunction((end) => window.morunda.frameTimes(1e12).count >= end,
      from + frames, { timeout: 0, polling: 1000 });
    const wall = (Date.now() - wall0) / 1000;
    const cpu = chromiumCpu(browser.profile) - cpu0;
    const after = await metrics(cdp);
    const wasm1 = await page.evaluate(() => HEAPU8.length);
    const taken = await page.evaluate((f) => window.morunda.frameTimes(f), from);
    const times = taken.times.slice(0, frames).sort((a, b) => a - b);
    const shows = (taken.show || []).slice(0, frames).sort((a, b) => a - b);
    const state = await h.control(page, { cmd: 'state' });
    if (mode === 'fever') console.log('  the fever: ' + JSON.stringify(state.scene.feverStat));
    if (o.shots) await page.screenshot({ path: path.join(o.shots, 'bench-' + mode + '.png') });
    return {
      mode, frames: times.length, screen: state.screen,
      median: percentile(times, 0.5), p99: percentile(times, 0.99),
      showMedian: shows.length ? percentile(shows, 0.5) : NaN,
      showP99: shows.length ? percentile(shows, 0.99) : NaN,
      mainThread: (after.TaskDuration - before.TaskDuration) / wall,
      chromiumCpu: cpu / wall, wall,
      jsHeap: [before.JSHeapUsedSize, after.JSHeapUsedSize],
      wasm: [wasm0, wasm1],
    };
  } finally {
    await browser.close();
  }
}

async function firstScreens(o, portal) {
  const browser = await h.launch({ viewport: o.viewport, scale: o.scale });
  const result = { cold: [], warm: [], bytes: 0, files: {} };
  try {
    for (let i = 0; i < o.loads; i++) {
      const page = await browser.context.newPage();
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send('Network.enable');
      if (i === 0) await cdp.send('Network.clearBrowserCache');
      const urls = new Map();
      cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
      cdp.on('Network.loadingFinished', (e) => {
        const url = urls.get(e.requestId) || '';
        if (i === 0 && url.includes('/play/')) {
          result.bytes += e.encodedDataLength;
          result.files[url.replace(/.*\/play\//, '')] = e.encodedDataLength;
        }
      });
      await page.goto(portal.origin + h.GAME_PATH);
      await page.waitForFunction(() => Module.morundaWeb && Module.morundaWeb.firstPictureAt,
        null, { timeout: 20000 });
      (i === 0 ? result.cold : result.warm).push(
        await page.evaluate(() => Module.morundaWeb.firstPictureAt));
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return result;
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const portal = await h.startPortal();
  try {
    console.log('page ' + o.page + ', Chromium headless with --disable-gpu, ' +
      os.cpus().length + ' CPUs');
    const loads = await firstScreens(o, portal);
    console.log('first screen after navigation: cold %s ms, warm %s ms (median of %d)',
      loads.cold.map((v) => v.toFixed(0)).join(' '),
      loads.warm.length ? percentile(loads.warm.slice().sort((a, b) => a - b), 0.5).toFixed(0) :
        '-', loads.warm.length);
    console.log('first visit downloads %s MB compressed: %s', (loads.bytes / 1048576).toFixed(2),
      Object.entries(loads.files).map(([f, b]) => f + ' ' + (b / 1024).toFixed(0) + ' KB')
        .join(', '));
    const modes = o.mode === 'all' ? ['rest', 'busy', 'fever'] : [o.mode];
    for (const mode of modes) {
      const r = await scene(o, portal, mode);
      console.log('%s: %d frames on %s, main-thread frame time median %s ms = %s of the frame, ' +
        'p99 %s ms = %s', r.mode, r.frames, r.screen, r.median.toFixed(2),
        (r.median / FRAME_MS).toFixed(3), r.p99.toFixed(2), (r.p99 / FRAME_MS).toFixed(3));
      console.log('  of which showing the regions on the page: median %s ms, p99 %s ms',
        r.showMedian.toFixed(2), r.showP99.toFixed(2));
      console.log('  main thread busy %s %% of a core; all of Chromium %s %% of a core, ' +
        'over %s s', (100 * r.mainThread).toFixed(1), (100 * r.chromiumCpu).toFixed(1),
        r.wall.toFixed(0));
      console.log('  JS heap %s -> %s KB (%s), wasm memory %s -> %s KB (%s)',
        (r.jsHeap[0] / 1024).toFixed(0), (r.jsHeap[1] / 1024).toFixed(0),
        ((r.jsHeap[1] - r.jsHeap[0]) / 1024).toFixed(0),
        (r.wasm[0] / 1024).toFixed(0), (r.wasm[1] / 1024).toFixed(0),
        ((r.wasm[1] - r.wasm[0]) / 1024).toFixed(0));
    }
  } finally {
    await portal.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
