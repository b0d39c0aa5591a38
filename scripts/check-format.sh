#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/, bench/ or tools/ differs from what the project's
# .clang-format makes of it (clang-format 14, as CI has). `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || format=clang-format
"$format" --version | grep -q 'version 14\.' || {
  echo "check-format: clang-format 14 is needed (apt-get install clang-format-14)" >&2
  exit 1
}
git ls-files -z -- 'src/*.cpp' 'src/*.hpp' 'src/*.h' 'tests/*.cpp' 'tests/*.hpp' \
  'bench/*.cpp' 'bench/*.hpp' 'tools/*.cpp' 'tools/*.hpp' |
  xargs -0 -r "$format" --dry-run -Werror
echo "check-format: all files formatted"
