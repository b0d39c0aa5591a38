#!/usr/bin/python3
"""Each hostile ad page against the real program and its real web engine, one run a page.

    bench/web/hostile_pages.py BUILD_DIR [--seconds S] [--taps N] [--pages DIR] [PAGE...]

For every page (default: every *.html of tests/web_ads/hostile, plus a run of the portal's own
pages for reference) starts morunda-portal serving the page in the footer slot's place and
`morunda --offscreen --control --web-engine --network` on a display (Xvfb of its own unless
DISPLAY is set), plays S seconds (default 20) of real-time frames through the driver, the last
N (default 3) with a tap on the footer every few seconds, and prints one table row:

    page | what the game did (its log lines about pages, each with a count) | frames a second
    | browser opens (without a touch, then for the N taps) | CPU of the web processes (% of a
    core, over the run) | their PSS at the end and at most (MB) | the game's own CPU

Frames a second are frames run over wall time: 24 when nothing holds the game. Web processes
are the WebKitWebProcess processes under the game (the five banner slots and two panels load
the portal's pages as usual; only the footer's is the hostile one).
"""
import argparse, glob, json, os, select, shutil, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from procfs import comm, descendants, pss_kb  # noqa: E402

FOOTER = "/ad/morunda/morunda_fotter.php"
# The footer's centre on the 640x960 stage.
FOOTER_TAP = (320, 910)
CLK_TCK = os.sysconf("SC_CLK_TCK")
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Log lines that tell what the game made of a page.
TOLD = ("web view:", "web views:", "browser:", "ad ", "full-screen panel:")


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def web_processes(game):
    return [p for p in descendants(game) if comm(p).startswith("WebKitWebProces")]


class Driver:
    def __init__(self, argv, env):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env, text=True)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        ready, _, _ = select.select([self.proc.stdout], [], [], 120)
        if not ready:
            raise RuntimeError(f"no answer to {command} within 120 s: the game is held")
        return json.loads(self.proc.stdout.readline())

    def end(self):
        try:
            self.send(cmd="exit")
            self.proc.wait(timeout=20)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def start_display():
    if os.environ.get("DISPLAY"):
        return None, os.environ["DISPLAY"]
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def run_page(build, page, seconds, taps, display):
    work = tempfile.mkdtemp(prefix="hostile_")
    port_file = os.path.join(work, "port")
    portal_argv = [os.path.join(build, "morunda-portal"), "--port", "0", "--port-file", port_file]
    if page:
        portal_argv += ["--page", f"{FOOTER}={page}"]
    portal = subprocess.Popen(portal_argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(500):
            if os.path.exists(port_file):
                break
            time.sleep(0.01)
        host = "127.0.0.1:" + open(port_file).read().strip()
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        game = Driver([os.path.join(build, "morunda"), "--offscreen", "--control", "--web-engine",
                       "--network", "--domain", host, "--push-domain", host, "--save-dir",
                       os.path.join(work, "save"), "--log-level", "off"], env)
        try:
            return measure(game, seconds, taps)
        finally:
            game.end()
    finally:
        portal.terminate()
        portal.wait()
        shutil.rmtree(work, ignore_errors=True)


def measure(game, seconds, taps):
    # The start: the frame-rate gate, the engine's start and the first pages.
    game.send(cmd="frames", n=96)
    early = game.send(cmd="log")["lines"]
    opens_alone = len(game.send(cmd="browser")["urls"])
    pid = game.proc.pid
    web_ticks = {p: cpu_ticks(p) for p in web_processes(pid)}
    game_ticks = cpu_ticks(pid)
    pss_max = 0
    frames = 0
    opens_tapped = 0
    told = {}
    for line in early:
        if line.startswith(TOLD):
            told[line] = told.get(line, 0) + 1
    start = time.monotonic()
    tap_from = seconds - 4 * taps
    tapped = 0
    while time.monotonic() - start < seconds:
        elapsed = time.monotonic() - start
        touch = tapped < taps and elapsed >= tap_from + 4 * tapped
        if touch:
            game.send(cmd="down", x=FOOTER_TAP[0], y=FOOTER_TAP[1])
            frames = game.send(cmd="frames", n=1)["frame"]
            game.send(cmd="up", x=FOOTER_TAP[0], y=FOOTER_TAP[1])
            tapped += 1
        frames = game.send(cmd="frames", n=12)["frame"]
        urls = game.send(cmd="browser")["urls"]
        if tapped:
            opens_tapped += len(urls)
        else:
            opens_alone += len(urls)
        for line in game.send(cmd="log")["lines"]:
            if line.startswith(TOLD):
                told[line] = told.get(line, 0) + 1
        for p in web_processes(pid):
            web_ticks.setdefault(p, cpu_ticks(p))
        pss_max = max(pss_max, sum(pss_kb(p) for p in web_processes(pid)))
    wall = time.monotonic() - start
    now = web_processes(pid)
    web_cpu = sum(cpu_ticks(p) - t for p, t in web_ticks.items() if p in now)
    return {
        "told": told,
        "fps": (frames - 96) / wall,
        "opens_alone": opens_alone,
        "opens_tapped": opens_tapped,
        "web_cpu": 100.0 * web_cpu / CLK_TCK / wall,
        "web_pss": sum(pss_kb(p) for p in now) / 1024,
        "web_pss_max": pss_max / 1024,
        "web_processes": len(now),
        "game_cpu": 100.0 * (cpu_ticks(pid) - game_ticks) / CLK_TCK / wall,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("pages", nargs="*", help="pages to run (default: all of --pages)")
    parser.add_argument("--pages-dir", default=os.path.join(ROOT, "tests", "web_ads", "hostile"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--taps", type=int, default=3)
    args = parser.parse_args()
    pages = args.pages or [None] + sorted(glob.glob(os.path.join(args.pages_dir, "*.html")))
    xvfb, display = start_display()
    try:
        print("| page | what the game did | frames/s | opens alone / for "
              f"{args.taps} taps | web CPU % | web PSS MB end / max (processes) | game CPU % |")
        print("|---|---|---|---|---|---|---|")
        for page in pages:
            name = os.path.basename(page) if page else "(the portal's own pages)"
            r = run_page(args.build, page, args.seconds, args.taps, display)
            told = "; ".join(f"{line}" + (f" (x{n})" if n > 1 else "")
                             for line, n in r["told"].items()) or "-"
            print(f"| {name} | {told} | {r['fps']:.1f} | {r['opens_alone']} / "
                  f"{r['opens_tapped']} | {r['web_cpu']:.1f} | {r['web_pss']:.0f} / "
                  f"{r['web_pss_max']:.0f} ({r['web_processes']}) | {r['game_cpu']:.1f} |",
                  flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
