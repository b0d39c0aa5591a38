#!/usr/bin/env bash
# Screenshots of the records screen, taken through the offscreen driver:
#   scripts/records-screenshots.sh BUILD_DIR OUT_DIR
# Writes, for 640x960 and 640x1136 each: records-offer-WxH.png (a fever played, the share
# offer showing), records-no-offer-WxH.png (the offer taken by a share, or never due) and
# records-replay-WxH.png (the opening story replayed in records mode, partway through its
# second part); and records-offer-1600x900.png, the offer on a wide window. Each run starts
# from a prepared save in a temporary folder.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"

# The records button, then the new screen's gate and offline cycle.
to_records() {
    echo '{"cmd":"tap","path":"menu_bar.data_btn"}'
    echo '{"cmd":"frames","n":20}'
}

# A game past the tutorial with its statistics filled in, written as the store writes it
# (header with length and CRC-32). FEVERS is how many fevers were played.
prepare_save() {
    rm -rf "${save_dir:?}"/*
    echo '{"cmd":"exit"}' | drive
    python3 - "$save_dir/morunda.sav" "$1" <<'PY'
import json, sys, zlib
path, fevers = sys.argv[1], int(sys.argv[2])
with open(path, "rb") as f:
    body = f.read().split(b"\n", 1)[1]
record = json.loads(body)
record.update({
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "money": 12345678.0,
    "totalMakeMoney": 98765432.0,
    "moneyMax": 23456789.0,
    "tapCount": 12345,
    "tapMakeMoney": 246913.0,
    "feverTimeNum": fevers,
    "feverTotalMoney": 3456789.0 if fevers else 0.0,
    "feverMoneyMax": 1234567.0 if fevers else 0.0,
})
lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
with open(path, "wb") as f:
    f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
    f.write(body)
PY
}

for size in 640x960 640x1136; do
    device=(--device "$size:iOS")

    prepare_save 3
    {
        echo '{"cmd":"frames","n":30}'
        to_records
        shot "records-offer-$size.png"
        # A share takes the offer; the notice goes.
        echo '{"cmd":"tap","path":"line_btn._in"}'
        echo '{"cmd":"frames","n":2}'
        shot "records-no-offer-$size.png"
        # The story from its first wait into its second part: one tap, then two taps on.
        echo '{"cmd":"tap","path":"op_btn"}'
        echo '{"cmd":"frames","n":2}'
        echo '{"cmd":"tap","path":"op_pop"}'
        echo '{"cmd":"frames","n":30}'
        echo '{"cmd":"tap","path":"op_pop"}'
        echo '{"cmd":"frames","n":8}'
        shot "records-replay-$size.png"
        echo '{"cmd":"exit"}'
    } | drive "${device[@]}"
done

prepare_save 3
{
    echo '{"cmd":"frames","n":30}'
    to_records
    shot "records-offer-1600x900.png"
    echo '{"cmd":"exit"}'
} | drive --device 1600x900:Android

ls -1 "$out_dir"/records-*.png
