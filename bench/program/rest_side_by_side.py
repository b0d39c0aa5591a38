#!/usr/bin/python3
"""Builds of morunda compared at rest, side by side, so that the machine's load falls on all.

    bench/program/rest_side_by_side.py [--rounds N] [--seconds S] [--display N] PROGRAM...

Each round starts every PROGRAM at once, each in a window on its own Xvfb, with the save of a
game under way that window_bench.py prepares, and leaves them alone until the idle popup has
opened (80 s). Then, over S seconds (default 60), it reads each one's CPU time from
/proc/PID/task/*/schedstat (nanoseconds, every thread) and that of its game thread, and prints
both as percentages of a core. The order they start in turns by one each round: give two
programs an even number of rounds, since here the one started later has measured up to a
tenth of a percent lower than the other, and only the mean over both orders cancels that. A
difference of a tenth of a percent between two runs of the same program is common here:
compare means over rounds. --display N puts the programs on displays N, N+1, ... (default: free ones).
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


def round_of(programs, save, turn, seconds, work, first_display):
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
            games[k] = subprocess.Popen([programs[k], "--save-dir", save_dir], env=env,
                                        stdout=log, stderr=subprocess.STDOUT)
        time.sleep(SETTLE_S)
        before = [(cpu_ns(g.pid), cpu_ns(g.pid, g.pid)) for g in games]
        time.sleep(seconds)
        after = [(cpu_ns(g.pid), cpu_ns(g.pid, g.pid)) for g in games]
        return [((a[0] - b[0]) / (seconds * 1e7), (a[1] - b[1]) / (seconds * 1e7))
                for b, a in zip(before, after)]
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
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="morunda-side-by-side-")
    save = os.path.join(work, "save")
    os.makedirs(save)
    window_bench.prepare_save(args.programs[0], save)
    sums = [[0.0, 0.0] for _ in args.programs]
    for r in range(args.rounds):
        shares = round_of(args.programs, save, r, args.seconds, work, args.display)
        for k, (process, game) in enumerate(shares):
            sums[k][0] += process
            sums[k][1] += game
        print("round %d: " % r + "  ".join("%s %.3f %% (game thread %.3f %%)" % (p, s[0], s[1])
                                          for p, s in zip(args.programs, shares)), flush=True)
    for p, (process, game) in zip(args.programs, sums):
        print("mean %s: %.3f %% of a core (game thread %.3f %%)" %
              (p, process / args.rounds, game / args.rounds))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
