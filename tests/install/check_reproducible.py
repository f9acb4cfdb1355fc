#!/usr/bin/python3
"""Two builds of the same source give the same Debian package, byte for byte.

Reproducible configures, compiles and packages the game twice from scratch, in
two build folders that differ in name and depth (one with a Chinese name), under
different umasks, time zones and locales, some seconds apart, with no
SOURCE_DATE_EPOCH from the caller, and compares the two .deb files. On a
difference it names the ar member, and inside a member's tar archive each file,
whose contents or metadata differ (for a program, the ELF sections that
differ). It also checks that every time stamp in the package is the release
date of dist/changelog.

DiffReport checks that report on packages made here that differ in known ways.

    check_reproducible.py --source SOURCE_DIR --scratch SCRATCH_DIR [Reproducible|DiffReport]
"""

import argparse
import gzip
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import unittest

ARGS = None

# Folder (under the scratch folder), umask, time zone, locale.
BUILDS = (
    ("one", 0o022, "UTC", "C.UTF-8"),
    ("甲/second build", 0o077, "Pacific/Kiritimati", "zh_TW.UTF-8"),
)

AR_MAGIC = b"!<arch>\n"


def read_ar(data):
    """[(name, header fields dict, member bytes)] of an ar archive."""
    if not data.startswith(AR_MAGIC):
        raise ValueError("not an ar archive")
    members, offset = [], len(AR_MAGIC)
    while offset < len(data):
        header = data[offset:offset + 60]
        if len(header) < 60 or header[58:60] != b"`\n":
            raise ValueError("no member header at byte %d" % offset)
        fields = {"name": header[0:16].decode().strip(),
                  "date": header[16:28].decode().strip(),
                  "owner": header[28:34].decode().strip(),
                  "group": header[34:40].decode().strip(),
                  "mode": header[40:48].decode().strip()}
        size = int(header[48:58].decode())
        body = data[offset + 60:offset + 60 + size]
        members.append((fields["name"].rstrip("/"), fields, body))
        offset += 60 + size + size % 2
    return members


def tar_entries(data):
    """Path -> (metadata dict, contents) of a compressed tar archive, in order."""
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as tar:
        for info in tar:
            contents = tar.extractfile(info).read() if info.isfile() else b""
            entries[info.name] = ({"mode": oct(info.mode), "owner": "%s/%s" % (info.uname, info.gname),
                                   "ids": "%d/%d" % (info.uid, info.gid), "mtime": info.mtime,
                                   "type": info.type, "link": info.linkname,
                                   "size": info.size}, contents)
    return entries


def elf_sections(data):
    """Section name -> contents of a 64-bit little-endian ELF file, or None."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return None
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names = headers[shstrndx]
    sections = {}
    for h in headers:
        start = names[4] + h[0]
        name = data[start:data.index(b"\0", start)].decode()
        sections[name] = data[h[4]:h[4] + h[5]] if h[1] != 8 else b""  # SHT_NOBITS holds nothing
    return sections


def differences(first, second):
    """Lines saying where two .deb files differ; empty when they are the same."""
    if first == second:
        return []
    report = []
    a, b = read_ar(first), read_ar(second)
    if [m[0] for m in a] != [m[0] for m in b]:
        return ["the members differ: %s against %s" % ([m[0] for m in a], [m[0] for m in b])]
    for (name, fields_a, body_a), (_, fields_b, body_b) in zip(a, b):
        for key in fields_a:
            if fields_a[key] != fields_b[key]:
                report.append("member %s: header %s %r against %r"
                              % (name, key, fields_a[key], fields_b[key]))
        if body_a == body_b:
            continue
        if ".tar" not in name:
            report.append("member %s: contents differ" % name)
            continue
        entries_a, entries_b = tar_entries(body_a), tar_entries(body_b)
        if list(entries_a) != list(entries_b):
            report.append("member %s: the files or their order differ: only in the first %s, "
                          "only in the second %s" % (name, sorted(set(entries_a) - set(entries_b)),
                                                     sorted(set(entries_b) - set(entries_a))))
        found = False
        for path in entries_a:
            if path not in entries_b:
                continue
            (meta_a, data_a), (meta_b, data_b) = entries_a[path], entries_b[path]
            for key in meta_a:
                if meta_a[key] != meta_b[key]:
                    found = True
                    report.append("member %s, file %s: %s %r against %r"
                                  % (name, path, key, meta_a[key], meta_b[key]))
            if data_a != data_b:
                found = True
                sections_a, sections_b = elf_sections(data_a), elf_sections(data_b)
                if sections_a is not None and sections_b is not None:
                    differing = sorted(s for s in set(sections_a) | set(sections_b)
                                       if sections_a.get(s) != sections_b.get(s))
                    report.append("member %s, file %s: contents differ, ELF sections %s"
                                  % (name, path, ", ".join(differing) or "none (headers only)"))
                else:
                    report.append("member %s, file %s: contents differ" % (name, path))
        if not found and list(entries_a) == list(entries_b):
            report.append("member %s: same files, but the compressed archive differs "
                          "(compression or its header)" % name)
    return report or ["the files differ, but no member does (ar padding?)"]


def tool(*command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode,
                                                      result.stdout[-3000:], result.stderr[-3000:]))
    return result.stdout


def available_locales():
    return {name.lower().replace("-", "") for name in tool("locale", "-a").split()}


class Reproducible(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if os.path.exists(ARGS.scratch):
            shutil.rmtree(ARGS.scratch)
        locales = available_locales()
        cls.debs, cls.builds = [], []
        for folder, umask, zone, locale in BUILDS:
            if locale.lower().replace("-", "") not in locales:
                raise RuntimeError("locale %s is not generated here (build.sh generates it)" % locale)
            build = os.path.join(ARGS.scratch, folder)
            env = {k: v for k, v in os.environ.items()
                   if k != "SOURCE_DATE_EPOCH" and not k.startswith("LC_")}
            env.update(TZ=zone, LC_ALL=locale, LANG=locale)

            os.makedirs(build)
            # The program and its package alone, as CMakePresets.json builds them.
            for command in (("cmake", "-S", ARGS.source, "--preset", "program", "-B", build),
                            ("cmake", "--build", build),
                            ("cpack", "-G", "DEB", "--config",
                             os.path.join(build, "CPackConfig.cmake"),
                             "-B", os.path.join(build, "package"))):
                tool(*command, env=env, cwd=build, umask=umask)
            debs = [f for f in os.listdir(os.path.join(build, "package")) if f.endswith(".deb")]
            if len(debs) != 1:
                raise RuntimeError("%s: expected one package, found %s" % (build, debs))
            cls.builds.append("%s (umask %03o, TZ=%s, LC_ALL=%s)" % (build, umask, zone, locale))
            cls.debs.append(os.path.join(build, "package", debs[0]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(ARGS.scratch, ignore_errors=True)

    def test_both_builds_give_the_same_package(self):
        self.assertEqual(os.path.basename(self.debs[0]), os.path.basename(self.debs[1]))
        with open(self.debs[0], "rb") as f:
            first = f.read()
        with open(self.debs[1], "rb") as f:
            second = f.read()
        report = differences(first, second)
        if report:
            self.fail("the packages of\n  %s\n  %s\ndiffer:\n  %s"
                      % (self.builds[0], self.builds[1], "\n  ".join(report)))

    def test_every_time_stamp_is_the_release_date(self):
        release = int(tool("dpkg-parsechangelog", "-l",
                           os.path.join(ARGS.source, "dist", "changelog"), "-S", "Timestamp"))
        with open(self.debs[0], "rb") as f:
            members = read_ar(f.read())
        for name, fields, body in members:
            with self.subTest(member=name):
                self.assertEqual(int(fields["date"]), release)
                if ".tar" in name:
                    self.assertEqual(body[:2], b"\x1f\x8b", "not gzip")
                    self.assertEqual(struct.unpack_from("<I", body, 4)[0], 0,
                                     "the gzip header keeps a time")
                    for path, (meta, _) in tar_entries(body).items():
                        self.assertEqual(meta["mtime"], release, path)


def tar_gz(files):
    """A gzip-compressed tar of (path, mode, contents) entries, times at 0;
    a path ending in "/" is a directory."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for path, mode, contents in files:
            info = tarfile.TarInfo(path)
            info.mode, info.size, info.mtime = mode, len(contents), 0
            if path.endswith("/"):
                info.type = tarfile.DIRTYPE
            tar.addfile(info, io.BytesIO(contents))
    return gzip.compress(buffer.getvalue(), mtime=0)


def ar(members):
    """An ar archive of (name, mode, contents) members."""
    out = bytearray(AR_MAGIC)
    for name, mode, contents in members:
        out += b"%-16s%-12d%-6d%-6d%-8s%-10d`\n" % (name.encode(), 0, 0, 0,
                                                    ("%o" % mode).encode(), len(contents))
        out += contents + (b"\n" if len(contents) % 2 else b"")
    return bytes(out)


def elf(text):
    """A minimal 64-bit ELF file with the sections .text and .shstrtab."""
    names = b"\0.text\0.shstrtab\0"
    header_size, section_size = 64, 64
    text_at = header_size
    names_at = text_at + len(text)
    sections_at = names_at + len(names)
    out = bytearray(b"\x7fELF\x02\x01\x01" + b"\0" * 9)
    out += struct.pack("<HHIQQQIHHHHHH", 3, 62, 1, 0, 0, sections_at, 0, header_size, 0, 0,
                       section_size, 3, 2)
    out += text + names
    out += bytes(section_size)
    out += struct.pack("<IIQQQQIIQQ", 1, 1, 6, 0, text_at, len(text), 0, 0, 16, 0)
    out += struct.pack("<IIQQQQIIQQ", 7, 3, 0, 0, names_at, len(names), 0, 0, 1, 0)
    return bytes(out)


def package(data_files, data_mode=0o100644):
    return ar([("debian-binary", 0o100644, b"2.0\n"),
               ("control.tar.gz", 0o100644, tar_gz([("./control", 0o644, b"Package: x\n")])),
               ("data.tar.gz", data_mode, tar_gz(data_files))])


class DiffReport(unittest.TestCase):
    BASE = [("./usr/", 0o755, b""), ("./usr/games/guessnumber", 0o755, elf(b"\x90" * 8)),
            ("./usr/share/doc/copyright", 0o644, b"MIT\n")]

    def test_names_the_member_and_the_file(self):
        cases = [
            ("file contents",
             [("./usr/", 0o755, b""), ("./usr/games/guessnumber", 0o755, elf(b"\x90" * 8)),
              ("./usr/share/doc/copyright", 0o644, b"GPL\n")], 0o100644,
             ["member data.tar.gz, file ./usr/share/doc/copyright: contents differ"]),
            ("program section",
             [("./usr/", 0o755, b""), ("./usr/games/guessnumber", 0o755, elf(b"\xcc" * 8)),
              ("./usr/share/doc/copyright", 0o644, b"MIT\n")], 0o100644,
             ["member data.tar.gz, file ./usr/games/guessnumber: contents differ, "
              "ELF sections .text"]),
            ("directory mode",
             [("./usr/", 0o775, b""), ("./usr/games/guessnumber", 0o755, elf(b"\x90" * 8)),
              ("./usr/share/doc/copyright", 0o644, b"MIT\n")], 0o100644,
             ["member data.tar.gz, file ./usr: mode '0o755' against '0o775'"]),
            ("member mode", self.BASE, 0o100664,
             ["member data.tar.gz: header mode '100644' against '100664'"]),
        ]
        for name, files, mode, expected in cases:
            with self.subTest(case=name):
                self.assertEqual(differences(package(self.BASE), package(files, mode)), expected)

    def test_same_packages_have_no_difference(self):
        self.assertEqual(differences(package(self.BASE), package(list(self.BASE))), [])


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--scratch", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
