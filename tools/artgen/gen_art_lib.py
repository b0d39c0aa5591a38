#!/usr/bin/env python3
"""Writes the factory screen's SVG art into assets/art."""
import math, os, sys
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")

# (main, light, dark, accent) per floor flavour, floor order.
FLAV = [
    ("#c98b55", "#f3dcb8", "#7a4a26", "#fff4e2"),  # milk
    ("#5b2d16", "#9a6240", "#2e1408", "#c89a72"),  # bitter
    ("#e8718c", "#ffd0da", "#a8394f", "#7ac05a"),  # strawberry
    ("#6f9a3c", "#d3e6a8", "#3d5e1c", "#f4f0d0"),  # matcha
    ("#efe2c6", "#fffaf0", "#b89c6c", "#f7d9a0"),  # white
    ("#8e3b48", "#dca2a4", "#541c26", "#f2e0d0"),  # azuki
    ("#b98a5e", "#ecd6b6", "#6e4a2c", "#f4ecdc"),  # royal milk tea
    ("#d6361f", "#ffab80", "#7e1a0c", "#4a9a34"),  # red chili
    ("#eeae22", "#ffe49a", "#a86a0a", "#fff6cc"),  # honey
    ("#5c544a", "#c9bfae", "#2c2620", "#f2e6c8"),  # sesame
    ("#48bfa4", "#c4f2e4", "#1e7a66", "#f4fffa"),  # mint
    ("#8d7cb0", "#eee4f2", "#4e3e74", "#f6b8c8"),  # squid
    ("#d99a1e", "#f6d57a", "#8a5408", "#b8431e"),  # curry
]

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')

def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)

def vgrad(id_, c0, c1, mid=None):
    stops = f'<stop offset="0" stop-color="{c0}"/>'
    if mid: stops += f'<stop offset="0.5" stop-color="{mid}"/>'
    stops += f'<stop offset="1" stop-color="{c1}"/>'
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient>'

def shadow(id_="sh", dy=3, blur=3, op=0.35):
    return (f'<filter id="{id_}" x="-20%" y="-20%" width="140%" height="150%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dy="{dy}" result="b"/><feComponentTransfer><feFuncA type="linear" slope="{op}"/>'
            f'</feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')

def gear_path(cx, cy, r, teeth, depth):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r if (i % 4) in (0, 1) else r - depth
        pts.append(f"{cx + rr*math.cos(a):.1f},{cy + rr*math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"

# ---------------------------------------------------------------- floor backgrounds
def haikei(n):
    main, light, dark, acc = FLAV[n]
    defs = vgrad("wall", light, main) + vgrad("floor", dark, "#2a1206") + shadow()
    defs += vgrad("pipe", "#e8d2b0", "#8a6a48", "#fff4e0")
    defs += (f'<pattern id="tile" width="40" height="30" patternUnits="userSpaceOnUse">'
             f'<rect width="40" height="30" fill="none" stroke="{dark}" stroke-opacity="0.18" stroke-width="2"/>'
             f'<rect x="3" y="3" width="16" height="5" rx="2" fill="#ffffff" opacity="0.18"/></pattern>')
    b = []
    b.append('<rect width="840" height="180" fill="url(#wall)"/>')
    b.append('<rect width="840" height="180" fill="url(#tile)"/>')
    # ceiling beam with rivets
    b.append(f'<rect width="840" height="14" fill="{dark}"/>')
    b.append('<rect y="14" width="840" height="3" fill="#000" opacity="0.18"/>')
    for x in range(20, 840, 60):
        b.append(f'<circle cx="{x}" cy="7" r="3" fill="{light}" opacity="0.7"/>')
    # pipes along the wall
    b.append('<rect x="0" y="24" width="840" height="12" rx="6" fill="url(#pipe)" filter="url(#sh)"/>')
    for x in (130, 330, 520, 700):
        b.append(f'<rect x="{x}" y="21" width="14" height="18" rx="3" fill="#7a5a3a"/>')
    # a vertical pipe into a tank on the left
    b.append('<rect x="118" y="30" width="12" height="70" fill="url(#pipe)"/>')
    # tank
    b.append(f'<g filter="url(#sh)"><rect x="100" y="60" width="70" height="90" rx="22" fill="{main}" stroke="{dark}" stroke-width="3"/>'
             f'<rect x="112" y="78" width="14" height="56" rx="7" fill="#ffffff" opacity="0.35"/>'
             f'<rect x="140" y="84" width="18" height="40" rx="6" fill="#3a1a0a" opacity="0.55"/>'
             f'<rect x="140" y="{104}" width="18" height="20" rx="6" fill="{acc}" opacity="0.9"/></g>')
    # sign plate for the floor label area (left top)
    b.append(f'<rect x="104" y="20" width="0" height="0"/>')
    # floor
    b.append('<rect y="150" width="840" height="30" fill="url(#floor)"/>')
    b.append(f'<rect y="148" width="840" height="4" fill="{light}" opacity="0.6"/>')
    for x in range(0, 840, 48):
        b.append(f'<rect x="{x}" y="160" width="40" height="3" rx="1.5" fill="#ffffff" opacity="0.08"/>')
    # hazard-free baseboard dots
    b.append('<rect y="176" width="840" height="4" fill="#1a0a03"/>')
    write(f"IMG_FloorHaikei{n}", svg(840, 180, "\n".join(b), defs))

# ---------------------------------------------------------------- device strips
def souchi(n, k):
    main, light, dark, acc = FLAV[n]
    defs = vgrad("body", light, main) + vgrad("cap", main, dark) + shadow("sh", 2, 2, 0.4)
    lift = [0, -5, -2][k]
    lamp = ["#ffe066", "#ff8a4a", "#fff7c0"][k]
    drop = [0, 6, 12][k]
    d = []
    d.append(f'<ellipse cx="32.5" cy="86" rx="26" ry="4" fill="#000" opacity="0.25"/>')
    # legs
    d.append(f'<rect x="12" y="74" width="8" height="12" rx="3" fill="{dark}"/>'
             f'<rect x="45" y="74" width="8" height="12" rx="3" fill="{dark}"/>')
    # body
    d.append(f'<rect x="6" y="{34}" width="53" height="44" rx="14" fill="url(#body)" stroke="{dark}" stroke-width="2.5"/>')
    # window with chocolate
    d.append(f'<rect x="15" y="44" width="35" height="20" rx="8" fill="#3a1a0a"/>'
             f'<rect x="15" y="{54 - drop//3}" width="35" height="{10 + drop//3}" rx="6" fill="#7a3e1a"/>'
             f'<rect x="19" y="47" width="10" height="4" rx="2" fill="#ffffff" opacity="0.5"/>')
    # funnel on top that bobs
    d.append(f'<g transform="translate(0 {lift})"><path d="M18 20 h29 l-6 14 h-17 z" fill="url(#cap)" stroke="{dark}" stroke-width="2" stroke-linejoin="round"/>'
             f'<rect x="14" y="14" width="37" height="8" rx="4" fill="{main}" stroke="{dark}" stroke-width="2"/></g>')
    # lamp
    d.append(f'<circle cx="52" cy="40" r="4" fill="{lamp}" stroke="{dark}" stroke-width="1.5"/>')
    # the floor's flavour badge
    d.append(f'<g transform="translate(32.5 {17 + lift}) scale(0.26) translate(-200 -55)">{emblem(n, main, light, dark, acc)}</g>')
    # cute face
    d.append(f'<circle cx="24" cy="70" r="2" fill="{dark}"/><circle cx="41" cy="70" r="2" fill="{dark}"/>')
    # steam puff
    if k > 0:
        d.append(f'<circle cx="{30 + 4*k}" cy="{10 - 3*k}" r="{3 + k}" fill="#ffffff" opacity="{0.55 - 0.15*k}"/>')
    g = "".join(d)
    defs += f'<g id="dev">{g}</g>'
    body = "".join(f'<use xlink:href="#dev" x="{i*65}" y="0" filter="url(#sh)"/>' for i in range(12))
    write(f"IMG_Souchi{n}_{k}", svg(780, 90, body, defs))

# ---------------------------------------------------------------- floor pictures (popup)
def emblem(n, main, light, dark, acc):
    c = 'transform="translate(200 55)"'
    shapes = [
        f'<g {c}><path d="M0 -22 q22 0 22 26 q0 20 -22 20 q-22 0 -22 -20 q0 -26 22 -26z" fill="#ffffff" stroke="{dark}" stroke-width="3"/><ellipse cx="0" cy="4" rx="10" ry="6" fill="{main}"/></g>',  # milk drop
        f'<g {c}><ellipse rx="22" ry="30" fill="{main}" stroke="{dark}" stroke-width="3"/><path d="M0 -26 v52" stroke="{dark}" stroke-width="3"/><path d="M-12 -14 q12 8 24 0 M-14 2 q14 8 28 0 M-12 16 q12 6 24 0" stroke="{light}" stroke-width="2.5" fill="none"/></g>',  # cacao pod
        f'<g {c}><path d="M0 28 q-26 -18 -24 -36 q2 -12 24 -8 q22 -4 24 8 q2 18 -24 36z" fill="{main}" stroke="{dark}" stroke-width="3"/><path d="M-10 -20 l10 -10 l10 10 z" fill="{acc}"/>' + "".join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="#fff6a0"/>' for x, y in ((-10,-6),(6,-8),(-2,4),(10,6),(-12,10),(2,16))) + '</g>',  # strawberry
        f'<g {c}><path d="M-24 20 q0 -40 48 -44 q-4 44 -48 44z" fill="{main}" stroke="{dark}" stroke-width="3"/><path d="M-20 16 q16 -16 38 -34" stroke="{light}" stroke-width="3" fill="none"/></g>',  # tea leaf
        f'<g {c}><circle r="26" fill="#ffffff" stroke="{dark}" stroke-width="3"/><circle cx="-8" cy="-8" r="6" fill="{light}"/><path d="M-14 10 q14 10 28 0" stroke="{dark}" stroke-width="3" fill="none"/></g>',  # snowball
        f'<g {c}>' + "".join(f'<ellipse cx="{x}" cy="{y}" rx="9" ry="7" fill="{main}" stroke="{dark}" stroke-width="2"/>' for x, y in ((-12,8),(10,10),(0,-6),(-2,22),(14,-8))) + '</g>',  # azuki beans
        f'<g {c}><path d="M-22 -10 h40 v18 q0 18 -20 18 q-20 0 -20 -18z" fill="#ffffff" stroke="{dark}" stroke-width="3"/><path d="M18 -4 q12 0 10 10 q-2 8 -12 6" stroke="{dark}" stroke-width="3" fill="none"/><ellipse cx="-2" cy="-10" rx="20" ry="4" fill="{main}"/></g>',  # tea cup
        f'<g {c}><path d="M-20 -16 q-4 30 30 40 q-10 -26 -6 -40z" fill="{main}" stroke="{dark}" stroke-width="3"/><path d="M-20 -16 q2 -10 14 -6 q0 -10 8 -10" stroke="{acc}" stroke-width="5" fill="none" stroke-linecap="round"/></g>',  # chili
        f'<g {c}>' + "".join(f'<path d="M{x} {y-12} l10 6 v12 l-10 6 l-10 -6 v-12z" fill="{main}" stroke="{dark}" stroke-width="2.5"/>' for x, y in ((-11,0),(11,0),(0,19),(0,-19))) + '</g>',  # honeycomb
        f'<g {c}>' + "".join(f'<ellipse cx="{x}" cy="{y}" rx="5" ry="9" transform="rotate({r} {x} {y})" fill="{"#f2e6c8" if i % 2 else "#2c2620"}" stroke="{dark}" stroke-width="1.5"/>' for i, (x, y, r) in enumerate(((-14,0,20),(0,-12,-10),(14,2,30),(-4,14,-30),(8,18,10),(-18,-16,40)))) + '</g>',  # sesame
        f'<g {c}><path d="M0 24 q-30 -10 -20 -40 q20 6 20 40z" fill="{main}" stroke="{dark}" stroke-width="3"/><path d="M0 24 q30 -10 20 -40 q-20 6 -20 40z" fill="{light}" stroke="{dark}" stroke-width="3"/></g>',  # mint
        f'<g {c}><path d="M0 -30 l16 20 v20 h-32 v-20z" fill="{light}" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>' + "".join(f'<path d="M{x} 10 q{2 if x>0 else -2} 12 {x/3:.0f} 22" stroke="{dark}" stroke-width="3" fill="none" stroke-linecap="round"/>' for x in (-12,-4,4,12)) + f'<circle cx="-6" cy="0" r="3" fill="{dark}"/><circle cx="6" cy="0" r="3" fill="{dark}"/></g>',  # squid
        f'<g {c}><path d="M-28 -4 h56 q-4 30 -28 30 q-24 0 -28 -30z" fill="#ffffff" stroke="{dark}" stroke-width="3"/><path d="M-24 -4 q10 -12 24 -6 q14 -10 24 6z" fill="{main}" stroke="{dark}" stroke-width="2"/><circle cx="-6" cy="-8" r="4" fill="{acc}"/></g>',  # curry
    ]
    return shapes[n]

def floorpic(n):
    main, light, dark, acc = FLAV[n]
    defs = vgrad("card", light, main) + shadow() + vgrad("slab", main, dark)
    b = [f'<rect x="4" y="4" width="252" height="160" rx="22" fill="url(#card)" stroke="{dark}" stroke-width="4" filter="url(#sh)"/>']
    b.append('<circle cx="40" cy="30" r="40" fill="#ffffff" opacity="0.18"/><circle cx="230" cy="150" r="50" fill="#ffffff" opacity="0.12"/>')
    # chocolate slab in the flavour, tilted
    slab = [f'<rect x="0" y="0" width="130" height="90" rx="12" fill="url(#slab)" stroke="{dark}" stroke-width="3"/>']
    for r in range(2):
        for c in range(3):
            slab.append(f'<rect x="{8 + c*40}" y="{8 + r*40}" width="34" height="34" rx="7" fill="{main}" stroke="{dark}" stroke-opacity="0.5" stroke-width="2"/>'
                        f'<rect x="{12 + c*40}" y="{11 + r*40}" width="18" height="5" rx="2.5" fill="#ffffff" opacity="0.35"/>')
    b.append(f'<g transform="translate(30 50) rotate(-8)" filter="url(#sh)">{"".join(slab)}</g>')
    b.append(f'<g filter="url(#sh)">{emblem(n, main, light, dark, acc)}</g>')
    write(f"IMG_FloorPic{n}", svg(260, 170, "\n".join(b), defs))

def closed():
    defs = vgrad("slat", "#b7a48c", "#7d6a56") + shadow()
    b = ['<rect width="840" height="180" fill="#5a4636"/>']
    for y in range(0, 180, 20):
        b.append(f'<rect y="{y}" width="840" height="18" fill="url(#slat)"/><rect y="{y+17}" width="840" height="3" fill="#3a2a1e"/>')
    # hazard band near the bottom
    b.append('<clipPath id="cp"><rect y="150" width="840" height="22"/></clipPath>')
    b.append('<g clip-path="url(#cp)"><rect y="150" width="840" height="22" fill="#f2c230"/>' +
             "".join(f'<path d="M{x} 172 l22 -22 h16 l-22 22z" fill="#2e1a0c"/>' for x in range(-40, 860, 38)) + '</g>')
    # padlock in the middle of the visible part
    b.append('<g transform="translate(400 36)" filter="url(#sh)">'
             '<path d="M22 40 v-14 a18 18 0 0 1 36 0 v14" stroke="#8c8c96" stroke-width="9" fill="none"/>'
             '<rect x="8" y="38" width="64" height="54" rx="12" fill="#f0b429" stroke="#8a5a08" stroke-width="4"/>'
             '<circle cx="40" cy="60" r="7" fill="#5a3a08"/><rect x="37" y="62" width="6" height="16" rx="3" fill="#5a3a08"/>'
             '<rect x="16" y="44" width="18" height="6" rx="3" fill="#ffffff" opacity="0.45"/></g>')
    write("IMG_Closed", svg(840, 180, "\n".join(b), defs))

def tsubu():
    defs = ('<radialGradient id="g" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#b87040"/>'
            '<stop offset="0.6" stop-color="#6e3518"/><stop offset="1" stop-color="#3a1808"/></radialGradient>')
    b = ('<ellipse cx="20" cy="34" rx="13" ry="3" fill="#000" opacity="0.2"/>'
         '<path d="M20 3 q4 10 12 18 q6 8 0 13 q-12 5 -24 0 q-6 -5 0 -13 q8 -8 12 -18z" fill="url(#g)" stroke="#2e1206" stroke-width="1.5"/>'
         '<path d="M16 14 q-4 6 -6 12" stroke="#ffd9b0" stroke-width="3" stroke-linecap="round" opacity="0.7" fill="none"/>')
    write("IMG_Tsubu", svg(40, 40, b, defs))
    defs2 = defs.replace('id="g"', 'id="g"')
    b2 = ('<path d="M18 2 q6 14 14 24 q6 12 -2 18 q-12 8 -24 0 q-8 -6 -2 -18 q8 -10 14 -24z" fill="url(#g)" stroke="#2e1206" stroke-width="2"/>'
          '<path d="M13 18 q-5 8 -6 16" stroke="#ffe6c0" stroke-width="3.5" stroke-linecap="round" opacity="0.75" fill="none"/>'
          '<circle cx="22" cy="34" r="2.5" fill="#ffd9b0" opacity="0.5"/>')
    write("IMG_FeverTsubu", svg(36, 48, b2, defs2))

