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
dpkg-shlibdeps finds, those it cannot see and what is only recommended), the
fonts it depends on against the fonts the windows ask for, the program's
hardening (read with readelf), where the program lands, and that lintian,
pedantic and with its informational and experimental tags, says nothing.

    check_install.py --build BUILD_DIR --prefix PREFIX --app-id ID --version V
                     --icon-sizes N,N,...
                     [--font-families PROGRAM] [--fonts "pkg=Family,..."]...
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
ZH_NAME = "猜數字遊戲"
HOLDER = "猜數字遊戲開發團隊"
# Loaded at run time, so dpkg-shlibdeps cannot find it; the fonts come from
# --fonts.
PLATFORM_PLUGINS = "qt6-qpa-plugins"
# Only improve the game: Qt's texts in Chinese, the Wayland platform plugin.
RECOMMENDED = ["qt6-translations-l10n", "qt6-wayland"]
# Linked, so dpkg-shlibdeps must find them. Debian 13 renamed Qt's core library
# package for its 64-bit time_t transition.
LINKED_PACKAGES = (r"libqt6core6(t64)?", "libqt6gui6", "libqt6widgets6", "libqt6svg6", "libqt6dbus6")
# What else dpkg-shlibdeps may add: the C and C++ run-time libraries.
RUNTIME_LIBRARIES = ("libc6", "libstdc++6", "libgcc-s1")
# Lintian tags accepted, each with the reason; none so far.
LINTIAN_ACCEPTED = {}
# appstreamcli's warnings accepted, each with the reason. AppStream 1.0 (Debian
# 13) wants a homepage, which AppStream 0.16 (Debian 12) did not ask for.
APPSTREAM_ACCEPTED = {
    "url-homepage-missing": "the game has no web site, and none is invented",
}


def expected_files(app_id, icon_sizes):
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
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, app_id)
              for px in icon_sizes}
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
    """The command's result; its messages in English whatever the caller's
    locale, since some are read here."""
    env = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="")
    return subprocess.run(command, capture_output=True, text=True, env=env)


def appstream_issues(report):
    """(severity, tag) of each issue in an appstreamcli validate report."""
    issues = []
    for line in report.splitlines():
        match = re.match(r"\s*([EWIP]): (?:.*?): ([a-z0-9][a-z0-9-]*)(?: |$)", line)
        if match:
            issues.append(match.groups())
    return issues


def assertAppStreamContent(test, result):
    """appstreamcli reported no error and no warning but the accepted ones, and
    failed (exit status 3) only when it reported one of those."""
    report = result.stdout + result.stderr
    serious = [(severity, tag) for severity, tag in appstream_issues(report) if severity in "EW"]
    test.assertEqual([issue for issue in serious if issue[1] not in APPSTREAM_ACCEPTED], [], report)
    test.assertEqual(result.returncode, 3 if serious else 0, report)


def relationships(field):
    """A Depends-style field as a list of alternatives lists of names,
    versions dropped: "a (>= 1), b | c" -> [["a"], ["b", "c"]]."""
    if not field.strip():
        return []
    return [[re.sub(r"\s*\(.*\)", "", name).strip() for name in group.split("|")]
            for group in field.split(",")]


def font_table(listing):
    """--fonts "pkg=Family,pkg=Family" -> [(pkg, Family), ...] in order."""
    pairs = []
    for item in listing.split(","):
        package, _, family = item.partition("=")
        pairs.append((package.strip(), family.strip()))
    return pairs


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
        expected = expected_files(ARGS.app_id, ARGS.icon_sizes)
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
        self.assertAppStreamContent(result)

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

    def assertAppStreamContent(self, result):
        """appstreamcli reported no error and no warning but the accepted ones,
        and failed only if it reported one of those."""
        assertAppStreamContent(self, result)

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

    def test_depends_on_what_the_program_cannot_run_without(self):
        depends = relationships(self.field("Depends"))
        for pattern in LINKED_PACKAGES:
            with self.subTest(linked=pattern):
                self.assertTrue(any(re.fullmatch(pattern, g[0]) for g in depends if len(g) == 1),
                                depends)
        # Beyond the libraries: the platform plugins and one font of each kind,
        # each offered with every alternative that serves, in the same order.
        expected = [[PLATFORM_PLUGINS]] + [[p for p, _ in font_table(f)] for f in ARGS.fonts]
        libraries = [g for g in depends if len(g) == 1 and g[0].startswith("lib")]
        self.assertEqual(sorted(g for g in depends if g not in libraries), sorted(expected))
        if self.not_the_package_build():
            return  # a sanitizer build links its run-time libraries too
        for (name,) in libraries:
            with self.subTest(library=name):
                self.assertTrue(name in RUNTIME_LIBRARIES
                                or any(re.fullmatch(p, name) for p in LINKED_PACKAGES), name)
        # Qt's translations improve the game but are not needed to run it.
        flat = [name for group in depends for name in group]
        for package in RECOMMENDED:
            self.assertNotIn(package, flat)

    def test_recommends_what_improves_the_program(self):
        self.assertEqual(relationships(self.field("Recommends")), [[p] for p in RECOMMENDED])
        for field in ("Suggests", "Pre-Depends", "Conflicts", "Breaks", "Provides"):
            with self.subTest(field=field):
                self.assertEqual(run("dpkg-deb", "--field", self.deb, field).stdout.strip(), "")

    def test_each_font_alternative_is_a_family_the_windows_ask_for(self):
        if not ARGS.font_families:
            self.skipTest("no --font-families program")
        result = run(ARGS.font_families)
        self.assertEqual(result.returncode, 0, result.stderr)
        asked = result.stdout.splitlines()
        self.assertGreater(len(asked), 1, result.stdout)
        for fonts in ARGS.fonts:
            table = font_table(fonts)
            with self.subTest(fonts=fonts):
                for package, family in table:
                    self.assertIn(family, asked, package)
                # The windows prefer the fonts in the order the package offers them.
                positions = [asked.index(family) for _, family in table]
                self.assertEqual(positions, sorted(positions), asked)

    def test_installed_font_packages_hold_the_families_named(self):
        """Where a package of the font table is installed, its font files
        declare the family the table gives it (fc-query)."""
        checked = 0
        for fonts in ARGS.fonts:
            for package, family in font_table(fonts):
                listing = run("dpkg-query", "-L", package)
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
                    self.assertIn(family, families)
                checked += 1
        # The tests run with the first font of each kind (build.sh installs them).
        self.assertGreaterEqual(checked, len(ARGS.fonts))

    def not_the_package_build(self):
        """Why this build folder is not one the package is made from (a
        sanitizer build, say), or None."""
        return ARGS.not_the_package_build

    def skipUnlessThePackageBuild(self):
        if self.not_the_package_build():
            self.skipTest("not the package's build: %s" % self.not_the_package_build())

    def test_program_is_hardened_like_debian_builds(self):
        self.skipUnlessThePackageBuild()
        extracted = os.path.join(self.scratch.name, "extracted")
        result = run("dpkg-deb", "--extract", self.deb, extracted)
        self.assertEqual(result.returncode, 0, result.stderr)
        program = os.path.join(extracted, "usr/games/guessnumber")
        dynamic = run("readelf", "--dynamic", "--wide", program).stdout
        segments = run("readelf", "--segments", "--wide", program).stdout
        sections = run("readelf", "--sections", "--wide", program).stdout
        symbols = run("readelf", "--dyn-syms", "--wide", program).stdout
        header = run("readelf", "--file-header", "--wide", program).stdout
        self.assertRegex(dynamic, r"\(FLAGS\)\s+.*\bBIND_NOW\b", "not linked with -z now")
        self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags:.*\bNOW\b")
        self.assertRegex(segments, r"(?m)^\s*GNU_RELRO\b", "no RELRO segment")
        self.assertNotRegex(dynamic, r"\((RUNPATH|RPATH)\)", "a search path is installed")
        self.assertRegex(header, r"Type:\s+DYN\b", "not a position-independent executable")
        self.assertRegex(symbols, r"\b__stack_chk_fail\b", "no stack protector")
        section_names = re.findall(r"\]\s+(\S+)", sections)
        self.assertIn(".note.gnu.build-id", section_names)
        for unneeded in (".comment", ".note", ".symtab"):
            with self.subTest(section=unneeded):
                self.assertNotIn(unneeded, section_names)
        self.assertFalse([n for n in section_names if n.startswith(".debug")], section_names)

    def test_program_installed_with_the_games(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout
        self.assertRegex(listing, r"(?m)^-rwxr-xr-x root/root .* \./usr/games/guessnumber$")
        # Every directory 0755, every other file 0644, all owned by root.
        for line in listing.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                if path != "./usr/games/guessnumber":
                    self.assertEqual(mode, "drwxr-xr-x" if path.endswith("/") else "-rw-r--r--")

    def test_lintian_says_nothing(self):
        self.skipUnlessThePackageBuild()
        result = run("lintian", "--pedantic", "--display-info", "--display-experimental",
                     self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        accepted = dict(LINTIAN_ACCEPTED)
        if "appstream-metadata-validation-failed" in result.stdout:
            # Lintian tells only that appstreamcli failed: accepted when what
            # appstreamcli finds in the package is all accepted.
            extracted = os.path.join(self.scratch.name, "appstream")
            self.assertEqual(run("dpkg-deb", "--extract", self.deb, extracted).returncode, 0)
            assertAppStreamContent(self, run("appstreamcli", "validate-tree", "--no-net",
                                             extracted))
            accepted["appstream-metadata-validation-failed"] = "only " + ", ".join(
                "%s (%s)" % item for item in APPSTREAM_ACCEPTED.items())
        tags = [line for line in result.stdout.splitlines() if line.strip()]
        unexplained = [line for line in tags
                       if not any(re.match(r"[A-Z]: guessnumber[^:]*: %s\b" % re.escape(tag), line)
                                  for tag in accepted)]
        self.assertEqual(unexplained, [], result.stdout)
        for line in tags:
            print("accepted: %s" % line, file=sys.stderr)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--prefix", default="/usr")
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--icon-sizes", required=True,
                    type=lambda text: [int(px) for px in text.split(",")],
                    help="the desktop icon's sizes in pixels, as installed")
    ap.add_argument("--font-families",
                    help="a program that prints the font families the windows ask for")
    ap.add_argument("--not-the-package-build", metavar="WHY",
                    help="the build folder was configured otherwise than the package's"
                         " build: the program's flags, libraries and lintian are not checked")
    ap.add_argument("--fonts", action="append", default=[],
                    help='one dependency on a font, its alternatives as "pkg=Family,pkg=Family"')
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
