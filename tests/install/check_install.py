#!/usr/bin/python3
"""Checks what the build installs and packages.

InstalledTree installs the game into a scratch DESTDIR the way a packager
does and checks the tree: exactly the expected files, a desktop entry and
AppStream metadata that the freedesktop validators pass without an error or
a warning and that point at each other, the program and the icon, every icon
at its stated size, and the manual page and documentation compressed as
Debian wants them.

Package builds the Debian package with cpack into a scratch folder and checks
its file name, the control fields (section, version, the dependencies that
dpkg-shlibdeps finds and those it cannot see), where the program lands, and
that lintian reports neither an error nor a warning.

    check_install.py --build BUILD_DIR --prefix PREFIX --app-id ID --version V
                     InstalledTree|Package
"""

import argparse
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ARGS = None
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ZH_NAME = "猜數字遊戲"
HOLDER = "猜數字遊戲開發團隊"
# Loaded at run time, so dpkg-shlibdeps cannot find them.
RUNTIME_PACKAGES = ("qt6-qpa-plugins", "fonts-arphic-uming", "fonts-liberation2",
                    "qt6-translations-l10n")
# Linked, so dpkg-shlibdeps must find them.
LINKED_PACKAGES = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6")


def expected_files(app_id):
    """Every file the install must write, relative to the prefix."""
    files = {
        "games/guessnumber",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/icons/hicolor/scalable/apps/%s.svg" % app_id,
        "share/man/man6/guessnumber.6.gz",
        "share/doc/guessnumber/copyright",
        "share/doc/guessnumber/changelog.gz",
    }
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, app_id) for px in ICON_SIZES}
    return files


def read_desktop_entry(path):
    """Key -> value of the [Desktop Entry] group."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]":
                key, _, value = line.partition("=")
                entry[key] = value
    return entry


def png_header(path):
    """(width, height, colour type) from a PNG file's IHDR chunk."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG file" % path)
    width, height, _depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, colour


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="guessnumber-install-")
        env = dict(os.environ, DESTDIR=cls.scratch.name)
        result = subprocess.run(["cmake", "--install", ARGS.build, "--prefix", ARGS.prefix],
                                env=env, capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.root = os.path.join(cls.scratch.name, ARGS.prefix.lstrip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_tree_holds_exactly_the_expected_files(self):
        found = set()
        for folder, _dirs, files in os.walk(self.scratch.name):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), self.root))
        expected = expected_files(ARGS.app_id)
        self.assertEqual(sorted(expected - found), [], "missing")
        self.assertEqual(sorted(found - expected), [], "not expected")

    def test_program_is_an_executable(self):
        program = self.path("games/guessnumber")
        self.assertTrue(os.access(program, os.X_OK), program)
        with open(program, "rb") as f:
            self.assertEqual(f.read(4), b"\x7fELF")

    def test_desktop_entry(self):
        path = self.path("share/applications/%s.desktop" % ARGS.app_id)
        result = run("desktop-file-validate", path)
        problems = [line for line in result.stdout.splitlines()
                    if re.search(r"\b(error|warning):", line)]
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(problems, [])

        entry = read_desktop_entry(path)
        # Started by the installed program's full path, whatever the prefix.
        self.assertEqual(entry.get("Exec"), os.path.join(ARGS.prefix, "games/guessnumber"))
        self.assertEqual(entry.get("Icon"), ARGS.app_id)
        # What the program's windows carry as WM_CLASS under X11.
        self.assertEqual(entry.get("StartupWMClass"), "guessnumber")
        self.assertEqual(entry.get("Name[zh_TW]"), ZH_NAME)
        self.assertEqual(entry.get("Categories"), "Game;LogicGame;")
        for key in ("Name", "Comment", "Comment[zh_TW]", "Keywords", "Keywords[zh_TW]"):
            self.assertTrue(entry.get(key), "no %s" % key)

    def test_metainfo(self):
        path = self.path("share/metainfo/%s.metainfo.xml" % ARGS.app_id)
        result = run("appstreamcli", "validate", "--no-net", path)
        report = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, report)
        self.assertEqual([line for line in report.splitlines() if re.match(r"[EW]: ", line)],
                         [], report)

        component = ET.parse(path).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), ARGS.app_id)
        self.assertEqual(component.findtext("metadata_license"), "CC0-1.0")
        self.assertEqual(component.findtext("project_license"), "MIT")
        self.assertEqual([n.text for n in component.findall("name") if n.get(lang) == "zh_TW"],
                         [ZH_NAME])
        self.assertEqual(component.findtext("developer/name"), HOLDER)
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")
        launchable = component.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        self.assertTrue(os.path.isfile(self.path("share/applications/" + launchable.text)),
                        launchable.text)
        binary = component.findtext("provides/binary")
        self.assertTrue(os.path.isfile(self.path(os.path.join("games", binary))), binary)
        releases = component.findall("releases/release")
        self.assertEqual([r.get("version") for r in releases], [ARGS.version])
        self.assertRegex(releases[0].get("date"), r"^\d{4}-\d\d-\d\d$")

    def test_icons_have_their_stated_sizes(self):
        for px in ICON_SIZES:
            with self.subTest(size=px):
                width, height, colour = png_header(
                    self.path("share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, ARGS.app_id)))
                self.assertEqual((width, height), (px, px))
                self.assertEqual(colour, 6, "not RGBA")
        svg = ET.parse(self.path("share/icons/hicolor/scalable/apps/%s.svg" % ARGS.app_id))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")
        self.assertTrue(svg.getroot().get("viewBox"))

    def assertDebianGzip(self, path):
        """Compressed with gzip -9n: no file name, no time stamp."""
        with open(path, "rb") as f:
            head = f.read(10)
        self.assertEqual(head[:3], b"\x1f\x8b\x08", path)
        flags, mtime, extra = head[3], struct.unpack("<I", head[4:8])[0], head[8]
        self.assertEqual(flags & 0x08, 0, "%s keeps a file name" % path)
        self.assertEqual(mtime, 0, "%s keeps a time stamp" % path)
        self.assertEqual(extra, 2, "%s not at best compression" % path)
        with gzip.open(path, "rt", encoding="utf-8") as f:
            return f.read()

    def test_manual_page(self):
        page = self.assertDebianGzip(self.path("share/man/man6/guessnumber.6.gz"))
        self.assertRegex(page, r'(?m)^\.TH GUESSNUMBER 6 ')
        self.assertIn(".SH NAME\nguessnumber \\- ", page)

    def test_documentation(self):
        with open(self.path("share/doc/guessnumber/copyright"), encoding="utf-8") as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Copyright: 2026 " + HOLDER, copyright)
        self.assertIn("License: Expat\n Permission is hereby granted", copyright)
        changelog = self.assertDebianGzip(self.path("share/doc/guessnumber/changelog.gz"))
        self.assertTrue(changelog.startswith("guessnumber (%s) " % ARGS.version), changelog)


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
    ap.add_argument("--prefix", default="/usr")
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--version", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
