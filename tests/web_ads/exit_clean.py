#!/usr/bin/python3
"""The real morunda in a window under Xvfb, started and ended by SIGTERM again and again: every
child process of the game must end within a second of it, none by a trap or a crash, and the
kernel's log must show no trap of any of their threads.

    tests/web_ads/exit_clean.py --program MORUNDA --portal MORUNDA_PORTAL [--starts N]
                                [--seconds S] [--display N]

Half the starts play against morunda-portal's ad pages, half against a server whose every page
spins in its script (tests/web_ads/hostile/endless_loop.html): a web process that never reads
the news that the game has gone. Each start runs S seconds (default 4) before the SIGTERM.
The script is the subreaper of the game's processes, so it sees how each of them ended, and
it keeps the thread ids of all of them to look them up in dmesg.
Prints one line a start and "N passed, N failed"; exits 1 when any start failed.
"""
import argparse, ctypes, http.server, os, re, shutil, signal, subprocess, sys, tempfile
import threading, time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from procfs import comm  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PR_SET_CHILD_SUBREAPER = 36
OUTLIVE_S = 1.0


def tasks_below(pid):
    """Every process under `pid` (itself included) with the ids of all its threads."""
    found, todo = {}, [pid]
    while todo:
        p = todo.pop()
        try:
            tids = os.listdir("/proc/%d/task" % p)
        except OSError:
            continue
        found[p] = set(int(t) for t in tids)
        for t in tids:
            try:
                with open("/proc/%d/task/%s/children" % (p, t)) as f:
                    todo += [int(c) for c in f.read().split()]
            except OSError:
                pass
    return found


def dmesg_lines():
    out = subprocess.run(["dmesg"], capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else None


def spinning_server():
    with open(os.path.join(HERE, "hostile", "endless_loop.html"), "rb") as f:
        page = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_portal(program, folder):
    port_file = os.path.join(folder, "portal.port")
    portal = subprocess.Popen([program, "--port-file", port_file], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(port_file) and open(port_file).read().strip():
            return portal, int(open(port_file).read())
        time.sleep(0.02)
    raise RuntimeError("morunda-portal did not start")


def one_start(args, host, save_dir, env):
    """Runs the game, ends it by SIGTERM, and waits for every process of it. Returns the
    problems found (empty: a clean end) and what it saw."""
    game = subprocess.Popen([args.program, "--save-dir", save_dir, "--domain", host,
                             "--push-domain", host, "--log-level", "warn"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    threads, names = {}, {}
    deadline = time.time() + args.seconds
    while time.time() < deadline:
        for p, tids in tasks_below(game.pid).items():
            threads.setdefault(p, set()).update(tids)
            names.setdefault(p, comm(p))
        time.sleep(0.1)
    game.send_signal(signal.SIGTERM)
    problems, ended, game_at, gone_at = [], {}, None, None
    sent = time.time()
    # The children, ours once the game has gone, are looked at until the last has ended.
    while time.time() - sent < 20:
        for p in list(names):
            for q, tids in tasks_below(p).items():
                threads.setdefault(q, set()).update(tids)
                names.setdefault(q, comm(q))
        if all(p in ended or not os.path.exists("/proc/%d" % p) for p in names):
            gone_at = time.time()
            break
        for p in names:
            if p in ended:
                continue
            try:
                pid, status = os.waitpid(p, os.WNOHANG)
            except ChildProcessError:
                continue
            if pid:
                ended[pid] = (time.time(), status)
                if pid == game.pid:
                    game_at = time.time()
        time.sleep(0.01)
    stderr = game.stderr.read().decode(errors="replace")
    if game.pid not in ended:
        return ["the game did not end within 20 s of SIGTERM"], names, threads
    for pid, (at, status) in sorted(ended.items()):
        name = names.get(pid, "?")
        if os.WIFSIGNALED(status):
            sig = os.WTERMSIG(status)
            # A page that would not let go is killed at the end: that is no crash.
            if sig != signal.SIGKILL or pid == game.pid:
                problems.append("%s %d ended by signal %d" % (name, pid, sig))
        elif os.WEXITSTATUS(status) != 0:
            # bubblewrap hands on its child's end: 128 + the signal.
            problems.append("%s %d exited with %d" % (name, pid, os.WEXITSTATUS(status)))
        if pid != game.pid and at - game_at > OUTLIVE_S:
            problems.append("%s %d outlived the game by %.1f s" % (name, pid, at - game_at))
    if gone_at is None or gone_at - game_at > OUTLIVE_S:
        problems.append("processes of the game outlived it by %s" %
                        ("more than 20 s" if gone_at is None else "%.1f s" % (gone_at - game_at)))
    if "** ERROR" in stderr:
        problems.append("stderr: " + stderr.strip().splitlines()[-1])
    return problems, names, threads


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--portal", required=True)
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=4)
    parser.add_argument("--display", type=int)
    args = parser.parse_args()

    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("cannot become the subreaper of the game's processes")
    folder = tempfile.mkdtemp(prefix="morunda-exit-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    xvfb = None
    if args.display is not None or not env.get("DISPLAY"):
        display = args.display if args.display is not None else 90 + os.getpid() % 400
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        env["DISPLAY"] = ":%d" % display
        time.sleep(0.5)
    portal, port = start_portal(args.portal, folder)
    spin = spinning_server()
    hosts = ["127.0.0.1:%d" % port, "127.0.0.1:%d" % spin.server_address[1]]
    before = dmesg_lines()
    if before is None:
        print("note: dmesg cannot be read here; the kernel's log is not looked at")
    passed = failed = 0
    all_threads = {}
    try:
        for i in range(args.starts):
            host = hosts[i % 2]
            save_dir = os.path.join(folder, "save")
            problems, names, threads = one_start(args, host, save_dir, env)
            for p, tids in threads.items():
                for t in tids:
                    all_threads[t] = names.get(p, "?")
            kind = "portal" if i % 2 == 0 else "spinning"
            engine = sum(1 for n in names.values() if n.startswith("WebKit"))
            print("start %2d (%s pages): %d processes of the engine: %s" %
                  (i + 1, kind, engine, "; ".join(problems) or "clean"), flush=True)
            if problems:
                failed += 1
            else:
                passed += 1
        # The engine's own watchdog traps ten seconds after its connection closed.
        time.sleep(1)
        after = dmesg_lines()
        if before is not None and after is not None:
            for line in after[len(before):] if after[:len(before)] == before else after:
                m = re.search(r"(\S+)\[(\d+)\].*(trap|segfault|general protection)", line)
                if m and int(m.group(2)) in all_threads:
                    print("dmesg: " + line.strip())
                    failed += 1
    finally:
        portal.terminate()
        portal.wait()
        spin.shutdown()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
