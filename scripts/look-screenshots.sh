#!/usr/bin/env bash
# Screenshots of how the factory screen looks in the situations that stretch its layout:
#   scripts/look-screenshots.sh BUILD_DIR OUT_DIR
# Writes sea-0.png, sea-100.png, sea-250.png, sea-500.png (the chocolate sea at that many
# devices), window-1600x900-rest.png, window-1600x900-scrolled.png and the same for 1280x720,
# infobar-1e19.png, infobar-1e25.png, infobar-1e300.png (grains held; with the widest whole
# form, infobar-9.99e20.png, and a long exponent form), floor12-popup.png (floor 12's popup
# with all three of its items) and news-folded-over-floor.png. Each starts from a save of a
# game under way, prepared in a temporary folder.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"

# A drag of the list from y `from` up to y `to` in 40-pixel steps, then frames to settle.
drag() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":300,\"y\":$from}"
    for ((y = from; y > to; y -= 40)); do echo "{\"cmd\":\"move\",\"x\":300,\"y\":$y}"; done
    echo "{\"cmd\":\"up\",\"x\":300,\"y\":$to}"
    echo '{"cmd":"frames","n":48}'
}

# Writes a save of a started game past the tutorial: DEVICES devices spread over the floors
# from the top (at most 60 a floor), MONEY grains, NEWS_OPEN 0 or 1, and ITEMS_ON_12 1 for all
# three items of floor 12. Written as the store writes it (header with length and CRC-32).
prepare_save() {
    rm -f "$save_dir"/morunda.sav*
    python3 - "$save_dir/morunda.sav" "$@" <<'PY'
import json, sys, zlib
path, devices, money, news_open, items_on_12 = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
counts = []
for floor in range(13):
    counts.append(min(60, devices))
    devices -= counts[-1]
if items_on_12:
    counts[12] = max(counts[12], 3)
items = [[0, 0, 0] for _ in range(13)]
if items_on_12:
    items[12] = [1, 1, 1]
record = {
    "initFlg": 1,
    "money": money,
    "totalMakeMoney": max(money, 5000.0),
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "newsOpenFlg": news_open,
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

for devices in 0 100 250 500; do
    prepare_save "$devices" 1e6 0 0
    {
        echo '{"cmd":"frames","n":30}'
        shot "sea-$devices.png"
        echo '{"cmd":"exit"}'
    } | drive
done

for window in 1600x900 1280x720; do
    prepare_save 300 5e12 1 0
    {
        echo '{"cmd":"frames","n":30}'
        shot "window-$window-rest.png"
        drag 600 200
        shot "window-$window-scrolled.png"
        echo '{"cmd":"exit"}'
    } | drive --device "$window:Linux"
done

for grains in 1e19 1e25 1e300 9.99e20 1.2345678901234567e299; do
    prepare_save 300 "$grains" 1 0
    {
        echo '{"cmd":"frames","n":30}'
        shot "infobar-$grains.png"
        echo '{"cmd":"exit"}'
    } | drive
done

# Down to the deepest floors, then floor 12's popup.
prepare_save 500 1e30 1 1
{
    echo '{"cmd":"frames","n":30}'
    drag 700 140
    drag 700 140
    drag 700 140
    drag 700 140
    echo '{"cmd":"frames","n":60}'
    echo '{"cmd":"tap","path":"floorBtnArray[12]"}'
    echo '{"cmd":"frames","n":12}'
    shot floor12-popup.png
    echo '{"cmd":"exit"}'
} | drive

# The folded news tab with an open floor's buy tab scrolled under it.
prepare_save 300 5e12 0 0
{
    echo '{"cmd":"frames","n":30}'
    drag 700 210
    shot news-folded-over-floor.png
    echo '{"cmd":"exit"}'
} | drive

ls -1 "$out_dir"/*.png
