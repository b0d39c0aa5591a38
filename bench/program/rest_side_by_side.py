#!/usr/bin/python3
"""Builds of morunda compared at rest, side by side, so that the machine's load falls on all.

    bench/program/rest_side_by_side.py [--rounds N] [--seconds S] [--display N]
                                       [--blank BLANK_WINDOW] PROGRAM...

Each round starts every PROGRAM at once, each in a window on its own Xvfb, with the save of a
game under way that window_bench.py prepares, and leaves them alone until the idle popup has
opened (80 s). Then, over S seconds (default 60), it reads each one's CPU time from
/proc/PID/task/*/schedstat (nanoseconds, every thread, its child processes' added: the web
engine's) and that of its game thread, and prints both as percentages of a core. The order they start in turns by one each round: give two
programs an even number of rounds, since here the one started later has measured up to a
tenth of a percent lower than the other, and only the mean over both orders cancels that. A
difference of a tenth of a percent between two runs of the same program is common here:
compare means over rounds. --display N puts the programs on displays N, N+1, ... (default: free ones).

Each program's X server (its own Xvfb) is measured beside it. --blank BLANK_WINDOW adds a
blank 640 x 960 window on SDL's software renderer presenting 24 frames a second
(build/release/bench/program/blank_window) as one more program, and prints each build at rest
as a ratio to it, the X servers' shares included and apart.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_bench  # noqa: E402

SETTLE_S = 80  # the idle popup opens after a minute without input


def cpu_ns(pid, thread=None):
    tasks = [str(thread)] if thread else os.listdir("/proc/%d/task" % pid)
    total = 0
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def round_of(programs, save, turn, seconds, work, first_display, blank=None):
    """Each program's (process, game thread, X server) CPU as % of a core over `seconds`;
    `blank` names the program among them that is the blank window (no save, no game)."""
    xvfbs, games = [None] * len(programs), [None] * len(programs)
    try:
        for i in range(len(programs)):
            k = (i + turn) % len(programs)
            xvfb, display = window_bench.start_xvfb(
                None if first_display is None else first_display + k)
            xvfbs[k] = xvfb
            save_dir = os.path.join(work, "save%d" % k)
            shutil.rmtree(save_dir, ignore_errors=True)
            shutil.copytree(save, save_dir)
            env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy")
            log = open(os.path.join(work, "log%d.txt" % k), "w")
            args = [programs[k]] if programs[k] == blank else [programs[k], "--save-dir", save_dir]
            games[k] = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT)
        time.sleep(SETTLE_S)
        # The web engine's processes count with the game: a child that ended meanwhile is
        # left out of both samples.
        def sample():
            out = []
            for g, x in zip(games, xvfbs):
                kids = {c: cpu_ns(c) for c in window_bench.descendants(g.pid)}
                out.append((cpu_ns(g.pid), cpu_ns(g.pid, g.pid), cpu_ns(x.pid), kids))
            return out
        before = sample()
        time.sleep(seconds)
        after = sample()
        shares = []
        for b, a in zip(before, after):
            kids = sum(v - b[3].get(c, 0) for c, v in a[3].items())
            own = a[0] - b[0]
            shares.append(tuple(v / (seconds * 1e7) for v in (own + kids, a[1] - b[1], a[2] - b[2], kids)))
        return shares
    finally:
        games = [g for g in games if g]
        for g in games:
            g.terminate()
        for g in games:
            try:
                g.wait(timeout=10)
            except subprocess.TimeoutExpired:
                g.kill()
        for x in xvfbs:
            if x:
                x.terminate()
        for x in xvfbs:  # gone before the next round asks for the same display
            if x:
                x.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--display", type=int, help="first X display number (default: free ones)")
    parser.add_argument("--blank", metavar="BLANK_WINDOW",
                        help="also run this blank window (bench/program/blank_window) as a yardstick")
    args = parser.parse_args()
    programs = args.programs + ([args.blank] if args.blank else [])
    work = tempfile.mkdtemp(prefix="morunda-side-by-side-")
    save = os.path.join(work, "save")
    os.makedirs(save)
    window_bench.prepare_save(args.programs[0], save)
    sums = [[0.0, 0.0, 0.0, 0.0] for _ in programs]
    for r in range(args.rounds):
        load = os.getloadavg()[0]
        shares = round_of(programs, save, r, args.seconds, work, args.display, args.blank)
        for k, share in enumerate(shares):
            for i in range(4):
                sums[k][i] += share[i]
        print("round %d (load average %.2f): " % (r, load) +
              "  ".join("%s %.3f %% (child processes %.3f %%, game thread %.3f %%, X server "
                        "%.3f %%)" % (p, s[0], s[3], s[1], s[2])
                        for p, s in zip(programs, shares)), flush=True)
    means = [[v / args.rounds for v in s] for s in sums]
    for p, (process, game, xserver, kids) in zip(programs, means):
        print("mean %s: %.3f %% of a core with its child processes (%.3f %% of it theirs; game "
              "thread %.3f %%), its X server %.3f %%" % (p, process, kids, game, xserver))
    if args.blank:
        b = means[-1]
        for p, m in zip(args.programs, means):
            print("%s against the blank window: %.2f times its CPU (%.3f / %.3f %%), %.2f times "
                  "with each one's X server (%.3f / %.3f %%)" %
                  (p, m[0] / max(1e-9, b[0]), m[0], b[0], (m[0] + m[2]) / max(1e-9, b[0] + b[2]),
                   m[0] + m[2], b[0] + b[2]))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
