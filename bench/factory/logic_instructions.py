#!/usr/bin/python3
"""Instructions per frame of the factory's frame logic, counted by callgrind.

Runs bench_factory's logic-only case (input:7: taps and drags, nothing drawn) under callgrind,
counting only inside FactoryFrame::step (the set-up of the game is left out), and divides by
the number of frames stepped. Prints the figure and the top functions by their own count.

    bench/factory/logic_instructions.py build/release [--input 7] [--top 15] [--keep FILE]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

STEP = "FactoryFrame::step"


def calls_of(profile: str, name: str) -> int:
    """Calls of the function whose name contains `name`, summed over its callers."""
    names = {}
    calls = 0
    want = None
    pending = False
    with open(profile, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
            if m:
                ident, text = m.group(2), m.group(3)
                if text:
                    names[ident] = text
                    if want is None and name in text:
                        want = ident
                pending = m.group(1) == "cfn" and ident == want
                continue
            if pending and line.startswith("calls="):
                calls += int(line.split("=")[1].split()[0])
            pending = False
    return calls


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build", help="a release build folder, e.g. build/release")
    ap.add_argument("--input", default="7", help="the bench case's input argument (default 7)")
    ap.add_argument("--top", type=int, default=15, help="functions to list (default 15)")
    ap.add_argument("--keep", help="keep the callgrind profile in this file")
    args = ap.parse_args()

    bench = os.path.join(args.build, "bench", "factory", "bench_factory")
    profile = args.keep or tempfile.mkstemp(prefix="logic-callgrind-")[1]
    cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}",
           f"--toggle-collect=*{STEP}*", bench, f"--benchmark_filter=/input:{args.input}/"]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr[-4000:])
        return 1
    total = None
    for line in run.stderr.splitlines():
        m = re.search(r"Collected : (\d+)", line)
        if m:
            total = int(m.group(1))
    frames = calls_of(profile, STEP)
    if not total or not frames:
        sys.stderr.write("no frames counted\n")
        return 1
    print(f"frames {frames}, instructions {total}, per frame {total / frames:.0f}")
    annotate = subprocess.run(["callgrind_annotate", profile], capture_output=True, text=True)
    rows = [l for l in annotate.stdout.splitlines() if re.match(r"^\s*[\d,]+ \(", l)]
    for row in rows[1 : 1 + args.top]:  # the first row is the program's total
        m = re.match(r"^\s*([\d,]+) \(\s*([\d.]+)%\)\s+(.*)$", row)
        if not m:
            continue
        count = int(m.group(1).replace(",", ""))
        where = re.sub(r"^\?\?\?:| \[.*\]$", "", m.group(3))
        print(f"{count / frames:9.0f} {m.group(2):>6}%  {where[:110]}")
    if not args.keep:
        os.unlink(profile)
    return 0


if __name__ == "__main__":
    sys.exit(main())
