#!/usr/bin/python3
"""The real morunda in a window under Xvfb, as a player runs it on a machine without a GPU.

    bench/program/window_bench.py BUILD_DIR [--frames N] [--mode busy|rest|fever|both|all]
                                  [--runs N] [--warmup N] [--perf FILE] [--heaptrack FILE]
                                  [--shots DIR] [--display N] [-- FLAGS]

Prepares a save of a game under way (all thirteen floors open, 40 devices each, the tutorial
done), starts Xvfb and the program with --frame-stats, and for N frames (default 10,000)
either plays (a tap on the chocolate bar every two frames, a drag of the floor list every
second, through the XTest extension) or leaves it at rest, after a warm-up that plays the
same way (see WARMUP_FRAMES). Reports the frame CPU time (all threads, one frame's start to
the next) as median and 99th percentile shares of the 41.7 ms a frame may take, the process
CPU per second of wall time, and the resident memory with its growth over the measured
frames, anonymous and file-backed, and the mappings that grew most.

--mode fever plays fevers, each in a fresh program (--runs, default 6): its save makes the
fever due ten seconds before the busy warm-up ends; after the warm-up the list is dragged back
to its top, the switch pulled, and for the fever's 480 frames a finger held down scrubs across
the wall's lowest layer, from one side of the field to the other every frame. Only those 480
frames are measured (from the start logo to the clock running out: the frames that started
after the pull reached the program, told by the start times --frame-stats writes), pooled
over the runs; the RSS growth is per fever, from the pull to the clock's end. `both` is busy
and rest, `all` adds the fever.

Needs Xvfb (on a free display unless --display says) and python3-xlib (Debian). --perf FILE
attaches `perf record -g` (cpu-clock) to the program for the measured frames: `perf report -i
FILE.MODE` (fever: FILE.fever.RUN, from a second before the pull); --heaptrack FILE attaches
heaptrack: `heaptrack_print -f FILE.MODE.zst`; --shots DIR writes PNGs of the window at some
of the first fever's frames (each takes about a frame's time).
"""
import argparse, json, os, shutil, signal, struct, subprocess, sys, tempfile, threading, time, zlib

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import alloc_count  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from procfs import comm, descendants, pss_kb  # noqa: E402

FRAME_MS = 1000.0 / 24
# Frames played before measuring, as a player's game reaches them: the frame-rate gate and the
# offline-earnings cycle (96), then, busy, the floor list dragged to its end once, so that every
# floor has been seen and its art decoded; at rest, the minute without a touch after which the
# idle popup opens with its large ad. Both run for the first two minutes at least: the web
# engine pages in the last of its code once, about 110 s after the program starts.
GATE_FRAMES = 96
FIRST_MINUTES_FRAMES = 24 * 120
WARMUP_FRAMES = {"busy": max(GATE_FRAMES + 12 * 24, FIRST_MINUTES_FRAMES),
                 "rest": max(GATE_FRAMES + 1440 + 10 * 24, FIRST_MINUTES_FRAMES)}
SAMPLES = 16
BAR = (320, 350)  # the chocolate bar's centre, stage units
DRAG = ((320, 700), (320, 300))

# The fever: due FEVER_DUE_BEFORE_END_S before the warm-up (the busy one) ends; the list is
# dragged back to its top (SCROLL_BACK twice, over SCROLL_STEPS frames each, then at least
# SETTLE_FRAMES for the glide), the switch pulled, and for the clock's 480 frames the finger
# scrubs across the wall's lowest layer (the tap field's y 243, at stage y 100 with the list at
# its top), from one side to the other every frame. The program ends FEVER_TAIL frames after.
FEVER_KANKAKU_MS = 2400000
FEVER_FRAMES = 480
FEVER_TAIL = 12
FEVER_RUNS = 6
FEVER_DUE_BEFORE_END_S = 10
WARMUP_FRAMES["fever"] = WARMUP_FRAMES["busy"]
WARMUP_FRAMES["memory"] = 60 * 24
SWITCH = (585, 200)
WALL_Y = 343
WALL_X = (2, 638)
SCROLL_BACK = ((320, 250), (320, 850))
SCROLL_STEPS = 12
SCROLL_DRAGS = 6
SETTLE_FRAMES = 48
# Frames after the pull pictured by --shots: the board's 20 and 19 either side of its first
# change, the wall sliding in and in play, the warning, the clock's end and just after.
SHOT_STEPS = (2, 24, 25, 40, 60, 240, 470, 481, FEVER_FRAMES + FEVER_TAIL - 1)
# After the fever: the result popup's close button tapped once it has counted up, and the
# memory taken again a minute after the clock's end.
CLOSE_BUTTON = (340, 535)
CLOSE_AFTER_S = 25
AFTER_S = 60


def prepare_save(program, save_dir, extra=None):
    """A fresh save written by the program, then rewritten as a game under way (with the
    fields of `extra` on top)."""
    subprocess.run([program, "--offscreen", "--frames", "2", "--save-dir", save_dir,
                    "--log-level", "warn"], check=True)
    path = os.path.join(save_dir, "morunda.sav")
    with open(path, "rb") as f:
        body = f.read().split(b"\n", 1)[1]
    record = json.loads(body)
    record.update({"money": 5.0e15, "gameStartFlg": 1, "tutoFlg": 7,
                   "souchiNumArray": [40] * 13, "floorOpenFlgArray": [1] * 13})
    record.update(extra or {})
    lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
    body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
    with open(path, "wb") as f:
        f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
        f.write(body)


def proc_cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def tree_cpu(pid):
    """CPU seconds of the process and of each of its descendants, by pid."""
    out = {}
    for p in [pid] + descendants(pid):
        try:
            out[p] = proc_cpu_seconds(p)
        except (OSError, IndexError):
            pass
    return out


def tree_cpu_used(before, after, pid):
    """(the process's own, its descendants') CPU seconds between two tree_cpu samples; a child
    that ended meanwhile is missing from both sides' sum."""
    own = after.get(pid, 0) - before.get(pid, 0)
    kids = sum(c - before.get(p, 0) for p, c in after.items() if p != pid)
    return own, kids


def tree_pss(pid):
    """PSS (KB) of the process, and of its descendants summed, with their count and names."""
    kids = descendants(pid)
    names = {}
    for k in kids:
        names[comm(k)] = names.get(comm(k), 0) + 1
    return pss_kb(pid), sum(pss_kb(k) for k in kids), len(kids), names


def report_cpu(label, own, kids, xserver, wall):
    pct = lambda v: 100.0 * v / max(1e-9, wall)
    print("  %s CPU %.2f %% of a core: the game %.2f %%, its child processes %.2f %%; the X "
          "server beside it %.2f %% (over %.1f s)" %
          (label, pct(own + kids), pct(own), pct(kids), pct(xserver), wall))


def report_pss(label, pss):
    own, kids, count, names = pss
    print("  PSS %s: %.1f MB in all, the game %.1f MB, %d child processes %.1f MB (%s)" %
          (label, (own + kids) / 1024.0, own / 1024.0, count, kids / 1024.0,
           ", ".join("%s %d" % kv for kv in sorted(names.items())) or "none"))


def save_tap_count(save_dir):
    """The taps the game has saved so far (its periodic save lags by up to 25 frames)."""
    try:
        with open(os.path.join(save_dir, "morunda.sav"), "rb") as f:
            return int(json.loads(f.read().split(b"\n", 1)[1]).get("tapCount", 0))
    except (OSError, ValueError, IndexError):
        return None


class Portal:
    """morunda-portal on a free port, so that the ads load as they do for a player online."""

    def __init__(self, build):
        exe = os.path.join(build, "morunda-portal")
        self.proc = subprocess.Popen([exe, "--port", "0"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        first = json.loads(self.proc.stdout.readline())
        self.port = first["port"]
        self.paths = {}
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            try:
                path = json.loads(line).get("path", "")
            except ValueError:
                continue
            self.paths[path] = self.paths.get(path, 0) + 1

    def flags(self):
        host = "127.0.0.1:%d" % self.port
        return ["--domain", host, "--push-domain", host]

    def ad_pages(self):
        return sorted(p for p in self.paths if not p.startswith("/_portal"))

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def alloc_env(build, work):
    """The environment that preloads the allocation counter, and the counter (None when the
    library was not built)."""
    lib = alloc_count.library_path(build)
    if not os.path.exists(lib):
        print("  (no %s: allocations not counted)" % lib)
        return {}, None
    path = os.path.join(work, "alloc-counts")
    counter = alloc_count.AllocCounts(path)
    return {"LD_PRELOAD": lib, "MORUNDA_ALLOC_COUNTS": path}, counter


def thread_names(pid):
    names = {}
    try:
        for t in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                names[int(t)] = f.read().strip()
    except OSError:
        pass
    names[pid] = "game thread"
    return names


def mappings_kb(pid):
    """Resident KB per mapping of /proc/PID/smaps, summed by name ([heap], a library, or
    [anon] for nameless ones), and the anonymous and file-backed totals."""
    by_name, anon, file_kb, name = {}, 0, 0, "[anon]"
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split()
            if not head:
                continue
            if not head[0].endswith(":"):
                name = head[5] if len(head) > 5 else "[anon]"
                name = os.path.basename(name) if name.startswith("/") else name
            elif head[0] == "Rss:":
                by_name[name] = by_name.get(name, 0) + int(head[1])
            elif head[0] == "Anonymous:":
                anon += int(head[1])
    file_kb = sum(by_name.values()) - anon
    return by_name, anon, file_kb


def report_mappings(before, after, top=8):
    (b, banon, bfile), (a, aanon, afile) = before, after
    print("  anonymous %d -> %d KB (%+d), file-backed %d -> %d KB (%+d)" %
          (banon, aanon, aanon - banon, bfile, afile, afile - bfile))
    grown = sorted(((a.get(k, 0) - b.get(k, 0), k) for k in set(a) | set(b)), reverse=True)
    parts = ["%s %+d" % (k, d) for d, k in grown[:top] if d != 0]
    if parts:
        print("  grew most (KB): " + ", ".join(parts))


def start_xvfb(display_no):
    """Xvfb on the given display, or on a free one it picks itself; returns (process, number)."""
    args = ["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
    if display_no is not None:
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display_no] + args[1:],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        return xvfb, display_no
    # Two benchmarks at once (other worktrees) must not share one display.
    r, w = os.pipe()
    xvfb = subprocess.Popen(args + ["-displayfd", str(w)], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return xvfb, int(number)


def find_window(dpy, pid, timeout=20):
    """The program's top-level window (by _NET_WM_PID), with its position and size."""
    atom = dpy.intern_atom("_NET_WM_PID")
    end = time.time() + timeout
    while time.time() < end:
        for w in dpy.screen().root.query_tree().children:
            prop = w.get_full_property(atom, X.AnyPropertyType)
            if prop and prop.value and prop.value[0] == pid:
                g = w.get_geometry()
                if g.width > 1 and g.height > 1:
                    pos = w.translate_coords(dpy.screen().root, 0, 0)
                    return -pos.x, -pos.y, g.width, g.height
        time.sleep(0.1)
    raise RuntimeError("no window of the program appeared")


class Pointer:
    """Stage units to screen pixels of the window ("show all", centred), and XTest input."""

    def __init__(self, dpy, win):
        self.dpy = dpy
        x, y, w, h = win
        self.scale = min(w / 640.0, h / 960.0)
        self.ox = x + (w - 640 * self.scale) / 2
        self.oy = y + (h - 960 * self.scale) / 2
        self.at = None
        self.taps = 0

    def move(self, sx, sy):
        at = (int(self.ox + sx * self.scale), int(self.oy + sy * self.scale))
        # A mouse that stays put sends no motion (XTest would send one all the same).
        if at == self.at:
            return
        self.at = at
        xtest.fake_input(self.dpy, X.MotionNotify, x=at[0], y=at[1])

    def button(self, down):
        xtest.fake_input(self.dpy, X.ButtonPress if down else X.ButtonRelease, 1)
        self.dpy.sync()

    def quit_keys(self):
        """Ctrl+Q, the desktop's key to quit."""
        ctrl = self.dpy.keysym_to_keycode(XK.string_to_keysym("Control_L"))
        q = self.dpy.keysym_to_keycode(XK.string_to_keysym("q"))
        for code, down in ((ctrl, True), (q, True), (q, False), (ctrl, False)):
            xtest.fake_input(self.dpy, X.KeyPress if down else X.KeyRelease, code)
        self.dpy.sync()

    def tap(self, sx, sy):
        self.move(sx, sy)
        self.button(True)
        self.button(False)
        self.taps += 1

    def drag(self, a, b, steps=8):
        self.move(*a)
        self.button(True)
        for i in range(1, steps + 1):
            self.move(a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps)
            self.dpy.sync()
        self.button(False)


# Busy: the first EXPLORE_FRAMES of the warm-up drag the list up, to its end (every floor's
# art decoded), then it is dragged back to its top; from then on each second's drag pulls the
# list down from its top, below the tap field, and it springs back: it moves as a drag moves
# it, and the bar stays where the taps land.
EXPLORE_FRAMES = 16 * 24
PULL = ((320, 640), (320, 760))


def play_busy(pointer, frame, explore=False):
    """The busy mode's input for one frame: a tap on the bar every two frames, a drag of the
    floor list every second."""
    if frame % 2 == 0:
        pointer.tap(*BAR)
    if frame % 24 == 12:
        pointer.drag(*(DRAG if explore else PULL))


def scroll_to_top(pointer, clock):
    """Drags enough for the whole list, each ending at rest (no glide); past the top the list
    springs back."""
    for _ in range(SCROLL_DRAGS):
        a, b = SCROLL_BACK
        pointer.move(*a)
        pointer.button(True)
        for i in range(1, SCROLL_STEPS + 1):
            clock.step()
            pointer.move(a[0], a[1] + (b[1] - a[1]) * i / SCROLL_STEPS)
            pointer.dpy.sync()
        pointer.button(False)
        clock.step()
    for _ in range(SETTLE_FRAMES):
        clock.step()


def play_warmup(pointer, clock, frames, mode):
    """The warm-up before measuring, as a player's game reaches its steady state."""
    for frame in range(frames):
        if mode == "busy":
            play_busy(pointer, frame, explore=frame < EXPLORE_FRAMES)
            if frame == EXPLORE_FRAMES - 1:
                scroll_to_top(pointer, clock)
        clock.step()


def read_frame_stats(path):
    """(CPU ms, start in seconds of the monotonic clock) of every frame of --frame-stats."""
    with open(path) as f:
        rows = [line.split() for line in f if line.strip()]
    return [(float(r[0]) / 1000.0, float(r[1]) / 1000.0) for r in rows]


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    i = min(len(sorted_values) - 1, int(round(p * (len(sorted_values) - 1))))
    return sorted_values[i]


def run(build, mode, frames, extra, display_no, warmup, perf_file, heaptrack_file, portal_on,
        count_allocs, trace_frames):
    program = os.path.join(build, "morunda")
    work = tempfile.mkdtemp(prefix="morunda-window-bench-")
    save_dir = os.path.join(work, "save")
    os.makedirs(save_dir)
    stats_file = os.path.join(work, "frames.txt")
    prepare_save(program, save_dir)
    xvfb, display_no = start_xvfb(display_no)
    game = portal = counter = None
    try:
        portal = Portal(build) if portal_on else None
        env = dict(os.environ, DISPLAY=":%d" % display_no, SDL_AUDIODRIVER="dummy")
        if count_allocs:
            more, counter = alloc_env(build, work)
            env.update(more)
        log = open(os.path.join(work, "log.txt"), "w")
        game = subprocess.Popen([program, "--save-dir", save_dir, "--frame-stats", stats_file] +
                                (portal.flags() if portal else []) + extra,
                                env=env, stdout=log, stderr=subprocess.STDOUT)
        dpy = xdisplay.Display(":%d" % display_no)
        pointer = Pointer(dpy, find_window(dpy, game.pid))
        clock = FrameClock()
        play_warmup(pointer, clock, warmup, mode)
        perf = heaptrack = None
        if perf_file:
            perf = subprocess.Popen(["perf", "record", "-q", "-g", "-e", "cpu-clock", "-F",
                                     "2000", "-o", "%s.%s" % (perf_file, mode), "-p",
                                     str(game.pid)], stdout=subprocess.DEVNULL)
        if heaptrack_file:
            # Attached after the warm-up: what is still held at exit was taken while
            # measured (it takes a few seconds to attach).
            heaptrack = subprocess.Popen(["heaptrack", "-o", "%s.%s" % (heaptrack_file, mode),
                                          "-p", str(game.pid)], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        samples = []
        maps0 = mappings_kb(game.pid)
        taps0, sent0 = save_tap_count(save_dir), pointer.taps
        if counter:
            allocs0 = counter.snapshot()
        load0 = os.getloadavg()
        tree0, x0 = tree_cpu(game.pid), proc_cpu_seconds(xvfb.pid)
        rss0, t0 = rss_kb(game.pid), time.monotonic()
        for frame in range(frames):
            if frame % max(1, frames // SAMPLES) == 0:
                samples.append(rss_kb(game.pid))
            if mode == "busy":
                play_busy(pointer, warmup + frame)
            clock.step()
        tree1, x1 = tree_cpu(game.pid), proc_cpu_seconds(xvfb.pid)
        rss1, t1 = rss_kb(game.pid), time.monotonic()
        if counter:
            # Then the allocations' callers, over frames of their own: walking each one's stack
            # costs time the frames above must not pay.
            allocs1 = counter.snapshot()
            counter.trace(True)
            t2 = time.monotonic()
            for frame in range(trace_frames):
                if mode == "busy":
                    play_busy(pointer, warmup + frames + frame)
                clock.step()
            allocs2 = counter.snapshot()
            counter.trace(False)
            t3 = time.monotonic()
            names = thread_names(game.pid)
        load1 = os.getloadavg()
        maps1 = mappings_kb(game.pid)
        pss = tree_pss(game.pid)
        # The last taps reach the save within 25 frames.
        for _ in range(30):
            clock.step()
        taps1, sent1 = save_tap_count(save_dir), pointer.taps
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(timeout=60)
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=30)
        if heaptrack:
            heaptrack.wait(timeout=120)
        log.close()
        stats = read_frame_stats(stats_file)
        with open(os.path.join(work, "log.txt")) as f:
            chosen = [l.strip() for l in f if "render:" in l]
        measured = sorted(c for c, start in stats if t0 <= start < t1)
        median, p99 = percentile(measured, 0.5), percentile(measured, 0.99)
        print("%s: %d frames measured, renderer: %s" % (mode, len(measured), chosen[0] if chosen else "?"))
        print("  load average %.2f at the start, %.2f at the end (1 min; %d cores)" %
              (load0[0], load1[0], os.cpu_count()))
        print("  frame CPU median %.2f ms = %.3f of the frame, p99 %.2f ms = %.3f" %
              (median, median / FRAME_MS, p99, p99 / FRAME_MS))
        if mode == "busy" and taps0 is not None and taps1 is not None:
            print("  taps on the bar: %d sent, %d counted by the game" % (sent1 - sent0, taps1 - taps0))
        own, kids = tree_cpu_used(tree0, tree1, game.pid)
        report_cpu("process", own, kids, x1 - x0, t1 - t0)
        report_pss("at the end", pss)
        if portal:
            print("  portal pages asked for: %s" % ", ".join(portal.ad_pages()))
        if counter:
            traced = sum(1 for _, start in stats if t2 <= start < t3)
            alloc_count.report(allocs1.minus(allocs0), len(measured), names,
                               allocs2.minus(allocs1), traced)
        print("  RSS %d KB at start, %d KB at end: growth %+d KB" % (rss0, rss1, rss1 - rss0))
        print("  RSS through the run (KB): " + " ".join(str(k) for k in samples + [rss1]))
        report_mappings(maps0, maps1)
    finally:
        if game and game.poll() is None:
            game.kill()
        if portal:
            portal.stop()
        if counter:
            counter.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def run_memory(build, extra, display_no, warmup, portal_on):
    """PSS of the game and its child processes: without the web engine (what the game takes
    before the engine starts, at its steady state), and with it and its views loaded."""
    program = os.path.join(build, "morunda")
    for label, engine in (("before the engine (the game without it)", False),
                          ("with the web engine and its views", True)):
        work = tempfile.mkdtemp(prefix="morunda-window-bench-")
        save_dir = os.path.join(work, "save")
        os.makedirs(save_dir)
        prepare_save(program, save_dir)
        xvfb, number = start_xvfb(display_no)
        game = portal = None
        try:
            portal = Portal(build) if portal_on and engine else None
            env = dict(os.environ, DISPLAY=":%d" % number, SDL_AUDIODRIVER="dummy")
            if not engine:
                env["MORUNDA_WEB_MODULE"] = os.path.join(work, "no-engine.so")
            log = open(os.path.join(work, "log.txt"), "w")
            game = subprocess.Popen([program, "--save-dir", save_dir] +
                                    (portal.flags() if portal else []) + extra,
                                    env=env, stdout=log, stderr=subprocess.STDOUT)
            dpy = xdisplay.Display(":%d" % number)
            pointer = Pointer(dpy, find_window(dpy, game.pid))
            clock = FrameClock()
            play_warmup(pointer, clock, warmup, "busy")
            pss = tree_pss(game.pid)
            print("memory, %s, after %d busy frames (load average %.2f):" %
                  (label, warmup, os.getloadavg()[0]))
            report_pss("", pss)
            if portal:
                print("  portal pages asked for: %s" % ", ".join(portal.ad_pages()))
            game.send_signal(signal.SIGTERM)
            game.wait(timeout=30)
            log.close()
        finally:
            if game and game.poll() is None:
                game.kill()
            if portal:
                portal.stop()
            xvfb.terminate()
            xvfb.wait()
            shutil.rmtree(work, ignore_errors=True)


class FrameClock:
    """Steps of one frame's wall time from the moment it is made; step() sleeps to the next."""

    def __init__(self):
        self.start = time.monotonic()
        self.steps = 0

    def step(self):
        self.steps += 1
        delay = self.start + self.steps * FRAME_MS / 1000 - time.monotonic()
        if delay > 0:
            time.sleep(delay)


def screenshot(dpy, win, path):
    """The window's pixels as they are on the X server, written as an RGB PNG."""
    x, y, w, h = win
    data = dpy.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    rgb = bytearray(w * h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    stride = w * 3
    raw = b"".join(b"\x00" + bytes(rgb[r * stride:(r + 1) * stride]) for r in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def fever_run(program, run_no, dpy, display_no, extra, warmup, perf_file, heaptrack_file, shots):
    """One fever played in a fresh program; returns its figures (frame CPU times of the
    fever's frames, CPU, wall time, RSS and mappings at the pull and at the clock's end)."""
    work = tempfile.mkdtemp(prefix="morunda-window-bench-")
    save_dir = os.path.join(work, "save")
    os.makedirs(save_dir)
    stats_file = os.path.join(work, "frames.txt")
    # Due a little before the warm-up ends, as a player's fever comes due while playing.
    due_s = max(0.0, warmup / 24.0 - FEVER_DUE_BEFORE_END_S)
    due_wall_ms = time.time() * 1000 + due_s * 1000
    prepare_save(program, save_dir, {"lastFeverTime": due_wall_ms - FEVER_KANKAKU_MS,
                                     "feverInfoFlg": 0})
    game = perf = heaptrack = None
    suffix = "fever.%d" % run_no
    try:
        env = dict(os.environ, DISPLAY=":%d" % display_no, SDL_AUDIODRIVER="dummy")
        log = open(os.path.join(work, "log.txt"), "w")
        game = subprocess.Popen([program, "--save-dir", save_dir, "--frame-stats", stats_file] + extra,
                                env=env, stdout=log, stderr=subprocess.STDOUT)
        win = find_window(dpy, game.pid)
        pointer = Pointer(dpy, win)
        clock = FrameClock()
        due_at = clock.start + (due_wall_ms / 1000 - time.time())
        play_warmup(pointer, clock, warmup, "busy")
        if heaptrack_file:
            heaptrack = subprocess.Popen(["heaptrack", "-o", "%s.%s" % (heaptrack_file, suffix),
                                          "-p", str(game.pid)], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        # Back to the top of the list, where the switch hangs in the tap field, before the
        # player reaches for the switch.
        scroll_to_top(pointer, clock)
        while time.monotonic() < due_at + 1.0:
            clock.step()
        if perf_file:
            # Attached a second before the pull: perf takes a moment to start.
            perf = subprocess.Popen(["perf", "record", "-q", "-g", "-e", "cpu-clock", "-F", "2000",
                                     "-o", "%s.%s" % (perf_file, suffix), "-p", str(game.pid)],
                                    stdout=subprocess.DEVNULL)
            for _ in range(24):
                clock.step()
        if shots:
            screenshot(dpy, win, os.path.join(shots, "fever-%d-ready.png" % run_no))
            clock.step()
        maps0 = mappings_kb(game.pid)
        cpu0, rss0 = proc_cpu_seconds(game.pid), rss_kb(game.pid)
        t_send = time.monotonic()
        pointer.tap(*SWITCH)
        t_pull = time.monotonic()
        pull_sent = (t_send, t_pull)
        # From the frame after the pull the finger scrubs across the lowest layer, one side of
        # the field to the other every frame, held down until the clock has run out.
        pull_step = clock.steps
        end_at = t_pull + FEVER_FRAMES * FRAME_MS / 1000
        rss1 = cpu1 = t1 = maps1 = None
        k = 0
        while True:
            clock.step()
            k = clock.steps - pull_step
            if k == 1:
                pointer.move(WALL_X[0], WALL_Y)
                pointer.button(True)
            elif k <= FEVER_FRAMES:
                pointer.move(WALL_X[(k - 1) % 2], WALL_Y)
                dpy.sync()
            elif k == FEVER_FRAMES + 1:
                pointer.button(False)
            if shots and k in SHOT_STEPS:
                screenshot(dpy, win, os.path.join(shots, "fever-%d-%03d.png" % (run_no, k)))
            if cpu1 is None and time.monotonic() >= end_at:
                cpu1, rss1, t1 = proc_cpu_seconds(game.pid), rss_kb(game.pid), time.monotonic()
                maps1 = mappings_kb(game.pid)
                if perf:
                    perf.send_signal(signal.SIGINT)
            if k >= FEVER_FRAMES + FEVER_TAIL:
                break
        # The player closes the result popup once it has counted up, and plays on at rest:
        # the memory is taken again a minute after the clock's end.
        close_at = end_at + CLOSE_AFTER_S
        while time.monotonic() < close_at:
            clock.step()
        pointer.tap(*CLOSE_BUTTON)
        if shots:
            for _ in range(12):
                clock.step()
            screenshot(dpy, win, os.path.join(shots, "fever-%d-closed.png" % run_no))
        while time.monotonic() < end_at + AFTER_S:
            clock.step()
        rss2, maps2 = rss_kb(game.pid), mappings_kb(game.pid)
        pointer.quit_keys()
        try:
            game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            game.send_signal(signal.SIGTERM)
            game.wait(timeout=30)
        if perf:
            perf.wait(timeout=60)
        if heaptrack:
            heaptrack.wait(timeout=120)
        log.close()
        stats = read_frame_stats(stats_file)
        with open(os.path.join(work, "log.txt")) as f:
            chosen = [l.strip() for l in f if "render:" in l]
        # The first fever frame is the first to start once the pull had reached the program
        # (its update starts the clock); one that started while the pull was on its way may
        # or may not have taken it.
        first = next((i for i, (_, start) in enumerate(stats) if start > pull_sent[1]), len(stats))
        if game.returncode != 0 or len(stats) - first < FEVER_FRAMES:
            raise RuntimeError("run %d: the program ended (code %s) after %d of the fever's %d "
                               "frames" % (run_no, game.returncode, len(stats) - first, FEVER_FRAMES))
        unsure = any(pull_sent[0] <= start <= pull_sent[1] for _, start in stats)
        if unsure:
            print("  run %d: a frame started while the pull was on its way: the fever's frames "
                  "may be off by one" % run_no)
        cpu = [c for c, _ in stats]
        return {"frames": cpu[first:first + FEVER_FRAMES], "cpu": cpu1 - cpu0, "wall": t1 - t_pull,
                "rss0": rss0, "rss1": rss1, "maps0": maps0, "maps1": maps1, "rss2": rss2,
                "maps2": maps2,
                "renderer": chosen[0] if chosen else "?"}
    finally:
        if perf and perf.poll() is None:
            perf.send_signal(signal.SIGINT)
            perf.wait(timeout=60)
        if game and game.poll() is None:
            game.kill()
        shutil.rmtree(work, ignore_errors=True)


def run_fever(build, runs, extra, display_no, warmup, perf_file, heaptrack_file, shots, portal_on):
    program = os.path.join(build, "morunda")
    if shots:
        os.makedirs(shots, exist_ok=True)
    xvfb, display_no = start_xvfb(display_no)
    results = []
    portal = Portal(build) if portal_on else None
    extra = extra + (portal.flags() if portal else [])
    try:
        dpy = xdisplay.Display(":%d" % display_no)
        for run_no in range(1, runs + 1):
            r = fever_run(program, run_no, dpy, display_no, extra, warmup, perf_file,
                          heaptrack_file, shots if run_no == 1 else None)
            results.append(r)
            frames = sorted(r["frames"])
            print("  run %d: %d frames, median %.2f ms, p99 %.2f ms, RSS %d KB at the pull, %d at "
                  "the clock's end (%+d), %d %d s after it (%+d; load average %.2f)" %
                  (run_no, len(frames), percentile(frames, 0.5), percentile(frames, 0.99),
                   r["rss0"], r["rss1"], r["rss1"] - r["rss0"], r["rss2"], AFTER_S,
                   r["rss2"] - r["rss0"], os.getloadavg()[0]), flush=True)
    finally:
        if portal:
            portal.stop()
        xvfb.terminate()
        xvfb.wait()
    measured = sorted(f for r in results for f in r["frames"])
    median, p99 = percentile(measured, 0.5), percentile(measured, 0.99)
    cpu, wall = sum(r["cpu"] for r in results), sum(r["wall"] for r in results)
    growth = sorted(r["rss1"] - r["rss0"] for r in results)
    print("fever: %d frames measured over %d fevers, renderer: %s" %
          (len(measured), len(results), results[0]["renderer"]))
    print("  frame CPU median %.2f ms = %.3f of the frame, p99 %.2f ms = %.3f" %
          (median, median / FRAME_MS, p99, p99 / FRAME_MS))
    print("  process CPU %.3f s per second (%.1f %% of a core) over %.1f s of fever" %
          (cpu / wall, 100 * cpu / wall, wall))
    print("  RSS growth per fever (KB): median %+d, largest %+d, in all %+d" %
          (percentile(growth, 0.5), growth[-1], sum(growth)))
    print("  RSS at the pull %d..%d KB, at the clock's end %d..%d KB over the fevers" %
          (min(r["rss0"] for r in results), max(r["rss0"] for r in results),
           min(r["rss1"] for r in results), max(r["rss1"] for r in results)))
    after = sorted(r["rss2"] - r["rss0"] for r in results)
    print("  RSS %d s after the clock's end against the pull (KB): median %+d, largest %+d "
          "(goal: within 4 MB)" % (AFTER_S, percentile(after, 0.5), after[-1]))
    worst = max(results, key=lambda r: r["rss1"] - r["rss0"])
    print("  the fever that grew most, from the pull to the clock's end:")
    report_mappings(worst["maps0"], worst["maps1"])
    print("  and from the pull to %d s after the end:" % AFTER_S)
    report_mappings(worst["maps0"], worst["maps2"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--frames", type=int, default=10000,
                        help="busy, rest: frames measured (default %(default)d)")
    parser.add_argument("--mode", choices=["busy", "rest", "fever", "memory", "both", "all"],
                        default="both",
                        help="both: busy and rest; all: busy, rest, memory and fever (default both)")
    parser.add_argument("--runs", type=int, default=FEVER_RUNS,
                        help="fever: fevers played, each in a fresh program (default %(default)d)")
    parser.add_argument("--shots", metavar="DIR",
                        help="fever: PNGs of the window at some of the first fever's frames")
    parser.add_argument("--display", type=int, help="X display number (default: a free one)")
    parser.add_argument("--warmup", type=int,
                        help="frames played before measuring (default: busy %(busy)d, rest %(rest)d, "
                        "fever %(fever)d each fever)" % WARMUP_FRAMES)
    parser.add_argument("--perf", metavar="FILE", help="perf record the measured frames into FILE.MODE")
    parser.add_argument("--heaptrack", metavar="FILE",
                        help="heaptrack the measured frames into FILE.MODE.zst (attached after the warm-up)")
    parser.add_argument("--no-portal", action="store_true",
                        help="no morunda-portal: the ads fail to load (as offline)")
    parser.add_argument("--no-alloc-count", action="store_true",
                        help="busy, rest: do not preload the allocation counter")
    parser.add_argument("--trace-frames", type=int, default=2400,
                        help="busy, rest: frames played after the measured ones with each "
                        "allocation charged to its caller (default %(default)d)")
    a, extra = parser.parse_known_args()
    a.extra = [x for x in extra if x != "--"]
    modes = {"both": ["busy", "rest"], "all": ["busy", "rest", "memory", "fever"]}.get(a.mode, [a.mode])
    for mode in modes:
        warmup = WARMUP_FRAMES[mode] if a.warmup is None else a.warmup
        if mode == "fever":
            run_fever(a.build, a.runs, a.extra, a.display, warmup, a.perf, a.heaptrack, a.shots,
                      not a.no_portal)
        elif mode == "memory":
            run_memory(a.build, a.extra, a.display, warmup, not a.no_portal)
        else:
            run(a.build, mode, a.frames, a.extra, a.display, warmup, a.perf, a.heaptrack,
                not a.no_portal, not a.no_alloc_count, a.trace_frames)


if __name__ == "__main__":
    sys.exit(main())
