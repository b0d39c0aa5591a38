#!/usr/bin/env python3
"""Many real-engine runs of morunda at once, each for a while: every run must end only when it
is asked to, within a few seconds of the asking, and say why in its log.

Each run gets an Xvfb of its own (no two runs share or race for a display) and plays against
one morunda-portal. Offscreen runs (--offscreen --control --network --web-engine) are driven
through their pipe: frames in real time, touches, log reads; they are then asked to end in
turn by the driver's exit, by closing their input, and by SIGTERM. Windowed runs (--windows N)
rest and are ended by SIGTERM.

    tests/stress/long_runs.py build/dev                       # 8 runs of 4 minutes
    tests/stress/long_runs.py build/dev --runs 3 --seconds 15 --windows 1   # what CI runs

A run fails when it ends by itself, leaves a command unanswered for --answer-bound seconds,
takes longer than --exit-bound seconds to end once asked, ends with another status than 0, or
ends without an "exiting:" line. Every failure is printed with the end of that run's log; the
exit status is the number of failed runs.
"""

import argparse
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from procfs import comm, descendants  # noqa: E402

REASONS = {
    "exit": "exiting: the driver's exit command",
    "eof": "exiting: the driver's input ended",
    "sigterm": "exiting: signal SIGTERM",
}


def start_xvfb():
    """An Xvfb on a display it picks itself; returns (process, display number)."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-displayfd", str(w)], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return xvfb, int(number)


def start_portal(build, folder):
    port_file = os.path.join(folder, "portal.port")
    portal = subprocess.Popen([os.path.join(build, "morunda-portal"), "--port", "0",
                               "--port-file", port_file],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.time() + 20
    while time.time() < end:
        if os.path.exists(port_file):
            with open(port_file) as f:
                return portal, int(f.read().strip())
        time.sleep(0.05)
    portal.kill()
    raise RuntimeError("the portal did not start")


# A game under way: past the tutorial, a few floors open, enough grains that ads, the news,
# the idle popup and fevers all come round.
GAME_UNDER_WAY = {
    "feverInfoFlg": 0, "floorOpenFlgArray": [1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    "gameStartFlg": 1, "initFlg": 1, "lastFeverTime": 0, "lastTime": 0, "money": 1e7,
    "souchiNumArray": [20, 15, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0], "totalMakeMoney": 1e7,
    "tutoFlg": 7,
}


def write_save(folder, record):
    """The record as the store writes it: a checked header line, then one key a line."""
    body = ("{\n" + ",\n".join("%s:%s" % (json.dumps(k), json.dumps(record[k]))
                               for k in sorted(record)) + "\n}").encode()
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "morunda.sav"), "wb") as f:
        f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)) + body)


def tail(path, lines=15):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


class Run:
    def __init__(self, args, index, port, folder):
        self.args = args
        self.index = index
        self.port = port
        self.folder = os.path.join(folder, "run%d" % index)
        os.makedirs(self.folder)
        self.log = os.path.join(self.folder, "stderr.txt")
        self.failure = None
        self.notes = []

    def name(self):
        return "run %d (%s)" % (self.index, self.kind())

    def fail(self, why):
        if self.failure is None:
            self.failure = why

    def command(self):
        hosts = ["--domain", "127.0.0.1:%d" % self.port, "--push-domain",
                 "127.0.0.1:%d" % self.port]
        return [os.path.join(self.args.build, "morunda"), "--save-dir",
                os.path.join(self.folder, "saves"), "--log-level", "info"] + hosts

    def start(self, display):
        write_save(os.path.join(self.folder, "saves"), GAME_UNDER_WAY)
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        command = self.extra_flags()
        if display is None:
            # As people often run it: xvfb-run picks a display, racing the other runs for it.
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
        else:
            env["DISPLAY"] = ":%d" % display
        self.stderr = open(self.log, "wb")
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.stderr, env=env)

    def terminate(self):
        """SIGTERM to the game itself (under xvfb-run, the program below it)."""
        pid = self.proc.pid
        if self.args.xvfb_run:
            pid = next((c for c in descendants(pid) if comm(c) == "morunda"), pid)
        os.kill(pid, signal.SIGTERM)

    def wait_exit(self, asked_at):
        try:
            code = self.proc.wait(timeout=self.args.exit_bound)
        except subprocess.TimeoutExpired:
            self.fail("did not end within %g s of being asked" % self.args.exit_bound)
            self.proc.kill()
            self.proc.wait()
            return
        self.notes.append("ended %.1f s after being asked" % (time.time() - asked_at))
        if code != 0:
            self.fail("ended with status %d" % code)
        self.stderr.flush()
        if self.failure is None and self.expected_reason() not in tail(self.log, 200):
            self.fail("its log does not say \"%s\"" % self.expected_reason())


class DrivenRun(Run):
    """Offscreen with the real engine, driven through its pipe."""

    ENDINGS = ["exit", "eof", "sigterm"]

    def kind(self):
        return "offscreen, ended by " + self.ending()

    def ending(self):
        return self.ENDINGS[self.index % len(self.ENDINGS)]

    def expected_reason(self):
        return REASONS[self.ending()]

    def extra_flags(self):
        return self.command() + ["--offscreen", "--control", "--network", "--web-engine",
                                 "--seed", str(self.index)]

    def send(self, command):
        """Sends one command; its answer, or None when the run ended or stalled."""
        try:
            self.proc.stdin.write((json.dumps(command) + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            self.fail("ended by itself (its input is closed) before %s" % command["cmd"])
            return None
        ready, _, _ = select.select([self.proc.stdout], [], [], self.args.answer_bound)
        if not ready:
            self.fail("no answer to %s within %g s" % (command["cmd"], self.args.answer_bound))
            return None
        line = self.proc.stdout.readline()
        if not line:
            self.proc.wait()
            self.fail("ended by itself with status %s while %s ran" %
                      (self.proc.returncode, command["cmd"]))
            return None
        return json.loads(line)

    def play(self):
        rng = random.Random(self.index)
        end = time.time() + self.args.seconds
        rounds = 0
        while time.time() < end and self.failure is None:
            rounds += 1
            if self.send({"cmd": "frames", "n": 24}) is None:
                return
            x, y = rng.uniform(0, 640), rng.uniform(0, 960)
            for cmd in ("down", "up"):
                if self.send({"cmd": cmd, "x": x, "y": y}) is None:
                    return
            if rounds % 10 == 0 and self.send({"cmd": "log"}) is None:
                return
            if rounds == 30:
                self.notes.append("%d child processes" % len(descendants(self.proc.pid)))
        self.notes.append("%d rounds" % rounds)
        asked = time.time()
        if self.ending() == "exit":
            answer = self.send({"cmd": "exit"})
            if answer is None:
                return
            if answer.get("ok") is not True:
                self.fail("exit answered %s" % answer)
        elif self.ending() == "eof":
            self.proc.stdin.close()
        else:
            self.terminate()
        self.wait_exit(asked)


class WindowRun(Run):
    """The window at rest, under its own display, ended by SIGTERM."""

    def kind(self):
        return "window at rest, ended by SIGTERM"

    def expected_reason(self):
        return REASONS["sigterm"]

    def extra_flags(self):
        return self.command()

    def play(self):
        end = time.time() + self.args.seconds
        counted = False
        while time.time() < end:
            if not counted and time.time() > end - self.args.seconds / 2:
                self.notes.append("%d child processes" % len(descendants(self.proc.pid)))
                counted = True
            if self.proc.poll() is not None:
                self.fail("ended by itself with status %d" % self.proc.returncode)
                return
            time.sleep(0.5)
        asked = time.time()
        self.terminate()
        self.wait_exit(asked)


def run_one(run):
    xvfb = None
    try:
        display = None
        if not run.args.xvfb_run:
            xvfb, display = start_xvfb()
        run.start(display)
        run.play()
    except Exception as e:  # a fault of the harness itself is a failure too
        run.fail("harness: %r" % e)
    finally:
        if getattr(run, "proc", None) and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build folder (holding morunda and morunda-portal)")
    parser.add_argument("--runs", type=int, default=8, help="offscreen runs at once (8)")
    parser.add_argument("--windows", type=int, default=0, help="windowed runs beside them (0)")
    parser.add_argument("--seconds", type=float, default=240, help="length of each run (240)")
    parser.add_argument("--answer-bound", type=float, default=30,
                        help="longest wait for one answer, in seconds (30)")
    parser.add_argument("--exit-bound", type=float, default=10,
                        help="longest wait for the end once asked, in seconds (10)")
    parser.add_argument("--keep", action="store_true", help="keep the runs' folders")
    parser.add_argument("--xvfb-run", action="store_true",
                        help="start each run under xvfb-run -a instead of an Xvfb of its own "
                             "(the runs then race for displays)")
    args = parser.parse_args()
    for tool in ("Xvfb", "xvfb-run") if args.xvfb_run else ("Xvfb",):
        if not shutil.which(tool):
            print("long_runs: %s not found" % tool)
            return 1

    folder = tempfile.mkdtemp(prefix="morunda-long-runs-")
    portal, port = start_portal(args.build, folder)
    runs = [DrivenRun(args, i, port, folder) for i in range(args.runs)]
    runs += [WindowRun(args, args.runs + i, port, folder) for i in range(args.windows)]
    threads = [threading.Thread(target=run_one, args=(r,)) for r in runs]
    started = time.time()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    portal.terminate()
    portal.wait()

    failed = [r for r in runs if r.failure]
    print("long_runs: %d runs of %g s at once, %.0f s in all" %
          (len(runs), args.seconds, time.time() - started))
    for r in runs:
        print("  %s: %s; %s" % (r.name(), "FAILED: " + r.failure if r.failure else "ok",
                                ", ".join(r.notes)))
        if r.failure:
            print("    last lines of its log:\n" +
                  "".join("      " + line + "\n" for line in tail(r.log).splitlines()))
    if args.keep or failed:
        print("long_runs: the runs' folders are in " + folder)
    else:
        shutil.rmtree(folder, ignore_errors=True)
    return len(failed)


if __name__ == "__main__":
    sys.exit(main())
