"""The mole mascot: the field, the hole and the mole, drawn from code.

DRAWINGS draws the pictures of the list GAME_PICTURES in game/pictures.h, in
its order and under its file names: the idle picture, frame n of the
animation from RISE[n], and the loss picture.  Each is written at two
resolutions from the same supersampled drawing: 80x80 (what a screen at
100 % shows) and 160x160 (for screens at 150 % and more, found by Qt's "@2x"
file name convention).  All the files are GIF87a with one 256-entry global
colour table; the table is fitted to the 80x80 pictures alone, so the small
pictures' bytes do not depend on the large ones.

The test assets_regenerate checks that this writes exactly the committed
files, and tst_mascot_gifs that those are the files of the list.
"""

import functools
import io
import math
import random
import struct

from PIL import Image, ImageDraw

from pictures import PictureError

SIZE = 80           # mascot picture size at 100 %
SCALES = (1, 2)     # the sizes written: SIZE and twice SIZE ("@2x")
SS = 4              # supersampling factor for the mascot drawings, in SIZE units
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
# The field and the hole (the same in every picture)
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


# Top of the head in each frame of the animation (frame n is drawn from
# RISE[n]): None = only the paws show.
# Steps shrink a little towards the end, so the rise eases into place.
RISE = [None, 62.0, 51.5, 41.5, 32.0, 23.0, 15.0]
HIT_TOP = 23.0
HIT_TILT = -8.0


def draw_idle():
    """The empty hole."""
    return compose(None, paws=False)


def draw_loss():
    """The dazed mole, with stars circling its head."""
    hit = compose(HIT_TOP, mood="dazed", tilt=HIT_TILT, extras=dazed_extras)
    draw_swirl(hit, HIT_TOP, HIT_TILT)
    return hit


def draw_frame(n):
    """Frame n of the mole rising out of the hole."""
    return compose(RISE[n])


# File name without "@2x" and suffix -> its drawing, in the order of the list.
DRAWINGS = {"Fool01": draw_idle,
            **{"Fool02_%d" % n: functools.partial(draw_frame, n) for n in range(len(RISE))},
            "FoolHit": draw_loss}


def mascot_pictures():
    """Name -> supersampled RGB image, in the order of the list."""
    return {name: draw() for name, draw in DRAWINGS.items()}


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


def check_gif(name, data, side, table=None):
    """Raises PictureError unless data is exactly the agreed GIF layout for a
    picture of side x side pixels.

    Returns the colour table so that the caller can compare files."""
    def fail(msg):
        raise PictureError("%s: %s" % (name, msg))

    if data[:6] != b"GIF87a":
        fail("header is %r, not GIF87a" % data[:6])
    w, h, flags, bg = struct.unpack("<HHBB", data[6:12])
    if (w, h) != (side, side):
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
    if (x, y, iw, ih) != (0, 0, side, side):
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


def file_name(name, scale):
    """stare2/NAME.gif at 100 %, stare2/NAME@2x.gif at twice the size."""
    return "stare2/%s%s.gif" % (name, "" if scale == 1 else "@%dx" % scale)


def mascot_files():
    """File name -> GIF bytes for every mascot picture at every scale.

    Raises PictureError if a file breaks the agreed layout or if two pictures
    of one scale come out the same."""
    drawings = mascot_pictures()
    sized = {scale: {name: im.resize((SIZE * scale, SIZE * scale), RESAMPLE)
                     for name, im in drawings.items()} for scale in SCALES}
    pal = shared_palette(list(sized[1].values()))
    files = {}
    table = None
    for scale in SCALES:
        decoded = []
        for name, im in sized[scale].items():
            path = file_name(name, scale)
            data = gif_bytes(im, pal)
            table = check_gif(path, data, SIZE * scale, table)
            files[path] = data
            decoded.append(Image.open(io.BytesIO(data)).convert("RGB"))
        if len({im.tobytes() for im in decoded}) != len(decoded):
            raise PictureError("two mascot pictures at %dx came out identical" % scale)
    return files
