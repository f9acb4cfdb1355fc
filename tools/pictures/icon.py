"""The program's icon: a grey aircraft with a cyan cockpit, seen from above.

One design, a list of shapes on a 32x32 grid, gives every form of the icon:

    stare1.ico           the window icon, 32x32 and 16x16 at 16 colours each
    icons/icon-N.png     the desktop icon at N x N pixels, full colour with alpha,
                         for each N in assets/icons/sizes.txt
    icons/icon.svg       the desktop icon as a scalable drawing

Small sizes (below 24 pixels) use a plain variant with a heavier outline;
from 48 pixels on, the drawing adds panel lines, a nozzle and wing-tip lights
that would only be mud at the window icon's sizes.
"""

import io
import math
import os
import re
import struct

from PIL import Image, ImageDraw

from pictures import PictureError
from pictures.svg import num

SIZES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "icons",
                          "sizes.txt")

GRID = 32.0                # the design's units: a 32x32 grid
# In the window icon, pixels at least this opaque (of 255) keep their own
# colour; the others become transparent.
OPAQUE_FROM = 110

ICON_TRANSPARENT = (0, 0, 0)
ICON_OUTLINE = (52, 60, 70, 255)
# The window icon's fixed colours: the drawing's own plus the in-between
# shades that its smoothed edges need.
ICON_COLOURS = [(52, 60, 70), (82, 90, 101), (112, 120, 132), (131, 139, 150),
                (150, 158, 168), (178, 185, 194), (206, 212, 220), (40, 220, 250),
                (0, 140, 190), (220, 255, 255), (120, 216, 236), (46, 100, 130),
                (26, 180, 220), (90, 150, 170), (240, 244, 248)]

DARK = ICON_OUTLINE
GREY = (150, 158, 168, 255)
LIGHT = (206, 212, 220, 255)
SHADE = (112, 120, 132, 255)
CYAN = (40, 220, 250, 255)
CYAN_DARK = (0, 140, 190, 255)
GLINT = (220, 255, 255, 255)
PORT_LIGHT = (226, 48, 48, 255)
STARBOARD_LIGHT = (40, 190, 80, 255)


def _grow(points, cx, cy, w):
    """The polygon pushed out by w away from (cx, cy): its outline's outer edge."""
    out = []
    for x, y in points:
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy) or 1.0
        out.append((x + dx / r * w, y + dy / r * w))
    return out


def aircraft_shapes(detail):
    """The icon as ("polygon", points, rgba) and ("ellipse", (x0, y0, x1, y1),
    rgba) in drawing order, in grid units.

    detail: "plain" (small sizes), "shaded" (the 32-pixel window icon) or
    "fine" (48 pixels and more, and the scalable drawing)."""
    plain = detail == "plain"
    fine = detail == "fine"
    ow = 2.0 if plain else 1.3     # outline width

    wing = [(16, 11), (30.5, 20.5), (30.5, 23.5), (16, 19.5), (1.5, 23.5), (1.5, 20.5)]
    tail = [(16, 24), (22.5, 29.5), (22.5, 31), (16, 29), (9.5, 31), (9.5, 29.5)]
    body = [(16, 0.8), (18.4, 5), (19.2, 10), (19.0, 26), (17.6, 30.5),
            (14.4, 30.5), (13.0, 26), (12.8, 10), (13.6, 5)]
    canopy = [(16, 3.6), (17.9, 7), (17.9, 12.5), (16, 14), (14.1, 12.5), (14.1, 7)]

    out = []

    def poly(points, colour):
        out.append(("polygon", points, colour))

    for shape, cy in ((wing, 19.0), (tail, 28.5), (body, 16.0)):
        poly(_grow(shape, 16, cy, ow), DARK)
    if fine:  # the nozzle sticks out behind the fuselage
        poly([(14.6, 30.0), (17.4, 30.0), (17.1, 31.7), (14.9, 31.7)], DARK)
    poly(wing, GREY)
    poly(tail, GREY)
    if not plain:  # shading on the trailing edges
        poly([(16, 17), (30.5, 22.3), (30.5, 23.5), (16, 19.5), (1.5, 23.5), (1.5, 22.3)], SHADE)
    if fine:
        for side in (-1, 1):
            def m(x):
                return 16 + side * (x - 16)
            # light along the leading edge, a flap line near the trailing edge
            poly([(m(17.5), 12.2), (m(30.5), 20.7), (m(30.5), 21.3), (m(17.5), 12.9)], LIGHT)
            poly([(m(20.5), 20.1), (m(28.0), 22.1), (m(28.0), 22.5), (m(20.5), 20.5)], DARK)
            poly([(m(17.5), 27.4), (m(21.5), 30.0), (m(21.5), 30.4), (m(17.5), 27.8)], SHADE)
    poly(_grow(body, 16, 16, ow), DARK)
    poly(body, LIGHT)
    if not plain:
        poly([(16, 1.5), (17.6, 6), (17.8, 28), (16, 30)], GREY)
    if fine:  # panel lines across the fuselage behind the cockpit
        for y in (16.0, 22.5):
            poly([(13.0, y), (19.0, y), (19.0, y + 0.35), (13.0, y + 0.35)], SHADE)
    poly(_grow(canopy, 16, 9, 0.9 if plain else 0.7), DARK)
    poly(canopy, CYAN)
    if not plain:
        poly([(16, 11.6), (17.9, 12.3), (17.9, 12.5), (16, 14), (14.1, 12.5), (14.1, 12.3)],
             CYAN_DARK)
        out.append(("ellipse", (14.9, 5.6, 15.9, 8.2), GLINT))
    if fine:  # navigation lights: red on the left wing tip, green on the right
        out.append(("ellipse", (1.7, 21.0, 3.1, 22.6), PORT_LIGHT))
        out.append(("ellipse", (28.9, 21.0, 30.3, 22.6), STARBOARD_LIGHT))
    return out


def detail_for(px):
    if px < 24:
        return "plain"
    return "shaded" if px < 48 else "fine"


def draw_aircraft(px, detail):
    """The icon at px x px pixels on a transparent background (RGBA)."""
    k = 16                     # supersampling
    n = px * k
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = n / GRID
    for kind, geometry, colour in aircraft_shapes(detail):
        if kind == "polygon":
            d.polygon([(x * u, y * u) for x, y in geometry], fill=colour)
        else:
            d.ellipse([v * u for v in geometry], fill=colour)
    return img.resize((px, px), Image.Resampling.BOX)


def png_bytes(px):
    buf = io.BytesIO()
    draw_aircraft(px, detail_for(px)).save(buf, format="PNG")
    return buf.getvalue()


def icon_svg():
    """The fine drawing as SVG Tiny 1.2, on a 256-pixel canvas."""
    def hex_colour(c):
        return "#%02x%02x%02x" % c[:3]

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Drawn by tools/make_pictures.py; edit that, not this. -->',
             '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny"'
             ' width="256" height="256" viewBox="0 0 %s %s">' % (num(GRID), num(GRID))]
    for kind, geometry, colour in aircraft_shapes("fine"):
        if kind == "polygon":
            lines.append('  <polygon points="%s" fill="%s"/>' % (
                " ".join("%s,%s" % (num(x), num(y)) for x, y in geometry), hex_colour(colour)))
        else:
            x0, y0, x1, y1 = geometry
            lines.append('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (
                num((x0 + x1) / 2), num((y0 + y1) / 2), num((x1 - x0) / 2), num((y1 - y0) / 2),
                hex_colour(colour)))
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def desktop_sizes():
    """The desktop icon's sizes, from assets/icons/sizes.txt: one a line, '#'
    before a comment line, as the build reads them (dist/CMakeLists.txt)."""
    with open(SIZES_FILE, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    for line in lines:
        if not re.fullmatch("[1-9][0-9]*", line):
            raise PictureError("%s: not a size: %r" % (SIZES_FILE, line))
    return [int(line) for line in lines]


def icon_files():
    """File name -> bytes for the window icon and every desktop icon."""
    files = {"stare1.ico": ico_bytes()}
    for px in desktop_sizes():
        files["icons/icon-%d.png" % px] = png_bytes(px)
    files["icons/icon.svg"] = icon_svg()
    return files


# --------------------------------------------------------------------------
# The window icon: classic 16-colour .ico
# --------------------------------------------------------------------------
def icon_image(px):
    """(16-colour palette, pixel indices, pixel opaque flags) for one icon size.

    Index 0 is black and used only under the transparent pixels."""
    rgba = draw_aircraft(px, detail_for(px))
    alpha = rgba.getchannel("A")
    solid = alpha.point(lambda a: 255 if a >= OPAQUE_FROM else 0)
    opaque = [v == 255 for v in solid.getdata()]
    rgb = Image.new("RGB", rgba.size, ICON_OUTLINE[:3])  # spends no palette entry
    rgb.paste(rgba.convert("RGB"), (0, 0), solid)
    colours = ICON_COLOURS + [ICON_COLOURS[0]] * (15 - len(ICON_COLOURS))
    pal = Image.new("P", (1, 1))
    pal.putpalette([v for c in colours for v in c])
    q = rgb.quantize(palette=pal, dither=Image.Dither.NONE)
    idx = [i + 1 if o else 0 for i, o in zip(q.getdata(), opaque)]
    return [ICON_TRANSPARENT] + colours, idx, opaque


def ico_entry(px):
    """One classic 4-bit icon image: BITMAPINFOHEADER, palette, XOR, AND."""
    palette, idx, opaque = icon_image(px)
    xor_stride = ((px * 4 + 31) // 32) * 4
    and_stride = ((px + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(px)):           # bottom-up rows
        row = idx[y * px:(y + 1) * px]
        line = bytearray()
        for x in range(0, px, 2):
            line.append((row[x] << 4) | row[x + 1])
        xor += line + bytes(xor_stride - len(line))
        bits = bytearray(and_stride)
        for x in range(px):
            if not opaque[y * px + x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, px, px * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + pal + bytes(xor) + bytes(mask)


def ico_bytes(sizes=(32, 16)):
    entries = [ico_entry(px) for px in sizes]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for px, e in zip(sizes, entries):
        out += struct.pack("<BBBBHHII", px, px, 16, 0, 1, 4, len(e), offset)
        offset += len(e)
    return out + b"".join(entries)


def icon_preview(px):
    palette, idx, opaque = icon_image(px)
    img = Image.new("RGBA", (px, px))
    img.putdata([palette[i] + (255 if o else 0,) for i, o in zip(idx, opaque)])
    return img
