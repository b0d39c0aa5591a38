#!/usr/bin/env bash
# Screenshots of the shop screen, taken through the offscreen driver:
#   scripts/shop-screenshots.sh BUILD_DIR OUT_DIR
# Writes shop-rest-640x960.png, shop-rest-640x1136.png, shop-wide-1600x900.png,
# shop-deep-floors.png and the two popups in their three states:
# shop-item-pop-{bought,unlocked,locked}.png and shop-main-pop-{bought,unlocked,locked}.png. Every view starts from a prepared save of a game
# under way in a temporary folder, with a mix of open, closed, locked, bought and new items.
set -euo pipefail

source "$(dirname "$0")/lib/drive.sh" "$@"

# A drag of the list: down, moves in 40-pixel steps, up, then one frame so that the rows now
# under the finger are shown (hidden rows take no touches).
drag() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":60,\"y\":$from}"
    for ((y = from; y > to; y -= 40)); do echo "{\"cmd\":\"move\",\"x\":60,\"y\":$y}"; done
    echo "{\"cmd\":\"up\",\"x\":60,\"y\":$to}"
    echo '{"cmd":"frames","n":1}'
}

# The same drag with the finger at rest before it lifts: the list stays where it was left.
drag_rest() {
    local from=$1 to=$2 y
    echo "{\"cmd\":\"down\",\"x\":60,\"y\":$from}"
    for ((y = from; y >= to; y -= 20)); do echo "{\"cmd\":\"move\",\"x\":60,\"y\":$y}"; done
    echo "{\"cmd\":\"move\",\"x\":60,\"y\":$to}"
    echo "{\"cmd\":\"up\",\"x\":60,\"y\":$to}"
    echo '{"cmd":"frames","n":1}'
}

# Into the shop, past its gate and the offline-earnings frames.
to_shop() {
    echo '{"cmd":"frames","n":30}'
    echo '{"cmd":"tap","path":"menu_bar.shop_btn"}'
    echo '{"cmd":"frames","n":24}'
}

# Opens the popup of an icon, waits for it to settle, takes a shot and closes it.
popup_shot() {
    local icon=$1 popup=$2 file=$3
    echo "{\"cmd\":\"tap\",\"path\":\"$icon\"}"
    echo '{"cmd":"frames","n":3}'
    shot "$file"
    echo "{\"cmd\":\"tap\",\"path\":\"$popup.close_btn\"}"
    echo '{"cmd":"frames","n":1}'
}

# A started game past the tutorial: seven floors open with 1 to 150 devices, some items
# bought, a few items due (NEW), 1,500 taps and main item 0 bought. Written as the store writes
# it (header with length and CRC-32).
prepare_save() {
    echo '{"cmd":"frames","n":2}' | drive
    python3 - "$save_dir/morunda.sav" <<'PY'
import json, sys, zlib
path = sys.argv[1]
with open(path, "rb") as f:
    body = f.read().split(b"\n", 1)[1]
record = json.loads(body)
counts = [60, 150, 100, 25, 20, 5, 1, 0, 0, 0, 0, 0, 0]
bought = [[0] * 3 for _ in range(13)]
bought[0] = [1, 1, 0]
bought[1] = [1, 0, 0]
bought[3] = [0, 1, 0]
check = [[0] * 3 for _ in range(13)]
for f, n in enumerate(counts):
    for j, need in enumerate((0, 20, 100)):
        if n > 0 and n >= need:
            check[f][j] = 2
check[2][1] = 1
check[5][0] = 1
check[6][0] = 1
record.update({
    "money": 3.0e6,
    "gameStartFlg": 1,
    "tutoFlg": 7,
    "tapCount": 1500,
    "souchiNumArray": counts,
    "floorOpenFlgArray": [1 if n > 0 else 0 for n in counts],
    "floorItemBuyFlgArray": bought,
    "floorItemCheckFlgArray": check,
    "mainItemBuyFlgArray": [1, 0, 0, 0],
    "mainItemCheckFlgArray": [2, 1, 1, 0],
})
lines = ['"%s":%s' % (k, json.dumps(record[k], separators=(",", ":"))) for k in sorted(record)]
body = ("{\n" + ",\n".join(lines) + "\n}\n").encode()
with open(path, "wb") as f:
    f.write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)))
    f.write(body)
PY
}

prepare_save
cp "$save_dir/morunda.sav" "$save_dir/prepared.sav"
{
    to_shop
    shot shop-rest-640x960.png
    popup_shot chara_field.item_icon0 mainItem_pop shop-main-pop-bought.png
    popup_shot chara_field.item_icon1 mainItem_pop shop-main-pop-unlocked.png
    popup_shot 'floorArray[0].item_icon0' item_pop shop-item-pop-bought.png
    popup_shot 'floorArray[0].item_icon2' item_pop shop-item-pop-locked.png
    # The next row up into view for an item that is unlocked and not yet bought.
    drag_rest 700 400
    echo '{"cmd":"frames","n":2}'
    popup_shot 'floorArray[1].item_icon1' item_pop shop-item-pop-unlocked.png
    echo '{"cmd":"exit"}'
} | drive

# A main item is locked only while the taps fall short: the same shop after fewer taps.
cp "$save_dir/prepared.sav" "$save_dir/morunda.sav"
sed -i 's/"tapCount":1500/"tapCount":300/' "$save_dir/morunda.sav"
python3 - "$save_dir/morunda.sav" <<'PY'
import sys, zlib
path = sys.argv[1]
body = open(path, "rb").read().split(b"\n", 1)[1]
open(path, "wb").write(b"RTSTORE 1 %d %08x\n" % (len(body), zlib.crc32(body)) + body)
PY
{
    to_shop
    popup_shot chara_field.item_icon1 mainItem_pop shop-main-pop-locked.png
    echo '{"cmd":"exit"}'
} | drive

cp "$save_dir/prepared.sav" "$save_dir/morunda.sav"
{
    to_shop
    shot shop-rest-640x1136.png
    echo '{"cmd":"exit"}'
} | drive --device 640x1136:iOS

cp "$save_dir/prepared.sav" "$save_dir/morunda.sav"
{
    to_shop
    shot shop-wide-1600x900.png
    echo '{"cmd":"exit"}'
} | drive --device 1600x900:Linux

cp "$save_dir/prepared.sav" "$save_dir/morunda.sav"
{
    to_shop
    # Down to the deepest rows: four long drags, then the list springs back onto its end.
    drag 700 140
    drag 700 140
    drag 700 140
    drag 700 140
    echo '{"cmd":"frames","n":60}'
    shot shop-deep-floors.png
    echo '{"cmd":"exit"}'
} | drive

ls -1 "$out_dir"/shop-*.png
