#!/bin/bash
# Runs the browser tests (or, with --bench, the benchmark) in Debian's Chromium: installs
# playwright-core from package-lock.json into a cache folder outside the clone once, then runs
# every *.test.js here with Node's test runner.
#   run.sh PORTAL WEB_DIR [--bench [ARGS...] | --screens DIR | NODE_TEST_ARGS...]
# (e.g. --test-name-pattern="service worker" runs that test alone)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
portal=${1:?usage: run.sh PORTAL WEB_DIR}
web=${2:?usage: run.sh PORTAL WEB_DIR}
shift 2

if [ ! -f "$web/index.html" ]; then
  echo "browser tests: no web build in $web (make web builds it)" >&2
  exit 1
fi
command -v chromium >/dev/null || { echo "browser tests: chromium is not installed" >&2; exit 1; }

# One folder per lock file, so a changed lock installs afresh.
lock_sum=$(sha256sum "$here/package-lock.json" | cut -c1-16)
cache=${MORUNDA_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morunda-browser-tests}/$lock_sum
if [ ! -f "$cache/node_modules/playwright-core/package.json" ]; then
  echo "browser tests: installing playwright-core into $cache" >&2
  mkdir -p "$cache"
  cp "$here/package.json" "$here/package-lock.json" "$cache/"
  (cd "$cache" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) >&2
fi

export MORUNDA_PORTAL=$portal MORUNDA_WEB_DIR=$web MORUNDA_NODE_MODULES=$cache/node_modules
if [ "${1:-}" = "--bench" ]; then
  shift
  exec node "$here/../../bench/browser/browser_bench.js" "$@"
fi
if [ "${1:-}" = "--screens" ]; then
  exec node "$here/../../bench/browser/screens.js" "${2:?--screens DIR}"
fi
cd "$here"
if [ $# -eq 0 ]; then set -- .; fi
exec node --test --test-concurrency=1 "$@"
