#!/usr/bin/python3
"""Exits 0 when two image files show the same picture, otherwise prints how
they differ and exits 1.

The same picture: the same format, pixel format, size and palette, and the
same pixels but for the rounding of anti-aliased edges. Pillow's PNG encoder
writes other bytes for the same pixels from one version to the next, and its
polygon filling puts a few edge pixels of the drawing, made at 16 times the
icon's size and then averaged down, on the other side of an edge (Pillow 9.4
against 11.1: two or three icon pixels per icon move, by one or two steps).
An icon pixel averages 256 pixels of the drawing, so one such pixel moves it by
at most one step: a pixel may differ by up to four steps in each channel, in
at most one pixel in a hundred. A moved shape or a changed colour differs by
more, or in more pixels.

    same_picture.py FIRST SECOND
"""

import math
import sys

from PIL import Image

MAX_STEP = 4
MAX_SHARE = 0.01


def describe(path):
    with Image.open(path) as image:
        image.load()
        return image.format, image.mode, image.size, image.getpalette(), image.tobytes()


def main(first, second):
    a, b = describe(first), describe(second)
    for what, x, y in zip(("format", "pixel format", "size", "palette"), a, b):
        if x != y:
            print("%s differs: %s %s, %s %s" % (what, first, x, second, y))
            return 1
    mode, (width, height), pixels_a, pixels_b = a[1], a[2], a[4], b[4]
    step = len(pixels_a) // (width * height)
    differing, worst = [], 0
    for at in range(0, len(pixels_a), step):
        pa, pb = pixels_a[at:at + step], pixels_b[at:at + step]
        if pa != pb:
            pixel = at // step
            differing.append((pixel % width, pixel // width))
            worst = max(worst, max(abs(p - q) for p, q in zip(pa, pb)))
    allowed = math.ceil(width * height * MAX_SHARE)
    if worst > MAX_STEP or len(differing) > allowed:
        print("pixels differ: %d of %d (at most %d may), by up to %d (at most %d may), first at %s:"
              " %s, %s" % (len(differing), width * height, allowed, worst, MAX_STEP,
                           differing[0], first, second))
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
