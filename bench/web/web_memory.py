#!/usr/bin/python3
"""Memory (PSS) of the real morunda and all its child processes, before the web engine starts
and with all seven ad views loaded, as a player's game reaches them.

    bench/web/web_memory.py BUILD_DIR [--runs N] [--display N] [--json] [--window]

Runs `morunda --offscreen --control --web-engine --network` against morunda-portal under Xvfb
(its own, unless DISPLAY is set or --display names one), on a save of a game under way that
brings the full-screen ad at start. Driven through the automation pipe, the game loads every
view: the footer and icon ads and the full-screen ad at start, the own-apps panel (its icon
touched, then closed), the records screen's rectangle ad, and the idle popup's large ad after a
minute without a touch. PSS is summed over /proc/PID/smaps_rollup of the game and every
descendant (the engine's network process and web processes, with bubblewrap's), as smem
counts it. Prints a table per run and the medians; --json adds one JSON line.
--window measures the game in a window instead, at rest for WINDOW_S seconds: without the
engine (its module not found) against with it and the views it loads at start without a touch
(the footer, the two icons and the full-screen ad).
Goals: at most 120 MB before the engine, at most 200 MB with the seven views.
"""
import argparse, json, os, statistics, subprocess, sys, tempfile, time, urllib.request, zlib
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from procfs import comm, descendants, pss_kb  # noqa: E402

AD_PATHS = ["/ad/morunda/morunda_fotter.php", "/ad/morunda/morunda_icon.php?icon_no=1",
            "/ad/morunda/morunda_icon.php?icon_no=2", "/ad/morunda/morunda_300_250.php",
            "/ad/morunda/morunda_600_500.php", "/app_cm/300x250_disp.php", "/prof/index.php"]
IDLE_FRAMES = 1440
WINDOW_S = 20


def family(pid):
    """PSS in kB by kind of process: the game, the network process, web processes, others."""
    kinds = {}
    for p in [pid] + descendants(pid):
        name = comm(p)
        kind = ("game" if p == pid else "web" if name.startswith("WebKitWebProces") else
                "network" if name.startswith("WebKitNetworkPr") else "other")
        kb, n = kinds.get(kind, (0, 0))
        kinds[kind] = (kb + pss_kb(p), n + 1)
    return kinds


def prepare_save(program, save_dir):
    subprocess.run([program, "--offscreen", "--frames", "2", "--save-dir", save_dir,
                    "--log-level", "warn"], check=True)
    path = os.path.join(save_dir, "morunda.sav")
    with open(path, "rb") as f:
        record = json.loads(f.read().split(b"\n", 1)[1])
    # A game under way, on a later launch: the full-screen ad comes at start.
    record.update({"money": 5.0e15, "gameStartFlg": 1, "tutoFlg": 7, "pushFirst": 1,
                   "souchiNumArray": [40] * 13, "floorOpenFlgArray": [1] * 13})
    lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
    body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
    with open(path, "wb") as f:
        f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
        f.write(body)


class Game:
    def __init__(self, program, host, save_dir, env):
        self.p = subprocess.Popen(
            [program, "--offscreen", "--control", "--web-engine", "--network", "--domain", host,
             "--push-domain", host, "--save-dir", save_dir, "--log-level", "warn"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)

    def send(self, **cmd):
        self.p.stdin.write((json.dumps(cmd) + "\n").encode())
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def frames(self, n):
        # In chunks, so that the pipe answers now and then.
        while n > 0:
            self.send(cmd="frames", n=min(n, 48))
            n -= 48

    def tap_if_shown(self, path):
        return self.send(cmd="tap", path=path).get("ok", False)


def one_run(args, program, portal_url, env):
    folder = tempfile.mkdtemp(prefix="morunda-mem-")
    prepare_save(program, folder)
    urllib.request.urlopen(portal_url + "/_portal/clear").read()
    game = Game(program, portal_url.split("//")[1], folder, env)
    game.send(cmd="state")
    before = family(game.p.pid)
    game.frames(96)  # the gate, the engine's start, the first ads and the full-screen one
    game.tap_if_shown("/ad_zengamen.haikei.close_btn")
    game.frames(12)
    game.tap_if_shown("info_bar._in.jisha_icon")
    game.frames(96)
    game.tap_if_shown("/ad_appJisha.close_btn")
    game.frames(12)
    game.tap_if_shown("menu_bar.data_btn")
    game.frames(IDLE_FRAMES + 96)  # the records screen, then its idle popup
    time.sleep(1)
    after = family(game.p.pid)
    log = urllib.request.urlopen(portal_url + "/_portal/log").read().decode()
    requested = [p for p in AD_PATHS
                 if any(all(part in line for part in p.split("?")) for line in log.splitlines())]
    game.send(cmd="exit")
    game.p.wait()
    subprocess.run(["rm", "-rf", folder])
    return before, after, requested


def window_run(program, portal_url, env, engine):
    folder = tempfile.mkdtemp(prefix="morunda-mem-")
    prepare_save(program, folder)
    host = portal_url.split("//")[1]
    run_env = dict(env) if engine else dict(env, MORUNDA_WEB_MODULE="/nonexistent/module.so")
    game = subprocess.Popen([program, "--domain", host, "--push-domain", host, "--save-dir",
                             folder, "--log-level", "warn"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=run_env)
    time.sleep(WINDOW_S)
    kinds = family(game.pid)
    game.terminate()
    game.wait()
    subprocess.run(["rm", "-rf", folder])
    return kinds


def total_mb(kinds):
    return sum(kb for kb, _ in kinds.values()) / 1024.0


def show(kinds):
    return ", ".join("%s %.1f MB (%d)" % (k, kb / 1024.0, n) for k, (kb, n) in sorted(kinds.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--display", type=int)
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--window", action="store_true")
    args = parser.parse_args()
    program = os.path.join(args.build, "morunda")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    xvfb = None
    if args.display is not None or not env.get("DISPLAY"):
        display = args.display if args.display is not None else 90 + os.getpid() % 400
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        env["DISPLAY"] = ":%d" % display
        time.sleep(0.5)
    port_file = tempfile.mktemp(prefix="morunda-portal-port-")
    portal = subprocess.Popen([os.path.join(args.build, "morunda-portal"), "--port-file",
                               port_file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(port_file) and open(port_file).read().strip():
                break
            time.sleep(0.02)
        portal_url = "http://127.0.0.1:%s" % open(port_file).read().strip()
        befores, afters = [], []
        for run in range(args.runs):
            if args.window:
                before = window_run(program, portal_url, env, False)
                after = window_run(program, portal_url, env, True)
                requested = AD_PATHS[:3] + AD_PATHS[5:6]
            else:
                before, after, requested = one_run(args, program, portal_url, env)
            befores.append(total_mb(before))
            afters.append(total_mb(after))
            print("run %d: before the engine %.1f MB [%s]" % (run + 1, befores[-1], show(before)))
            print("       %s %.1f MB [%s]" % ("four views, window" if args.window else
                                           "seven views     ", afters[-1], show(after)))
            missing = [] if args.window else [p for p in AD_PATHS if p not in requested]
            if missing:
                print("       not loaded: " + ", ".join(missing))
            sys.stdout.flush()
        b, a = statistics.median(befores), statistics.median(afters)
        print("PSS, game and children%s: before the engine %.1f MB (goal 120), with %s views "
              "%.1f MB (goal 200), medians of %d runs" %
              (" in a window" if args.window else "", b, "four" if args.window else "seven", a,
               args.runs))
        if args.json:
            print(json.dumps({"pss_before_engine_mb": round(b, 1),
                              "pss_seven_views_mb": round(a, 1), "runs": args.runs}))
    finally:
        portal.terminate()
        portal.wait()
        if os.path.exists(port_file):
            os.unlink(port_file)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
