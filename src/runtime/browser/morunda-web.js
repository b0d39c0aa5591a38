// The page's side of the browser backend (linked with --pre-js; no destructuring, which
// Debian's emscripten minifier breaks): the saved files in
// IndexedDB, the canvas, the sounds through WebAudio, the ad iframes, fetch, and the
// automation entry window.morunda.control(line). The C++ side calls in through
// Module.morundaWeb; answers go back through the functions it exports (_morunda_*).

Module.morundaWeb = (function () {
  'use strict';
  const DB_NAME = 'morunda';
  const DB_STORE = 'files';
  const web = {};

  // ---- saved files: an in-memory copy of the object store, loaded before main ----
  const files = new Map();
  let db = null;
  let pendingWrites = 0;
  let idleWaiters = [];

  function openDb() {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined') return reject(new Error('no IndexedDB'));
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(DB_STORE);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error || new Error('IndexedDB open failed'));
      req.onblocked = () => reject(new Error('IndexedDB is blocked by another tab'));
    });
  }

  function loadAll(database) {
    return new Promise((resolve, reject) => {
      const tx = database.transaction(DB_STORE, 'readonly');
      const req = tx.objectStore(DB_STORE).openCursor();
      req.onsuccess = () => {
        const cursor = req.result;
        if (!cursor) return resolve();
        const v = cursor.value;
        if (typeof cursor.key === 'string' && v instanceof Uint8Array) files.set(cursor.key, v);
        cursor.continue();
      };
      req.onerror = () => reject(req.error);
    });
  }

  web.loadError = '';
  web.filesReady = openDb()
    .then((database) => {
      db = database;
      return loadAll(database);
    })
    .catch((e) => {
      // The game still starts; its progress then lasts only for this visit (said in the log).
      web.loadError = String((e && e.message) || e);
    });

  function settled() {
    if (pendingWrites !== 0) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((w) => w());
  }

  web.fileRead = function (key) {
    return files.get(key) || null;
  };

  // changes: [[key, Uint8Array | null], ...], applied together.
  web.fileWrite = function (changes) {
    for (const change of changes) {
      if (change[1]) files.set(change[0], change[1]);
      else files.delete(change[0]);
    }
    const done = (error) => {
      pendingWrites--;
      Module._morunda_store_written(error ? stringOnHeap(error) : 0);
      settled();
    };
    pendingWrites++;
    if (!db) return done(web.loadError || 'no IndexedDB');
    let tx;
    try {
      tx = db.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      const os = tx.objectStore(DB_STORE);
      for (const change of changes) {
        if (change[1]) os.put(change[1], change[0]);
        else os.delete(change[0]);
      }
      // Handed to the browser now: a tab closing right after still has it written.
      if (tx.commit) tx.commit();
    } catch (e) {
      return done(String(e.message || e));
    }
    tx.oncomplete = () => done(null);
    tx.onabort = tx.onerror = () => done(String((tx.error && tx.error.message) || 'aborted'));
  };
  web.pendingWrites = () => pendingWrites;
  web.writesSettled = function () {
    if (pendingWrites === 0) return Promise.resolve();
    return new Promise((resolve) => idleWaiters.push(resolve));
  };
  // Tests look at the lasting files without the game.
  web.fileKeys = () => Array.from(files.keys());

  function stringOnHeap(text) {
    // Freed by the C++ side.
    const size = lengthBytesUTF8(text) + 1;
    const ptr = Module._malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  }
  web.stringOnHeap = stringOnHeap;

  // ---- the page: no scrolling, zooming, selecting or long-press menus over the game ----
  web.preparePage = function () {
    const canvas = Module.canvas || document.getElementById('canvas');
    const root = document.documentElement;
    for (const el of [root, document.body, canvas]) {
      if (!el) continue;
      const s = el.style;
      s.margin = '0';
      s.padding = '0';
      s.overflow = 'hidden';
      s.touchAction = 'none';
      s.userSelect = 'none';
      s.webkitUserSelect = 'none';
      s.webkitTouchCallout = 'none';
      s.overscrollBehavior = 'none';
      s.webkitTapHighlightColor = 'transparent';
    }
    // The page's own style fills the page with it; this holds without one.
    Object.assign(canvas.style, {
      position: 'fixed', left: '0', top: '0', width: '100%', height: '100%', display: 'block',
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    document.addEventListener('gesturestart', (e) => e.preventDefault());
    document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
    document.addEventListener('visibilitychange', () => {
      Module._morunda_visibility(document.visibilityState === 'visible' ? 1 : 0);
    });
    window.addEventListener('pagehide', () => Module._morunda_visibility(0));
    window.addEventListener('pageshow', () => {
      if (document.visibilityState === 'visible') Module._morunda_visibility(1);
    });
    const resized = () => Module._morunda_resized();
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);
    // The first touch is the gesture browsers wait for before sound may start.
    const unlock = () => web.audioUnlock();
    for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'])
      window.addEventListener(type, unlock, { capture: true, passive: true });
  };

  // The page's size in CSS pixels and the device pixels per CSS pixel.
  web.pageSize = function () {
    const canvas = Module.canvas;
    const r = canvas.getBoundingClientRect();
    const w = r.width > 0 ? r.width : window.innerWidth;
    const h = r.height > 0 ? r.height : window.innerHeight;
    return [w, h, window.devicePixelRatio || 1];
  };

  // ---- the picture: the page's pixels kept in wasm memory, put onto the canvas by the
  // rectangles that changed ----
  let mainCtx = null;
  let pageImage = null;

  web.setCanvasSize = function (w, h) {
    const canvas = Module.canvas;
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    mainCtx = canvas.getContext('2d', { alpha: false });
    mainCtx.fillStyle = '#000';
    mainCtx.fillRect(0, 0, w, h);
    pageImage = null;
  };

  // `rects`: count x (x, y, w, h) int32 of the w x h RGBA pixels at `page`.
  web.present = function (page, w, h, rects, count) {
    // A view of wasm memory: made again when the memory grew (a new buffer) or moved.
    if (!pageImage || pageImage.data.buffer !== HEAPU8.buffer ||
        pageImage.data.byteOffset !== page || pageImage.width !== w || pageImage.height !== h)
      pageImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, page, w * h * 4), w, h);
    const r = rects >> 2;
    for (let i = 0; i < count; i++) {
      const at = r + 4 * i;
      mainCtx.putImageData(pageImage, 0, 0, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2],
        HEAP32[at + 3]);
    }
    if (web.firstPictureAt === undefined) web.firstPictureAt = performance.now();
  };

  // ---- the loop: an animation frame when a frame of the game is near, nothing in between ----
  let loopTimer = null;
  let frameAsked = false;

  function turn() {
    frameAsked = false;
    const wait = Module._morunda_step();
    if (wait < 0) return;
    // The page's frames come every 16 ms or so: one is asked for once ours is that near.
    if (wait <= 12) return askFrame();
    loopTimer = setTimeout(() => {
      loopTimer = null;
      askFrame();
    }, wait - 12);
  }

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(turn);
  }

  web.startLoop = askFrame;
  // Input, an answer or the page's visibility: the game looks at once (a hidden page has no
  // animation frames, so a timer takes the turn there).
  web.wake = function () {
    if (loopTimer !== null) {
      clearTimeout(loopTimer);
      loopTimer = null;
    }
    if (document.visibilityState === 'hidden') {
      if (!frameAsked) loopTimer = setTimeout(() => {
        loopTimer = null;
        turn();
      }, 0);
      return;
    }
    askFrame();
  };

  // ---- sound: decoded once by WebAudio, effects overlap, one music channel ----
  const audio = { ctx: null, buffers: new Map(), files: new Map(), music: null, volume: 1 };
  web.audio = audio;

  function audioContext() {
    if (audio.ctx) return audio.ctx;
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return null;
    audio.ctx = new Ctx();
    return audio.ctx;
  }

  web.audioUnlock = function () {
    const ctx = audioContext();
    if (ctx && ctx.state !== 'running') ctx.resume().catch(() => {});
  };

  web.audioAdd = function (name, path) {
    audio.files.set(name, path);
  };

  // The decoded sound, decoding it the first time; null until it is ready.
  function buffer(name, then) {
    const have = audio.buffers.get(name);
    if (have instanceof AudioBuffer) return then(have);
    const ctx = audioContext();
    if (!ctx) return;
    if (have) return have.then((b) => b && then(b));
    const path = audio.files.get(name);
    if (!path) return;
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('sound: cannot read ' + path);
      return;
    }
    const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    const decoding = ctx.decodeAudioData(copy).then(
      (b) => (audio.buffers.set(name, b), b),
      () => (console.warn('sound: cannot decode ' + path), audio.buffers.delete(name), null));
    audio.buffers.set(name, decoding);
    decoding.then((b) => b && then(b));
  }

  web.audioPreload = function (name) {
    buffer(name, () => {});
  };

  web.playEffect = function (name, volume) {
    const ctx = audioContext();
    if (!ctx || ctx.state !== 'running') return;
    buffer(name, (b) => {
      const src = ctx.createBufferSource();
      src.buffer = b;
      const gain = ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(ctx.destination);
      src.start();
    });
  };

  function stopMusicNodes() {
    const m = audio.music;
    audio.music = null;
    if (m && m.src) {
      m.src.onended = null;
      try {
        m.src.stop();
      } catch (e) {}
    }
  }

  // Plays `repeats` passes from `startMs`; later passes start at the track's beginning.
  web.playMusic = function (name, startMs, repeats, volume) {
    stopMusicNodes();
    const ctx = audioContext();
    const m = { name: name, src: null, gain: null, playing: true };
    audio.music = m;
    if (!ctx) return;
    buffer(name, (b) => {
      if (audio.music !== m) return;
      const src = ctx.createBufferSource();
      src.buffer = b;
      src.loop = repeats > 1;
      const gain = ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(ctx.destination);
      const offset = Math.min(Math.max(startMs / 1000, 0), b.duration);
      src.onended = () => {
        if (audio.music === m) m.playing = false;
      };
      if (repeats > 1) src.start(0, offset, b.duration * repeats - offset);
      else src.start(0, offset);
      m.src = src;
      m.gain = gain;
    });
  };
  web.setMusicVolume = function (volume) {
    const m = audio.music;
    if (m && m.gain) m.gain.gain.value = volume;
  };
  web.stopMusic = stopMusicNodes;
  web.musicPlaying = () => !!(audio.music && audio.music.playing);
  web.audioState = () => (audio.ctx ? audio.ctx.state : 'none');

  // ---- HTTP through fetch ----
  web.fetch = function (id, url, timeoutMs) {
    const abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    const timer = setTimeout(() => abort && abort.abort(), timeoutMs);
    fetch(url, { signal: abort ? abort.signal : undefined, credentials: 'omit', cache: 'no-store' })
      .then((r) => r.text().then((body) => ({ status: r.status, body: body })))
      .then(
        (answer) => {
          clearTimeout(timer);
          Module._morunda_http_done(id, answer.status, stringOnHeap(answer.body), 0);
        },
        (e) => {
          clearTimeout(timer);
          const why = abort && abort.signal.aborted ? 'timed out' : String((e && e.message) || e);
          Module._morunda_http_done(id, 0, 0, stringOnHeap(why));
        });
  };

  // ---- the system browser: a new tab that knows nothing of the game ----
  web.openTab = function (url) {
    const w = window.open(url, '_blank', 'noopener,noreferrer');
    // With noopener the handle is null even when the tab opened.
    return w === null || !!w;
  };

  // ---- ads: iframes over the canvas ----
  const views = new Map();
  web.views = views;

  function sameOriginDoc(frame) {
    try {
      const doc = frame.contentDocument;
      return doc && frame.contentWindow.location.href !== 'about:blank' ? doc : null;
    } catch (e) {
      return null;
    }
  }

  web.viewCreate = function (id) {
    const frame = document.createElement('iframe');
    frame.setAttribute('scrolling', 'no');
    frame.setAttribute('title', 'ad');
    Object.assign(frame.style, {
      position: 'fixed', border: '0', margin: '0', padding: '0', display: 'none',
      transformOrigin: '0 0', background: 'transparent', touchAction: 'manipulation',
    });
    const v = { id: id, frame: frame, loading: false, expected: '' };
    frame.addEventListener('load', () => viewLoaded(v));
    views.set(id, v);
    document.body.appendChild(frame);
  };

  function viewLoaded(v) {
    const frame = v.frame;
    const doc = sameOriginDoc(frame);
    if (!v.loading && !doc) return;
    if (!doc) {
      // An error page or a page of another origin: nothing of it can be seen.
      v.loading = false;
      Module._morunda_view_event(v.id, 1, stringOnHeap('the page did not load'), 0);
      return;
    }
    const href = frame.contentWindow.location.href;
    if (!v.loading && href !== v.expected) {
      // The page went elsewhere by itself (a redirect, a script).
      Module._morunda_view_event(v.id, 2, stringOnHeap(href), 0);
    }
    v.loading = false;
    v.expected = href;
    hookLinks(v, doc);
    Module._morunda_view_event(v.id, 0, stringOnHeap(href), stringOnHeap(doc.title || ''));
  }

  // A touched link is asked about first; the game may keep the view where it is.
  function hookLinks(v, doc) {
    doc.addEventListener('click', (e) => {
      let a = e.target;
      while (a && a.tagName !== 'A') a = a.parentElement;
      if (!a || !a.href) return;
      const href = a.href;
      const go = Module._morunda_view_link(v.id, stringOnHeap(href));
      if (!go) {
        e.preventDefault();
        return;
      }
      e.preventDefault();
      web.viewLoad(v.id, href);
    }, true);
  }

  web.viewLoad = function (id, url) {
    const v = views.get(id);
    if (!v) return;
    v.loading = true;
    v.expected = url;
    v.frame.src = url;
  };
  web.viewStop = function (id) {
    const v = views.get(id);
    if (!v || !v.loading) return;
    v.loading = false;
    try {
      v.frame.contentWindow.stop();
    } catch (e) {}
  };
  // Shown at (x, y) CSS pixels, laid out at w x h and scaled by `scale`; hidden when w is 0.
  web.viewPlace = function (id, x, y, w, h, scale) {
    const v = views.get(id);
    if (!v) return;
    const s = v.frame.style;
    if (w <= 0 || h <= 0) {
      s.display = 'none';
      return;
    }
    s.display = 'block';
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
    s.transform = 'scale(' + scale + ')';
  };
  web.viewDestroy = function (id) {
    const v = views.get(id);
    if (!v) return;
    views.delete(id);
    v.frame.remove();
  };

  // ---- automation ----
  function controlNow(line) {
    const size = lengthBytesUTF8(line) + 1;
    const ptr = Module._malloc(size);
    stringToUTF8(line, ptr, size);
    const answer = Module._morunda_control(ptr);
    Module._free(ptr);
    const text = UTF8ToString(answer);
    Module._free(answer);
    return text;
  }

  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // One JSON line in, its JSON line out; commands that wait on the page (the network, the
  // saved files) answer with a Promise of it.
  web.control = function (line) {
    let cmd = null;
    try {
      cmd = JSON.parse(line);
    } catch (e) {}
    const name = cmd && typeof cmd === 'object' ? cmd.cmd : null;
    if (name === 'network') {
      const limit = typeof cmd.timeout_ms === 'number' ? cmd.timeout_ms : 5000;
      if (!(limit >= 0 && limit <= 60000)) return controlNow(line);
      const end = performance.now() + limit;
      return (async () => {
        while (Module._morunda_pending_requests() > 0 && performance.now() < end) await sleep(5);
        return controlNow(JSON.stringify({ cmd: 'network', timeout_ms: 0 }));
      })();
    }
    if (name === 'record' || name === 'exit') {
      // The game's flushes are handed to IndexedDB at once; what is asked is what lasted.
      return (async () => {
        if (name === 'exit') {
          const answer = controlNow(line);
          await web.writesSettled();
          return answer;
        }
        await web.writesSettled();
        return controlNow(line);
      })();
    }
    return controlNow(line);
  };

  return web;
})();

window.morunda = window.morunda || {};
window.morunda.control = (line) => Module.morundaWeb.control(line);
// The main thread's time of the frames since the `from`th (the newest 16384 at most), in ms.
// `show`: of which showing the changed regions on the page took.
window.morunda.frameTimes = function (from) {
  const count = Module._morunda_frames_timed();
  const at = (ptr) => HEAPF32.subarray(ptr >> 2, (ptr >> 2) + 16384);
  const ring = at(Module._morunda_frame_times());
  const shows = at(Module._morunda_show_times());
  const times = [];
  const show = [];
  for (let i = Math.max(from || 0, count - 16384); i < count; i++) {
    times.push(ring[i % 16384]);
    show.push(shows[i % 16384]);
  }
  return { count: count, times: times, show: show };
};
// Where a point of the stage lies on the page, in CSS pixels.
window.morunda.stageToPage = function (x, y) {
  const out = Module._malloc(16);
  Module._morunda_stage_to_page(x, y, out);
  const p = [HEAPF64[out >> 3], HEAPF64[(out >> 3) + 1]];
  Module._free(out);
  return p;
};
window.morunda.started = false;
window.morunda.ready = new Promise((resolve) => {
  Module.morundaWeb.started = () => {
    window.morunda.started = true;
    resolve();
  };
});

// The saved files are read before the game starts.
Module.preRun = Module.preRun || [];
if (!Array.isArray(Module.preRun)) Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  addRunDependency('morunda-files');
  Module.morundaWeb.filesReady.then(() => removeRunDependency('morunda-files'));
});
