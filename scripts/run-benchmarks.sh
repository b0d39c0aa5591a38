#!/usr/bin/env bash
# Runs every benchmark of a build folder (default build/release), each to its end even when
# one fails; exits non-zero when any failed. The cold-start and web view benchmarks need a
# display; without one they run under Xvfb.
#   scripts/run-benchmarks.sh [build-folder] [--brief]
set -uo pipefail
build=${1:-build/release}
brief=${2:-}
min_time=()
[ "$brief" = "--brief" ] && min_time=(--benchmark_min_time=0.05)

# Helpers built beside the benchmarks, run by hand with arguments (see their sources).
helpers=" bench_gfx_one "

ran=0
failed=()
for exe in "$build"/bench/*/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  case "$helpers" in *" $name "*) continue ;; esac
  echo "== $name"
  ran=$((ran + 1))
  case "$name" in
    bench_webviews)
      if [ -n "${DISPLAY:-}" ]; then "$exe"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$exe"; fi
      ;;
    bench_coldstart)
      runs=15; [ "$brief" = "--brief" ] && runs=3
      if [ -n "${DISPLAY:-}" ]; then
        "$exe" "$runs"
      else
        xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" "$runs"
      fi
      ;;
    *) "$exe" "${min_time[@]}" ;;
  esac
  status=$?
  [ "$status" -eq 0 ] || failed+=("$name (exit $status)")
done

if [ "$ran" -eq 0 ]; then
  echo "$0: no benchmarks in $build/bench (build with the release preset first)" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "$0: ${#failed[@]} of $ran benchmarks failed: ${failed[*]}" >&2
  exit 1
fi
echo "== all $ran benchmarks ran"
