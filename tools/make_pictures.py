#!/usr/bin/python3
"""Draws every picture of 猜數字 and writes them into assets/.

    /usr/bin/python3 tools/make_pictures.py [OUTDIR] [--contact-sheet FILE.png]

Writes, under OUTDIR (default: the assets/ folder next to tools/):

    stare2/Fool01.gif            idle mascot: the empty mole hole
    stare2/Fool02_0.gif ... _6   the mole rising out of the hole, 7 frames
    stare2/FoolHit.gif           the dazed mole shown when a game is lost
    stare2/*@2x.gif              each of those at 160x160, for hi-DPI screens
    stare1.ico                   window icon, 32x32 and 16x16, 16 colours
    icons/icon-N.png             desktop icon, N x N for each N in assets/icons/sizes.txt
    icons/icon.svg               desktop icon, scalable
    logo.svg                     splash logo, 125x52

The drawings live in the modules of tools/pictures/: mascot, icon and logo.
Which mascot pictures there are is listed in game/pictures.h (GAME_PICTURES);
mascot.DRAWINGS draws those, under the same names.
Everything is drawn from code with fixed random seeds, so running the script
again with the same Pillow gives the same bytes.  Another version of Pillow may
encode the PNG icons otherwise and round a few of their anti-aliased edge
pixels otherwise (tests/assets/same_picture.py tells such a difference from a
real one).  Needs Pillow (Debian: python3-pil).

The mascot GIFs follow a strict layout that the game relies on: GIF87a,
a square logical screen (80x80, or 160x160 for the @2x files), a 256-entry
global colour table shared byte for byte by all the files with entry 0
black, background index 0, exactly one interlaced image at 0,0 without a
local colour table, and no extension blocks.  The script checks the written
bytes and stops with an error if any of that is not so, as it does when the
list of icon sizes cannot be read.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True   # leave no __pycache__ in the source tree

from pictures import PictureError, icon, logo, mascot  # noqa: E402


def all_files():
    """Relative file name -> bytes, for every picture."""
    files = {}
    for family in (mascot.mascot_files(), icon.icon_files(), logo.logo_files()):
        files.update(family)
    return files


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Draw the pictures of 猜數字.")
    ap.add_argument("outdir", nargs="?", default=os.path.join(here, "..", "assets"),
                    help="where to write the pictures (default: assets/)")
    ap.add_argument("--contact-sheet", metavar="PNG",
                    help="also write a PNG showing every picture, for looking at")
    args = ap.parse_args(argv)

    try:
        files = all_files()
    except PictureError as e:
        sys.exit("make_pictures: %s" % e)
    for name, data in files.items():
        path = os.path.join(args.outdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if args.contact_sheet:
        from pictures import sheet
        sheet.contact_sheet(files, args.contact_sheet)


if __name__ == "__main__":
    main()
