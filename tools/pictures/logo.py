"""The splash logo (SVG, 125x52): the mole peeking out of its hole on a green
disc, the game's name and four answer tiles.

The name's lettering is traced from AR PL UMing (Debian: fonts-arphic-uming)
into outlines, so the SVG itself needs no font.
"""

import math
import re

from PIL import Image, ImageChops, ImageDraw, ImageFont

from pictures import PictureError
from pictures.svg import num

LOGO_W, LOGO_H = 125, 52
NAME_FONT = ("/usr/share/fonts/truetype/arphic/uming.ttc", 2)   # AR PL UMing TW
TRACE = 8           # bitmap pixels per logo unit when tracing the lettering


def trace_outlines(mask):
    """Closed outlines of the set pixels of a 1-bit image, as point lists.

    Walks the pixel edges between set and clear pixels, so that filled areas
    come out clockwise and holes anticlockwise (non-zero fill works)."""
    w, h = mask.size
    px = mask.load()

    def on(x, y):
        return 0 <= x < w and 0 <= y < h and px[x, y]

    nxt = {}
    for y in range(h):
        for x in range(w):
            if not px[x, y]:
                continue
            if not on(x, y - 1):
                nxt.setdefault((x, y), []).append((x + 1, y))
            if not on(x + 1, y):
                nxt.setdefault((x + 1, y), []).append((x + 1, y + 1))
            if not on(x, y + 1):
                nxt.setdefault((x + 1, y + 1), []).append((x, y + 1))
            if not on(x - 1, y):
                nxt.setdefault((x, y + 1), []).append((x, y))
    loops = []
    for start in sorted(nxt):
        while nxt.get(start):
            loop = [start]
            prev, cur = None, start
            while True:
                outs = nxt[cur]
                if len(outs) > 1 and prev is not None:
                    # where two corners touch, turn right to keep shapes apart
                    dx, dy = cur[0] - prev[0], cur[1] - prev[1]
                    right = (cur[0] - dy, cur[1] + dx)
                    pick = right if right in outs else outs[0]
                else:
                    pick = outs[0]
                outs.remove(pick)
                prev, cur = cur, pick
                if cur == start:
                    break
                loop.append(cur)
            loops.append(loop)
    return loops


def simplify(loop, tolerance):
    """Douglas-Peucker on a closed outline."""
    def dp(points):
        if len(points) < 3:
            return points
        (x0, y0), (x1, y1) = points[0], points[-1]
        dx, dy = x1 - x0, y1 - y0
        norm = math.hypot(dx, dy) or 1.0
        far, index = -1.0, 0
        for i in range(1, len(points) - 1):
            x, y = points[i]
            dist = abs(dy * (x - x0) - dx * (y - y0)) / norm
            if dist > far:
                far, index = dist, i
        if far <= tolerance:
            return [points[0], points[-1]]
        return dp(points[:index + 1])[:-1] + dp(points[index:])

    # split the ring at the point farthest from its first point
    x0, y0 = loop[0]
    far = max(range(len(loop)), key=lambda i: (loop[i][0] - x0) ** 2 + (loop[i][1] - y0) ** 2)
    ring = loop + [loop[0]]
    return dp(ring[:far + 1])[:-1] + dp(ring[far:])[:-1]


def lettering_path(text, size, cx, baseline, embolden):
    """The text as one SVG path, traced from the font so the logo needs none."""
    font_file, index = NAME_FONT
    try:
        font = ImageFont.truetype(font_file, round(size * TRACE), index=index)
    except OSError:
        raise PictureError("the logo lettering needs %s (Debian: fonts-arphic-uming)"
                           % font_file)
    stroke = round(embolden * TRACE)
    left, top, right, bottom = font.getbbox(text, anchor="ms", stroke_width=stroke)
    pad = 2
    img = Image.new("L", (right - left + 2 * pad, bottom - top + 2 * pad), 0)
    ImageDraw.Draw(img).text((pad - left, pad - top), text, font=font, fill=255,
                             anchor="ms", stroke_width=stroke, stroke_fill=255)
    mask = img.point(lambda v: 1 if v >= 128 else 0, mode="1")
    ox = cx + (left - pad) / TRACE
    oy = baseline + (top - pad) / TRACE
    parts = []
    for loop in trace_outlines(mask):
        pts_ = simplify(loop, 0.75)
        if len(pts_) < 3:
            continue
        parts.append("M" + " L".join("%s %s" % (num(ox + x / TRACE), num(oy + y / TRACE))
                                      for x, y in pts_) + " Z")
    return " ".join(parts)


def question_mark(cx, top, h):
    """A bold question mark as a stroked hook and a dot (height h)."""
    r = h * 0.26
    hook = ("M %s %s A %s %s 0 1 1 %s %s Q %s %s %s %s L %s %s" % (
        num(cx - r), num(top + r + 0.2), num(r), num(r),
        num(cx + r * 0.55), num(top + r * 1.9),
        num(cx), num(top + r * 2.3), num(cx), num(top + h * 0.66),
        num(cx), num(top + h * 0.68)))
    return hook, (cx, top + h - 0.9)


def logo_shapes():
    """The logo as (kind, attributes) pairs, in drawing order."""
    ink = "#4a2a14"
    line = "#2c1c18"
    sh = []
    sh.append(("rect", dict(x=0.75, y=0.75, width=123.5, height=50.5, rx=7,
                            fill="#fff4d6", stroke=ink, sw=1.5)))
    # emblem: a green disc with the mole peeking out of its hole
    sh.append(("circle", dict(cx=24, cy=26, r=20.5, fill="#62aa40", stroke="#2d6a22", sw=1.5)))
    for cx, cy, r, c in ((14, 15, 1.0, "#9dd16a"), (33, 12, 0.9, "#9dd16a"),
                         (38, 24, 0.8, "#3f8a2e"), (9.5, 27, 0.9, "#3f8a2e"),
                         (23, 9, 0.7, "#9dd16a")):
        sh.append(("circle", dict(cx=cx, cy=cy, r=r, fill=c)))
    sh.append(("ellipse", dict(cx=24, cy=37, rx=16, ry=5.8, fill="#9c6c40", stroke="#684426", sw=1)))
    sh.append(("ellipse", dict(cx=24, cy=36.3, rx=11.5, ry=3.6, fill="#1a100c")))
    # head: a round dome standing on the hole's middle line
    sh.append(("path", dict(d="M 14.5 41 L 14.5 27 A 9.5 9 0 0 1 33.5 27 L 33.5 41 Z",
                            fill="#80604f", stroke=line, sw=1.1)))
    sh.append(("path", dict(d="M 22.6 18.3 L 22 16.4 M 24 18 L 24 16 M 25.4 18.3 L 26 16.4",
                            fill="none", stroke=line, sw=0.8, cap="round")))
    sh.append(("ellipse", dict(cx=24, cy=32, rx=6, ry=4.0, fill="#e8c4a0", stroke=line, sw=0.7)))
    for ex in (20.2, 27.8):
        sh.append(("circle", dict(cx=ex, cy=25.2, r=3.1, fill="#ffffff", stroke=line, sw=0.8)))
        sh.append(("path", dict(d="M %s 25.2 m 0.45 0 a 0.45 0.45 0 1 1 -0.9 0.1 "
                                "a 1.2 1.2 0 1 1 2.1 -0.6 a 1.9 1.9 0 1 1 -3.4 1.2"
                                % num(ex), fill="none", stroke=line, sw=0.6, cap="round")))
    sh.append(("ellipse", dict(cx=24, cy=29.6, rx=2.9, ry=2.0, fill="#ec6880", stroke=line, sw=0.6)))
    sh.append(("rect", dict(x=22.2, y=32.6, width=3.6, height=2.6, fill="#ffffff",
                            stroke=line, sw=0.5)))
    sh.append(("path", dict(d="M 24 32.6 L 24 35.2", fill="none", stroke=line, sw=0.4)))
    # the front of the mound hides the rest of the mole
    sh.append(("path", dict(d="M 8 37 A 16 5.8 0 0 0 40 37 L 35.5 36.3 "
                              "A 11.5 3.6 0 0 1 12.5 36.3 Z", fill="#9c6c40")))
    sh.append(("path", dict(d="M 8 37 A 16 5.8 0 0 0 40 37", fill="none",
                            stroke="#684426", sw=1)))
    sh.append(("path", dict(d="M 12.5 36.3 A 11.5 3.6 0 0 0 35.5 36.3",
                            fill="none", stroke="#684426", sw=1.0)))
    for px in (15.2, 32.8):
        sh.append(("ellipse", dict(cx=px, cy=38.4, rx=3.4, ry=2.3, fill="#f0b2a0",
                                   stroke=line, sw=0.7)))
    # name of the game, as traced outlines
    sh.append(("path", dict(d=lettering_path("猜數字", 23, 85.5, 29.5, 0.55), fill=ink)))
    # four answer tiles below the name
    for i in range(4):
        x = 51 + i * 17.5
        sh.append(("rect", dict(x=x, y=34, width=15, height=13.5, rx=2.5,
                                fill="#ffd24a", stroke=ink, sw=1.1)))
        hook, (dx, dy) = question_mark(x + 7.5, 36.4, 9.0)
        sh.append(("path", dict(d=hook, fill="none", stroke=ink, sw=1.7, cap="round")))
        sh.append(("circle", dict(cx=dx, cy=dy, r=1.05, fill=ink)))
    return sh


def logo_svg():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Drawn by tools/make_pictures.py; edit that, not this. -->',
             '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny"'
             ' width="%d" height="%d" viewBox="0 0 %d %d">' % (LOGO_W, LOGO_H, LOGO_W, LOGO_H),
             '  <title>猜數字</title>']
    for kind, a in logo_shapes():
        common = 'fill="%s"' % a.get("fill", "none")
        if "stroke" in a:
            common += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (
                a["stroke"], num(a["sw"]))
            if "cap" in a:
                common += ' stroke-linecap="%s"' % a["cap"]
        if kind == "rect":
            rx = ' rx="%s"' % num(a["rx"]) if "rx" in a else ""
            lines.append('  <rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (
                num(a["x"]), num(a["y"]), num(a["width"]), num(a["height"]), rx, common))
        elif kind == "circle":
            lines.append('  <circle cx="%s" cy="%s" r="%s" %s/>' % (
                num(a["cx"]), num(a["cy"]), num(a["r"]), common))
        elif kind == "ellipse":
            lines.append('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
                num(a["cx"]), num(a["cy"]), num(a["rx"]), num(a["ry"]), common))
        elif kind == "path":
            lines.append('  <path d="%s" %s/>' % (a["d"], common))
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def flatten_path(d):
    """Subpaths of an SVG path (commands M m L l Q A a Z, as used here) as point
    lists, with curves cut into short straight pieces; for the preview only."""
    tokens = re.findall(r"[MmLlQAaZz]|-?\d*\.?\d+", d)
    subpaths, cur, pos, cmd, i = [], [], (0.0, 0.0), None, 0

    def take(n):
        nonlocal i
        vals = [float(t) for t in tokens[i:i + n]]
        i += n
        return vals

    while i < len(tokens):
        if tokens[i] in "MmLlQAaZz":
            cmd = tokens[i]
            i += 1
        if cmd in "Zz":
            if cur:
                cur.append(cur[0])
                subpaths.append(cur)
                pos = cur[0]
            cur = []
            continue
        if cmd in "Mm":
            x, y = take(2)
            pos = (pos[0] + x, pos[1] + y) if cmd == "m" else (x, y)
            if cur:
                subpaths.append(cur)
            cur = [pos]
            cmd = "l" if cmd == "m" else "L"
        elif cmd in "Ll":
            x, y = take(2)
            pos = (pos[0] + x, pos[1] + y) if cmd == "l" else (x, y)
            cur.append(pos)
        elif cmd == "Q":
            qx, qy, x, y = take(4)
            p0 = pos
            for k in range(1, 13):
                t = k / 12
                cur.append(((1 - t) ** 2 * p0[0] + 2 * t * (1 - t) * qx + t * t * x,
                            (1 - t) ** 2 * p0[1] + 2 * t * (1 - t) * qy + t * t * y))
            pos = (x, y)
        elif cmd in "Aa":
            rx, ry, _rot, large, sweep, x, y = take(7)
            end = (pos[0] + x, pos[1] + y) if cmd == "a" else (x, y)
            # endpoint to centre form (axes not rotated in these drawings)
            x1, y1 = (pos[0] - end[0]) / 2, (pos[1] - end[1]) / 2
            scale = max(1.0, math.sqrt((x1 / rx) ** 2 + (y1 / ry) ** 2))
            rx, ry = rx * scale, ry * scale
            numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
            denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1
            c = math.sqrt(max(0.0, numerator / denominator)) if denominator else 0.0
            if large == sweep:
                c = -c
            cx_, cy_ = c * rx * y1 / ry, -c * ry * x1 / rx
            cx = cx_ + (pos[0] + end[0]) / 2
            cy = cy_ + (pos[1] + end[1]) / 2
            a0 = math.atan2((y1 - cy_) / ry, (x1 - cx_) / rx)
            a1 = math.atan2((-y1 - cy_) / ry, (-x1 - cx_) / rx)
            delta = a1 - a0
            if sweep and delta < 0:
                delta += 2 * math.pi
            elif not sweep and delta > 0:
                delta -= 2 * math.pi
            for k in range(1, 25):
                a = a0 + delta * k / 24
                cur.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
            pos = end
    if cur:
        subpaths.append(cur)
    return subpaths


def logo_preview(scale=4):
    """A Pillow rendering of the logo for the contact sheet; the program itself
    draws logo.svg with Qt, which may differ by a hair."""
    k = scale * 4
    img = Image.new("RGBA", (LOGO_W * k, LOGO_H * k), (212, 208, 200, 255))
    d = ImageDraw.Draw(img)
    for kind, a in logo_shapes():
        fill = a.get("fill", "none")
        fill = None if fill == "none" else fill
        stroke = a.get("stroke")
        sw = max(1, round(a.get("sw", 0) * k))
        if kind == "rect":
            b = [a["x"] * k, a["y"] * k, (a["x"] + a["width"]) * k, (a["y"] + a["height"]) * k]
            d.rounded_rectangle(b, radius=a.get("rx", 0) * k, fill=fill,
                                outline=stroke, width=sw if stroke else 0)
        elif kind in ("circle", "ellipse"):
            rx, ry = (a["r"], a["r"]) if kind == "circle" else (a["rx"], a["ry"])
            b = [(a["cx"] - rx) * k, (a["cy"] - ry) * k, (a["cx"] + rx) * k, (a["cy"] + ry) * k]
            d.ellipse(b, fill=fill, outline=stroke, width=sw if stroke else 0)
        elif kind == "path":
            subpaths = [[(x * k, y * k) for x, y in sp] for sp in flatten_path(a["d"])]
            if fill:  # even-odd: close enough to non-zero for these shapes
                layer = Image.new("1", img.size, 0)
                for sp in subpaths:
                    if len(sp) >= 3:
                        one = Image.new("1", img.size, 0)
                        ImageDraw.Draw(one).polygon(sp, fill=1)
                        layer = ImageChops.logical_xor(layer, one)
                img.paste(fill, (0, 0), layer)
            if stroke:
                for sp in subpaths:
                    d.line(sp, fill=stroke, width=sw, joint="curve")
                    if a.get("cap") == "round":
                        for x, y in (sp[0], sp[-1]):
                            d.ellipse([x - sw / 2, y - sw / 2, x + sw / 2, y + sw / 2],
                                      fill=stroke)
    return img.resize((LOGO_W * scale, LOGO_H * scale), Image.Resampling.LANCZOS)


def logo_files():
    return {"logo.svg": logo_svg()}
