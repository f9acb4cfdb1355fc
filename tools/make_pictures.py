#!/usr/bin/python3
"""Draws every picture of 猜數字 and writes them into assets/.

    /usr/bin/python3 tools/make_pictures.py [OUTDIR] [--contact-sheet FILE.png]

Writes, under OUTDIR (default: the assets/ folder next to tools/):

    stare2/fool01.gif            idle mascot: the empty mole hole
    stare2/fool02_0.gif ... _6   the mole rising out of the hole, 7 frames
    stare2/foolhit.gif           the dazed mole shown when a game is lost
    stare1.ico                   window icon, 32x32 and 16x16, 16 colours
    logo.svg                     splash logo, 125x52

Everything is drawn from code with fixed random seeds, so running the script
again gives the same bytes.  Needs Pillow (Debian: python3-pil).

The mascot GIFs follow a strict layout that the game relies on: GIF87a,
80x80 logical screen, a 256-entry global colour table shared byte for byte by
all nine files with entry 0 black, background index 0, exactly one interlaced
image at 0,0 without a local colour table, and no extension blocks.  The
script checks the written bytes and stops with an error if any of that is
not so.
"""

import argparse
import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

SIZE = 80           # final mascot picture size
SS = 4              # supersampling factor for the mascot drawings
RESAMPLE = Image.Resampling.LANCZOS

# --------------------------------------------------------------------------
# Colours
# --------------------------------------------------------------------------
GRASS_TOP = (116, 186, 74)
GRASS_BOTTOM = (78, 150, 52)
GRASS_LIGHT = (150, 208, 98)
GRASS_DARK = (54, 118, 40)
FLOWER = (250, 236, 120)

DIRT = (156, 108, 64)
DIRT_LIGHT = (190, 140, 88)
DIRT_DARK = (104, 68, 38)
HOLE = (26, 16, 12)
HOLE_WALL = (62, 40, 26)

FUR = (128, 96, 80)
FUR_LIGHT = (160, 126, 106)
FUR_DARK = (92, 66, 54)
OUTLINE = (44, 28, 24)
MUZZLE = (232, 196, 160)
NOSE = (236, 104, 128)
NOSE_SHINE = (255, 210, 220)
PAW = (240, 178, 160)
CHEEK = (236, 150, 140)
WHITE = (255, 255, 255)
TOOTH_SHADE = (220, 216, 200)
TONGUE = (232, 92, 110)
TONGUE_DARK = (176, 50, 70)
BUMP = (226, 116, 104)
BUMP_SHINE = (255, 200, 190)
CLAW = (250, 244, 230)
PAW_LINE = (196, 120, 110)
SWEAT = (120, 200, 255)
SWEAT_DARK = (40, 110, 190)
STAR = (255, 224, 64)
SWIRL = (255, 255, 255)

# Hole geometry, in 80-pixel units.
HOLE_CX, HOLE_CY = 40.0, 62.0
HOLE_RX, HOLE_RY = 22.0, 7.5
MOUND_RX, MOUND_RY = 31.0, 12.5


def s(v):
    """80-pixel units to supersampled pixels."""
    return v * SS


def box(cx, cy, rx, ry):
    return [s(cx - rx), s(cy - ry), s(cx + rx), s(cy + ry)]


def pts(points):
    return [(s(x), s(y)) for x, y in points]


def ellipse_point(cx, cy, rx, ry, angle):
    return cx + rx * math.cos(angle), cy + ry * math.sin(angle)


def outlined_ellipse(d, cx, cy, rx, ry, fill, width=1.1, outline=OUTLINE):
    d.ellipse(box(cx, cy, rx + width, ry + width), fill=outline)
    d.ellipse(box(cx, cy, rx, ry), fill=fill)


def thick_line(d, points, colour, width):
    """A polyline with round caps and joints (ImageDraw's are not round)."""
    d.line(pts(points), fill=colour, width=max(1, round(s(width))), joint="curve")
    r = width / 2
    for x, y in (points[0], points[-1]):
        d.ellipse(box(x, y, r, r), fill=colour)


def spiral(cx, cy, radius, turns, start=0.0, clockwise=True):
    n = int(40 * turns)
    out = []
    for i in range(n + 1):
        t = i / n
        a = start + (1 if clockwise else -1) * t * turns * 2 * math.pi
        r = radius * t
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


# --------------------------------------------------------------------------
# The field and the hole (identical in all nine pictures)
# --------------------------------------------------------------------------
def in_mound(x, y, margin=2.0):
    return ((x - HOLE_CX) / (MOUND_RX + margin)) ** 2 + \
           ((y - HOLE_CY) / (MOUND_RY + margin)) ** 2 < 1.0


def draw_field():
    img = Image.new("RGB", (s(SIZE), s(SIZE)))
    d = ImageDraw.Draw(img)
    h = s(SIZE)
    for y in range(h):  # gentle light-to-dark gradient for depth
        t = y / (h - 1)
        c = tuple(round(a + (b - a) * t) for a, b in zip(GRASS_TOP, GRASS_BOTTOM))
        d.line([(0, y), (h, y)], fill=c)

    rng = random.Random(20240613)
    # speckles: little light and dark dots, smaller towards the top (distance)
    for _ in range(260):
        x, y = rng.uniform(0, SIZE), rng.uniform(0, SIZE)
        if in_mound(x, y, 0.5):
            continue
        r = rng.uniform(0.35, 0.75) * (0.6 + 0.5 * y / SIZE)
        c = GRASS_LIGHT if rng.random() < 0.55 else GRASS_DARK
        d.ellipse(box(x, y, r * 1.3, r), fill=c)
    # grass tufts: three short blades
    for _ in range(34):
        x, y = rng.uniform(2, SIZE - 2), rng.uniform(4, SIZE - 1)
        if in_mound(x, y, 3.0):
            continue
        k = 0.7 + 0.6 * y / SIZE
        for dx, lean in ((-1.0, -1.2), (0.0, 0.1), (1.0, 1.3)):
            thick_line(d, [(x + dx * 0.6 * k, y),
                           (x + dx * 0.6 * k + lean * k, y - 2.6 * k)],
                       GRASS_DARK, 0.55)
    # a few tiny flowers
    for _ in range(5):
        x, y = rng.uniform(4, SIZE - 4), rng.uniform(6, SIZE - 4)
        if in_mound(x, y, 5.0):
            continue
        for a in range(5):
            px, py = ellipse_point(x, y, 0.9, 0.9, a * 2 * math.pi / 5)
            d.ellipse(box(px, py, 0.6, 0.6), fill=WHITE)
        d.ellipse(box(x, y, 0.55, 0.55), fill=FLOWER)

    # dirt mound around the hole
    d.ellipse(box(HOLE_CX, HOLE_CY + 0.8, MOUND_RX + 1.0, MOUND_RY + 1.0), fill=DIRT_DARK)
    d.ellipse(box(HOLE_CX, HOLE_CY, MOUND_RX, MOUND_RY), fill=DIRT)
    d.ellipse(box(HOLE_CX, HOLE_CY - 1.6, MOUND_RX - 4, MOUND_RY - 3.2), fill=DIRT_LIGHT)
    d.ellipse(box(HOLE_CX, HOLE_CY - 0.6, MOUND_RX - 2, MOUND_RY - 2.2), fill=DIRT)
    for _ in range(70):  # crumbs
        a = rng.uniform(0, 2 * math.pi)
        rr = math.sqrt(rng.uniform(0.45, 0.95))
        x, y = ellipse_point(HOLE_CX, HOLE_CY, MOUND_RX * rr, MOUND_RY * rr, a)
        c = DIRT_DARK if rng.random() < 0.6 else DIRT_LIGHT
        r = rng.uniform(0.35, 0.7)
        d.ellipse(box(x, y, r, r * 0.8), fill=c)
    # hole: black opening with the far inner wall catching a little light
    d.ellipse(box(HOLE_CX, HOLE_CY, HOLE_RX + 0.8, HOLE_RY + 0.8), fill=DIRT_DARK)
    d.ellipse(box(HOLE_CX, HOLE_CY, HOLE_RX, HOLE_RY), fill=HOLE_WALL)
    d.ellipse(box(HOLE_CX, HOLE_CY + 2.2, HOLE_RX - 1.0, HOLE_RY - 1.6), fill=HOLE)
    return img


def hole_mask():
    """Where the mole may show: above the hole's middle line, or in the hole."""
    m = Image.new("L", (s(SIZE), s(SIZE)), 0)
    d = ImageDraw.Draw(m)
    d.rectangle([0, 0, s(SIZE), s(HOLE_CY)], fill=255)
    d.ellipse(box(HOLE_CX, HOLE_CY, HOLE_RX - 0.2, HOLE_RY - 0.2), fill=255)
    return m


def draw_front_lip(d):
    """The near edge of the hole, drawn over whatever sticks out of it."""
    n = 48
    arc = [ellipse_point(HOLE_CX, HOLE_CY, HOLE_RX + 0.3, HOLE_RY + 0.3,
                         math.pi * i / n) for i in range(n + 1)]
    thick_line(d, arc, DIRT_DARK, 1.1)
    inner = [ellipse_point(HOLE_CX, HOLE_CY + 0.9, HOLE_RX - 2.0, HOLE_RY - 0.4,
                           math.pi * (0.15 + 0.7 * i / n)) for i in range(n + 1)]
    thick_line(d, inner, DIRT_LIGHT, 0.6)


# --------------------------------------------------------------------------
# The mole
# --------------------------------------------------------------------------
HEAD_RX, HEAD_RY = 17.0, 18.5


def draw_mole(d, top, mood):
    """Head and body of the mole with the top of its head at y = top.

    mood is "happy" (spiral eyes, teeth) or "dazed" (cross eyes, tongue out).
    """
    cx = HOLE_CX
    hy = top + HEAD_RY              # head centre
    body = (cx, hy + 22.0, 19.0, 24.0)
    # silhouette with outline: head and body merged
    outlined = [(cx, hy, HEAD_RX, HEAD_RY), body]
    for ex, ey, rx, ry in outlined:
        d.ellipse(box(ex, ey, rx + 1.2, ry + 1.2), fill=OUTLINE)
    for ex, ey, rx, ry in outlined:
        d.ellipse(box(ex, ey, rx, ry), fill=FUR)
    # soft shading: darker sides, light crown
    d.ellipse(box(cx + 5.5, hy + 18, 12, 20), fill=FUR_DARK)
    d.ellipse(box(cx - 2.0, hy + 16, 14, 20), fill=FUR)
    d.ellipse(box(cx - 5.0, hy - 9.0, 7.0, 4.5), fill=FUR_LIGHT)
    # tuft of hair
    for dx, lean in ((-1.6, -1.6), (0.0, 0.2), (1.6, 1.8)):
        tuft = [(cx + dx, top + 1.0), (cx + dx + lean * 0.6, top - 1.8),
                (cx + dx + lean, top - 3.2)]
        thick_line(d, tuft, OUTLINE, 1.1)

    # muzzle
    outlined_ellipse(d, cx, hy + 9.5, 10.5, 7.8, MUZZLE, 0.8)
    # cheeks
    for side in (-1, 1):
        d.ellipse(box(cx + side * 11.2, hy + 6.5, 2.6, 1.7), fill=CHEEK)
    # whiskers
    for side in (-1, 1):
        for dy in (-1.2, 1.0):
            x0 = cx + side * 8.5
            y0 = hy + 8.0 + dy
            thick_line(d, [(x0, y0), (x0 + side * 8.5, y0 + dy * 1.6 - 0.6)],
                       OUTLINE, 0.55)

    # eyes
    ey = hy - 4.0
    for side in (-1, 1):
        ex = cx + side * 7.0
        outlined_ellipse(d, ex, ey, 5.4, 5.8, WHITE, 1.0)
        if mood == "happy":
            sp = spiral(ex, ey, 4.3, 2.25, start=math.pi if side < 0 else 0.0,
                        clockwise=side > 0)
            thick_line(d, sp, OUTLINE, 1.05)
        else:
            for a, b in (((-2.8, -2.8), (2.8, 2.8)), ((-2.8, 2.8), (2.8, -2.8))):
                thick_line(d, [(ex + a[0], ey + a[1]), (ex + b[0], ey + b[1])],
                           OUTLINE, 1.4)

    # mouth, teeth, tongue
    my = hy + 12.0
    if mood == "happy":
        smile = [(cx - 5.5 + 11 * i / 20,
                  my - 0.2 + 1.8 * math.sin(math.pi * i / 20)) for i in range(21)]
        thick_line(d, smile, OUTLINE, 0.9)
        for side in (-1, 1):
            x0 = cx + (0 if side > 0 else -3.4)
            d.rectangle([s(x0 - 0.6), s(my + 0.6), s(x0 + 4.0), s(my + 6.2)], fill=OUTLINE)
            d.rectangle([s(x0), s(my + 1.2), s(x0 + 3.4), s(my + 5.6)], fill=WHITE)
            d.rectangle([s(x0), s(my + 4.4), s(x0 + 3.4), s(my + 5.6)], fill=TOOTH_SHADE)
    else:
        # open, wobbly mouth with the tongue hanging out to one side
        outlined_ellipse(d, cx, my + 1.2, 4.8, 2.4, TONGUE_DARK, 0.8)
        tongue = (cx + 2.2, my + 5.2, 3.0, 4.4)
        d.ellipse(box(tongue[0], tongue[1], tongue[2] + 0.9, tongue[3] + 0.9), fill=OUTLINE)
        d.ellipse(box(cx + 2.0, my + 1.6, 3.8, 1.2), fill=TONGUE)
        d.ellipse(box(*tongue), fill=TONGUE)
        thick_line(d, [(tongue[0], tongue[1] - 1.6), (tongue[0] + 0.2, tongue[1] + 2.4)],
                   TONGUE_DARK, 0.6)
        # the two teeth still show above the tongue
        for x0 in (cx - 3.2, cx):
            d.rectangle([s(x0 - 0.5), s(my - 1.4), s(x0 + 3.7), s(my + 2.4)], fill=OUTLINE)
            d.rectangle([s(x0), s(my - 0.9), s(x0 + 3.2), s(my + 1.9)], fill=WHITE)

    # nose on top of everything in the face
    outlined_ellipse(d, cx, hy + 5.2, 5.2, 3.7, NOSE, 0.9)
    d.ellipse(box(cx - 1.8, hy + 4.0, 1.5, 1.0), fill=NOSE_SHINE)


def draw_paw(d, cx, cy, side, droop=0.0):
    """A pink paw lying on the rim, claws pointing towards the viewer."""
    angle = side * (0.25 + droop)
    ca, sa = math.cos(angle), math.sin(angle)

    def rot(x, y):
        return cx + x * ca - y * sa, cy + x * sa + y * ca

    # wrist going back into the hole
    wx, wy = rot(0, -3.5)
    outlined_ellipse(d, wx, wy, 4.0, 3.2, FUR, 1.0)
    for k in (-1, 0, 1):  # claws
        x, y = rot(k * 2.4, 3.4)
        d.ellipse(box(x, y, 1.5, 1.9), fill=OUTLINE)
        d.ellipse(box(x, y, 0.8, 1.25), fill=CLAW)
    x, y = rot(0, 0)
    outlined_ellipse(d, x, y, 5.0, 3.6, PAW, 1.0)
    for k in (-1, 1):
        a, b = rot(k * 1.3, 0.5), rot(k * 1.6, 3.0)
        thick_line(d, [a, b], PAW_LINE, 0.6)


def compose(top=None, mood="happy", paws=True, tilt=0.0, extras=None):
    base = draw_field()
    if top is not None:
        layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
        ld = ImageDraw.Draw(layer)
        draw_mole(ld, top, mood)
        if extras:
            extras(ld, top)
        if tilt:
            layer = layer.rotate(tilt, resample=Image.Resampling.BICUBIC,
                                 center=(s(HOLE_CX), s(HOLE_CY)))
        alpha = layer.getchannel("A")
        mask = hole_mask()
        alpha = Image.composite(alpha, Image.new("L", alpha.size, 0), mask)
        base.paste(layer.convert("RGB"), (0, 0), alpha)
    d = ImageDraw.Draw(base)
    draw_front_lip(d)
    if paws:
        droop = 0.35 if mood == "dazed" else 0.0
        for side in (-1, 1):
            px, py = ellipse_point(HOLE_CX, HOLE_CY, HOLE_RX + 0.3, HOLE_RY + 0.3,
                                   math.pi / 2 - side * 1.0)
            draw_paw(d, px, py - 0.6, side, droop)
    return base


def dazed_extras(d, top):
    cx = HOLE_CX
    # bump on the crown, a little to the right
    bx, by = cx + 6.5, top + 1.5
    outlined_ellipse(d, bx, by, 5.2, 3.4, BUMP, 1.0)
    d.ellipse(box(bx - 1.3, by - 1.3, 1.4, 0.9), fill=BUMP_SHINE)
    # drop of sweat beside the head
    sx, sy = cx - 20.5, top + 11.0
    arc = [ellipse_point(sx, sy, 3.2, 3.4, math.pi * (-0.2 + 1.4 * i / 20)) for i in range(21)]
    d.polygon(pts([(sx, sy - 7.0)] + arc), fill=OUTLINE)
    arc = [ellipse_point(sx, sy, 2.3, 2.5, math.pi * (-0.2 + 1.4 * i / 20)) for i in range(21)]
    d.polygon(pts([(sx, sy - 5.4)] + arc), fill=SWEAT)
    d.ellipse(box(sx - 0.8, sy + 0.2, 0.6, 1.0), fill=WHITE)


def draw_swirl(img, top, tilt):
    """Ring of stars circling above the dazed head (drawn upright)."""
    d = ImageDraw.Draw(img)
    cx = HOLE_CX - (HOLE_CY - top) * math.sin(math.radians(tilt))
    cy = top - 5.0
    rx, ry = 15.0, 4.6
    n = 72
    ring = [ellipse_point(cx, cy, rx * (0.5 + 0.5 * i / n), ry * (0.5 + 0.5 * i / n),
                          math.pi * (0.25 + 2.2 * i / n)) for i in range(n + 1)]
    thick_line(d, ring, OUTLINE, 2.2)
    thick_line(d, ring, SWIRL, 1.1)
    for a, big in ((0.05, 1.0), (0.9, 0.85), (1.55, 1.0)):
        x, y = ellipse_point(cx, cy, rx, ry, a * math.pi)
        star = []
        for k in range(10):
            r = (3.4 if k % 2 == 0 else 1.5) * big
            t = -math.pi / 2 + k * math.pi / 5
            star.append((x + r * math.cos(t), y + r * math.sin(t)))
        rim = [(x + (px - x) * 1.4, y + (py - y) * 1.4) for px, py in star]
        d.polygon(pts(rim), fill=OUTLINE)
        d.polygon(pts(star), fill=STAR)


# Top of the head in each of the seven frames: None = only the paws show.
# Steps shrink a little towards the end, so the rise eases into place.
RISE = [None, 62.0, 51.5, 41.5, 32.0, 23.0, 15.0]
HIT_TOP = 23.0
HIT_TILT = -8.0


def mascot_pictures():
    """Name -> supersampled RGB image, in the order of the files."""
    out = {"fool01": compose(None, paws=False)}
    for i, top in enumerate(RISE):
        out["fool02_%d" % i] = compose(top)
    hit = compose(HIT_TOP, mood="dazed", tilt=HIT_TILT, extras=dazed_extras)
    draw_swirl(hit, HIT_TOP, HIT_TILT)
    out["foolhit"] = hit
    return out


# --------------------------------------------------------------------------
# Shared palette and GIF writing
# --------------------------------------------------------------------------
# Flat colours of the drawings get an entry of their own: median cut alone
# would merge small bright spots (stars, sweat, tongue) into their surroundings.
KEY_COLOURS = [GRASS_TOP, GRASS_BOTTOM, GRASS_LIGHT, GRASS_DARK, FLOWER, DIRT, DIRT_LIGHT,
               DIRT_DARK, HOLE, HOLE_WALL, FUR, FUR_LIGHT, FUR_DARK, OUTLINE, MUZZLE, NOSE,
               NOSE_SHINE, PAW, CHEEK, WHITE, TOOTH_SHADE, TONGUE, TONGUE_DARK, BUMP,
               BUMP_SHINE, SWEAT, SWEAT_DARK, STAR, SWIRL, CLAW, PAW_LINE]


def shared_palette(images):
    """One 256-entry palette for all pictures, entry 0 black."""
    keys = []
    for c in KEY_COLOURS:
        if c not in keys and c != (0, 0, 0):
            keys.append(c)
    w, h = images[0].size
    sheet = Image.new("RGB", (w * len(images), h))
    for i, im in enumerate(images):
        sheet.paste(im, (i * w, 0))
    rest = 255 - len(keys)
    q = sheet.quantize(colors=rest, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    colours = q.getpalette()[:rest * 3]
    colours += [0] * (rest * 3 - len(colours))
    pal = Image.new("P", (1, 1))
    pal.putpalette([0, 0, 0] + [v for c in keys for v in c] + colours)
    return pal


def gif_bytes(img, pal):
    p = img.quantize(palette=pal, dither=Image.Dither.NONE)
    p.info = {}
    buf = io.BytesIO()
    p.save(buf, format="GIF", optimize=False, interlace=True, background=0)
    return buf.getvalue()


def check_gif(name, data, table=None):
    """Stops the program unless data is exactly the agreed GIF layout.

    Returns the colour table so that the caller can compare files."""
    def fail(msg):
        sys.exit("make_pictures: %s: %s" % (name, msg))

    if data[:6] != b"GIF87a":
        fail("header is %r, not GIF87a" % data[:6])
    w, h, flags, bg = struct.unpack("<HHBB", data[6:12])
    if (w, h) != (SIZE, SIZE):
        fail("logical screen %dx%d" % (w, h))
    if not flags & 0x80 or flags & 0x07 != 7:
        fail("global colour table flags 0x%02x" % flags)
    if bg != 0:
        fail("background index %d" % bg)
    gct = data[13:13 + 768]
    if gct[:3] != b"\0\0\0":
        fail("colour 0 is not black")
    if table is not None and gct != table:
        fail("colour table differs from the other pictures")
    pos = 13 + 768
    if data[pos] != 0x2C:
        fail("byte 0x%02x after the colour table: not an image descriptor" % data[pos])
    x, y, iw, ih, iflags = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
    if (x, y, iw, ih) != (0, 0, SIZE, SIZE):
        fail("image at %d,%d size %dx%d" % (x, y, iw, ih))
    if iflags & 0x80:
        fail("has a local colour table")
    if not iflags & 0x40:
        fail("not interlaced")
    pos += 10
    pos += 1  # LZW minimum code size
    while True:  # data sub-blocks
        n = data[pos]
        pos += 1 + n
        if n == 0:
            break
    if data[pos:] != b";":
        fail("%d bytes after the image data instead of the trailer" % (len(data) - pos))
    return gct


# --------------------------------------------------------------------------
# Window icon: a grey aircraft with a cyan cockpit
# --------------------------------------------------------------------------
ICON_TRANSPARENT = (0, 0, 0)
ICON_OUTLINE = (52, 60, 70, 255)
# The icon's fixed colours: the drawing's own plus the in-between shades
# that its smoothed edges need.
ICON_COLOURS = [(52, 60, 70), (82, 90, 101), (112, 120, 132), (131, 139, 150),
                (150, 158, 168), (178, 185, 194), (206, 212, 220), (40, 220, 250),
                (0, 140, 190), (220, 255, 255), (120, 216, 236), (46, 100, 130),
                (26, 180, 220), (90, 150, 170), (240, 244, 248)]


def draw_aircraft(px, simple):
    """Top view of a small jet pointing up, on a transparent background."""
    k = 16                     # supersampling
    n = px * k
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = n / 32.0               # drawing units: a 32x32 grid

    def P(points):
        return [(x * u, y * u) for x, y in points]

    dark = ICON_OUTLINE
    grey = (150, 158, 168, 255)
    light = (206, 212, 220, 255)
    shade = (112, 120, 132, 255)
    cyan = (40, 220, 250, 255)
    cyan_dark = (0, 140, 190, 255)
    ow = 1.3 if not simple else 2.0   # outline width in grid units

    wing = [(16, 11), (30.5, 20.5), (30.5, 23.5), (16, 19.5), (1.5, 23.5), (1.5, 20.5)]
    tail = [(16, 24), (22.5, 29.5), (22.5, 31), (16, 29), (9.5, 31), (9.5, 29.5)]
    body = [(16, 0.8), (18.4, 5), (19.2, 10), (19.0, 26), (17.6, 30.5),
            (14.4, 30.5), (13.0, 26), (12.8, 10), (13.6, 5)]

    def grow(points, cx, cy, w):
        out = []
        for x, y in points:
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy) or 1.0
            out.append((x + dx / r * w, y + dy / r * w))
        return out

    for shape, cy in ((wing, 19.0), (tail, 28.5), (body, 16.0)):
        d.polygon(P(grow(shape, 16, cy, ow)), fill=dark)
    d.polygon(P(wing), fill=grey)
    d.polygon(P(tail), fill=grey)
    if not simple:  # shading on the trailing edges
        d.polygon(P([(16, 17), (30.5, 22.3), (30.5, 23.5), (16, 19.5), (1.5, 23.5),
                     (1.5, 22.3)]), fill=shade)
    d.polygon(P(grow(body, 16, 16, ow)), fill=dark)
    d.polygon(P(body), fill=light)
    if not simple:
        d.polygon(P([(16, 1.5), (17.6, 6), (17.8, 28), (16, 30)]), fill=grey)
    # cockpit canopy
    canopy = [(16, 3.6), (17.9, 7), (17.9, 12.5), (16, 14), (14.1, 12.5), (14.1, 7)]
    d.polygon(P(grow(canopy, 16, 9, 0.7 if not simple else 0.9)), fill=dark)
    d.polygon(P(canopy), fill=cyan)
    if not simple:
        d.polygon(P([(16, 11.6), (17.9, 12.3), (17.9, 12.5), (16, 14), (14.1, 12.5), (14.1, 12.3)]),
                  fill=cyan_dark)
        d.ellipse([14.9 * u, 5.6 * u, 15.9 * u, 8.2 * u], fill=(220, 255, 255, 255))
    return img.resize((px, px), Image.Resampling.BOX)


def icon_image(px):
    """(16-colour palette, pixel indices, pixel opaque flags) for one icon size.

    Index 0 is black and used only under the transparent pixels."""
    rgba = draw_aircraft(px, simple=px < 24)
    alpha = rgba.getchannel("A")
    opaque = [a >= 110 for a in alpha.getdata()]
    # pixels at least this opaque keep their own colour, the rest become transparent
    rgb = Image.new("RGB", rgba.size, ICON_OUTLINE[:3])  # spends no palette entry
    rgb.paste(rgba.convert("RGB"), (0, 0), alpha.point(lambda a: 255 if a >= 110 else 0))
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


# --------------------------------------------------------------------------
# Splash logo (SVG), built from a short list of shapes
# --------------------------------------------------------------------------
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
        sys.exit("make_pictures: the logo lettering needs %s (Debian: fonts-arphic-uming)"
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
        parts.append("M" + " L".join("%s %s" % (_num(ox + x / TRACE), _num(oy + y / TRACE))
                                      for x, y in pts_) + " Z")
    return " ".join(parts)


def _num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def question_mark(cx, top, h):
    """A bold question mark as a stroked hook and a dot (height h)."""
    r = h * 0.26
    hook = ("M %s %s A %s %s 0 1 1 %s %s Q %s %s %s %s L %s %s" % (
        _num(cx - r), _num(top + r + 0.2), _num(r), _num(r),
        _num(cx + r * 0.55), _num(top + r * 1.9),
        _num(cx), _num(top + r * 2.3), _num(cx), _num(top + h * 0.66),
        _num(cx), _num(top + h * 0.68)))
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
                                % _num(ex), fill="none", stroke=line, sw=0.6, cap="round")))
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
    num = _num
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
    import re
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
            num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
            den = rx * rx * y1 * y1 + ry * ry * x1 * x1
            c = math.sqrt(max(0.0, num / den)) if den else 0.0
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


# --------------------------------------------------------------------------
# Contact sheet
# --------------------------------------------------------------------------
def contact_sheet(gifs, path):
    zoom = 3
    cell = SIZE * zoom
    pad = 16
    label_h = 22
    cols = 5
    names = list(gifs)
    rows = (len(names) + cols - 1) // cols
    width = pad + cols * (cell + SIZE + 2 * pad)
    height = pad + rows * (cell + label_h + pad) + 300
    sheet = Image.new("RGB", (width, height), (236, 236, 232))
    d = ImageDraw.Draw(sheet)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
    except OSError:
        font = ImageFont.load_default()
    for i, name in enumerate(names):
        im = Image.open(io.BytesIO(gifs[name])).convert("RGB")
        x = pad + (i % cols) * (cell + SIZE + 2 * pad)
        y = pad + (i // cols) * (cell + label_h + pad)
        sheet.paste(im.resize((cell, cell), Image.Resampling.NEAREST), (x, y))
        sheet.paste(im, (x + cell + pad // 2, y))  # actual size
        d.text((x, y + cell + 3), name + ".gif", fill=(0, 0, 0), font=font)
    y = pad + rows * (cell + label_h + pad)
    x = pad
    for px in (32, 16):
        ico = icon_preview(px)
        for bg in ((255, 255, 255), (60, 90, 140)):
            tile = Image.new("RGB", (px * 4 + 8, px * 4 + 8), bg)
            tile.paste(ico.resize((px * 4, px * 4), Image.Resampling.NEAREST), (4, 4),
                       ico.resize((px * 4, px * 4), Image.Resampling.NEAREST))
            sheet.paste(tile, (x, y))
            real = Image.new("RGB", (px + 8, px + 8), bg)
            real.paste(ico, (4, 4), ico)
            sheet.paste(real, (x, y + px * 4 + 12))
            x += px * 4 + 16
        d.text((x - 2 * (px * 4 + 16), y + px * 4 + px + 24), "stare1.ico %dx%d" % (px, px),
               fill=(0, 0, 0), font=font)
    x += pad
    logo = logo_preview(3)
    sheet.paste(logo, (x, y))
    small = logo_preview(1)
    sheet.paste(small, (x, y + logo.height + 8))
    d.text((x, y + logo.height + small.height + 14), "logo.svg (preview, 3x and 1x)",
           fill=(0, 0, 0), font=font)
    sheet.save(path)


# --------------------------------------------------------------------------
def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Draw the pictures of 猜數字.")
    ap.add_argument("outdir", nargs="?", default=os.path.join(here, "..", "assets"),
                    help="where to write the pictures (default: assets/)")
    ap.add_argument("--contact-sheet", metavar="PNG",
                    help="also write a PNG showing every picture, for looking at")
    args = ap.parse_args(argv)

    pictures = mascot_pictures()
    small = {name: im.resize((SIZE, SIZE), RESAMPLE) for name, im in pictures.items()}
    pal = shared_palette(list(small.values()))
    gifs = {name: gif_bytes(im, pal) for name, im in small.items()}

    table = None
    for name, data in gifs.items():
        table = check_gif(name, data, table)
    decoded = [Image.open(io.BytesIO(g)).convert("RGB").tobytes() for g in gifs.values()]
    if len(set(decoded)) != len(decoded):
        sys.exit("make_pictures: two mascot pictures came out identical")

    os.makedirs(os.path.join(args.outdir, "stare2"), exist_ok=True)
    for name, data in gifs.items():
        with open(os.path.join(args.outdir, "stare2", name + ".gif"), "wb") as f:
            f.write(data)
    with open(os.path.join(args.outdir, "stare1.ico"), "wb") as f:
        f.write(ico_bytes())
    with open(os.path.join(args.outdir, "logo.svg"), "wb") as f:
        f.write(logo_svg())
    if args.contact_sheet:
        contact_sheet(gifs, args.contact_sheet)


if __name__ == "__main__":
    main()
