#!/usr/bin/env python3
"""Writes the shop screen's SVG art (assets/art/shop_*.svg) in the hand of the factory art:
warm chocolate browns, one colour family per floor flavour, rounded shapes, soft shadows."""
import math, os, sys

from gen_art_lib import FLAV, svg, vgrad, shadow  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
BROWN = "#5a2e14"
DARK = "#2e1407"
CREAM = "#fff3dc"


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def rgrad(id_, c0, c1):
    return (f'<radialGradient id="{id_}" cx="0.4" cy="0.35" r="0.7">'
            f'<stop offset="0" stop-color="{c0}"/><stop offset="1" stop-color="{c1}"/></radialGradient>')


# ------------------------------------------------------------------ backdrop, rows, cards
def back():
    defs = vgrad("w", "#6b3a1c", "#3d1c0b")
    defs += ('<pattern id="d" width="64" height="64" patternUnits="userSpaceOnUse">'
             '<path d="M32 4 L60 32 L32 60 L4 32 Z" fill="#ffffff" opacity="0.05"/>'
             '<circle cx="32" cy="32" r="4" fill="#f3d9a8" opacity="0.12"/></pattern>')
    body = '<rect width="640" height="1240" fill="url(#w)"/><rect width="640" height="1240" fill="url(#d)"/>'
    return svg(640, 1240, body, defs)


def main_bg():
    defs = vgrad("wall", "#f7e2c0", "#e0b884") + vgrad("counter", "#a4643a", "#5e2f14") + shadow()
    b = ['<rect width="640" height="500" fill="url(#wall)"/>']
    # striped awning with a scalloped edge
    for i in range(0, 16):
        c = "#e0701a" if i % 2 == 0 else CREAM
        b.append(f'<rect x="{i*40}" y="0" width="40" height="70" fill="{c}"/>')
    for i in range(0, 16):
        c = "#e0701a" if i % 2 == 0 else CREAM
        b.append(f'<circle cx="{i*40+20}" cy="70" r="20" fill="{c}"/>')
    b.append('<rect width="640" height="8" fill="#7a3208"/>')
    # shelf the main items stand on, and the counter below
    b.append('<g filter="url(#sh)"><rect x="10" y="402" width="620" height="18" rx="9" fill="#7a4a26"/></g>')
    b.append('<rect x="0" y="430" width="640" height="70" fill="url(#counter)"/>')
    for x in range(20, 640, 80):
        b.append(f'<rect x="{x}" y="446" width="56" height="38" rx="10" fill="#ffffff" opacity="0.08"/>')
    return svg(640, 500, "\n".join(b), defs)


def logo_plate():
    defs = vgrad("p", "#8a4a22", "#4a2610") + shadow()
    b = ('<g filter="url(#sh)"><rect x="6" y="6" width="388" height="96" rx="48" fill="url(#p)" '
         f'stroke="{CREAM}" stroke-width="5"/>'
         '<rect x="26" y="14" width="348" height="26" rx="13" fill="#ffffff" opacity="0.18"/></g>')
    return svg(400, 112, b, defs)


def main_line():
    defs = vgrad("r", "#e8718c", "#a8394f") + shadow()
    b = ('<g filter="url(#sh)"><path d="M4 10 H40 V50 H4 L18 30 Z" fill="#a8394f"/>'
         '<path d="M556 10 H520 V50 H556 L542 30 Z" fill="#a8394f"/>'
         '<rect x="30" y="4" width="500" height="48" rx="10" fill="url(#r)"/></g>')
    return svg(560, 64, b, defs)


def floor_row(n):
    main, light, dark, acc = FLAV[n]
    defs = vgrad("wall", light, main) + vgrad("shelf", main, dark) + shadow()
    b = [f'<rect width="640" height="180" fill="url(#wall)"/>',
         f'<rect width="640" height="6" fill="{dark}"/>']
    # polka dots in the flavour's accent
    for i in range(0, 11):
        for k in range(0, 3):
            b.append(f'<circle cx="{30 + i*60 + (k % 2)*30}" cy="{30 + k*55}" r="7" fill="{acc}" opacity="0.28"/>')
    # label plate on the left
    b.append(f'<g filter="url(#sh)"><rect x="10" y="20" width="120" height="140" rx="22" fill="{dark}"/>'
             f'<rect x="18" y="28" width="104" height="30" rx="12" fill="#ffffff" opacity="0.18"/>'
             f'<circle cx="70" cy="122" r="22" fill="{main}" stroke="{light}" stroke-width="4"/>'
             f'<circle cx="63" cy="115" r="6" fill="#ffffff" opacity="0.5"/></g>')
    # the shelf the three items stand on
    b.append(f'<g filter="url(#sh)"><rect x="140" y="158" width="494" height="16" rx="8" fill="url(#shelf)"/></g>')
    return svg(640, 180, "\n".join(b), defs)


def item_card(n):
    main, light, dark, acc = FLAV[n]
    defs = vgrad("c", "#fffaf0", light) + shadow()
    b = (f'<g filter="url(#sh)"><rect x="5" y="5" width="140" height="140" rx="26" fill="url(#c)" '
         f'stroke="{dark}" stroke-width="5"/></g>'
         f'<circle cx="118" cy="30" r="30" fill="{acc}" opacity="0.35"/>'
         f'<rect x="18" y="12" width="70" height="12" rx="6" fill="#ffffff" opacity="0.55"/>')
    return svg(150, 150, b, defs)


def main_card():
    defs = vgrad("c", "#fff6cc", "#f0c060") + shadow()
    b = ('<g filter="url(#sh)"><rect x="5" y="5" width="140" height="140" rx="26" fill="url(#c)" '
         'stroke="#8a5408" stroke-width="5"/></g>'
         '<rect x="18" y="12" width="70" height="12" rx="6" fill="#ffffff" opacity="0.6"/>')
    return svg(150, 150, b, defs)


# ------------------------------------------------------------------ marks
def fuka_mark():
    b = ('<rect x="5" y="5" width="140" height="140" rx="26" fill="#2e1407" opacity="0.72"/>'
         '<circle cx="75" cy="75" r="34" fill="none" stroke="#c9a27a" stroke-width="8" stroke-dasharray="12 9"/>'
         '<path d="M62 66 q0 -14 13 -14 q13 0 13 12 q0 9 -10 13 v7" fill="none" stroke="#f3d9a8" '
         'stroke-width="8" stroke-linecap="round"/><circle cx="78" cy="98" r="5" fill="#f3d9a8"/>')
    return svg(150, 150, b)


def row_fuka():
    b = ('<rect width="640" height="180" fill="#1e0c04" opacity="0.6"/>'
         + "".join(f'<path d="M{x} 180 L{x+60} 0 h24 L{x+24} 180 Z" fill="#000000" opacity="0.12"/>'
                   for x in range(-60, 700, 84)))
    return svg(640, 180, b)


def lock_mark():
    defs = vgrad("g", "#ffd76a", "#e09a1a") + shadow(dy=2, blur=2)
    b = ('<g filter="url(#sh)"><path d="M20 34 v-9 a14 14 0 0 1 28 0 v9" stroke="#d8d8e0" stroke-width="7" '
         'fill="none" stroke-linecap="round"/><rect x="10" y="32" width="48" height="34" rx="10" '
         'fill="url(#g)" stroke="#8a5a08" stroke-width="3"/>'
         '<circle cx="34" cy="46" r="5" fill="#5a3a08"/><rect x="31.5" y="48" width="5" height="10" rx="2.5" fill="#5a3a08"/></g>')
    return svg(68, 72, b, defs)


def zumi_stamp():
    b = ('<g transform="rotate(-14 60 60)"><circle cx="60" cy="60" r="52" fill="#fff3dc" opacity="0.3"/>'
         '<circle cx="60" cy="60" r="50" fill="none" stroke="#d62828" stroke-width="7"/>'
         '<circle cx="60" cy="60" r="40" fill="none" stroke="#d62828" stroke-width="2.5"/></g>')
    return svg(120, 120, b)


def new_badge():
    pts = []
    for i in range(24):
        r = 40 if i % 2 == 0 else 31
        a = math.pi * 2 * i / 24
        pts.append(f"{46 + r*math.cos(a)*1.18:.1f},{42 + r*math.sin(a)*0.9:.1f}")
    defs = rgrad("g", "#fff27a", "#ff8a1a") + shadow(dy=2, blur=2)
    b = (f'<g filter="url(#sh)"><polygon points="{" ".join(pts)}" fill="url(#g)" stroke="#c8321a" '
         'stroke-width="3" stroke-linejoin="round"/></g>')
    return svg(92, 84, b, defs)


def pop_panel(gold):
    top0, top1, stroke = ("#ffd76a", "#e09a1a", "#8a5408") if gold else ("#c98b55", "#7a4a26", BROWN)
    defs = vgrad("p", CREAM, "#f0d2a8") + vgrad("t", top0, top1) + shadow("sh", 6, 8, 0.5)
    b = (f'<g filter="url(#sh)"><rect x="8" y="8" width="564" height="700" rx="30" fill="url(#p)" '
         f'stroke="{stroke}" stroke-width="6"/></g>'
         f'<path d="M11 38 a27 27 0 0 1 27 -27 h504 a27 27 0 0 1 27 27 v40 h-558 z" fill="url(#t)"/>'
         f'<rect x="20" y="90" width="540" height="606" rx="20" fill="none" stroke="{stroke}" '
         f'stroke-opacity="0.25" stroke-width="3" stroke-dasharray="10 8"/>')
    return svg(580, 716, b, defs)


# ------------------------------------------------------------------ the pictures
def G(body, dx=0, dy=0, s=1.0, rot=0):
    return f'<g transform="translate({dx} {dy}) rotate({rot} 75 78) translate(75 78) scale({s}) translate(-75 -78)">{body}</g>'


def hand(skin="#f6c9a0", line="#b8784a"):
    return (f'<path d="M48 120 v-40 q0 -8 8 -8 q8 0 8 8 v-30 q0 -8 8 -8 q8 0 8 8 v-4 q0 -8 8 -8 q8 0 8 8 '
            f'v6 q0 -7 7 -7 q7 0 7 7 v48 q0 28 -30 28 h-6 q-26 0 -26 -28z" fill="{skin}" stroke="{line}" stroke-width="4"/>'
            f'<path d="M72 50 v30 M88 46 v34 M103 52 v28" stroke="{line}" stroke-width="3" stroke-linecap="round"/>')


def bottle(fill, cap, line):
    return (f'<rect x="56" y="52" width="38" height="70" rx="14" fill="{fill}" stroke="{line}" stroke-width="4"/>'
            f'<rect x="64" y="36" width="22" height="18" rx="5" fill="{cap}" stroke="{line}" stroke-width="3"/>'
            f'<rect x="62" y="62" width="8" height="44" rx="4" fill="#ffffff" opacity="0.6"/>')


def machine(body, accent, line, label=""):
    return (f'<rect x="28" y="54" width="94" height="70" rx="16" fill="{body}" stroke="{line}" stroke-width="4"/>'
            f'<rect x="40" y="66" width="40" height="30" rx="8" fill="#ffffff" opacity="0.75"/>'
            f'<circle cx="102" cy="78" r="9" fill="{accent}" stroke="{line}" stroke-width="3"/>'
            f'<circle cx="102" cy="104" r="6" fill="#ff5a5a" stroke="{line}" stroke-width="2"/>'
            f'<rect x="60" y="32" width="30" height="24" rx="6" fill="{accent}" stroke="{line}" stroke-width="3"/>'
            f'<path d="M40 124 v8 M110 124 v8" stroke="{line}" stroke-width="6" stroke-linecap="round"/>{label}')


def pod(c0, c1, line):
    return (f'<ellipse cx="75" cy="78" rx="30" ry="46" fill="{c0}" stroke="{line}" stroke-width="4" transform="rotate(20 75 78)"/>'
            + "".join(f'<path d="M{75+dx} 36 q{dx*0.6} 42 0 84" fill="none" stroke="{c1}" stroke-width="3" transform="rotate(20 75 78)"/>'
                      for dx in (-14, 0, 14))
            + f'<path d="M90 36 q8 -12 20 -14" stroke="#6a8a2a" stroke-width="6" fill="none" stroke-linecap="round"/>')


def mug(c, line, extra=""):
    return (f'<path d="M40 64 h60 v46 q0 16 -16 16 h-28 q-16 0 -16 -16z" fill="{c}" stroke="{line}" stroke-width="4"/>'
            f'<path d="M100 74 q20 0 20 16 q0 16 -20 16" fill="none" stroke="{line}" stroke-width="6"/>{extra}')


def strawberry(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})"><path d="M0 -10 q14 -2 14 10 q0 14 -14 24 q-14 -10 -14 -24 q0 -12 14 -10z" '
            f'fill="#e8394f" stroke="#8a1a2a" stroke-width="2"/><path d="M-8 -10 l8 5 l8 -5 l-3 -5 l-5 3 l-5 -3z" fill="#4a9a34"/>'
            f'<circle cx="-4" cy="2" r="1.4" fill="#ffe49a"/><circle cx="4" cy="6" r="1.4" fill="#ffe49a"/><circle cx="0" cy="12" r="1.4" fill="#ffe49a"/></g>')


def leaf(x, y, c, r=0, s=1.0):
    return (f'<g transform="translate({x} {y}) rotate({r}) scale({s})"><path d="M0 0 q18 -20 36 0 q-18 20 -36 0z" fill="{c}" '
            f'stroke="#1e5a3a" stroke-width="2.5"/><path d="M2 0 h30" stroke="#1e5a3a" stroke-width="2"/></g>')


def pepper(c, line, wrinkly=False, tail=False):
    body = (f'<path d="M70 46 q34 4 30 40 q-4 30 -26 40 q8 -24 -10 -44 q-14 -16 6 -36z" fill="{c}" stroke="{line}" stroke-width="4"/>'
            if not wrinkly else
            f'<path d="M66 46 q36 -2 34 30 q0 18 -10 26 q-4 18 -20 26 q4 -14 -6 -22 q-14 -10 -10 -30 q-6 -20 12 -30z" fill="{c}" stroke="{line}" stroke-width="4"/>')
    if tail:
        body += f'<path d="M70 126 q-16 4 -18 -10" fill="none" stroke="{line}" stroke-width="5" stroke-linecap="round"/>'
    return body + ('<path d="M70 48 q-4 -14 8 -20" stroke="#4a9a34" stroke-width="7" fill="none" stroke-linecap="round"/>'
                   '<ellipse cx="76" cy="62" rx="5" ry="9" fill="#ffffff" opacity="0.45"/>')


def hive(s):
    rows = []
    for i, w in enumerate((36, 52, 60, 52, 36)):
        rows.append(f'<rect x="{75-w/2}" y="{40+i*16}" width="{w}" height="18" rx="9" fill="#f0b429" stroke="#8a5a08" stroke-width="3"/>')
    bees = "".join(f'<g transform="translate({x} {y})"><ellipse cx="0" cy="0" rx="7" ry="5" fill="#ffd23a" stroke="#2e1407" stroke-width="2"/>'
                   f'<path d="M-1 -5 v10 M3 -4 v8" stroke="#2e1407" stroke-width="2"/><ellipse cx="-2" cy="-7" rx="4" ry="3" fill="#ffffff" opacity="0.8"/></g>'
                   for x, y in [(28, 50), (122, 64), (112, 120)][: s + 1])
    return G("".join(rows) + '<ellipse cx="75" cy="108" rx="7" ry="6" fill="#5a3a08"/>', s=0.75 + s * 0.15) + bees


def teacup(c, line, pattern):
    return (f'<ellipse cx="75" cy="118" rx="46" ry="10" fill="#ffffff" stroke="{line}" stroke-width="3"/>'
            f'<path d="M36 66 h72 q0 46 -36 48 q-36 -2 -36 -48z" fill="#ffffff" stroke="{line}" stroke-width="4"/>'
            f'<path d="M108 76 q18 0 14 16 q-4 12 -18 10" fill="none" stroke="{line}" stroke-width="5"/>'
            f'<ellipse cx="72" cy="66" rx="36" ry="7" fill="{c}" stroke="{line}" stroke-width="3"/>{pattern}'
            '<path d="M62 52 q-6 -10 4 -18 M80 50 q-6 -10 4 -18" stroke="#c9a27a" stroke-width="3" fill="none" opacity="0.7"/>')


def squid(c, line, dots=False, big=False):
    s = 1.2 if big else 0.9
    legs = "".join(f'<path d="M{62+i*7} 96 q{(i-2)*4} 20 {(i-2)*8} 34" stroke="{c}" stroke-width="6" fill="none" stroke-linecap="round"/>'
                   for i in range(5))
    body = (f'<path d="M75 24 q26 28 22 74 h-44 q-4 -46 22 -74z" fill="{c}" stroke="{line}" stroke-width="4"/>'
            f'<path d="M54 40 l-14 14 l16 4z M96 40 l14 14 l-16 4z" fill="{c}" stroke="{line}" stroke-width="3"/>'
            f'<circle cx="66" cy="82" r="5" fill="{DARK}"/><circle cx="84" cy="82" r="5" fill="{DARK}"/>'
            f'<circle cx="67" cy="80" r="1.8" fill="#ffffff"/><circle cx="85" cy="80" r="1.8" fill="#ffffff"/>')
    glow = "".join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#7af0ff"/>' for x, y in
                   [(70, 50), (80, 60), (66, 66), (86, 44), (76, 72)]) if dots else ""
    return G(legs + body + glow, s=s, dy=(-6 if big else 4))


def plate(curry, rice=True, extra=""):
    return ('<ellipse cx="75" cy="98" rx="58" ry="26" fill="#ffffff" stroke="#b89c6c" stroke-width="4"/>'
            + ('<ellipse cx="58" cy="92" rx="26" ry="14" fill="#fffaf0" stroke="#d8c8a8" stroke-width="2"/>' if rice else "")
            + f'<ellipse cx="86" cy="96" rx="30" ry="14" fill="{curry}" stroke="#8a5408" stroke-width="3"/>'
            + '<rect x="80" y="88" width="10" height="8" rx="3" fill="#e0701a"/><rect x="94" y="94" width="9" height="7" rx="3" fill="#6f9a3c"/>'
            + extra)


PICS = {
    (0, 0): lambda: hand(),
    (0, 1): lambda: bottle("#ffffff", "#c98b55", "#7a4a26") + '<path d="M94 70 h14 q8 0 8 8 v16" stroke="#7a4a26" stroke-width="6" fill="none"/><circle cx="116" cy="100" r="8" fill="#c98b55" stroke="#7a4a26" stroke-width="3"/>',
    (0, 2): lambda: machine("#f3dcb8", "#c98b55", "#7a4a26", '<path d="M40 72 q20 -4 40 0 v22 h-40z" fill="#ffffff"/>'),
    (1, 0): lambda: pod("#e8a23a", "#b86a1a", "#6e3a10"),
    (1, 1): lambda: pod("#d6462a", "#8a1e10", "#5b1408"),
    (1, 2): lambda: pod("#8e4a7a", "#5a2a4a", "#3a1430"),
    (2, 0): lambda: mug("#ffd0da", "#a8394f", strawberry(70, 50, 1.1) + leaf(40, 56, "#7ac05a", -30, 0.8)),
    (2, 1): lambda: ('<rect x="24" y="86" width="102" height="38" rx="10" fill="#c98b55" stroke="#7a4a26" stroke-width="4"/>'
                     + leaf(30, 76, "#7ac05a", -20, 0.9) + leaf(84, 70, "#7ac05a", -10, 0.9)
                     + strawberry(50, 74, 0.9) + strawberry(96, 72, 0.9) + strawberry(74, 62, 1.0)),
    (2, 2): lambda: ('<path d="M20 124 v-50 q55 -56 110 0 v50z" fill="#e8f8ff" stroke="#a8394f" stroke-width="4" opacity="0.95"/>'
                     '<path d="M75 40 v84 M20 90 h110" stroke="#a8394f" stroke-width="3" opacity="0.5"/>'
                     + strawberry(46, 104, 0.8) + strawberry(104, 104, 0.8) + leaf(30, 96, "#7ac05a", 0, 0.6) + leaf(90, 96, "#7ac05a", 0, 0.6)),
    (3, 0): lambda: ('<path d="M34 108 q-6 -30 24 -40 q30 -10 52 8 q20 18 4 38 q-20 20 -50 14 q-24 -4 -30 -20z" fill="#a8a298" stroke="#5c544a" stroke-width="4"/>'
                     '<ellipse cx="66" cy="82" rx="12" ry="6" fill="#ffffff" opacity="0.4"/>' + leaf(76, 116, "#6f9a3c", -15, 0.9)),
    (3, 1): lambda: ('<ellipse cx="75" cy="108" rx="50" ry="18" fill="#8a8478" stroke="#4a443a" stroke-width="4"/>'
                     '<rect x="25" y="72" width="100" height="36" fill="#a8a298" stroke="#4a443a" stroke-width="4"/>'
                     '<ellipse cx="75" cy="72" rx="50" ry="16" fill="#c9c2b6" stroke="#4a443a" stroke-width="4"/>'
                     '<rect x="110" y="40" width="10" height="34" rx="5" fill="#8a5a30"/><path d="M28 110 q-10 10 6 14 h60" stroke="#6f9a3c" stroke-width="8" fill="none" stroke-linecap="round"/>'),
    (3, 2): lambda: machine("#d3e6a8", "#6f9a3c", "#3d5e1c", '<path d="M44 70 q16 12 32 0 v22 h-32z" fill="#9ac25a"/>'),
    (4, 0): lambda: ('<ellipse cx="75" cy="92" rx="44" ry="34" fill="#ffffff" stroke="#b89c6c" stroke-width="4"/>'
                     '<circle cx="44" cy="62" r="12" fill="#ffffff" stroke="#b89c6c" stroke-width="4"/><circle cx="106" cy="62" r="12" fill="#ffffff" stroke="#b89c6c" stroke-width="4"/>'
                     '<circle cx="60" cy="86" r="5" fill="#2e1407"/><circle cx="90" cy="86" r="5" fill="#2e1407"/>'
                     '<ellipse cx="75" cy="102" rx="12" ry="9" fill="#f7e8d0"/><ellipse cx="75" cy="99" rx="5" ry="3.5" fill="#2e1407"/>'),
    (4, 1): lambda: ('<g transform="rotate(-18 75 80)"><rect x="28" y="58" width="94" height="44" rx="10" fill="#ffffff" stroke="#b89c6c" stroke-width="4"/>'
                     '<rect x="64" y="56" width="60" height="48" rx="6" fill="#5a8ae0" stroke="#2e4a8a" stroke-width="4"/>'
                     '<rect x="72" y="70" width="44" height="6" rx="3" fill="#ffffff" opacity="0.7"/></g>'
                     '<circle cx="40" cy="118" r="4" fill="#d8c8a8"/><circle cx="52" cy="124" r="3" fill="#d8c8a8"/>'),
    (4, 2): lambda: ('<path d="M44 40 l18 -8 q13 10 26 0 l18 8 l18 24 l-14 10 l-8 -10 v58 h-54 v-58 l-8 10 l-14 -10z" fill="#ffffff" stroke="#b89c6c" stroke-width="4" stroke-linejoin="round"/>'
                     '<path d="M62 32 l13 18 l13 -18" fill="none" stroke="#b89c6c" stroke-width="3"/><path d="M75 50 v70" stroke="#d8c8a8" stroke-width="2"/>'
                     '<circle cx="75" cy="66" r="3" fill="#d8c8a8"/><circle cx="75" cy="86" r="3" fill="#d8c8a8"/><circle cx="75" cy="106" r="3" fill="#d8c8a8"/>'),
    (5, 0): lambda: ('<rect x="32" y="62" width="86" height="60" rx="14" fill="#c9c2b6" stroke="#541c26" stroke-width="4"/>'
                     '<ellipse cx="75" cy="62" rx="46" ry="12" fill="#e0dad0" stroke="#541c26" stroke-width="4"/>'
                     '<rect x="66" y="40" width="18" height="14" rx="5" fill="#8e3b48"/><path d="M18 66 h16 M116 66 h16" stroke="#2e1407" stroke-width="8" stroke-linecap="round"/>'
                     '<path d="M72 34 q-6 -10 4 -18 M84 32 q-6 -10 4 -18" stroke="#ffffff" stroke-width="4" fill="none" opacity="0.8"/>'),
    (5, 1): lambda: ('<rect x="30" y="58" width="90" height="64" rx="24" fill="#ffffff" stroke="#541c26" stroke-width="4"/>'
                     '<path d="M34 76 q41 -22 82 0" fill="none" stroke="#541c26" stroke-width="3"/><rect x="56" y="92" width="38" height="16" rx="6" fill="#8e3b48"/>'
                     '<circle cx="100" cy="100" r="4" fill="#ff5a5a"/><rect x="60" y="48" width="30" height="12" rx="6" fill="#dca2a4" stroke="#541c26" stroke-width="3"/>'),
    (5, 2): lambda: ('<path d="M24 70 h102 q-6 54 -51 54 q-45 0 -51 -54z" fill="#3a2a24" stroke="#1e1008" stroke-width="4"/>'
                     '<rect x="16" y="64" width="118" height="12" rx="6" fill="#5a4a40" stroke="#1e1008" stroke-width="3"/>'
                     '<path d="M36 62 q39 -40 78 0z" fill="#c98b55" stroke="#6e4a2c" stroke-width="4"/><circle cx="75" cy="38" r="6" fill="#6e4a2c"/>'
                     '<path d="M40 128 q10 -10 20 0 q10 -10 20 0 q10 -10 20 0" stroke="#ff7a1a" stroke-width="5" fill="none"/>'),
    (6, 0): lambda: teacup("#b98a5e", "#6e4a2c", ""),
    (6, 1): lambda: teacup("#b98a5e", "#6e4a2c", '<path d="M44 84 q28 14 56 0" stroke="#d8a020" stroke-width="4" fill="none"/><circle cx="58" cy="96" r="4" fill="#e8718c"/><circle cx="86" cy="96" r="4" fill="#e8718c"/>'),
    (6, 2): lambda: teacup("#b98a5e", "#2e4a8a", '<path d="M50 86 q8 -8 16 0 q8 8 16 0 q8 -8 16 0" stroke="#2e5ab0" stroke-width="4" fill="none"/><path d="M60 100 q12 6 24 0" stroke="#2e5ab0" stroke-width="3" fill="none"/>'),
    (7, 0): lambda: pepper("#ff8a1a", "#a84a08"),
    (7, 1): lambda: pepper("#d6361f", "#7e1a0c", wrinkly=True),
    (7, 2): lambda: pepper("#b8101a", "#5a0808", wrinkly=True, tail=True) + '<path d="M104 40 l6 -10 l4 12 l10 -4 l-6 10" fill="#ffb347" stroke="#d6361f" stroke-width="2"/>',
    (8, 0): lambda: hive(0),
    (8, 1): lambda: hive(1),
    (8, 2): lambda: hive(2) + '<path d="M58 34 l6 -12 l6 8 l6 -10 l6 10 l6 -8 l6 12z" fill="#ffd23a" stroke="#a86a0a" stroke-width="2"/>',
    (9, 0): lambda: ('<path d="M18 104 q57 30 114 0 l-10 18 h-94z" fill="#8a5a30" stroke="#3e2410" stroke-width="4"/>'
                     '<circle cx="75" cy="94" r="26" fill="#c9bfae" stroke="#2c2620" stroke-width="4"/><circle cx="75" cy="94" r="6" fill="#2c2620"/>'
                     '<path d="M30 94 h90" stroke="#2c2620" stroke-width="5" stroke-linecap="round"/>'),
    (9, 1): lambda: ('<path d="M22 76 h106 q-6 50 -53 50 q-47 0 -53 -50z" fill="#d0a070" stroke="#6e4a2c" stroke-width="4"/>'
                     + "".join(f'<path d="M{40+i*12} 82 l{4} 30" stroke="#6e4a2c" stroke-width="2" opacity="0.6"/>' for i in range(7))
                     + '<rect x="86" y="24" width="14" height="70" rx="7" fill="#f0e0c0" stroke="#6e4a2c" stroke-width="3" transform="rotate(24 93 60)"/>'
                     + '<ellipse cx="75" cy="80" rx="44" ry="8" fill="#2c2620"/>'),
    (9, 2): lambda: machine("#c9bfae", "#5c544a", "#2c2620", '<circle cx="52" cy="80" r="3" fill="#2c2620"/><circle cx="60" cy="84" r="3" fill="#f2e6c8"/><circle cx="68" cy="78" r="3" fill="#2c2620"/>'),
    (10, 0): lambda: leaf(44, 94, "#a8e8c8", -40, 1.3) + leaf(70, 84, "#a8e8c8", -70, 1.2) + leaf(76, 100, "#a8e8c8", -10, 1.2),
    (10, 1): lambda: leaf(40, 96, "#48bfa4", -40, 1.4) + leaf(70, 82, "#48bfa4", -75, 1.3) + leaf(78, 100, "#48bfa4", -8, 1.3) + '<path d="M74 124 v-28" stroke="#1e7a66" stroke-width="5"/>',
    (10, 2): lambda: ('<path d="M36 60 q4 50 50 60 q30 4 40 -14 q-30 10 -56 -14 q-20 -20 -20 -42z" fill="#ffe07a" stroke="#a8860a" stroke-width="4"/>'
                      + leaf(70, 60, "#48bfa4", -50, 1.1) + leaf(90, 54, "#48bfa4", 10, 1.0)),
    (11, 0): lambda: squid("#eee4f2", "#8d7cb0"),
    (11, 1): lambda: squid("#4e3e74", "#2a1e44", dots=True),
    (11, 2): lambda: squid("#e8718c", "#8a2a44", big=True),
    (12, 0): lambda: plate("#b8702a"),
    (12, 1): lambda: plate("#c8501e", rice=False, extra='<path d="M20 70 q30 -30 60 -10 q-6 30 -56 24z" fill="#f6d57a" stroke="#a86a0a" stroke-width="3"/><circle cx="40" cy="70" r="3" fill="#a86a0a"/><circle cx="56" cy="66" r="3" fill="#a86a0a"/>'),
    (12, 2): lambda: plate("#8a5a20", extra='<circle cx="80" cy="92" r="3" fill="#5a3a10"/><circle cx="92" cy="98" r="3" fill="#5a3a10"/><circle cx="100" cy="90" r="3" fill="#5a3a10"/><ellipse cx="88" cy="90" rx="7" ry="5" fill="#ffe49a" stroke="#e0a020" stroke-width="2"/>'),
}


def floor_item(n, j):
    defs = shadow(dy=3, blur=2, op=0.3)
    return svg(150, 150, f'<g filter="url(#sh)">{PICS[(n, j)]()}</g>', defs)


def finger(item):
    skins = [("#f6c9a0", "#b8784a"), ("#f6c9a0", "#b8784a"), ("#f6c9a0", "#b8784a"), ("#ffd76a", "#a86a0a")]
    skin, line = skins[item]
    choco = "#5b2d16" if item < 3 else "#7a4a10"
    defs = shadow(dy=3, blur=2, op=0.3) + vgrad("gold", "#fff6a0", "#e09a1a")
    fill = "url(#gold)" if item == 3 else skin
    extra = ""
    if item == 1:
        extra = "".join(f'<path d="M{18+i*4} {52+i*18} h{22-i*4}" stroke="#48bfa4" stroke-width="5" stroke-linecap="round"/>' for i in range(3))
    if item == 2:
        extra = ('<path d="M44 128 q-18 -30 4 -52 q-2 18 10 20 q-4 -22 14 -38 q0 24 18 28 q6 -12 2 -22 q22 20 12 48 q-6 14 -20 16z" '
                 'fill="#ff7a1a" stroke="#d6361f" stroke-width="3" opacity="0.85"/>')
    if item == 3:
        extra = "".join(f'<path d="M{x} {y-8} l3 6 l6 2 l-6 2 l-3 6 l-3 -6 l-6 -2 l6 -2z" fill="#ffffff"/>' for x, y in [(34, 44), (118, 66), (40, 110)])
    b = (extra + f'<g transform="rotate(-12 75 80)"><rect x="58" y="30" width="34" height="100" rx="17" fill="{fill}" stroke="{line}" stroke-width="4"/>'
         f'<rect x="64" y="34" width="22" height="22" rx="9" fill="#ffffff" opacity="0.55"/>'
         f'<path d="M58 52 v-6 a17 17 0 0 1 34 0 v12 q-6 10 -10 0 q-4 12 -10 2 q-6 8 -8 -2z" fill="{choco}" stroke="#2e1407" stroke-width="3"/>'
         f'<path d="M62 84 h26 M62 104 h26" stroke="{line}" stroke-width="3" stroke-linecap="round" opacity="0.6"/></g>')
    return svg(150, 150, f'<g filter="url(#sh)">{b}</g>', defs)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("shop_back", back())
    write("shop_main_bg", main_bg())
    write("shop_logo_plate", logo_plate())
    write("shop_main_line", main_line())
    write("shop_main_card", main_card())
    write("shop_fuka_mark", fuka_mark())
    write("shop_row_fuka", row_fuka())
    write("shop_lock_mark", lock_mark())
    write("shop_zumi_stamp", zumi_stamp())
    write("shop_new_badge", new_badge())
    write("shop_pop_panel", pop_panel(False))
    write("shop_main_pop_panel", pop_panel(True))
    for n in range(13):
        write(f"shop_floor{n}", floor_row(n))
        write(f"shop_item_card{n}", item_card(n))
        for j in range(3):
            write(f"shop_item{n}_{j}", floor_item(n, j))
    for i in range(4):
        write(f"shop_main_item{i}", finger(i))


if __name__ == "__main__":
    main()
