#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG), SDL2_ttf (with FreeType), SDL2_mixer (WAV, OGG) and zlib for
# WebAssembly with Debian's emscripten, from Debian's own source packages: emscripten's SDL
# ports download their sources at build time, which a machine without the internet cannot do.
#
# The libraries go to a cache outside the clone, one folder per set of versions:
#   ${MORUNDA_WASM_CACHE:-${XDG_CACHE_HOME:-~/.cache}/morunda-wasm}/<key>/prefix
# They are built once; a missing library or a stamp whose versions differ rebuilds them.
# The versions are those of the desktop's -dev packages, so both builds use the same code.
#
#   scripts/build-wasm-deps.sh            build when needed, then print the prefix
#   scripts/build-wasm-deps.sh --prefix   print the prefix only (no build, no check)
#   scripts/build-wasm-deps.sh --force    build again even if the cache is good
# JOBS (default 4) sets the parallel compile jobs.
set -euo pipefail

# Bump when the build options below change, so that old caches are not reused.
RECIPE=3
JOBS=${JOBS:-4}

# Source package and the binary package whose installed version it must match.
SOURCES=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev libsdl2-ttf:libsdl2-ttf-dev
         libsdl2-mixer:libsdl2-mixer-dev freetype:libfreetype-dev zlib:zlib1g-dev)

say() { printf '[wasm-deps %(%H:%M:%S)T] %s\n' -1 "$*" >&2; }
die() { say "error: $*"; exit 1; }

installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || die "$1 is not installed (run scripts/install-deps.sh)"
}

emcc_version() {
  emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'
}

command -v emcc >/dev/null || die "emcc not found (the Debian package emscripten; run scripts/install-deps.sh)"
# Debian's emscripten finds acorn and friends only through the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

versions() {
  local entry
  echo "recipe $RECIPE"
  echo "emscripten $(emcc_version)"
  for entry in "${SOURCES[@]}"; do
    echo "${entry%%:*} $(installed_version "${entry#*:}")"
  done
}

VERSIONS=$(versions)
upstream() { # the upstream part of a source package's version: 2.26.5+dfsg-1 -> 2.26.5
  local v
  v=$(sed -n "s/^$1 //p" <<<"$VERSIONS")
  v=${v#*:}
  v=${v%%-*}
  echo "${v%%+*}"
}
KEY="sdl2-$(upstream libsdl2)_image-$(upstream libsdl2-image)_ttf-$(upstream libsdl2-ttf)"
KEY+="_mixer-$(upstream libsdl2-mixer)_freetype-$(upstream freetype)_zlib-$(upstream zlib)"
KEY+="_em-$(emcc_version)_r$RECIPE"
ROOT=${MORUNDA_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morunda-wasm}
HERE=$ROOT/$KEY
PREFIX=$HERE/prefix
STAMP=$HERE/stamp

if [ "${1:-}" = "--prefix" ]; then
  echo "$PREFIX"
  exit 0
fi

# One build at a time per cache folder (make web and a test may both ask).
mkdir -p "$ROOT"
exec 9>"$ROOT/$KEY.lock"
flock 9

LIBS=(libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a libz.a)
cache_good() {
  [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$VERSIONS" ] || return 1
  local lib
  for lib in "${LIBS[@]}"; do
    [ -f "$PREFIX/lib/$lib" ] || return 1
  done
}

if [ "${1:-}" != "--force" ] && cache_good; then
  say "cached: $PREFIX"
  echo "$PREFIX"
  exit 0
fi

if [ -f "$STAMP" ]; then
  say "the cache's versions differ or a library is missing: rebuilding"
fi
started=$SECONDS
rm -rf "$HERE"
mkdir -p "$HERE"
WORK=$HERE/work
mkdir -p "$WORK"

# A private apt configuration: the machine's own sources as deb-src lines, with lists and
# downloads kept in the cache, so that neither root nor the system's apt state is touched.
fetch_sources() {
  local apt=$WORK/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.d" "$apt/prefs.d"
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.d/$n.sources"
    n=$((n + 1))
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb(\s+\[[^]]*\])?\s+/deb-src\1 /p' /etc/apt/sources.list >"$apt/sources.d/list.list"
  fi
  APT_OPTS=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.d"
            -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
            -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$apt/prefs.d"
            -o "APT::Sandbox::User=$(id -un)" -q)
  say "fetching the source lists"
  apt-get "${APT_OPTS[@]}" update >"$WORK/apt-update.log" 2>&1 ||
    { cat "$WORK/apt-update.log" >&2; die "apt-get update of the source lists failed"; }
  local entry name version
  for entry in "${SOURCES[@]}"; do
    name=${entry%%:*}
    version=$(sed -n "s/^$name //p" <<<"$VERSIONS")
    say "fetching the source of $name $version"
    (cd "$WORK" && apt-get "${APT_OPTS[@]}" source "$name=$version" >"$WORK/source-$name.log" 2>&1) ||
      { cat "$WORK/source-$name.log" >&2; die "apt-get source $name=$version failed"; }
  done
}

srcdir() { # the unpacked folder of a source package
  local upstream_version
  upstream_version=$(sed -n "s/^$1 //p" <<<"$VERSIONS")
  upstream_version=${upstream_version#*:}
  upstream_version=${upstream_version%-*}
  local d="$WORK/$1-$upstream_version"
  [ -d "$d" ] || die "no unpacked source at $d"
  echo "$d"
}

# One CMake project, configured and built by emscripten, installed into the prefix.
build() {
  local name=$1 src=$2
  shift 2
  local t0=$SECONDS
  say "building $name"
  emcmake cmake -S "$src" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$WORK/$name-configure.log" 2>&1 ||
    { tail -40 "$WORK/$name-configure.log" >&2; die "configuring $name failed"; }
  cmake --build "$WORK/build-$name" -j "$JOBS" >"$WORK/$name-build.log" 2>&1 ||
    { tail -40 "$WORK/$name-build.log" >&2; die "building $name failed"; }
  cmake --install "$WORK/build-$name" >"$WORK/$name-install.log" 2>&1 ||
    { tail -40 "$WORK/$name-install.log" >&2; die "installing $name failed"; }
  say "built $name in $((SECONDS - t0)) s"
}

# A failure stops the builds still running beside it, each a process group of its own (job
# control), so that their compilers stop too and cannot write into the next run's folders.
set -m
stop_builds() {
  local p
  for p in $(jobs -p); do kill -- "-$p" 2>/dev/null || true; done
}
trap stop_builds EXIT

fetch_sources

build_sdl2() {
  build SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

# Against our zlib: without it FreeType compiles a copy of zlib of its own into its gzip
# module, whose symbols clash with libz.a's in the program.
build_freetype() {
  build freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# zlib's CMake project wants files Debian's source leaves out: its C files compiled directly.
build_zlib() {
  local src t0=$SECONDS f objs=()
  src=$(srcdir zlib)
  say "building zlib"
  mkdir -p "$WORK/build-zlib" "$PREFIX/lib" "$PREFIX/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$WORK/build-zlib/$f.o" >>"$WORK/zlib-build.log" 2>&1 ||
      { tail -40 "$WORK/zlib-build.log" >&2; die "building zlib failed"; }
    objs+=("$WORK/build-zlib/$f.o")
  done
  emar rcs "$PREFIX/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$PREFIX/include/"
  say "built zlib in $((SECONDS - t0)) s"
}

# SDL2 is the long pole (its configure checks run one by one): the others build beside it.
build_sdl2 &
sdl_pid=$!
build_zlib
build_freetype
wait "$sdl_pid" || die "SDL2 failed"

sdl_dir=$PREFIX/lib/cmake/SDL2
common=(-DSDL2_DIR="$sdl_dir")
build_image() {
  local off=()
  local f
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$f=OFF")
  done
  build SDL2_image "$(srcdir libsdl2-image)" "${common[@]}" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${off[@]}"
}
build_ttf() {
  build SDL2_ttf "$(srcdir libsdl2-ttf)" "${common[@]}" -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -Dfreetype_DIR="$PREFIX/lib/cmake/freetype" \
    -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
}
build_mixer() {
  build SDL2_mixer "$(srcdir libsdl2-mixer)" "${common[@]}" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
}

pids=()
build_image & pids+=($!)
build_ttf & pids+=($!)
build_mixer & pids+=($!)
for p in "${pids[@]}"; do
  wait "$p" || die "a library failed (see above)"
done

for lib in "${LIBS[@]}"; do
  [ -f "$PREFIX/lib/$lib" ] || die "$lib was not installed"
done
rm -rf "$WORK"
echo "$VERSIONS" >"$STAMP"
say "done in $((SECONDS - started)) s: $PREFIX"
echo "$PREFIX"
