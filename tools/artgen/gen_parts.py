import os
#!/usr/bin/env python3
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_art_lib import *

BROWN = "#5a2e14"; DARK = "#2e1407"; CREAM = "#fff3dc"; GOLD = "#e8c25a"

def field_bg():
    defs = vgrad("wall", "#8a5530", "#5a2e14") + shadow()
    defs += ('<radialGradient id="glow" cx="0.5" cy="0.45" r="0.5"><stop offset="0" stop-color="#ffd9a0" stop-opacity="0.55"/>'
             '<stop offset="1" stop-color="#ffd9a0" stop-opacity="0"/></radialGradient>')
    defs += ('<pattern id="brick" width="80" height="40" patternUnits="userSpaceOnUse">'
             '<rect width="80" height="40" fill="none"/><path d="M0 0 h80 M0 20 h80 M40 0 v20 M0 20 v20 M80 20 v20" stroke="#3d1c0b" stroke-opacity="0.35" stroke-width="2"/></pattern>')
    b = ['<rect width="640" height="500" fill="url(#wall)"/>', '<rect width="640" height="500" fill="url(#brick)"/>',
         '<rect width="640" height="500" fill="url(#glow)"/>']
    # pipes on both sides with valves
    for x in (18, 600):
        b.append(f'<rect x="{x}" y="0" width="22" height="500" rx="8" fill="#c9a27a" stroke="#6e4a2c" stroke-width="2"/>'
                 f'<rect x="{x+4}" y="0" width="5" height="500" fill="#ffffff" opacity="0.3"/>')
        for y in (90, 250):
            b.append(f'<rect x="{x-4}" y="{y}" width="30" height="16" rx="5" fill="#8a6a48"/>')
    b.append(f'<g filter="url(#sh)"><circle cx="29" cy="180" r="16" fill="#d6361f" stroke="#7e1a0c" stroke-width="3"/><path d="M19 180 h20 M29 170 v20" stroke="#ffe0d0" stroke-width="3"/></g>')
    # hanging lamps
    for x in (170, 470):
        b.append(f'<path d="M{x} 0 v40" stroke="#2e1407" stroke-width="3"/><path d="M{x-22} 60 q22 -30 44 0z" fill="{GOLD}" stroke="#8a5a08" stroke-width="2"/>'
                 f'<ellipse cx="{x}" cy="62" rx="12" ry="5" fill="#fff6cc"/>')
    return svg(640, 500, "\n".join(b), defs)

def tap_bar():
    defs = (vgrad("bar", "#9a5a30", "#4a2210") + vgrad("piece", "#a8663a", "#6a3418") + shadow("sh", 6, 6, 0.45) +
            '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    W, H = 360, 250
    b = [f'<g filter="url(#sh)"><rect x="10" y="10" width="{W-20}" height="{H-24}" rx="30" fill="url(#bar)" stroke="#2e1206" stroke-width="4"/>']
    for r in range(3):
        for c in range(4):
            x, y = 28 + c * 78, 26 + r * 66
            b.append(f'<rect x="{x}" y="{y}" width="70" height="58" rx="12" fill="#3a1808" opacity="0.6"/>'
                     f'<rect x="{x+3}" y="{y+2}" width="64" height="52" rx="10" fill="url(#piece)"/>'
                     f'<path d="M{x+10} {y+12} q0 -6 6 -6 h36" stroke="#d8a070" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.8"/>')
    b.append(f'<rect x="18" y="14" width="{W-36}" height="70" rx="26" fill="url(#gloss)"/></g>')
    return svg(W, H, "\n".join(b), defs)

def bar_shine():
    defs = ('<linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0.75"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    return svg(80, 260, '<path d="M30 0 h50 l-30 260 h-50z" fill="url(#s)"/>', defs)

def crack():
    b = ('<path d="M40 0 l-8 22 l12 10 l-10 20 l8 18" stroke="#2e1206" stroke-width="5" fill="none" stroke-linejoin="round" stroke-linecap="round"/>'
         + "".join(f'<path d="M{x} {y} l{dx} {dy}" stroke="#fff3b0" stroke-width="4" stroke-linecap="round"/>' for x, y, dx, dy in ((12,20,-10,-8),(66,30,10,-8),(10,56,-10,6),(70,62,10,8))))
    return svg(80, 80, b)

def sea():
    # one wave period is 80 px so a slide of 80 loops without a seam
    defs = vgrad("sea", "#8a4a22", "#4a2010") + ('<linearGradient id="gl" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffd0a0" stop-opacity="0.6"/><stop offset="1" stop-color="#ffd0a0" stop-opacity="0"/></linearGradient>')
    W = 800
    d = "M0 12 " + " ".join(f"q20 -12 40 0 q20 12 40 0" for _ in range(W // 80)) + f" V70 H0 Z"
    hl = "M0 12 " + " ".join(f"q20 -12 40 0 q20 12 40 0" for _ in range(W // 80)) + f" V30 " + "H0 Z"
    b = [f'<path d="{d}" fill="url(#sea)"/>', f'<path d="{hl}" fill="url(#gl)"/>']
    for x in range(14, W, 80):
        b.append(f'<path d="M{x} 8 q10 -6 20 -2" stroke="#ffe6c8" stroke-width="3" fill="none" stroke-linecap="round" opacity="0.7"/>')
    return svg(W, 70, "\n".join(b), defs)

def sea_back():
    W = 800
    d = "M0 10 " + " ".join(f"q20 10 40 0 q20 -10 40 0" for _ in range(W // 80)) + " V70 H0 Z"
    return svg(W, 70, f'<path d="{d}" fill="#5e2c12"/>')

def floor_btn():
    defs = vgrad("b", "#f2a640", "#c8641a") + shadow("sh", 3, 3, 0.45)
    b = ('<g filter="url(#sh)"><path d="M24 8 h96 v164 h-96 a18 18 0 0 1 -18 -18 v-128 a18 18 0 0 1 18 -18z" fill="url(#b)" stroke="#6e2e08" stroke-width="4"/>'
         '<path d="M22 16 h90 v30 h-90z" fill="#ffffff" opacity="0.22"/>'
         '<path d="M36 110 l28 -24 l28 24" stroke="#fff3dc" stroke-width="0" fill="none"/>'
         '<circle cx="58" cy="126" r="22" fill="#fff3dc" stroke="#6e2e08" stroke-width="3"/>'
         '<path d="M50 114 l14 12 l-14 12" stroke="#c8641a" stroke-width="6" fill="none" stroke-linecap="round" stroke-linejoin="round"/></g>')
    return svg(120, 180, b, defs)

def panel(w, h, fill0="#fff3dc", fill1="#f0d2a8", stroke=BROWN, r=30):
    defs = vgrad("p", fill0, fill1) + shadow("sh", 6, 8, 0.5)
    b = (f'<g filter="url(#sh)"><rect x="8" y="8" width="{w-16}" height="{h-24}" rx="{r}" fill="url(#p)" stroke="{stroke}" stroke-width="6"/>'
         f'<rect x="20" y="20" width="{w-40}" height="{h-48}" rx="{r-10}" fill="none" stroke="{stroke}" stroke-opacity="0.25" stroke-width="3" stroke-dasharray="10 8"/></g>')
    return svg(w, h, b, defs)

def button(w, h, c0, c1, stroke):
    defs = vgrad("b", c0, c1) + shadow("sh", 4, 3, 0.45)
    b = (f'<g filter="url(#sh)"><rect x="4" y="4" width="{w-8}" height="{h-14}" rx="{(h-14)//2}" fill="url(#b)" stroke="{stroke}" stroke-width="4"/>'
         f'<rect x="18" y="10" width="{w-36}" height="{(h-14)//3}" rx="{(h-14)//6}" fill="#ffffff" opacity="0.3"/></g>')
    return svg(w, h, b, defs)

def fuka_mark():
    b = ('<circle cx="40" cy="40" r="36" fill="#2e1407" opacity="0.55"/>'
         '<path d="M26 38 v-8 a14 14 0 0 1 28 0 v8" stroke="#d0d0d8" stroke-width="7" fill="none"/>'
         '<rect x="18" y="36" width="44" height="32" rx="8" fill="#f0b429" stroke="#8a5a08" stroke-width="3"/>'
         '<circle cx="40" cy="50" r="5" fill="#5a3a08"/>')
    return svg(80, 80, b)

def sparkle(color="#fff2a0"):
    pts = []
    for i in range(8):
        a = math.pi * i / 4
        r = 28 if i % 2 == 0 else 10
        pts.append(f"{30 + r*math.sin(a):.1f},{30 - r*math.cos(a):.1f}")
    return svg(60, 60, f'<polygon points="{" ".join(pts)}" fill="{color}" stroke="#e89a20" stroke-width="2" stroke-linejoin="round"/>')

def news_panel():
    defs = vgrad("p", "#3d1c0b", "#2a1206") + shadow("sh", 3, 3, 0.5)
    b = ('<g filter="url(#sh)"><rect x="3" y="3" width="594" height="50" rx="25" fill="url(#p)" stroke="#e8c25a" stroke-width="3"/>'
         '<circle cx="30" cy="28" r="16" fill="#e8c25a"/><path d="M22 22 h16 v12 h-16z M26 26 h8 M26 30 h8" stroke="#3d1c0b" stroke-width="2" fill="none"/></g>')
    return svg(600, 58, b, defs)

def news_tab():
    defs = vgrad("p", "#f2a640", "#c8641a") + shadow("sh", 3, 3, 0.5)
    b = ('<g filter="url(#sh)"><rect x="3" y="3" width="54" height="50" rx="20" fill="url(#p)" stroke="#6e2e08" stroke-width="3"/>'
         '<path d="M18 20 h24 v16 h-24z M22 25 h16 M22 30 h10" stroke="#fff3dc" stroke-width="3" fill="none" stroke-linejoin="round"/></g>')
    return svg(60, 58, b, defs)

def tuto_arrow():
    defs = vgrad("a", "#ffe066", "#f29a20") + shadow("sh", 3, 3, 0.5)
    b = '<g filter="url(#sh)"><path d="M40 76 l-32 -34 h20 v-36 h24 v36 h20z" fill="url(#a)" stroke="#8a4a08" stroke-width="4" stroke-linejoin="round"/></g>'
    return svg(80, 84, b, defs)

def gear(c0="#f4e2c0", c1="#b08858"):
    defs = ('<radialGradient id="g" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>' % (c0, c1))
    b = (f'<path d="{gear_path(30, 30, 29, 10, 6)}" fill="url(#g)" stroke="#5a3a1c" stroke-width="2" stroke-linejoin="round"/>'
         '<circle cx="30" cy="30" r="14" fill="none" stroke="#5a3a1c" stroke-width="2" opacity="0.6"/>'
         '<circle cx="30" cy="30" r="6" fill="#5a3a1c"/><circle cx="28" cy="28" r="2" fill="#ffffff" opacity="0.6"/>')
    return svg(60, 60, b, defs)

def piston():
    defs = vgrad("p", "#f0e0c8", "#9a7a58")
    b = ('<rect x="14" y="0" width="12" height="40" fill="url(#p)" stroke="#5a3a1c" stroke-width="2"/>'
         '<rect x="2" y="38" width="36" height="16" rx="5" fill="#c0a078" stroke="#5a3a1c" stroke-width="2"/>'
         '<rect x="6" y="40" width="14" height="4" rx="2" fill="#ffffff" opacity="0.5"/>')
    return svg(40, 56, b, defs)

def belt():
    defs = vgrad("b", "#5a4a40", "#2a201a")
    b = ['<rect x="0" y="4" width="170" height="16" rx="8" fill="url(#b)" stroke="#1a120c" stroke-width="2"/>']
    for x in range(10, 170, 24):
        b.append(f'<circle cx="{x}" cy="12" r="5" fill="#8a7a6a" stroke="#1a120c" stroke-width="1.5"/>')
    b.append('<rect x="20" y="20" width="8" height="22" fill="#3a2a20"/><rect x="142" y="20" width="8" height="22" fill="#3a2a20"/>')
    return svg(170, 44, "".join(b), "<" + defs[1:])

def box():
    defs = vgrad("c", "#f6d8a8", "#c89a5a")
    b = ('<rect x="2" y="2" width="32" height="26" rx="5" fill="url(#c)" stroke="#6e4a2c" stroke-width="2"/>'
         '<rect x="15" y="2" width="6" height="26" fill="#d6361f" opacity="0.8"/>'
         '<path d="M8 10 h6" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity="0.6"/>')
    return svg(36, 30, b, defs)

def bubble():
    b = ('<circle cx="10" cy="10" r="8" fill="#ffffff" fill-opacity="0.25" stroke="#ffffff" stroke-opacity="0.8" stroke-width="2"/>'
         '<circle cx="7" cy="7" r="2.5" fill="#ffffff" opacity="0.9"/>')
    return svg(20, 20, b)

def choco_drop():
    b = '<path d="M10 0 q8 12 8 18 a8 8 0 0 1 -16 0 q0 -6 8 -18z" fill="#6e3518" stroke="#2e1206" stroke-width="1.5"/><circle cx="7" cy="16" r="2" fill="#ffd9b0" opacity="0.7"/>'
    return svg(20, 28, b)

def jisha_icon():
    defs = vgrad("j", "#ffd070", "#e8902a") + shadow("sh", 2, 2, 0.5)
    b = ('<g filter="url(#sh)"><rect x="4" y="4" width="64" height="64" rx="16" fill="url(#j)" stroke="#6e2e08" stroke-width="3"/>'
         '<rect x="18" y="18" width="14" height="14" rx="4" fill="#fff3dc"/><rect x="40" y="18" width="14" height="14" rx="4" fill="#fff3dc"/>'
         '<rect x="18" y="40" width="14" height="14" rx="4" fill="#fff3dc"/><rect x="40" y="40" width="14" height="14" rx="4" fill="#7a3e1a"/></g>')
    return svg(72, 72, b, defs)

def fever_btn():
    defs = vgrad("k", "#ff7aa0", "#d8325a") + shadow("sh", 3, 3, 0.5)
    b = ('<path d="M40 0 v70" stroke="#8a8a90" stroke-width="4"/>'
         '<g filter="url(#sh)"><circle cx="40" cy="92" r="30" fill="url(#k)" stroke="#7a1030" stroke-width="4"/>'
         '<circle cx="30" cy="82" r="8" fill="#ffffff" opacity="0.5"/></g>')
    return svg(80, 130, b, defs)

def board(w=260, h=90):
    return panel(w, h, "#3d1c0b", "#2a1206", GOLD, 22)

def logo_back(c0, c1):
    defs = vgrad("l", c0, c1) + shadow("sh", 5, 6, 0.5)
    b = (f'<g filter="url(#sh)"><path d="M40 20 h440 q30 0 30 30 v60 q0 30 -30 30 h-440 q-30 0 -30 -30 v-60 q0 -30 30 -30z" fill="url(#l)" stroke="#5a1a08" stroke-width="6"/>'
         '<path d="M40 30 h440 q20 0 20 20 v10 h-480 v-10 q0 -20 20 -20z" fill="#ffffff" opacity="0.3"/></g>')
    return svg(520, 160, b, defs)

def kakushi():
    defs = vgrad("k", "#3d1c0b", "#2a1206")
    return svg(40, 40, '<rect width="40" height="40" fill="url(#k)"/>', defs)

PARTS = {
    "factory_field_bg": field_bg(), "factory_tap_bar": tap_bar(),
    "factory_crack": crack(), "factory_sea": sea(), "factory_sea_back": sea_back(),
    "factory_floor_btn": floor_btn(), "factory_pop_panel": panel(580, 640),
    "factory_btn_buy": button(260, 96, "#ffb347", "#e0701a", "#7a3208"),
    "factory_btn_close": button(200, 80, "#a0683c", "#6e3a18", "#3d1c0b"),
    "factory_fuka_mark": fuka_mark(), "factory_sparkle": sparkle(), "factory_news_panel": news_panel(),
    "factory_news_tab": news_tab(), "factory_tuto_arrow": tuto_arrow(), "factory_gear": gear(),
    "factory_piston": piston(), "factory_belt": belt(), "factory_box": box(), "factory_bubble": bubble(),
    "factory_choco_drop": choco_drop(), "factory_jisha_icon": jisha_icon(), "factory_fever_btn": fever_btn(),
    "factory_board": board(), "factory_logo_start": logo_back("#ff8ab0", "#e03a6a"),
    "factory_logo_end": logo_back("#ffd070", "#e8902a"), "factory_small_panel": panel(520, 420),
}
for name, text in PARTS.items():
    write(name, text)

# the bar's shine sweep: one image per step, clipped to the bar's outline
SHINE_STEPS = 6
for i in range(SHINE_STEPS):
    x = -60 + i * 80
    defs = ('<clipPath id="c"><rect x="10" y="10" width="340" height="226" rx="30"/></clipPath>'
            '<linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#fff6e0" stop-opacity="0.7"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    b = f'<g clip-path="url(#c)"><path d="M{x+60} 0 h70 l-60 250 h-70z" fill="url(#s)"/></g>'
    write(f"factory_bar_shine{i}", svg(360, 250, b, defs))
