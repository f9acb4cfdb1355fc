#!/usr/bin/python3
"""Sends the game every accessibility request a careless or hostile client could.

Run it through hostile-bus.sh, which starts the game on a private X server with
an AT-SPI bus. The script talks raw D-Bus (Gio), so it can send any argument a
method's signature allows, not only those a library would pass on. In each of
these moments of a session it walks the whole accessibility tree and calls
every method of every interface of every object (as the object's own
introspection lists them) with valid, boundary and out-of-range arguments:

  splash       the start-up window, until it hands over
  start        the main window before any game
  new game     just after 新遊戲, an empty board
  guesses      three rows on the board
  end box      the end-of-game box open after a lost game
  long log     some hundreds of lines in the log, scrolled to the end

After every call it checks that the process is still there and answers within
the time limit, and for text it checks that what a text method returns is part
of what the object holds. It prints each fault with the call that caused it and
exits with status 1 if there was any.

A few requests misbehave inside Qt's own bridge, whatever the program answers;
they are left out unless --bridge is given (see BRIDGE_ONLY below).

  hostile_bus.py [--quick] [--bridge] [--seed N]
"""

import argparse
import itertools
import math
import os
import random
import sys
import time
import xml.etree.ElementTree as ET

from gi.repository import Gio, GLib

from waiting import wait_for

ATSPI = "org.a11y.atspi."
PROPS = "org.freedesktop.DBus.Properties"
REGISTRY = "org.a11y.atspi.Registry"
ROOT = "/org/a11y/atspi/accessible/root"
NULL_PATH = "/org/a11y/atspi/null"

INT_MIN, INT_MAX = -2**31, 2**31 - 1
INTS = [INT_MIN, INT_MIN + 1, -2, -1, 0, 1, 2, 3, 4, 5, 8, 15, 16, 17, 40, 1000, INT_MAX - 1, INT_MAX]
UINTS = [0, 1, 2, 3, 4, 5, 6, 7, 100, 2**31, 2**32 - 1]
STRINGS = ["", "1", "12", "5", "1234", "abcd", "12345678", "１２", " ", "\n", "x" * 300]
SHORTS = [-2**15, -1, 0, 1, 2**15 - 1]
DOUBLES = [float("nan"), float("-inf"), -1.0, 0.0, 0.5, 1.0, 1e308, float("inf")]

# Requests that go wrong inside Qt's AT-SPI bridge itself, before or after
# anything of the program is asked (the same with Qt's stock widgets).
BRIDGE_ONLY = {
    # Loops over every offset of the range before asking the text anything.
    ("Text", "GetRangeExtents"): lambda args: abs(args[1] - args[0]) > 100000,
    # Builds a string of that many characters before the text sees it.
    ("EditableText", "InsertText"): lambda args: args[2] > 100000,
}

# Actions that would end the session or open a box the sweep cannot close.
SKIPPED_ACTIONS = {"離開", "關於此遊戲"}
# Methods that move or resize the window: harmless, but they move the targets.
SKIPPED_METHODS = {("Component", "SetExtents"), ("Component", "SetPosition"),
                   ("Component", "SetSize"), ("Component", "ScrollTo"),
                   ("Component", "ScrollToPoint")}


class Fault(Exception):
    pass


class Session:
    def __init__(self, options):
        self.options = options
        self.rng = random.Random(options.seed)
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"), 0,
                                    5000).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.app = None
        self.pid = None
        self.calls = 0
        self.errors = {}
        self.faults = []
        self.skipped = 0
        self.introspected = {}
        self.expected_box = None

    # ---- plumbing ---------------------------------------------------------
    def call(self, path, interface, method, args=None, signature=None, timeout=10000):
        variant = GLib.Variant("(" + signature + ")", tuple(args)) if signature else None
        return self.bus.call_sync(self.app, path, interface, method, variant, None, 0,
                                  timeout, None).unpack()

    def alive(self):
        if self.pid is not None:
            try:
                os.kill(self.pid, 0)
            except ProcessLookupError:
                return False
        try:
            self.call(ROOT, ATSPI + "Accessible", "GetRole", timeout=15000)
            return True
        except GLib.Error:
            return False

    def find_app(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            children = self.bus.call_sync(REGISTRY, ROOT, ATSPI + "Accessible", "GetChildren",
                                          None, None, 0, 5000, None).unpack()[0]
            for name, path in children:
                try:
                    self.app = name
                    if self.prop(path, "Accessible", "Name") == "guessnumber":
                        self.pid = self.bus.call_sync(
                            "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                            GLib.Variant("(s)", (name,)), None, 0, 5000, None).unpack()[0]
                        return
                except GLib.Error:
                    pass
            time.sleep(0.1)
        raise Fault("the game never appeared on the accessibility bus")

    def prop(self, path, interface, name):
        return self.call(path, PROPS, "Get", (ATSPI + interface, name), "ss")[0]

    def children(self, path):
        return [p for _, p in self.call(path, ATSPI + "Accessible", "GetChildren")[0]]

    def role(self, path):
        return self.call(path, ATSPI + "Accessible", "GetRoleName")[0]

    def name(self, path):
        return self.prop(path, "Accessible", "Name")

    def walk(self, path=ROOT, depth=0):
        """Every object under path, depth first (at most 5,000)."""
        out, stack, seen = [], [path], set()
        while stack and len(out) < 5000:
            p = stack.pop()
            if p in seen or p == NULL_PATH:
                continue
            seen.add(p)
            out.append(p)
            try:
                stack.extend(reversed(self.children(p)))
            except GLib.Error:
                pass
        return out

    def find(self, role, name=None, under=ROOT):
        for p in self.walk(under):
            try:
                if self.role(p) == role and (name is None or self.name(p) == name):
                    return p
            except GLib.Error:
                pass
        return None

    def methods(self, path):
        """{interface short name: [(method, [in signatures])]} from introspection."""
        xml = self.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")[0]
        out = {}
        for iface in ET.fromstring(xml).findall("interface"):
            name = iface.get("name")
            if not name.startswith(ATSPI) and name != PROPS:
                continue
            short = "Properties" if name == PROPS else name[len(ATSPI):]
            ms = []
            for m in iface.findall("method"):
                ins = [a.get("type") for a in m.findall("arg") if a.get("direction", "in") == "in"]
                ms.append((m.get("name"), ins))
            props = [(p.get("name"), p.get("type"), p.get("access"))
                     for p in iface.findall("property")]
            out[short] = (ms, props)
        return out

    # ---- argument tables --------------------------------------------------
    def values(self, signature, interfaces):
        if signature == "i":
            return INTS
        if signature == "u":
            return UINTS
        if signature == "s":
            return STRINGS
        if signature == "b":
            return [False, True]
        if signature == "n":
            return SHORTS
        if signature == "d":
            return DOUBLES
        if signature == "v":
            return [GLib.Variant("i", 0), GLib.Variant("d", 1e308), GLib.Variant("s", "12"),
                    GLib.Variant("d", float("nan"))]
        if signature == "as":
            return [[], ["", "x"]]
        if signature == "au":
            return [[], [0, 2**32 - 1]]
        return None

    def argument_rows(self, interface, method, signatures, limit):
        tables = [self.values(s, interface) for s in signatures]
        if any(t is None for t in tables):
            return None
        total = math.prod(len(t) for t in tables)
        if total <= limit:
            return list(itertools.product(*tables))
        # Keep the rows where every argument is the same index of its table
        # (the edges together), then a fixed-seed sample of the rest. The rows
        # are numbered rather than listed: a method of many arguments has far
        # more of them than memory holds.
        diagonal = [tuple(t[min(i, len(t) - 1)] for t in tables)
                    for i in range(max(len(t) for t in tables))]
        return diagonal + [self.row_number(tables, n)
                           for n in self.rng.sample(range(total), limit - len(diagonal))]

    @staticmethod
    def row_number(tables, n):
        """Row n of itertools.product(*tables), without making the others."""
        row = []
        for t in reversed(tables):
            n, i = divmod(n, len(t))
            row.append(t[i])
        return tuple(reversed(row))

    # ---- one call, checked ------------------------------------------------
    def hostile(self, path, interface, method, signatures, args, text_of=None):
        key = (interface, method)
        if key in BRIDGE_ONLY and not self.options.bridge and BRIDGE_ONLY[key](args):
            self.skipped += 1
            return None
        full = PROPS if interface == "Properties" else ATSPI + interface
        self.calls += 1
        started = time.monotonic()
        result = None
        try:
            if interface == "Action" and method == "DoAction":
                # An action may open a modal box, whose reply waits for the box:
                # sent without waiting, and any box it opened is closed again.
                variant = GLib.Variant("(" + "".join(signatures) + ")", tuple(args))
                self.bus.call(self.app, path, full, method, variant,
                              None, 0, 60000, None, None, None)
                if args and args[0] == 0:
                    time.sleep(0.15)  # a button clicks 100 ms after its press action
                self.settle()
            else:
                result = self.call(path, full, method, args, "".join(signatures),
                                   timeout=10000)
        except GLib.Error as error:
            text = error.message
            kind = text.split(":")[0] if text.startswith("GDBus.Error:") else text[:60]
            if "Timeout" in text or "NoReply" in text or "timed out" in text:
                if not self.alive():
                    raise Fault("%s.%s%s on %s: no answer, and the game is gone"
                                % (interface, method, tuple(args), self.describe(path)))
                self.faults.append("%s.%s%s on %s: no answer within 10 s (%.1f s)"
                                   % (interface, method, tuple(args), self.describe(path),
                                      time.monotonic() - started))
            self.errors[kind] = self.errors.get(kind, 0) + 1
        if not self.alive():
            raise Fault("%s.%s%s on %s: the game crashed"
                        % (interface, method, tuple(args), self.describe(path)))
        if text_of is not None and result is not None and interface == "Text":
            self.check_text(path, method, args, result, text_of)
        return result

    def settle(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        if self.expected_box is not None:
            return
        box = self.open_box()
        if box:
            self.close_box(box)

    def open_box(self):
        """The open message box: a window of the application's own."""
        for window in self.children(ROOT):
            try:
                if self.role(window) in ("dialog", "alert", "alert message"):
                    return window
            except GLib.Error:
                pass
        return None

    def close_box(self, box):
        button = self.find("push button", None, box)
        if button:
            self.bus.call(self.app, button, ATSPI + "Action", "DoAction",
                          GLib.Variant("(i)", (0,)), None, 0, 60000, None, None, None)
        self.wait("the box to close", lambda: not self.open_box())

    def check_text(self, path, method, args, result, whole):
        strings = [r for r in result if isinstance(r, str)]
        if method in ("GetAttributes", "GetAttributeValue", "GetDefaultAttributes",
                      "GetAttributeRun", "GetDefaultAttributeSet"):
            return
        for s in strings:
            if s and s not in whole:
                self.faults.append("Text.%s%s on %s returned %r, which is not in %r"
                                   % (method, tuple(args), self.describe(path), s, whole))

    def describe(self, path):
        try:
            return "%s %r (%s)" % (self.role(path), self.name(path), path.rsplit("/", 1)[-1])
        except GLib.Error:
            return path

    # ---- a sweep of one object --------------------------------------------
    def sweep_object(self, path):
        try:
            tables = self.methods(path)
            label = self.describe(path)
        except GLib.Error:
            return  # gone, e.g. the splash window closing
        limit = 60 if self.options.quick else 400
        try:
            name = self.name(path)
        except GLib.Error:
            name = ""
        whole = None
        if "Text" in tables:
            try:
                whole = self.call(path, ATSPI + "Text", "GetText", (0, -1), "ii")[0]
            except GLib.Error:
                whole = None
        for interface, (methods, props) in sorted(tables.items()):
            if interface == "Properties":
                for target, (_, tprops) in tables.items():
                    if target == "Properties":
                        continue
                    for pname, _, _ in tprops:
                        self.hostile(path, "Properties", "Get", ["s", "s"],
                                     (ATSPI + target, pname))
                for bad in (("", ""), (ATSPI + "Accessible", "NoSuch"), ("no.such", "Name")):
                    self.hostile(path, "Properties", "Get", ["s", "s"], bad)
                if self.options.bridge:
                    for target in list(tables) + ["no.such"]:
                        if target != "Properties":
                            self.hostile(path, "Properties", "GetAll", ["s"], (ATSPI + target,))
                continue
            for method, signatures in methods:
                if (interface, method) in SKIPPED_METHODS:
                    continue
                if interface == "Action" and method == "DoAction" and name in SKIPPED_ACTIONS:
                    continue
                if interface == "Action" and method == "DoAction" and self.role(path) in (
                        "menu item", "menu") and name in ("遊戲", "說明"):
                    continue  # opens a popup menu the sweep would leave open
                rows = self.argument_rows(interface, method, signatures, limit)
                if rows is None:
                    continue
                if self.options.bridge:
                    self.hostile(path, interface, method, [], ())
                for args in rows:
                    self.hostile(path, interface, method, signatures, args, whole)
                if whole is not None and interface == "EditableText":
                    whole = self.call(path, ATSPI + "Text", "GetText", (0, -1), "ii")[0]
        print("    %-60s %7d calls so far" % (label[:60], self.calls), flush=True)

    def sweep(self, moment, under=ROOT, sample_cells=False):
        print("== %s" % moment, flush=True)
        paths = self.walk(under)
        if sample_cells and self.options.quick:
            # Every fourth list item or cell: the edges are what matters.
            kept = []
            for i, p in enumerate(paths):
                try:
                    r = self.role(p)
                except GLib.Error:
                    continue
                if r in ("list item", "table cell") and i % 4:
                    continue
                kept.append(p)
            paths = kept
        for p in paths:
            self.sweep_object(p)
        # Objects that do not exist.
        for bogus in ("/org/a11y/atspi/accessible/1", "/org/a11y/atspi/accessible/4294967295",
                      "/org/a11y/atspi/accessible/18446744073709551616",
                      "/org/a11y/atspi/accessible/x", "/org/a11y/atspi/accessible/root/x"):
            self.hostile(bogus, "Accessible", "GetChildAtIndex", ["i"], (0,))
            self.hostile(bogus, "Text", "GetText", ["i", "i"], (0, -1))
            self.hostile(bogus, "Table", "GetAccessibleAt", ["i", "i"], (0, 0))

    # ---- driving the game through the bus ---------------------------------
    def main_window(self):
        for p in self.children(ROOT):
            try:
                if self.name(p) == "猜數字遊戲" and self.find("menu bar", under=p):
                    return p
            except GLib.Error:
                pass
        return None

    def wait(self, what, condition, timeout=20):
        return wait_for(what, condition, timeout, Fault)

    def action(self, path, wait=True):
        if wait:
            self.call(path, ATSPI + "Action", "DoAction", (0,), "i")
        else:
            self.bus.call(self.app, path, ATSPI + "Action", "DoAction",
                          GLib.Variant("(i)", (0,)), None, 0, 60000, None, None, None)
        # A button's press action clicks it 100 ms later; presses closer than
        # that would be one click.
        time.sleep(0.15)

    def set_text(self, path, text):
        self.call(path, ATSPI + "EditableText", "SetTextContents", (text,), "s")

    def rows(self, board):
        return self.prop(board, "Table", "NRows")

    def run(self):
        self.find_app()
        print("the game is on the bus as %s, pid %s" % (self.app, self.pid), flush=True)
        # The splash hands over after two seconds: sweep what can be swept of it.
        splash = [p for p in self.children(ROOT)]
        print("== splash", flush=True)
        for top in splash:
            try:
                for p in self.walk(top)[:20]:
                    self.sweep_object(p)
            except GLib.Error:
                pass
        frame = self.wait("the main window", self.main_window)
        new_game = self.find("menu item", "新遊戲", frame)
        box = self.find("text", "輸入四個不同的數字", frame)
        ok = self.find("push button", "確定", frame)
        board = self.find("table", "猜過的號碼", frame)
        log = self.find("list", "訊息", frame)
        if None in (new_game, box, ok, board, log):
            raise Fault("a control is missing from the tree")

        self.sweep("start", frame)

        self.action(new_game)
        self.wait("an empty board", lambda: self.rows(board) == 0)
        self.sweep("new game", frame)

        self.action(new_game)
        for count, guess in enumerate(("1234", "5678", "9012"), 1):
            self.set_text(box, guess)
            self.action(ok)
            self.wait("row %d" % count, lambda: self.rows(board) == count)
        self.sweep("guesses", frame, sample_cells=True)

        # A lost game: ten guesses that cannot all be right. The end box opens
        # inside the press, so the press is sent without waiting for its reply.
        self.action(new_game)
        self.wait("an empty board", lambda: self.rows(board) == 0)
        guesses = ["1234", "1243", "1324", "1342", "1423", "1432", "2134", "2143", "2314", "2341"]
        for count, guess in enumerate(guesses, 1):
            self.set_text(box, guess)
            self.action(ok, wait=False)
            self.wait("row %d" % count, lambda: self.rows(board) == count)
            if self.open_box():
                break  # won by chance
        end_box = self.wait("the end box", self.open_box)
        self.expected_box = end_box
        rows_before = self.rows(board)
        self.sweep("end box", ROOT)
        # Nothing sent while the box was open may have reached the window behind it.
        if self.rows(board) != rows_before:
            self.faults.append("the board changed from %d to %d rows while the end box was open"
                               % (rows_before, self.rows(board)))
        self.close_box(end_box)
        self.expected_box = None

        # The About box, opened from its menu item.
        about = self.find("menu item", "關於此遊戲", frame)
        self.action(about, wait=False)
        self.expected_box = self.wait("the About box", self.open_box)
        self.sweep("about box", self.expected_box)
        self.close_box(self.expected_box)
        self.expected_box = None

        # Each press adds at least one line to the log.
        presses = 100 if self.options.quick else 400
        lines = self.prop(log, "Table", "NRows")
        for _ in range(presses):
            self.action(ok, wait=False)
        self.wait("the log to grow", lambda: self.prop(log, "Table", "NRows") > lines, 60)
        self.sweep("long log", frame, sample_cells=True)

        print()
        print("%d calls, %d left out as faults of Qt's bridge alone (--bridge sends them)"
              % (self.calls, self.skipped))
        for kind, count in sorted(self.errors.items(), key=lambda kv: -kv[1]):
            print("  %6d answered with an error: %s" % (count, kind))
        if self.faults:
            print("FAULTS:")
            for f in self.faults:
                print("  " + f)
            return 1
        print("no fault: the game answered every call and is still running")
        return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quick", action="store_true", help="fewer rows per method")
    parser.add_argument("--bridge", action="store_true",
                        help="also send what only Qt's bridge mishandles")
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    session = Session(options)
    try:
        return session.run()
    except Fault as fault:
        print("FAULT:", fault, file=sys.stderr)
        for f in session.faults:
            print("  " + f, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
