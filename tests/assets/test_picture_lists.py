#!/usr/bin/python3
"""The two readers of the picture lists: tools/pictures/lists.py, with which
the drawing script reads them, and assets/picturelists.cmake, with which the
build does. Given the same file, both must read the same pictures, or refuse
it with the same error: a reader that skipped a line it did not understand
would leave a picture out of the program or out of the drawings.

    test_picture_lists.py --source SOURCE_DIR --scratch DIR
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # leave no __pycache__ in the source tree

ARGS = None

# A list as game/pictures.h holds it, between other lines of the header.
MASCOT = """// The pictures.
#define GAME_PICTURES(STILL, FRAME) \\
    STILL(Idle, "草地上一個空的地洞") \\
    FRAME(Rise, 0, "地鼠正從洞裡爬出來") \\
    FRAME(Rise, 1, "地鼠正從洞裡爬出來") \\
    STILL(Hit, "地鼠被打昏了")

namespace game {
"""
MASCOT_READ = ["Idle", "Rise_0", "Rise_1", "Hit"]


def mascot(old, new):
    """MASCOT with one piece of it replaced."""
    assert old in MASCOT, old
    return MASCOT.replace(old, new, 1)


# (name, text, what is read; None: refused)
MASCOT_CASES = [
    ("as in the header", MASCOT, MASCOT_READ),
    ("spaces and tabs around the arguments",
     mascot('FRAME(Rise, 0, "', 'FRAME( Rise ,\t0 ,  "'), MASCOT_READ),
    # A ';' or '[' is no separator for the CMake reader, which keeps no lines
    # in a CMake list.
    ("a description with , ; [ and ]", mascot('"地鼠被打昏了"', '"a, b; [c] d"'), MASCOT_READ),
    ("a single picture", '#define GAME_PICTURES(STILL, FRAME) \\\n    STILL(Idle, "x")\n',
     ["Idle"]),
    ("no list", "namespace game {\n", None),
    ("other parameter names", mascot("(STILL, FRAME)", "(S, F)"), None),
    ("defined twice", MASCOT + MASCOT, None),
    ("a comment between the rows", mascot("    FRAME(Rise, 1", "    // rising \\\n    FRAME(Rise, 1"),
     None),
    ("a row misspelt", mascot("STILL(Hit", "STIL(Hit"), None),
    ("a row without a description", mascot('STILL(Hit, "地鼠被打昏了")', "STILL(Hit)"), None),
    ("an empty description", mascot('"地鼠被打昏了"', '""'), None),
    ("an escape in a description", mascot('"地鼠被打昏了"', '"a\\"b"'), None),
    ("a frame number with a leading zero", mascot("Rise, 1,", "Rise, 01,"), None),
    ("a negative frame number", mascot("Rise, 1,", "Rise, -1,"), None),
    ("a name that is no identifier", mascot("STILL(Hit,", "STILL(Hit-2,"), None),
    ("two rows on a line", mascot(' \\\n    FRAME(Rise, 1', ' FRAME(Rise, 1'), None),
    ("text after the backslash", mascot('STILL(Idle, "草地上一個空的地洞") \\',
                                        'STILL(Idle, "草地上一個空的地洞") \\ x'), None),
    ("a blank line after a backslash", mascot('"地鼠被打昏了")', '"地鼠被打昏了") \\\n'), None),
    ("the file ending after a backslash",
     '#define GAME_PICTURES(STILL, FRAME) \\\n    STILL(Idle, "x") \\\n', None),
    ("a picture twice", mascot("STILL(Hit,", "STILL(Idle,"), None),
    ("a frame's name taken by another picture", mascot("STILL(Hit,", "STILL(Rise_1,"), None),
    ("Windows line ends", MASCOT.replace("\n", "\r\n"), MASCOT_READ),
]

# (name, text, what is read; None: refused)
SIZE_CASES = [
    ("with comments and blank lines", "# sizes\n16 22\n\n\t48  256 \n", [16, 22, 48, 256]),
    ("without a final newline", "16 22", [16, 22]),
    ("no size", "# none yet\n\n", None),
    ("commas", "16, 22\n", None),
    ("a leading zero", "016\n", None),
    ("zero", "0 16\n", None),
    ("a size twice", "16 22\n16\n", None),
    ("a size with its unit", "16px\n", None),
    ("Windows line ends", "16 22\r\n", [16, 22]),
]


def python_reads(what, path):
    """("read", result) or ("error", message) from tools/pictures/lists.py."""
    from pictures import PictureError, lists
    parse = {"mascot_pictures": lists.parse_mascot_pictures,
             "icon_sizes": lists.parse_icon_sizes}[what]
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    try:
        result = parse(text, path)
    except PictureError as e:
        return "error", str(e)
    if what == "mascot_pictures":
        return "read", [p.stem for p in result]
    return "read", list(result)


def cmake_reads(what, path):
    """("read", result) or ("error", message) from assets/picturelists.cmake."""
    done = subprocess.run(
        [ARGS.cmake, "-DPICTURE_LISTS=" + os.path.join(ARGS.source, "assets", "picturelists.cmake"),
         "-DWHAT=" + what, "-DFILE=" + path, "-P",
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "print_picture_list.cmake")],
        capture_output=True, encoding="utf-8")
    if done.returncode != 0:
        raise AssertionError("cmake failed: %s" % done.stderr)
    kind, _, text = done.stdout.rstrip("\n").partition(": ")
    kind = kind.removeprefix("-- ")
    if kind == "error":
        return kind, text
    items = text.split(";") if text else []
    return kind, [int(px) for px in items] if what == "icon_sizes" else items


class Readers(unittest.TestCase):
    def setUp(self):
        os.makedirs(ARGS.scratch, exist_ok=True)
        self.scratch = tempfile.TemporaryDirectory(dir=ARGS.scratch)

    def tearDown(self):
        self.scratch.cleanup()

    def check(self, what, cases):
        for i, (name, text, expected) in enumerate(cases):
            with self.subTest(name):
                path = os.path.join(self.scratch.name, "case%d" % i)
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(text)
                python, cmake = python_reads(what, path), cmake_reads(what, path)
                self.assertEqual(python, cmake, "the two readers disagree")
                if expected is None:
                    self.assertEqual(python[0], "error", "read although broken")
                    self.assertTrue(python[1].startswith(path + ": "), python[1])
                else:
                    self.assertEqual(python, ("read", expected))

    def test_mascot_lists(self):
        self.check("mascot_pictures", MASCOT_CASES)

    def test_icon_size_lists(self):
        self.check("icon_sizes", SIZE_CASES)

    def test_the_lists_themselves(self):
        for what, path in (("mascot_pictures", os.path.join("game", "pictures.h")),
                           ("icon_sizes", os.path.join("assets", "icons", "sizes.txt"))):
            with self.subTest(path):
                path = os.path.join(ARGS.source, path)
                python = python_reads(what, path)
                self.assertEqual(python[0], "read", python[1])
                self.assertEqual(python, cmake_reads(what, path))


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True, help="the top of the source tree")
    ap.add_argument("--scratch", required=True, help="a folder for the test's files")
    ap.add_argument("--cmake", default="cmake")
    ARGS, rest = ap.parse_known_args()
    sys.path.insert(0, os.path.join(ARGS.source, "tools"))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
