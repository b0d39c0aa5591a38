#!/usr/bin/env bash
# Screenshots of the factory's floor rows, news ticker and chocolate sea on every shape we play:
#   scripts/rows-screenshots.sh BUILD_DIR OUT_DIR
# For each of 640x960, 640x1136, 1080x2340, 1600x900 and 1280x720 (SHAPE in the names) writes
#   news-SHAPE-H-P.png    the unfolded ticker's headlines H = 0..3 at P = start, glide, end
#   rows-SHAPE-top.png    the first floors (8, 17, 40, 60 and 100 devices), list scrolled to them
#   rows-SHAPE-deep.png   the deepest floors, with huge productions
#   sea-SHAPE-D.png       the chocolate sea at D = 0, 100, 250 and 500 devices
# Each starts from a save of a game under way, prepared in a temporary folder, and a fixed seed.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"

drag() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":300,\"y\":$from}"
    for ((y = from; y > to; y -= 40)); do echo "{\"cmd\":\"move\",\"x\":300,\"y\":$y}"; done
    echo "{\"cmd\":\"up\",\"x\":300,\"y\":$to}"
    echo '{"cmd":"frames","n":48}'
}

# A started game past the tutorial, the ticker unfolded: COUNTS (13 device counts, comma
# separated), ITEMS 1 for every floor item bought. Written as the store writes it.
prepare_save() {
    rm -f "$save_dir"/morunda.sav*
    python3 - "$save_dir/morunda.sav" "$@" <<'PY'
import json, sys, zlib
path, counts, items_on = sys.argv[1], [int(c) for c in sys.argv[2].split(",")], int(sys.argv[3])
items = [[items_on] * 3 for _ in range(13)]
record = {
    "initFlg": 1,
    "money": 1e9,
    "totalMakeMoney": 5000.0,
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "newsOpenFlg": 1,
    "souchiNumArray": counts,
    "floorOpenFlgArray": [1 if n > 0 else 0 for n in counts],
    "floorItemBuyFlgArray": items,
    "floorItemCheckFlgArray": [[2 if f else 0 for f in row] for row in items],
}
lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
with open(path, "wb") as f:
    f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
    f.write(body)
PY
}

for shape in 640x960 640x1136 1080x2340 1600x900 1280x720; do
    args=(--device "$shape:Linux" --seed 55)
    prepare_save 8,17,40,60,100,250,500,1000,2000,3000,4000,4500,5000 1
    {
        # Each headline comes 241 frames after the one before: at its start, along its glide
        # (if it runs past the panel) and at its end.
        echo '{"cmd":"frames","n":20}'
        for n in 0 1 2 3; do
            shot "news-$shape-$n-start.png"
            echo '{"cmd":"frames","n":60}'
            shot "news-$shape-$n-glide.png"
            echo '{"cmd":"frames","n":100}'
            shot "news-$shape-$n-end.png"
            echo '{"cmd":"frames","n":81}'
        done
        drag 760 360
        shot "rows-$shape-top.png"
        for _ in 1 2 3 4; do drag 760 160; done
        shot "rows-$shape-deep.png"
        echo '{"cmd":"exit"}'
    } | drive "${args[@]}"

    for devices in 0 100 250 500; do
        counts=() left=$devices
        for _ in $(seq 13); do
            n=$((left < 60 ? left : 60))
            counts+=("$n")
            left=$((left - n))
        done
        prepare_save "$(IFS=,; echo "${counts[*]}")" 0
        {
            echo '{"cmd":"frames","n":30}'
            shot "sea-$shape-$devices.png"
            echo '{"cmd":"exit"}'
        } | drive "${args[@]}"
    done
done

ls -1 "$out_dir"/*.png
