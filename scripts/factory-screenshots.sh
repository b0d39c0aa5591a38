#!/usr/bin/env bash
# Screenshots of the factory screen, taken through the offscreen driver:
#   scripts/factory-screenshots.sh BUILD_DIR OUT_DIR
# Writes factory-rest-640x960.png, factory-rest-640x1136.png, factory-deep-floors.png,
# factory-popup-open.png and factory-popup-closed.png. Grains come from tapping the bar, so
# only the first floors can be bought; the save folder is a fresh temporary one.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build_dir=$1
out_dir=$(mkdir -p "$2" && cd "$2" && pwd)
program="$build_dir/morunda"
if [[ ! -x "$program" ]]; then
    echo "$0: no program at $program (build the morunda target first)" >&2
    exit 1
fi
save_dir=$(mktemp -d)
trap 'rm -rf "$save_dir"' EXIT

# Runs the driver on the commands read from stdin; fails on any answer that is not ok.
drive() {
    local answers
    answers=$("$program" --offscreen --control --save-dir "$save_dir" --log-level warn "$@")
    if grep -q '"ok":false' <<<"$answers"; then
        echo "$0: the driver refused a command:" >&2
        grep '"ok":false' <<<"$answers" >&2
        exit 1
    fi
}

# n taps on the chocolate bar, a frame between every ten.
taps() {
    local n=$1 i
    for ((i = 0; i < n; ++i)); do
        echo '{"cmd":"tap","path":"chara_field.tap_mc"}'
        if ((i % 10 == 9)); then echo '{"cmd":"frames","n":1}'; fi
    done
}

# Opens floor n's popup and presses its buy button k times.
buy() {
    local floor=$1 k=$2 i
    echo "{\"cmd\":\"tap\",\"path\":\"floorBtnArray[$floor]\"}"
    for ((i = 0; i < k; ++i)); do echo '{"cmd":"tap","path":"floor_pop.buy_btn"}'; done
    echo '{"cmd":"frames","n":1}'
}

# A drag of the list: down, moves in 40-pixel steps, up.
drag() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":300,\"y\":$from}"
    for ((y = from; y > to; y -= 40)); do echo "{\"cmd\":\"move\",\"x\":300,\"y\":$y}"; done
    echo "{\"cmd\":\"up\",\"x\":300,\"y\":$to}"
}

shot() { echo "{\"cmd\":\"screenshot\",\"file\":\"$out_dir/$1\"}"; }

{
    echo '{"cmd":"frames","n":30}'
    shot factory-rest-640x960.png
    echo '{"cmd":"exit"}'
} | drive

{
    echo '{"cmd":"frames","n":30}'
    shot factory-rest-640x1136.png
    echo '{"cmd":"exit"}'
} | drive --device 640x1136:iOS

rm -rf "${save_dir:?}"/*
{
    echo '{"cmd":"frames","n":30}'
    taps 900
    buy 0 12
    buy 1 3
    buy 2 1
    echo '{"cmd":"frames","n":30}'
    drag 700 380
    echo '{"cmd":"frames","n":20}'
    shot factory-deep-floors.png
    echo '{"cmd":"tap","path":"menu_bar.game_btn"}'
    echo '{"cmd":"frames","n":5}'
    echo '{"cmd":"tap","path":"floorBtnArray[0]"}'
    echo '{"cmd":"frames","n":5}'
    shot factory-popup-open.png
    echo '{"cmd":"tap","path":"floor_pop.close_btn"}'
    drag 700 500
    echo '{"cmd":"frames","n":20}'
    echo '{"cmd":"tap","path":"floorBtnArray[4]"}'
    echo '{"cmd":"frames","n":5}'
    shot factory-popup-closed.png
    echo '{"cmd":"exit"}'
} | drive

ls -1 "$out_dir"/factory-*.png
