#!/usr/bin/env python3
"""Writes the shop screen's design data (assets/design/shop.json): the screen, the main item
row, the shop floor row, the item icons with their marks, the NEW badge and both popups."""
import json, os, sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "design", "shop.json")
FLOORS, ITEMS, MAIN_ITEMS = 13, 3, 4
CLOSED_X = 5000


def img(name, image, x=0, y=0, **kw):
    return {"name": name, "image": image, "x": x, "y": y, **kw}


def sym(name, symbol, x=0, y=0, **kw):
    return {"name": name, "symbol": symbol, "x": x, "y": y, **kw}


def text(name, t, style, x, y, w, h, **kw):
    return {"name": name, "text": t, "style": style, "x": x, "y": y, "w": w, "h": h,
            "mouseEnabled": False, **kw}


def one_per_frame(prefix, images, x=0, y=0):
    """Children shown one a frame: child k on frame k + 1 only."""
    n = len(images)
    out = []
    for k, image in enumerate(images):
        keys = [{"f": k + 1, "visible": True, "x": x, "y": y}]
        if k + 1 < n:
            keys.append({"f": k + 2, "visible": False})
        out.append(img(f"{prefix}{k}", image, x, y, mouseEnabled=False, keys=keys))
    return out


def marks():
    # Every mark is hidden at first; the screen shows them by the item's state.
    return [
        sym("fuka_mark", "ShopFukaMark", visible=False, mouseEnabled=False),
        img("lock_mark", "shop_lock_mark", 80, 72, visible=False, mouseEnabled=False),
        sym("zumi_mark", "ShopZumiMark", 15, 15, visible=False, mouseEnabled=False),
        sym("new_mark", "ShopNewBadge", 66, -18, visible=False, mouseEnabled=False),
    ]


def badge_keys():
    # A soft pulse about the badge's centre (46, 42), frames 1 to 13.
    def at(f, s, rot, tween=True):
        k = {"f": f, "scale": s, "x": round(-46 * (s - 1), 2), "y": round(-42 * (s - 1), 2),
             "rotation": rot}
        if tween:
            k.update({"tween": True, "ease": 0})
        return k
    return [at(1, 1.0, 0), at(4, 1.16, -6), at(7, 1.0, 0), at(10, 1.12, 6), at(13, 1.0, 0, False)]


def popup(panel, icon_symbol, title_style):
    return {"children": [
        {"name": "shade", "rect": [1400, 2400], "color": "#1e0c04aa", "x": -380, "y": -720},
        img("panel", "shop_" + panel, 30, 120, mouseEnabled=False),
        text("name_text", "アイテム", title_style, 60, 142, 520, 44, wrap=False, vcenter=True,
             fit="shrink"),
        sym("item_icon", icon_symbol, 245, 214, mouseEnabled=False, mouseChildren=False),
        img("lock_mark", "shop_lock_mark", 352, 300, visible=False, mouseEnabled=False,
            scale=1.3),
        text("info_text", "", "shop_pop_info", 60, 384, 520, 136, wrap=True, vcenter=True,
             fit="shrink"),
        {"name": "price_bg", "rect": [480, 60], "color": "#f7e2c0", "x": 80, "y": 530,
         "radius": 20, "mouseEnabled": False},
        text("price_text", "0粒", "factory_pop_price", 80, 536, 480, 48, wrap=False, fit="shrink"),
        text("zumi_text", "購入済み", "shop_pop_zumi", 80, 614, 480, 80, wrap=False, vcenter=True,
             visible=False),
        sym("buy_btn", "BuyBtn", 190, 612),
        sym("close_btn", "CloseBtn", 220, 724),
        {"name": "icon1", "rect": [90, 90], "color": "#00000000", "x": 70, "y": 712,
         "mouseEnabled": False},
    ]}


def main():
    styles = {
        "shop_logo": {"size": 44, "color": "#fff3dc", "outline": 4, "outlineColor": "#2e1407",
                      "align": "center"},
        "shop_line": {"size": 26, "color": "#fff3dc", "outline": 3, "outlineColor": "#8a1e32",
                      "align": "center"},
        "shop_new": {"size": 24, "color": "#ffffff", "outline": 3, "outlineColor": "#c8321a",
                     "align": "center"},
        "shop_zumi": {"size": 26, "color": "#d62828", "align": "center"},
        "shop_floor_num": {"size": 34, "color": "#fff3dc", "outline": 4, "outlineColor": "#2e1407",
                           "align": "center"},
        "shop_pop_title": {"size": 30, "color": "#fff3dc", "outline": 3, "outlineColor": "#3d1c0b",
                           "align": "center"},
        "shop_pop_info": {"size": 24, "color": "#5a2e14", "align": "center", "lineSpacing": 1.35},
        "shop_pop_zumi": {"size": 42, "color": "#d62828", "outline": 3, "outlineColor": "#fff3dc",
                          "align": "center"},
    }
    s = {}
    s["ShopBack"] = {"children": [
        {"name": "bg", "rect": [1400, 2400], "x": -380, "y": -720, "color": "#3d1c0b"},
        img("wall", "shop_back", 0, -140),
    ]}
    s["ShopFukaMark"] = {"children": [img("veil", "shop_fuka_mark", mouseEnabled=False)]}
    s["ShopZumiMark"] = {"children": [
        img("stamp", "shop_zumi_stamp", mouseEnabled=False),
        text("label", "購入済", "shop_zumi", 10, 42, 100, 34, wrap=False, vcenter=True,
             rotation=-14),
    ]}
    s["ShopNewBadgeIn"] = {"children": [
        img("star", "shop_new_badge", mouseEnabled=False),
        text("label", "NEW", "shop_new", 6, 26, 80, 32, wrap=False, vcenter=True),
    ]}
    s["ShopNewBadge"] = {"frames": 13, "mouseChildren": False, "children": [
        sym("_in", "ShopNewBadgeIn", mouseEnabled=False, keys=badge_keys()),
    ]}
    for j in range(ITEMS):
        s[f"ShopItemPics{j}"] = {"frames": FLOORS, "children": one_per_frame(
            "pic", [f"shop_item{n}_{j}" for n in range(FLOORS)])}
    s["ShopItemIn"] = {"frames": ITEMS, "children": [
        sym(f"pic{j}", f"ShopItemPics{j}", mouseEnabled=False,
            keys=[{"f": j + 1, "visible": True}] + ([{"f": j + 2, "visible": False}]
                                                    if j + 1 < ITEMS else []))
        for j in range(ITEMS)]}
    s["ShopItemIcon"] = {"frames": FLOORS, "mouseChildren": False, "children":
                         one_per_frame("card", [f"shop_item_card{n}" for n in range(FLOORS)])
                         + [sym("_in", "ShopItemIn", mouseEnabled=False)] + marks()}
    s["ShopMainIcon"] = {"frames": MAIN_ITEMS, "mouseChildren": False, "children":
                         [img("card", "shop_main_card", mouseEnabled=False)]
                         + one_per_frame("pic", [f"shop_main_item{i}" for i in range(MAIN_ITEMS)])
                         + marks()}
    s["ShopRowFuka"] = {"children": [img("veil", "shop_row_fuka", mouseEnabled=False)]}
    s["ShopFloor"] = {"frames": FLOORS, "children":
                      one_per_frame("bg", [f"shop_floor{n}" for n in range(FLOORS)])
                      + [sym("fuka_mark", "ShopRowFuka", visible=False, mouseEnabled=False,
                             mouseChildren=False),
                         text("num_text", "B1F", "shop_floor_num", 10, 36, 120, 44,
                              wrap=False, vcenter=True, fit="shrink")]
                      + [sym(f"item_icon{j}", "ShopItemIcon", 150 + 160 * j, 10)
                         for j in range(ITEMS)]}
    s["ShopLogo"] = {"children": [
        img("plate", "shop_logo_plate", mouseEnabled=False),
        text("label", "モルンダショップ", "shop_logo", 20, 28, 360, 56, wrap=False, vcenter=True),
    ]}
    s["ShopMainLine"] = {"children": [
        img("ribbon", "shop_main_line", mouseEnabled=False),
        text("label", "タップでもらえる粒がふえる！", "shop_line", 40, 8, 480, 40, wrap=False,
             vcenter=True),
    ]}
    s["ShopDecoIcon"] = {"children": [img("mascot", "tuto_mascot", scale=0.62)]}
    s["ShopMain"] = {"children": [
        img("bg", "shop_main_bg", mouseEnabled=False),
        sym("shop_logo", "ShopLogo", 60, 92, mouseEnabled=False, mouseChildren=False),
        sym("icon", "ShopDecoIcon", 486, 78, mouseEnabled=False, mouseChildren=False),
        sym("main_line", "ShopMainLine", 40, 200, mouseEnabled=False, mouseChildren=False),
    ] + [sym(f"item_icon{i}", "ShopMainIcon", 8 + 158 * i, 254) for i in range(MAIN_ITEMS)]}
    s["ItemPop"] = popup("pop_panel", "ShopItemIcon", "shop_pop_title")
    s["MainItemPop"] = popup("main_pop_panel", "ShopMainIcon", "shop_pop_title")
    s["ShopScene"] = {"children": [
        sym("back_mc", "ShopBack"),
        sym("chara_field", "ShopMain", 0, 100),
        # The icon ad's marker of the factory screen; this screen does not use it.
        sym("icon2", "Icon2", 20, 110, visible=False),
        sym("info_bar", "InfoBar", 0, 0),
        sym("menu_bar", "MenuBar", 0, 760),
        sym("item_pop", "ItemPop", CLOSED_X, 0, visible=False),
        sym("mainItem_pop", "MainItemPop", CLOSED_X, 0, visible=False),
        sym("houchi_pop", "IdlePop", CLOSED_X, 0, visible=False),
        sym("kakushi_right", "Kakushi", 640, 0, mouseEnabled=False),
        sym("kakushi_left", "Kakushi", -400, 0, mouseEnabled=False),
        sym("culc_mc", "CulcCover", 0, 0),
        sym("loading", "LoadingCover", 0, 0),
    ]}
    data = {"styles": styles, "symbols": s}
    with open(OUT, "w") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=1))
        f.write("\n")


if __name__ == "__main__":
    main()
