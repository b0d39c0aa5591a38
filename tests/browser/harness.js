// What the browser tests and the benchmark share: the portal stand-in serving the web build,
// Debian's Chromium driven through playwright-core, and the game's automation entry on the page.
//
// Environment: MORUNDA_PORTAL (the morunda-portal program), MORUNDA_WEB_DIR (build/web),
// MORUNDA_CHROMIUM (default: chromium on PATH), MORUNDA_NODE_MODULES (where run.sh installed
// playwright-core).
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const modules = process.env.MORUNDA_NODE_MODULES || path.join(__dirname, 'node_modules');
const { chromium } = require(path.join(modules, 'playwright-core'));

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set (tests/browser/run.sh sets it)');
  return value;
}

function chromiumPath() {
  if (process.env.MORUNDA_CHROMIUM) return process.env.MORUNDA_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// The portal on a free port, serving the web build at /play/. Resolves once it listens.
function startPortal(extraArgs = []) {
  const program = required('MORUNDA_PORTAL');
  const web = required('MORUNDA_WEB_DIR');
  return new Promise((resolve, reject) => {
    const proc = spawn(program, ['--port', '0', '--web', web, ...extraArgs], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    proc.stderr.on('data', (d) => (stderr += d));
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error('the portal ended (' + code + '): ' + stderr)));
    const lines = readline.createInterface({ input: proc.stdout });
    const requests = [];
    lines.on('line', (line) => {
      let j;
      try {
        j = JSON.parse(line);
      } catch (e) {
        return;
      }
      if (j.listening) {
        resolve({
          origin: 'http://127.0.0.1:' + j.port,
          port: j.port,
          requests,
          stop: () => stopProcess(proc),
        });
      } else {
        requests.push(j);
      }
    });
  });
}

function stopProcess(proc) {
  if (proc.exitCode !== null || proc.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    proc.removeAllListeners('exit');
    proc.on('exit', () => resolve());
    proc.kill('SIGTERM');
  });
}

// Chromium headless with a fresh profile of its own, removed by close().
async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morunda-chromium-'));
  // headless: true puts --headless in.
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // A background tab of a headless browser would otherwise be throttled.
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const viewport = options.viewport || { width: 640, height: 960 };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport,
    deviceScaleFactor: options.scale || 1,
    hasTouch: options.touch !== false,
    isMobile: !!options.mobile,
    serviceWorkers: options.serviceWorkers || 'block',
  });
  const close = async () => {
    await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close, profile };
}

// Opens the game and waits until it runs; `log` collects the page's console.
async function openGame(context, url, { timeout = 20000, page: given } = {}) {
  const page = given || context.pages()[0] || (await context.newPage());
  const log = [];
  page.on('console', (m) => log.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.goto(url);
  await waitForGame(page, timeout);
  page.gameLog = log;
  return page;
}

async function waitForGame(page, timeout = 20000) {
  await page.waitForFunction(() => window.morunda && window.morunda.started === true, null, {
    timeout,
  });
}

// One driver command; its answer as an object (throws on {"ok":false}).
async function control(page, cmd) {
  const text = await page.evaluate((line) => window.morunda.control(line), JSON.stringify(cmd));
  const answer = JSON.parse(text);
  if (!answer.ok) throw new Error(JSON.stringify(cmd) + ': ' + answer.error);
  return answer;
}

// A real touch (touchstart and touchend) at the centre of the object the path names.
async function touch(page, pathName) {
  const found = await control(page, { cmd: 'find', path: pathName });
  if (!found.visible) throw new Error('not visible: ' + pathName);
  const at = await page.evaluate(
    (p) => window.morunda.stageToPage(p[0], p[1]),
    [found.x + found.w / 2, found.y + found.h / 2],
  );
  await page.touchscreen.tap(at[0], at[1]);
}

// Distinct colours among a grid of the canvas's pixels (a blank canvas has one).
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 32;
    probe.height = 48;
    const ctx = probe.getContext('2d');
    ctx.drawImage(c, 0, 0, probe.width, probe.height);
    const d = ctx.getImageData(0, 0, probe.width, probe.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
}

// Waits until the canvas shows a picture (more than 50 colours), at most until `untilMs` of the
// page's clock (ms since its navigation began); the colours seen.
async function waitForPicture(page, untilMs) {
  for (;;) {
    const colours = await canvasColours(page);
    if (colours > 50 || (await page.evaluate(() => performance.now())) >= untilMs) return colours;
  }
}

const GAME_PATH = '/play/index.html';

module.exports = {
  startPortal, launch, openGame, waitForGame, control, touch, canvasColours, waitForPicture,
  GAME_PATH,
};
