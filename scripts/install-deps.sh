#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libx11-dev libxext-dev libxi-dev  # the window shown through shared memory (X11Output)
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev  # the scene pictures' digests in the tests
  clang-format-14  # the formatting check of .ci/run
  libglib2.0-dev zlib1g-dev libfontconfig-dev
  librsvg2-bin fonts-motoya-l-maruberi
  libwebkit2gtk-4.1-dev
  xvfb xauth python3 python3-xlib
  xfonts-base  # SDL's native dialogs on X11 draw with the core X fonts
  # the browser build: its compiler, the source packages of its SDL libraries, OGG sounds
  # and precompressed files
  emscripten dpkg-dev vorbis-tools brotli
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
