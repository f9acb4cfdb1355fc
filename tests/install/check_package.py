#!/usr/bin/python3
"""Builds the Debian package with cpack into a scratch folder and checks it:
its file name, the control fields (section, version, the dependencies that
dpkg-shlibdeps finds and those it cannot see), where the program lands, and
that lintian reports neither an error nor a warning.

    check_package.py --build BUILD_DIR --version V
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None
# Loaded at run time, so dpkg-shlibdeps cannot find them.
RUNTIME_PACKAGES = ("qt6-qpa-plugins", "fonts-arphic-uming", "fonts-liberation2",
                    "qt6-translations-l10n")
# Linked, so dpkg-shlibdeps must find them.
LINKED_PACKAGES = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6")


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="guessnumber-deb-")
        result = run("cpack", "-G", "DEB", "--config",
                     os.path.join(ARGS.build, "CPackConfig.cmake"), "-B", cls.scratch.name)
        if result.returncode != 0:
            raise RuntimeError("cpack failed:\n" + result.stdout + result.stderr)
        cls.debs = sorted(f for f in os.listdir(cls.scratch.name) if f.endswith(".deb"))
        arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.name = "guessnumber_%s_%s.deb" % (ARGS.version, arch)
        cls.deb = os.path.join(cls.scratch.name, cls.name)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        result = run("dpkg-deb", "--field", self.deb, name)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_one_package_named_after_the_program(self):
        self.assertEqual(self.debs, [self.name])

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "guessnumber")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Section"), "games")
        depends = [re.sub(r"\s*\(.*\)", "", d).strip()
                   for d in self.field("Depends").split(",")]
        for package in RUNTIME_PACKAGES + LINKED_PACKAGES:
            with self.subTest(package=package):
                self.assertIn(package, depends)

    def test_program_installed_with_the_games(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout
        self.assertRegex(listing, r"(?m)^-rwxr-xr-x root/root .* \./usr/games/guessnumber$")

    def test_lintian_is_content(self):
        result = run("lintian", "--fail-on", "error,warning", self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([line for line in result.stdout.splitlines()
                          if re.match(r"[EW]: ", line)], [], result.stdout)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--version", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
