#!/usr/bin/env bash
# Screenshots of the factory screen, taken through the offscreen driver:
#   scripts/factory-screenshots.sh BUILD_DIR OUT_DIR
# Writes factory-rest-640x960.png, factory-rest-640x1136.png, factory-deep-floors.png,
# factory-popup-open.png and factory-popup-closed.png. Each rest view starts from a fresh save
# in a temporary folder of its own; the others from a prepared save of a game under way, buying
# by taps.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"

# Opens floor n's popup and presses its buy button k times (the popup of a closed floor closes
# after the first device, so k > 1 only makes sense on an open floor).
buy() {
    local floor=$1 k=$2 i
    echo "{\"cmd\":\"tap\",\"path\":\"floorBtnArray[$floor]\"}"
    for ((i = 0; i < k; ++i)); do echo '{"cmd":"tap","path":"floor_pop.buy_btn"}'; done
    echo '{"cmd":"frames","n":1}'
}

# A drag of the list: down, moves in 40-pixel steps, up, then one frame so that the rows now
# under the finger are shown (hidden rows take no touches).
drag() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":300,\"y\":$from}"
    for ((y = from; y > to; y -= 40)); do echo "{\"cmd\":\"move\",\"x\":300,\"y\":$y}"; done
    echo "{\"cmd\":\"up\",\"x\":300,\"y\":$to}"
    echo '{"cmd":"frames","n":1}'
}

# A started game past the tutorial with plenty of grains and the first ten floors open, written
# as the store writes it (header with length and CRC-32), so the devices can be bought by taps.
prepare_save() {
    python3 - "$save_dir/morunda.sav" <<'PY'
import json, sys, zlib
path = sys.argv[1]
with open(path, "rb") as f:
    body = f.read().split(b"\n", 1)[1]
record = json.loads(body)
counts = [60, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0, 0, 0]
record.update({
    "money": 5.0e12,
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "souchiNumArray": counts,
    "floorOpenFlgArray": [1 if n > 0 else 0 for n in counts],
})
lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
with open(path, "wb") as f:
    f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
    f.write(body)
PY
}

{
    echo '{"cmd":"frames","n":30}'
    shot factory-rest-640x960.png
    echo '{"cmd":"exit"}'
} | drive

fresh_save
{
    echo '{"cmd":"frames","n":30}'
    shot factory-rest-640x1136.png
    echo '{"cmd":"exit"}'
} | drive --device 640x1136:iOS

prepare_save
{
    # A later launch opens with the full-screen ad's 3-second cover; wait it out.
    echo '{"cmd":"frames","n":110}'
    # Five more devices on the milk floor; the popup stays open on an open floor.
    buy 0 5
    echo '{"cmd":"frames","n":6}'
    shot factory-popup-open.png
    echo '{"cmd":"tap","path":"floor_pop.close_btn"}'
    # Down to the deepest floors: four long drags, then the list springs back onto its end.
    drag 700 140
    drag 700 140
    drag 700 140
    drag 700 140
    echo '{"cmd":"frames","n":60}'
    # Floors 10 and 11 open through their first device; the cover slides away.
    buy 10 1
    buy 11 1
    buy 10 3
    echo '{"cmd":"tap","path":"floor_pop.close_btn"}'
    buy 12 0
    echo '{"cmd":"frames","n":5}'
    shot factory-popup-closed.png
    echo '{"cmd":"tap","path":"floor_pop.close_btn"}'
    echo '{"cmd":"frames","n":48}'
    shot factory-deep-floors.png
    echo '{"cmd":"exit"}'
} | drive

ls -1 "$out_dir"/factory-*.png
