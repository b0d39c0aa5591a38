#!/usr/bin/env bash
# Runs every benchmark of a build folder (default build/release). The cold-start benchmark
# and web view benchmarks need a display; without one they run under Xvfb.
#   scripts/run-benchmarks.sh [build-folder] [--brief]
set -euo pipefail
build=${1:-build/release}
brief=${2:-}
min_time=()
[ "$brief" = "--brief" ] && min_time=(--benchmark_min_time=0.05)

for exe in "$build"/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "== $name"
  case "$name" in
    bench_webviews)
      if [ -n "${DISPLAY:-}" ]; then "$exe"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$exe"; fi
      ;;
    bench_coldstart)
      runs=15; [ "$brief" = "--brief" ] && runs=3
      if [ -n "${DISPLAY:-}" ]; then "$exe" "$runs"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" "$runs"; fi
      ;;
    *) "$exe" "${min_time[@]}" ;;
  esac
done
