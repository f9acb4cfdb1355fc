"""The lists of pictures that the drawing script shares with the program and
the build (assets/picturelists.cmake reads the same files the same way):

    mascot_pictures()   the mascot pictures, in order, from the list
                        GAME_PICTURES in game/pictures.h
    icon_sizes()        the desktop icon's sizes in pixels, from
                        assets/icons/sizes.txt

Both raise PictureError at anything they do not understand, so that a picture
is never left out unnoticed.  Needs nothing but Python.
"""

import collections
import os
import re

from pictures import PictureError

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PICTURES_H = os.path.join(ROOT, "game", "pictures.h")
ICON_SIZES = os.path.join(ROOT, "assets", "icons", "sizes.txt")

# One row of GAME_PICTURES.  stem: the name of its files without "@2x" and
# suffix ("Fool01", "Fool02_3"); frame: n for a frame of the animation, None
# for a picture of its own; description: what a screen reader says it shows.
Picture = collections.namedtuple("Picture", "stem frame description")

_DEFINE = "#define GAME_PICTURES(STILL, FRAME) \\"
_NAME = r"([A-Za-z][A-Za-z0-9_]*)"
_COMMA = r"[ \t]*,[ \t]*"
_DESCRIPTION = r'"([^"\\]+)"'
_END = r"[ \t]*\)[ \t]*(\\?)"
_STILL = re.compile(r"[ \t]*STILL\([ \t]*" + _NAME + _COMMA + _DESCRIPTION + _END)
_FRAME = re.compile(r"[ \t]*FRAME\([ \t]*" + _NAME + _COMMA + r"(0|[1-9][0-9]*)" + _COMMA
                    + _DESCRIPTION + _END)
_SIZES = re.compile(r"[ \t]*[1-9][0-9]*([ \t]+[1-9][0-9]*)*[ \t]*")


def _read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def _lines(text):
    """The lines of the text, split as CMake's file(READ) and string(FIND) split
    them: at "\n", with a "\r" before it dropped, and no line after a final
    newline."""
    lines = text.replace("\r\n", "\n").split("\n")
    if lines[-1] == "":
        lines.pop()
    return lines


def parse_mascot_pictures(text, where="GAME_PICTURES"):
    """The rows of the list GAME_PICTURES in the C++ header text, as Picture
    tuples in order."""
    lines = _lines(text)
    starts = [i for i, line in enumerate(lines) if line == _DEFINE]
    if not starts:
        raise PictureError("%s: no line '%s'" % (where, _DEFINE))
    if len(starts) > 1:
        raise PictureError("%s: GAME_PICTURES is defined twice" % where)
    rows = []
    for line in lines[starts[0] + 1:]:
        still, frame = _STILL.fullmatch(line), _FRAME.fullmatch(line)
        if still:
            name, description, continued = still.groups()
            row = Picture(name, None, description)
        elif frame:
            name, n, description, continued = frame.groups()
            row = Picture("%s_%s" % (name, n), int(n), description)
        else:
            raise PictureError("%s: not a row of GAME_PICTURES: %s" % (where, line))
        if row.stem in [r.stem for r in rows]:
            raise PictureError("%s: %s is listed twice" % (where, row.stem))
        rows.append(row)
        if not continued:
            return rows
    raise PictureError("%s: GAME_PICTURES ends after a backslash" % where)


def parse_icon_sizes(text, where="icon sizes"):
    """The sizes listed in the text, in order."""
    sizes = []
    for line in _lines(text):
        if line.startswith("#") or not line.strip(" \t"):
            continue
        if not _SIZES.fullmatch(line):
            raise PictureError("%s: not a list of sizes: %s" % (where, line))
        for px in map(int, line.split()):
            if px in sizes:
                raise PictureError("%s: %d is listed twice" % (where, px))
            sizes.append(px)
    if not sizes:
        raise PictureError("%s: no size" % where)
    return sizes


def mascot_pictures():
    return parse_mascot_pictures(_read(PICTURES_H), PICTURES_H)


def icon_sizes():
    return tuple(parse_icon_sizes(_read(ICON_SIZES), ICON_SIZES))
