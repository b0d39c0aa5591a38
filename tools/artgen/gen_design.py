import os
#!/usr/bin/env python3
"""Writes assets/design/factory.json: the factory screen's layout and animations."""
import json, math, sys
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "design", "factory.json")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_art_lib import FLAV

CLOSED_X = 5000
STYLES = {
    "factory_floor_num": {"size": 34, "color": "#fff3dc", "outline": 4, "outlineColor": "#2e1407"},
    "factory_floor_info": {"size": 24, "color": "#fff3dc", "outline": 3, "outlineColor": "#3d1c0b"},
    "factory_num_eff": {"size": 34, "color": "#fff6b0", "outline": 4, "outlineColor": "#5a2e14", "align": "center"},
    "factory_count": {"size": 64, "color": "#fff6b0", "outline": 5, "outlineColor": "#5a1a08", "align": "center"},
    "factory_board": {"size": 30, "color": "#ffe9a8", "outline": 2, "outlineColor": "#1a0a03", "align": "center"},
    "factory_board_label": {"size": 20, "color": "#f3d9a8", "align": "center"},
    "factory_logo": {"size": 64, "color": "#ffffff", "outline": 6, "outlineColor": "#7a1030", "align": "center"},
    "factory_pop_title": {"size": 34, "color": "#5a2e14", "align": "center"},
    "factory_pop_label": {"size": 24, "color": "#8a5a30"},
    "factory_pop_value": {"size": 30, "color": "#663300", "align": "right"},
    "factory_pop_price": {"size": 40, "color": "#663300", "align": "center"},
    "factory_btn": {"size": 34, "color": "#fff3dc", "outline": 3, "outlineColor": "#6e2e08", "align": "center"},
    "factory_btn_small": {"size": 24, "color": "#fff3dc", "outline": 3, "outlineColor": "#6e2e08", "align": "center"},
    "factory_news": {"size": 24, "color": "#fff3dc"},
    "factory_pop_body": {"size": 26, "color": "#5a2e14", "align": "center", "lineSpacing": 1.4},
}

S = {}

def img(name, image, x=0, y=0, **kw):
    d = {"name": name, "image": image, "x": x, "y": y}; d.update(kw); return d

def sym(name, symbol, x=0, y=0, **kw):
    d = {"name": name, "symbol": symbol, "x": x, "y": y}; d.update(kw); return d

def text(name, t, style, x, y, w, h, **kw):
    d = {"name": name, "text": t, "style": style, "x": x, "y": y, "w": w, "h": h, "mouseEnabled": False}
    d.update(kw); return d

def rect(name, w, h, color, x=0, y=0, **kw):
    d = {"name": name, "rect": [w, h], "color": color, "x": x, "y": y}; d.update(kw); return d

def centred(symbol, image, w, h):
    S[symbol] = {"children": [img("img", image, -w / 2, -h / 2)]}

# ------------------------------------------------------------------ tap field
centred("FactoryBarBody", "factory_tap_bar", 360, 250)
for i in range(6):
    centred(f"FactoryBarShine{i}", f"factory_bar_shine{i}", 360, 250)
centred("FactoryCrack", "factory_crack", 80, 80)
centred("FactoryTsubu", "IMG_Tsubu", 40, 40)
centred("FactoryGear", "factory_gear", 60, 60)
centred("FactorySparkle", "factory_sparkle", 60, 60)

# The bar's squash and stretch, frame -> (scaleX, scaleY, rotation); tweened between.
BODY = [(1, 1, 1, 0), (2, 1, 1, 0), (5, 1.05, 0.95, 0), (8, 0.97, 1.03, 0), (11, 1.03, 0.97, 0),
        (14, 1.0, 1.0, 0), (15, 0.98, 1.02, 0), (16, 1.1, 0.88, 0), (18, 0.95, 1.06, 0),
        (20, 1.03, 0.97, 0), (23, 1.0, 1.0, 0), (27, 1.0, 1.0, -2.5), (31, 1.0, 1.0, 2.5),
        (35, 1.0, 1.0, 0), (37, 1, 1, 0)]

def body_at(f):
    for (f0, *a), (f1, *b) in zip(BODY, BODY[1:]):
        if f0 <= f <= f1:
            t = (f - f0) / (f1 - f0) if f1 > f0 else 0
            return [round(a[i] + (b[i] - a[i]) * t, 4) for i in range(3)]
    return [1, 1, 0]

def body_keys():
    keys = []
    for f, sx, sy, r in BODY:
        # the snap at 16 is a jump, not a tween
        keys.append({"f": f, "scaleX": sx, "scaleY": sy, "rotation": r, "tween": f not in (1, 15, 37)})
    return keys

anime = [sym("body", "FactoryBarBody", keys=body_keys())]
for i in range(6):
    f = 4 + i
    sx, sy, r = body_at(f)
    anime.append(sym(f"shine{i}", f"FactoryBarShine{i}",
                     keys=[{"f": f, "visible": True, "scaleX": sx, "scaleY": sy, "rotation": r},
                           {"f": f + 1, "visible": False}]))
anime.append(sym("crack", "FactoryCrack", 0, -10, keys=[
    {"f": 16, "visible": True, "scale": 0.6, "alpha": 1, "tween": True, "ease": 1},
    {"f": 19, "scale": 1.2, "alpha": 1, "tween": True}, {"f": 22, "scale": 1.3, "alpha": 0},
    {"f": 23, "visible": False}]))
for i, (dx, dy) in enumerate(((-150, -70), (150, -60), (-120, 40), (130, 50))):
    anime.append(sym(f"crumb{i}", "FactoryTsubu", dx * 0.4, dy * 0.4, keys=[
        {"f": 16, "visible": True, "x": dx * 0.4, "y": dy * 0.4, "alpha": 1, "rotation": 0, "tween": True, "ease": 1},
        {"f": 24, "x": dx, "y": dy + 40, "alpha": 0, "rotation": 180}, {"f": 25, "visible": False}]))
S["ChocoAnime"] = {"frames": 37, "children": anime}

# the bar sinks into the sea while the fever grains fall, and comes back afterwards
S["TapMC"] = {"frames": 24, "mouseChildren": False, "children": [
    sym("_in", "ChocoAnime", keys=[{"f": 1, "y": 0, "alpha": 1}, {"f": 2, "y": 0, "alpha": 1, "tween": True, "ease": -1},
                                  {"f": 12, "y": 230, "alpha": 0.3}, {"f": 13, "y": 230, "alpha": 0.3, "tween": True, "ease": 1},
                                  {"f": 24, "y": 0, "alpha": 1}])]}

SEA_FRAMES = 48
S["ChocoSea"] = {"frames": SEA_FRAMES, "mouseChildren": False, "children": [
    img("back", "factory_sea_back", -80, -6, mouseEnabled=False,
        keys=[{"f": 1, "x": 0, "tween": True}, {"f": SEA_FRAMES, "x": -80 + 80 / SEA_FRAMES}]),
    img("front", "factory_sea", -80, 0, mouseEnabled=False,
        keys=[{"f": 1, "x": -80, "tween": True}, {"f": SEA_FRAMES, "x": -80 / SEA_FRAMES}]),
]}

S["NumEffect"] = {"mouseChildren": False, "children": [
    text("num_text", "+1", "factory_num_eff", -120, -44, 240, 44, wrap=False)]}

def board_in(label):
    return {"children": [img("bg", "factory_board", 0, 0, mouseEnabled=False),
                         text("label", label, "factory_board_label", 10, 14, 240, 24),
                         text("time_text", "00:00", "factory_board", 10, 36, 240, 36, wrap=False)]}

def slide_in_out(frames=24, y_in=-120, y_rest=0):
    return [{"f": 2, "y": y_in, "tween": True, "ease": 1}, {"f": 12, "y": y_rest},
            {"f": 13, "y": y_rest, "tween": True, "ease": -1}, {"f": frames, "y": y_in}]

S["FeverYokokuIn"] = board_in("フィーバーまで")
S["FeverYokokuBoard"] = {"frames": 24, "mouseChildren": False, "children": [
    sym("_in", "FeverYokokuIn", mouseEnabled=False, keys=slide_in_out())]}
lim = board_in("のこり時間")
lim["frames"] = 2
lim["children"].insert(1, rect("warn", 240, 70, "#d6361f", 10, 8, radius=16, alpha=0.6, mouseEnabled=False,
                               keys=[{"f": 2, "visible": True}]))
S["LimitBoardIn"] = lim
S["LimitBoard"] = {"frames": 24, "mouseChildren": False, "children": [
    sym("_in", "LimitBoardIn", mouseEnabled=False, keys=slide_in_out())]}
S["FeverBtn"] = {"frames": 24, "mouseChildren": False, "children": [
    img("switch", "factory_fever_btn", 0, -130, keys=[
        {"f": 2, "y": -130, "tween": True, "ease": 1}, {"f": 12, "y": 0},
        {"f": 13, "y": 0, "tween": True, "ease": 1}, {"f": 16, "y": 40, "tween": True, "ease": -1},
        {"f": 24, "y": -130}]),
    text("label", "ひっぱる", "factory_btn_small", -20, 130, 120, 30,
         keys=[{"f": 12, "visible": True}, {"f": 13, "visible": False}])]}
S["SetsumeiIn"] = {"children": [img("bg", "factory_small_panel", 0, 0, scaleY=0.5),
                                text("msg", "チョコのつぶを\nタップかスワイプでくずそう！", "factory_pop_body", 20, 50, 480, 100)]}
S["Setsumei"] = {"frames": 60, "mouseChildren": False, "children": [
    sym("_in", "SetsumeiIn", mouseEnabled=False, keys=[
        {"f": 2, "alpha": 0, "scale": 0.8, "tween": True, "ease": 1}, {"f": 8, "alpha": 1, "scale": 1},
        {"f": 50, "alpha": 1, "tween": True}, {"f": 59, "alpha": 0}, {"f": 60, "visible": False}])]}
S["FeverMoneyIn"] = {"children": [text("money_text", "+0", "factory_count", -300, -40, 600, 80, wrap=False)]}
S["FeverMoneyEff"] = {"frames": 48, "mouseChildren": False, "children": [
    sym("_in", "FeverMoneyIn", mouseEnabled=False, keys=[
        {"f": 2, "y": 40, "alpha": 0, "scale": 0.6, "tween": True, "ease": 1}, {"f": 10, "y": 0, "alpha": 1, "scale": 1.1},
        {"f": 14, "scale": 1, "tween": True}, {"f": 40, "y": -20, "alpha": 1, "tween": True}, {"f": 47, "y": -60, "alpha": 0},
        {"f": 48, "visible": False}])]}

S["CharaField"] = {"children": [
    img("bg", "factory_field_bg", mouseEnabled=False),
    rect("pool", 640, 70, "#4a2010", 0, 430, mouseEnabled=False),
    sym("tap_mc", "TapMC", 320, 250, mouseChildren=False),
    sym("sea_mc", "ChocoSea", 0, 430, mouseEnabled=False, mouseChildren=False),
    text("count_text", "0", "factory_count", 120, 16, 400, 80, visible=False, wrap=False),
    sym("fever_btn", "FeverBtn", 540, 0),
    sym("feverYokoku_board", "FeverYokokuBoard", 10, 64, mouseEnabled=False),
    sym("limit_board", "LimitBoard", 190, 64, mouseEnabled=False),
    sym("setsumei_mc", "Setsumei", 60, 150, mouseEnabled=False),
    sym("feverMoney_eff", "FeverMoneyEff", 320, 250, mouseEnabled=False),
]}

# ------------------------------------------------------------------ floors
S["Floor"] = {"children": [
    text("num_text", "B1F", "factory_floor_num", 10, 44, 110, 44, wrap=False),
    text("info_text1", "ミルク:0枚", "factory_floor_info", 120, 42, 300, 30, wrap=False),
    text("info_text2", "0.0粒/秒", "factory_floor_info", 120, 72, 300, 30, wrap=False),
]}
S["FloorBtn"] = {"mouseChildren": False, "children": [
    img("bg", "factory_floor_btn"),
    text("label", "購入", "factory_btn_small", 10, 40, 100, 30, wrap=False)]}

FRAMES = 130

def loop_keys(prop, a, b, frames=FRAMES):
    # frame frames+1 would equal frame 1, so the last frame stops one step short
    step = (b - a) / frames
    return [{"f": 1, prop: a, "tween": True}, {"f": frames, prop: round(b - step, 3)}]

def floor_anime(n):
    ch = []
    # conveyor on the back wall with boxes riding along it
    ch.append(img("belt", "factory_belt", 470, 62, mouseEnabled=False))
    gap = 60
    for i in range(3):
        x0 = 470 + i * gap
        ch.append(img(f"box{i}", "factory_box", x0, 40, tint=FLAV[n][1], keys=[
            {"f": 1, "x": x0, "tween": True}, {"f": FRAMES, "x": round(x0 + gap - gap / FRAMES, 2)}]))
    # the box leaving the belt on the right drops out of sight behind the cover of the next one
    ch.append(sym("gear0", "FactoryGear", 400, 50, tint=FLAV[n][1], keys=loop_keys("rotation", 0, 720)))
    ch.append(sym("gear1", "FactoryGear", 443, 78, scale=0.7, keys=loop_keys("rotation", 0, -1028.57)))
    # piston pumping into the tank
    pk = []
    for c in range(5):
        f0 = 1 + c * 26
        pk += [{"f": f0, "y": -22, "tween": True, "ease": -1}, {"f": f0 + 13, "y": -8, "tween": True, "ease": 1}]
    pk.append({"f": FRAMES, "y": -21})
    ch.append(img("piston", "factory_piston", 535, -22, keys=pk))
    # bubbles rising in the tank
    for i in range(3):
        bk = []
        start = 1 + i * 43
        x = 114 + i * 14
        bk = [{"f": 1, "y": 130 - (i * 43 % 130) * 0.5, "alpha": 1}]
        # each bubble rises from the bottom of the tank and reappears there
        f_end = FRAMES + 1 - start
        bk = [{"f": 1, "visible": True, "y": 130 - (start - 1) * 0.5, "alpha": 1, "tween": True}]
        if start > 1:
            bk.append({"f": f_end, "y": 64, "alpha": 0.2})
            bk.append({"f": f_end + 1, "y": 130, "alpha": 1, "tween": True})
            bk.append({"f": FRAMES, "y": round(130 - (start - 2) * 0.5, 2), "alpha": 1})
        else:
            bk.append({"f": FRAMES, "y": 65, "alpha": 0.2})
        ch.append(img(f"bubble{i}", "factory_bubble", x, 130, keys=bk))
    # chocolate drops from the pipe
    ch.append(img("drop", "factory_choco_drop", 630, 36, keys=[
        {"f": 1, "y": 36, "alpha": 1, "tween": True, "ease": -1}, {"f": 40, "y": 70, "alpha": 0},
        {"f": 41, "y": 36, "alpha": 0, "tween": True}, {"f": 60, "y": 36, "alpha": 1},
        {"f": 61, "y": 36, "alpha": 1, "tween": True, "ease": -1}, {"f": 100, "y": 70, "alpha": 0},
        {"f": 101, "y": 36, "alpha": 0, "tween": True}, {"f": FRAMES, "y": 36, "alpha": 1}]))
    return {"frames": FRAMES, "mouseChildren": False, "children": ch}

for n in range(13):
    S[f"FloorAnime{n}"] = floor_anime(n)

# ------------------------------------------------------------------ floor popup
def floor_icon():
    ch = []
    for n in range(13):
        keys = [{"f": n + 1, "visible": True}]
        if n < 12:
            keys.append({"f": n + 2, "visible": False})
        ch.append(img(f"pic{n}", f"IMG_FloorPic{n}", keys=keys))
    ch.append(img("fuka_mark", "factory_fuka_mark", 90, 45, visible=False))
    return {"frames": 13, "children": ch}

S["FloorIcon"] = floor_icon()
S["UpEff"] = {"frames": 16, "mouseChildren": False, "children": [
    sym(f"star{i}", "FactorySparkle", x, y, keys=[
        {"f": 2, "visible": True, "x": x, "y": y + 20, "scale": 0.3, "alpha": 1, "rotation": 0, "tween": True, "ease": 1},
        {"f": 14, "x": x, "y": y - 30, "scale": 1.1, "alpha": 0, "rotation": 90}, {"f": 15, "visible": False}])
    for i, (x, y) in enumerate(((-100, 0), (0, -30), (100, 0), (-50, 30), (50, 30)))]}
S["BuyBtn"] = {"mouseChildren": False, "children": [
    img("bg", "factory_btn_buy"), text("label", "購入する", "factory_btn", 0, 22, 260, 44, wrap=False)]}
S["CloseBtn"] = {"mouseChildren": False, "children": [
    img("bg", "factory_btn_close"), text("label", "とじる", "factory_btn_small", 0, 20, 200, 32, wrap=False)]}
S["FloorPop"] = {"children": [
    rect("shade", 1400, 2400, "#1e0c04aa", -380, -720),
    img("panel", "factory_pop_panel", 30, 150),
    text("name_text", "ミルクチョコレート", "factory_pop_title", 60, 186, 520, 44, wrap=False),
    sym("floor_icon", "FloorIcon", 190, 240, mouseEnabled=False),
    text("lv_label", "所有数", "factory_pop_label", 90, 432, 200, 32),
    text("lv_text", "0枚", "factory_pop_value", 290, 428, 260, 36, wrap=False),
    text("seisan_label", "生産量（1枚）", "factory_pop_label", 90, 476, 200, 32),
    text("seisan_text", "0.1粒/秒", "factory_pop_value", 290, 472, 260, 36, wrap=False),
    rect("price_bg", 480, 60, "#f7e2c0", 80, 520, radius=20, mouseEnabled=False),
    text("price_text", "15粒", "factory_pop_price", 80, 526, 480, 48, wrap=False),
    sym("buy_btn", "BuyBtn", 190, 588),
    sym("close_btn", "CloseBtn", 220, 678),
    sym("up_eff", "UpEff", 320, 550, mouseEnabled=False),
    rect("icon1", 90, 90, "#00000000", 70, 664, mouseEnabled=False),
]}

# ------------------------------------------------------------------ screen parts
S["NewsPanel"] = {"children": [img("bg", "factory_news_panel"),
                               text("msg_text", "", "factory_news", 56, 14, 530, 30, wrap=False)]}
S["NewsBtn"] = {"frames": 7, "children": [
    sym("_panel", "NewsPanel", 620, 0, keys=[{"f": 1, "x": 620, "tween": True, "ease": 1}, {"f": 7, "x": 20}]),
    img("tab", "factory_news_tab", 576, 0, keys=[{"f": 1, "alpha": 1, "tween": True}, {"f": 4, "alpha": 0}])]}
S["TutoArrow"] = {"frames": 24, "mouseChildren": False, "children": [
    img("arrow", "factory_tuto_arrow", -40, -84, keys=[
        {"f": 1, "y": -84, "tween": True, "ease": 1}, {"f": 12, "y": -104, "tween": True, "ease": -1}, {"f": 24, "y": -86}])]}

def logo(image, label, frames=48):
    return {"frames": frames, "mouseChildren": False, "children": [
        sym("_in", f"{image}In", 260, 80, mouseEnabled=False, keys=[
            {"f": 2, "visible": True, "scale": 0.2, "alpha": 0, "tween": True, "ease": 1}, {"f": 8, "scale": 1.15, "alpha": 1, "tween": True},
            {"f": 11, "scale": 1, "tween": True}, {"f": 38, "scale": 1, "alpha": 1, "tween": True, "ease": -1},
            {"f": frames - 1, "scale": 1.4, "alpha": 0}, {"f": frames, "visible": False}])]}

S["StartLogoIn"] = {"children": [img("bg", "factory_logo_start", -260, -80),
                                 text("label", "フィーバー！", "factory_logo", -250, -46, 500, 80, wrap=False)]}
S["EndLogoIn"] = {"children": [img("bg", "factory_logo_end", -260, -80),
                               text("label", "おしまい！", "factory_logo", -250, -46, 500, 80, wrap=False)]}
S["StartLogo"] = logo("StartLogo", "フィーバー！")
S["EndLogo"] = logo("EndLogo", "おしまい！")

def placeholder_pop(title, extra):
    ch = [rect("shade", 1400, 2400, "#1e0c04aa", -380, -720),
          img("panel", "factory_small_panel", 60, 270),
          text("title_text", title, "factory_pop_title", 80, 300, 480, 44, wrap=False)]
    return {"children": ch + extra}

btn = lambda name, x, y, label: sym(name, "CloseBtn", x, y) if label is None else sym(name, "CloseBtn", x, y)
S["ResultPop"] = placeholder_pop("フィーバー結果", [
    text("cnt_text", "0", "factory_pop_value", 100, 350, 440, 36),
    text("culc_text", "", "factory_pop_label", 100, 390, 440, 32),
    text("shiki_text", "", "factory_pop_label", 100, 424, 440, 32),
    text("bonusMoney_text", "0", "factory_pop_value", 100, 458, 440, 36),
    text("totalMoney_text", "0", "factory_pop_value", 100, 500, 440, 36),
    sym("close_btn", "CloseBtn", 220, 590), sym("tw_btn", "ShareBtn", 90, 550), sym("line_btn", "ShareBtn", 270, 550),
    sym("fb_btn", "ShareBtn", 450, 550), sym("update_mark", "UpdateMark", 440, 300, mouseEnabled=False),
    rect("dummy_ad", 300, 250, "#00000022", 170, 700, mouseEnabled=False),
    rect("waku5", 310, 260, "#5a2e1444", 165, 695, mouseEnabled=False)])
S["ShareBtn"] = {"mouseChildren": False, "children": [rect("bg", 100, 36, "#e8902a", radius=18),
                                                      text("label", "シェア", "factory_btn_small", 0, 4, 100, 28, wrap=False)]}
S["UpdateMark"] = {"frames": 5, "mouseChildren": False, "children": [
    rect("bg", 120, 40, "#d6361f", radius=20, keys=[{"f": 2, "visible": True, "scale": 0.5, "tween": True}, {"f": 5, "scale": 1}]),
    text("label", "新記録！", "factory_btn_small", 0, 6, 120, 30, wrap=False, keys=[{"f": 2, "visible": True}])]}
S["TutoPop"] = placeholder_pop("チュートリアル", [
    text("msg_text", "", "factory_pop_body", 90, 360, 460, 200), sym("close_btn", "CloseBtn", 220, 590)])
S["OpPop"] = placeholder_pop("モルンダの工場へようこそ", [
    text("msg_text", "", "factory_pop_body", 90, 360, 460, 200), sym("close_btn", "CloseBtn", 220, 590)])

def hidden(d):
    d.update({"x": CLOSED_X, "visible": False}); return d

S["GameScene"] = {"children": [
    sym("chara_field", "CharaField", 0, 100),
    sym("tuto_mc1", "TutoArrow", 320, 180, visible=False),
    sym("tuto_mc2", "TutoArrow", 580, 640, visible=False),
    sym("icon2", "Icon2", 20, 110, visible=False),
    sym("menu_bar", "MenuBar", 0, 760),
    hidden(sym("floor_pop", "FloorPop")),
    sym("info_bar", "InfoBar", 0, 0),
    sym("news_btn", "NewsBtn", 0, 104),
    sym("start_logo", "StartLogo", 60, 340, mouseEnabled=False),
    sym("end_logo", "EndLogo", 60, 340, mouseEnabled=False),
    hidden(sym("result_pop", "ResultPop")),
    hidden(sym("tuto_pop", "TutoPop")),
    hidden(sym("op_pop", "OpPop")),
    hidden(sym("houchi_pop", "HouchiPop")),
    sym("kakushi_right", "Kakushi", 640, 0, mouseEnabled=False),
    sym("kakushi_left", "Kakushi", -400, 0, mouseEnabled=False),
    sym("culc_mc", "CulcCover"),
    sym("loading", "LoadingCover"),
]}
S["Icon2"] = {"children": [rect("bg", 100, 100, "#00000022", radius=16)]}
S["Kakushi"] = {"children": [rect("bg", 400, 2400, "#2a1206", 0, -720)]}

json_text = json.dumps({"styles": STYLES, "symbols": S}, ensure_ascii=False, indent=1)
open(OUT, "w").write(json_text + "\n")
