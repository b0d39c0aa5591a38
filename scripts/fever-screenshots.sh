#!/usr/bin/env bash
# Screenshots of a fever, taken through the offscreen driver:
#   scripts/fever-screenshots.sh BUILD_DIR OUT_DIR
# From a prepared save of a game under way whose fever is due five seconds after the start,
# on 640x960: fever-countdown.png (the notice board counting down), fever-ready.png (the switch
# down), fever-wall-sliding.png, fever-play.png (grains falling and the count), fever-warning.png
# (the remaining-time board at 3 seconds) and fever-result.png (the popup fully counted with its
# new-best mark); fever-play and fever-result again on a tall phone (640x1136) and on a wide
# window (1600x900), named with the size.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"
wall_ms=1700000000000
drive_flags=(--wall-ms "$wall_ms")

frames() { echo "{\"cmd\":\"frames\",\"n\":$1}"; }
pointer() { echo "{\"cmd\":\"$1\",\"x\":$2,\"y\":$3}"; }

# A started game past the tutorial with six floors open, its fever due five seconds after the
# start, written as the store writes it (header with length and CRC-32).
prepare_save() {
    rm -f "$save_dir"/*
    { frames 1; echo '{"cmd":"exit"}'; } | drive "$@"
    python3 - "$save_dir/morunda.sav" "$wall_ms" <<'PY'
import json, sys, zlib
path, wall = sys.argv[1], float(sys.argv[2])
with open(path, "rb") as f:
    body = f.read().split(b"\n", 1)[1]
record = json.loads(body)
counts = [60, 45, 40, 35, 30, 25, 0, 0, 0, 0, 0, 0, 0]
record.update({
    "money": 123456789.0,
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "souchiNumArray": counts,
    "floorOpenFlgArray": [1 if n > 0 else 0 for n in counts],
    "lastFeverTime": wall - 2400000 + 5000,
    "feverInfoFlg": 0,
    "feverTsubuCntKiroku": 12,
})
lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
with open(path, "wb") as f:
    f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
    f.write(body)
PY
}

# The lowest layer stands at y 343 on a 640x960 stage (100 + 243), shifted by the extra band.
# $1: suffix of the file names ("" on 640x960), $2: the layer's stage y, $3: "all" for every
# picture, else only the play and the result.
play_fever() {
    local suffix=$1 y=$2 all=$3
    frames 30
    [[ $all == all ]] && shot "fever-countdown$suffix.png"
    # Due after five seconds; the switch drops in over twelve frames.
    frames 100
    [[ $all == all ]] && shot "fever-ready$suffix.png"
    echo '{"cmd":"tap","path":"chara_field.fever_btn"}'
    frames 38
    [[ $all == all ]] && shot "fever-wall-sliding$suffix.png"
    frames 10
    # One swipe across the lowest layer, one slower across the next, a tap on the third.
    pointer down 2 "$y"
    pointer move 638 "$y"
    frames 1
    pointer up 638 "$y"
    pointer down 2 "$y"
    frames 1
    pointer move 200 "$y"
    frames 1
    pointer move 400 "$((y - 20))"
    frames 1
    pointer up 400 "$((y - 20))"
    frames 4
    shot "fever-play$suffix.png"
    # 3 seconds left: the 408th update after the pull; 58 have passed.
    frames 352
    [[ $all == all ]] && shot "fever-warning$suffix.png"
    # The result opens on the 530th update and counts up for about three seconds.
    frames 200
    shot "fever-result$suffix.png"
    echo '{"cmd":"exit"}'
}

prepare_save
play_fever "" 343 all | drive
prepare_save --device 640x1136:iOS
play_fever "-640x1136" 255 some | drive --device 640x1136:iOS
prepare_save --device 1600x900:Windows
play_fever "-1600x900" 343 some | drive --device 1600x900:Windows

ls -1 "$out_dir"/fever-*.png
