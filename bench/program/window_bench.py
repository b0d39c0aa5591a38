#!/usr/bin/python3
"""The real morunda in a window under Xvfb, as a player runs it on a machine without a GPU.

    bench/program/window_bench.py BUILD_DIR [--frames N] [--mode busy|rest|both]
                                  [--warmup N] [--perf FILE] [--heaptrack FILE]
                                  [--display N] [-- FLAGS]

Prepares a save of a game under way (all thirteen floors open, 40 devices each, the tutorial
done), starts Xvfb and the program with --frame-stats, and for N frames (default 10,000)
either plays (a tap on the chocolate bar every two frames, a drag of the floor list every
second, through the XTest extension) or leaves it at rest, after a warm-up that plays the
same way (see WARMUP_FRAMES). Reports the frame CPU time (all threads, one frame's start to
the next) as median and 99th percentile shares of the 41.7 ms a frame may take, the process
CPU per second of wall time, and the resident memory with its growth over the measured
frames, anonymous and file-backed, and the mappings that grew most. Needs Xvfb (on a free
display unless --display says) and python3-xlib (Debian). --perf FILE attaches `perf record
-g` (cpu-clock) to the program for the measured frames: `perf report -i FILE.MODE`;
--heaptrack FILE attaches heaptrack: `heaptrack_print -f FILE.MODE.zst`.
"""
import argparse, json, os, shutil, signal, subprocess, sys, tempfile, time, zlib

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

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


def prepare_save(program, save_dir):
    """A fresh save written by the program, then rewritten as a game under way."""
    subprocess.run([program, "--offscreen", "--frames", "2", "--save-dir", save_dir,
                    "--log-level", "warn"], check=True)
    path = os.path.join(save_dir, "morunda.sav")
    with open(path, "rb") as f:
        body = f.read().split(b"\n", 1)[1]
    record = json.loads(body)
    record.update({"money": 5.0e15, "gameStartFlg": 1, "tutoFlg": 7,
                   "souchiNumArray": [40] * 13, "floorOpenFlgArray": [1] * 13})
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

    def move(self, sx, sy):
        xtest.fake_input(self.dpy, X.MotionNotify, x=int(self.ox + sx * self.scale),
                         y=int(self.oy + sy * self.scale))

    def button(self, down):
        xtest.fake_input(self.dpy, X.ButtonPress if down else X.ButtonRelease, 1)
        self.dpy.sync()

    def tap(self, sx, sy):
        self.move(sx, sy)
        self.button(True)
        self.button(False)

    def drag(self, a, b, steps=8):
        self.move(*a)
        self.button(True)
        for i in range(1, steps + 1):
            self.move(a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps)
            self.dpy.sync()
        self.button(False)


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    i = min(len(sorted_values) - 1, int(round(p * (len(sorted_values) - 1))))
    return sorted_values[i]


def run(build, mode, frames, extra, display_no, warmup, perf_file, heaptrack_file):
    program = os.path.join(build, "morunda")
    work = tempfile.mkdtemp(prefix="morunda-window-bench-")
    save_dir = os.path.join(work, "save")
    os.makedirs(save_dir)
    stats_file = os.path.join(work, "frames.txt")
    prepare_save(program, save_dir)
    xvfb, display_no = start_xvfb(display_no)
    game = None
    try:
        env = dict(os.environ, DISPLAY=":%d" % display_no, SDL_AUDIODRIVER="dummy")
        log = open(os.path.join(work, "log.txt"), "w")
        game = subprocess.Popen([program, "--save-dir", save_dir, "--frame-stats", stats_file] + extra,
                                env=env, stdout=log, stderr=subprocess.STDOUT)
        dpy = xdisplay.Display(":%d" % display_no)
        pointer = Pointer(dpy, find_window(dpy, game.pid))
        start = time.monotonic()
        perf = heaptrack = None
        samples = []
        for frame in range(warmup + frames):
            measured_frame = frame - warmup
            if measured_frame == 0:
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
                maps0 = mappings_kb(game.pid)
                cpu0, rss0, t0 = proc_cpu_seconds(game.pid), rss_kb(game.pid), time.monotonic()
            if measured_frame >= 0 and measured_frame % max(1, frames // SAMPLES) == 0:
                samples.append(rss_kb(game.pid))
            # The warm-up plays as the measured frames do.
            if mode == "busy":
                if frame % 2 == 0:
                    pointer.tap(*BAR)
                if frame % 24 == 12:
                    pointer.drag(*DRAG)
            # Hold the input to the frame clock: one frame's worth of wall time a step.
            delay = start + (frame + 1) * FRAME_MS / 1000 - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        cpu1, rss1, t1 = proc_cpu_seconds(game.pid), rss_kb(game.pid), time.monotonic()
        maps1 = mappings_kb(game.pid)
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(timeout=60)
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=30)
        if heaptrack:
            heaptrack.wait(timeout=120)
        log.close()
        with open(stats_file) as f:
            cpu = [float(line) / 1000.0 for line in f if line.strip()]
        with open(os.path.join(work, "log.txt")) as f:
            chosen = [l.strip() for l in f if "render:" in l]
        measured = sorted(cpu[warmup:warmup + frames])
        median, p99 = percentile(measured, 0.5), percentile(measured, 0.99)
        print("%s: %d frames measured, renderer: %s" % (mode, len(measured), chosen[0] if chosen else "?"))
        print("  frame CPU median %.2f ms = %.3f of the frame, p99 %.2f ms = %.3f" %
              (median, median / FRAME_MS, p99, p99 / FRAME_MS))
        print("  process CPU %.3f s per second (%.1f %% of a core) over %.1f s" %
              ((cpu1 - cpu0) / (t1 - t0), 100 * (cpu1 - cpu0) / (t1 - t0), t1 - t0))
        print("  RSS %d KB at start, %d KB at end: growth %+d KB" % (rss0, rss1, rss1 - rss0))
        print("  RSS through the run (KB): " + " ".join(str(k) for k in samples + [rss1]))
        report_mappings(maps0, maps1)
    finally:
        if game and game.poll() is None:
            game.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--frames", type=int, default=10000)
    parser.add_argument("--mode", choices=["busy", "rest", "both"], default="both")
    parser.add_argument("--display", type=int, help="X display number (default: a free one)")
    parser.add_argument("--warmup", type=int,
                        help="frames played before measuring (default: busy %(busy)d, rest %(rest)d)"
                        % WARMUP_FRAMES)
    parser.add_argument("--perf", metavar="FILE", help="perf record the measured frames into FILE.MODE")
    parser.add_argument("--heaptrack", metavar="FILE",
                        help="heaptrack the measured frames into FILE.MODE.zst (attached after the warm-up)")
    a, extra = parser.parse_known_args()
    a.extra = [x for x in extra if x != "--"]
    for mode in (["busy", "rest"] if a.mode == "both" else [a.mode]):
        warmup = WARMUP_FRAMES[mode] if a.warmup is None else a.warmup
        run(a.build, mode, a.frames, a.extra, a.display, warmup, a.perf, a.heaptrack)


if __name__ == "__main__":
    sys.exit(main())
