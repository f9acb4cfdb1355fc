#!/usr/bin/python3
"""Checks what the build installs, and the fonts the package depends on.

InstalledTree checks an installed game: exactly the expected files, a
desktop entry and AppStream metadata that the freedesktop validators pass
without an error or a warning and that point at each other, the program and
the icon, every icon at its stated size, and the manual page. With --build it
first installs the build folder into a scratch DESTDIR, as a packager does;
with --package it checks the files that the installed Debian package holds,
in place (the package's own test, debian/tests/), which adds the copyright,
the changelog and the manual page as debhelper compresses it.

Fonts holds the fonts that debian/control makes the package depend on against
the families the windows ask for (ui/uifont.cpp): every alternative is a
family of the windows' list, in the windows' order, and where such a package
is installed, its font files hold that family.

    check_install.py (--build BUILD_DIR | --package NAME) --prefix PREFIX
                     --app-id ID --version V --icon-sizes N,N,... InstalledTree
    check_install.py --control debian/control --font-families PROGRAM Fonts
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
ZH_NAME = "猜數字遊戲"
HOLDER = "猜數字遊戲開發團隊"
# appstreamcli's warnings accepted, each with the reason. AppStream 1.0 (Debian
# 13) wants a homepage, which AppStream 0.16 (Debian 12) did not ask for.
APPSTREAM_ACCEPTED = {
    "url-homepage-missing": "the game has no web site, and none is invented",
}
# The family each font package of the package's dependencies gives the
# windows. A dependency on a font package that is not here fails the Fonts
# test until its family is added.
FONT_FAMILIES = {
    "fonts-liberation2": "Liberation Serif",
    "fonts-liberation": "Liberation Serif",
    "fonts-urw-base35": "Nimbus Roman",
    "fonts-arphic-uming": "AR PL UMing TW",
    "fonts-noto-cjk": "Noto Serif CJK TC",
    "fonts-cns11643-sung": "TW-Sung",
    "fonts-cwtex-ming": "cwTeXMing",
    "fonts-arphic-bsmi00lp": "AR PL Mingti2L Big5",
}


def expected_files(app_id, icon_sizes, packaged):
    """Every file the install must write, relative to the prefix; packaged:
    as the Debian package holds them."""
    files = {
        "games/guessnumber",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/icons/hicolor/scalable/apps/%s.svg" % app_id,
    }
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, app_id)
              for px in icon_sizes}
    if packaged:
        files |= {"share/man/man6/guessnumber.6.gz",
                  "share/doc/guessnumber/copyright",
                  "share/doc/guessnumber/changelog.gz"}
    else:
        files.add("share/man/man6/guessnumber.6")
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


def run(*command, env=None):
    """The command's result; its messages in English whatever the caller's
    locale, since some are read here."""
    env = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="", **(env or {}))
    return subprocess.run(command, capture_output=True, text=True, env=env)


def appstream_issues(report):
    """(severity, tag) of each issue in an appstreamcli validate report."""
    issues = []
    for line in report.splitlines():
        match = re.match(r"\s*([EWIP]): (?:.*?): ([a-z0-9][a-z0-9-]*)(?: |$)", line)
        if match:
            issues.append(match.groups())
    return issues


def control_stanzas(text):
    """The stanzas of a Debian control file, each a dict of its fields, comment
    lines dropped and continuation lines joined."""
    stanzas, fields, name = [], {}, None
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, name = {}, None
        elif line[0] in " \t":
            if name is None:
                raise ValueError("a continuation line before any field: %r" % line)
            fields[name] += "\n" + line.strip()
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    if fields:
        stanzas.append(fields)
    return stanzas


def relationships(field):
    """A Depends-style field as a list of alternatives lists of names,
    versions and architectures dropped: "a (>= 1), b | c" -> [["a"], ["b", "c"]]."""
    groups = []
    for group in field.split(","):
        if group.strip():
            groups.append([re.sub(r"\s*[(\[].*", "", name).strip() for name in group.split("|")])
    return groups


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="guessnumber-install-")
        if ARGS.package:
            cls.top = "/"
            listing = run("dpkg-query", "--listfiles", ARGS.package)
            if listing.returncode != 0:
                raise RuntimeError("dpkg-query failed:\n" + listing.stderr)
            cls.files = {path for path in listing.stdout.splitlines()
                         if os.path.isfile(path) or os.path.islink(path)}
        else:
            cls.top = cls.scratch.name
            env = dict(os.environ, DESTDIR=cls.scratch.name)
            result = subprocess.run(["cmake", "--install", ARGS.build, "--prefix", ARGS.prefix],
                                    env=env, capture_output=True, text=True)
            if result.returncode != 0:
                raise RuntimeError("cmake --install failed:\n" + result.stdout + result.stderr)
            cls.files = set()
            for folder, _dirs, names in os.walk(cls.scratch.name):
                cls.files |= {"/" + os.path.relpath(os.path.join(folder, name), cls.top)
                              for name in names}
        cls.root = os.path.join(cls.top, ARGS.prefix.lstrip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_tree_holds_exactly_the_expected_files(self):
        found = {os.path.relpath(path, ARGS.prefix) for path in self.files}
        expected = expected_files(ARGS.app_id, ARGS.icon_sizes, packaged=bool(ARGS.package))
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
        serious = [(severity, tag) for severity, tag in appstream_issues(report)
                   if severity in "EW"]
        self.assertEqual([issue for issue in serious if issue[1] not in APPSTREAM_ACCEPTED],
                         [], report)
        # Failed (exit status 3) only when it reported an accepted warning.
        self.assertEqual(result.returncode, 3 if serious else 0, report)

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
        # The newest release first, and it is this version.
        releases = component.findall("releases/release")
        self.assertEqual(releases[0].get("version"), ARGS.version)
        for release in releases:
            self.assertRegex(release.get("date"), r"^\d{4}-\d\d-\d\d$")

    def test_icons_have_their_stated_sizes(self):
        for px in ARGS.icon_sizes:
            with self.subTest(size=px):
                width, height, colour = png_header(
                    self.path("share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, ARGS.app_id)))
                self.assertEqual((width, height), (px, px))
                self.assertEqual(colour, 6, "not RGBA")
        svg = ET.parse(self.path("share/icons/hicolor/scalable/apps/%s.svg" % ARGS.app_id))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")
        self.assertTrue(svg.getroot().get("viewBox"))

    def test_manual_page(self):
        if ARGS.package:
            path = self.path("share/man/man6/guessnumber.6.gz")
            with gzip.open(path, "rt", encoding="utf-8") as f:
                page = f.read()
            # Formatted as man does, with groff's warnings on: there must be none.
            result = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path,
                         env={"MANROFFSEQ": "", "MANWIDTH": "80"})
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr, "")
        else:
            with open(self.path("share/man/man6/guessnumber.6"), encoding="utf-8") as f:
                page = f.read()
        self.assertRegex(page, r'(?m)^\.TH GUESSNUMBER 6 ')
        self.assertIn(".SH NAME\nguessnumber \\- ", page)

    def test_documentation(self):
        if not ARGS.package:
            self.skipTest("the copyright and changelog come with the package")
        doc = "/usr/share/doc/" + ARGS.package
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Copyright: 2026 " + HOLDER, copyright)
        self.assertIn("License: Expat\n Permission is hereby granted", copyright)
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
            changelog = f.read()
        self.assertTrue(changelog.startswith("%s (%s) " % (ARGS.package, ARGS.version)),
                        changelog[:200])


class Fonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(ARGS.control, encoding="utf-8") as f:
            stanzas = control_stanzas(f.read())
        binary = [s for s in stanzas if s.get("Package") == "guessnumber"]
        if len(binary) != 1:
            raise RuntimeError("no stanza of the package guessnumber in " + ARGS.control)
        # Each dependency whose alternatives are font packages.
        cls.dependencies = [group for group in relationships(binary[0].get("Depends", ""))
                            if any(name.startswith("fonts-") for name in group)]
        result = run(ARGS.font_families)
        if result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (ARGS.font_families, result.stderr))
        cls.asked = result.stdout.splitlines()

    def test_a_font_of_each_kind(self):
        # A Times-metric serif for the Latin digits and a Ming font for the Chinese.
        kinds = [{FONT_FAMILIES.get(name) for name in group} for group in self.dependencies]
        self.assertEqual(len(self.dependencies), 2, self.dependencies)
        self.assertIn("Liberation Serif", kinds[0] | kinds[1])
        self.assertIn("AR PL UMing TW", kinds[0] | kinds[1])

    def test_each_alternative_is_a_family_the_windows_ask_for(self):
        self.assertGreater(len(self.asked), 1, self.asked)
        for group in self.dependencies:
            with self.subTest(dependency=" | ".join(group)):
                for name in group:
                    self.assertIn(name, FONT_FAMILIES, "which family does it give?")
                    self.assertIn(FONT_FAMILIES[name], self.asked, name)
                # The windows prefer the fonts in the order the package offers them.
                positions = [self.asked.index(FONT_FAMILIES[name]) for name in group]
                self.assertEqual(positions, sorted(positions), self.asked)

    def test_installed_font_packages_hold_the_families_named(self):
        """Where a font package of the dependencies is installed, its font files
        declare the family the table gives it (fc-query)."""
        checked = []
        for group in self.dependencies:
            for package in group:
                listing = run("dpkg-query", "--listfiles", package)
                if listing.returncode != 0:
                    continue
                files = [f for f in listing.stdout.splitlines()
                         if re.search(r"\.(ttf|ttc|otf)$", f) and os.path.isfile(f)]
                if not files:
                    continue  # a transitional package: its fonts come with another
                families = set()
                for f in files:
                    query = run("fc-query", "--format", "%{family}\n", f)
                    for line in query.stdout.splitlines():
                        families.update(name.strip() for name in line.split(","))
                with self.subTest(package=package):
                    self.assertIn(FONT_FAMILIES.get(package), families)
                checked.append(package)
        # The tests run with a font of each kind: the first of each dependency
        # is a build dependency (or, as fonts-liberation2 in Debian 13, depends
        # on another package of its dependency, which has the fonts).
        for group in self.dependencies:
            with self.subTest(dependency=" | ".join(group)):
                self.assertTrue(set(group) & set(checked), "none installed")


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    source = ap.add_mutually_exclusive_group()
    source.add_argument("--build", help="install this build folder into a scratch folder")
    source.add_argument("--package", help="check this installed Debian package's files")
    ap.add_argument("--prefix", default="/usr")
    ap.add_argument("--app-id")
    ap.add_argument("--version")
    ap.add_argument("--icon-sizes", default="",
                    type=lambda text: [int(px) for px in text.split(",") if px],
                    help="the desktop icon's sizes in pixels, as installed")
    ap.add_argument("--control", help="debian/control, for the Fonts test")
    ap.add_argument("--font-families",
                    help="a program that prints the font families the windows ask for")
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
