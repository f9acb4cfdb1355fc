#!/usr/bin/python3
"""Sends the game calls over the accessibility bus that Qt's bridge alone cannot
take, and hostile table and point requests to the message log, checking after
each that the game is still alive and answering.

Run it through bridge-calls.sh, which starts the game on a private X server with
an AT-SPI bus. The calls go out raw (Gio), so that they can lack their
arguments: a screen reader's library would never send them so, any program on
the bus can. Prints one line per call: what came back (a value, or the D-Bus
error the game answered with) and how long it took.

Exit status 0 when the game answered every call and is still alive, 1 otherwise.
"""

import sys
import time

import pyatspi
from gi.repository import Gio, GLib

INT_MAX = 2**31 - 1
INT_MIN = -2**31
ATSPI = "org.a11y.atspi."


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def bus_name_of_game(bus):
    """The game's name on the accessibility bus, from the registry's list."""
    apps = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                         ATSPI + "Accessible", "GetChildren", None, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    for bus_name, path in apps:
        try:
            title = bus.call_sync(bus_name, path, "org.freedesktop.DBus.Properties", "Get",
                                  GLib.Variant("(ss)", (ATSPI + "Accessible", "Name")), None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        except GLib.Error:
            continue
        if title == "guessnumber":
            return bus_name
    raise RuntimeError("the game is not among the registry's applications")


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda o: o is not None and o.getRole() == role and (name is None or o.name == name))


def game_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "guessnumber":
            return app
    return None


def wait_for(what, get, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = get()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError("waited in vain for " + what)


def main():
    bus = a11y_bus()
    app = wait_for("the game on the bus", game_app)
    window = wait_for("the main window", lambda: next(
        (w for w in app if w is not None and w.name == "猜數字遊戲"
         and find(w, pyatspi.ROLE_MENU_BAR) is not None), None))
    log = find(window, pyatspi.ROLE_LIST, "訊息")
    entry = find(window, pyatspi.ROLE_TEXT) or find(window, pyatspi.ROLE_ENTRY)
    if log is None or entry is None:
        print("the log or the entry box is not in the tree", file=sys.stderr)
        return 1
    name = bus_name_of_game(bus)
    root = "/org/a11y/atspi/accessible/root"
    print("game at", name, "- log", log.path, "- entry", entry.path)
    failures = 0

    def call(path, interface, member, params, label=None):
        nonlocal failures
        start = time.monotonic()
        try:
            reply = bus.call_sync(name, path, interface, member, params, None,
                                  Gio.DBusCallFlags.NONE, 20000, None)
            answer = str(reply.unpack()) if reply is not None else "()"
        except GLib.Error as error:
            answer = "error: " + error.message.split(":")[-1].strip()
        took = time.monotonic() - start
        # Alive and answering?
        try:
            bus.call_sync(name, root, ATSPI + "Accessible", "GetRole", None, None,
                          Gio.DBusCallFlags.NONE, 5000, None)
            alive = "alive"
        except GLib.Error as error:
            alive = "NOT ANSWERING (%s)" % error.message
            failures += 1
        print("%-55s %6.3f s  %-40.40s %s" % (label or (interface.split(".")[-1] + "." + member),
                                              took, answer, alive))
        return alive == "alive"

    v = GLib.Variant
    # Inside the bridge: Properties.GetAll, calls without their arguments,
    # a range to INT_MAX, an insert of INT_MAX characters.
    call(root, "org.freedesktop.DBus.Properties", "GetAll", v("(s)", (ATSPI + "Accessible",)),
         "Properties.GetAll on the application")
    call(log.path, "org.freedesktop.DBus.Properties", "GetAll", v("(s)", (ATSPI + "Table",)),
         "Properties.GetAll on the log")
    call(log.path, "org.freedesktop.DBus.Properties", "Get", v("(s)", (ATSPI + "Table",)),
         "Properties.Get without the property name")
    bare = [
        (log.path, "Accessible", "GetChildAtIndex"),
        (log.path, "Component", "Contains"), (log.path, "Component", "GetAccessibleAtPoint"),
        (log.path, "Component", "GetExtents"), (log.path, "Component", "GetPosition"),
        (log.path, "Component", "SetPosition"), (log.path, "Component", "SetSize"),
        (log.path, "Table", "GetAccessibleAt"), (log.path, "Table", "GetIndexAt"),
        (log.path, "Table", "GetRowAtIndex"), (log.path, "Table", "GetColumnAtIndex"),
        (log.path, "Table", "GetRowColumnExtentsAtIndex"), (log.path, "Table", "GetRowExtentAt"),
        (log.path, "Table", "GetColumnExtentAt"), (log.path, "Table", "IsSelected"),
        (log.path, "Table", "IsRowSelected"), (log.path, "Table", "AddRowSelection"),
        (log.path, "Table", "GetColumnHeader"), (log.path, "Table", "GetRowDescription"),
        (entry.path, "Action", "DoAction"), (entry.path, "Action", "GetName"),
        (entry.path, "Text", "GetText"), (entry.path, "Text", "GetTextAtOffset"),
        (entry.path, "Text", "GetCharacterExtents"), (entry.path, "Text", "GetRangeExtents"),
        (entry.path, "Text", "SetSelection"), (entry.path, "Text", "GetAttributes"),
        (entry.path, "Text", "GetAttributeRun"), (entry.path, "Text", "GetOffsetAtPoint"),
        (entry.path, "EditableText", "InsertText"), (entry.path, "EditableText", "DeleteText"),
        (entry.path, "EditableText", "SetTextContents"),
    ]
    for path, interface, member in bare:
        call(path, ATSPI + interface, member, None, interface + "." + member + " without arguments")

    call(entry.path, ATSPI + "Text", "GetRangeExtents", v("(iiu)", (0, INT_MAX, 0)),
         "Text.GetRangeExtents(0, INT_MAX)")
    call(entry.path, ATSPI + "EditableText", "InsertText", v("(isi)", (0, "1", INT_MAX)),
         "EditableText.InsertText(0, \"1\", INT_MAX)")
    text = bus.call_sync(name, entry.path, ATSPI + "Text", "GetText", v("(ii)", (0, -1)), None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    print("the entry box holds %r" % text)

    # The log: rows, columns and points anywhere an int reaches.
    for row, column in [(INT_MAX, 0), (-1, 0), (INT_MIN, INT_MIN), (0, 1), (1000000, 0)]:
        for member in ["GetRowExtentAt", "GetColumnExtentAt", "IsSelected", "GetAccessibleAt",
                       "GetIndexAt"]:
            call(log.path, ATSPI + "Table", member, v("(ii)", (row, column)),
                 "Table.%s(%d, %d) on the log" % (member, row, column))
    for index in [INT_MAX, -1, INT_MIN, 1000000]:
        call(log.path, ATSPI + "Table", "GetRowColumnExtentsAtIndex", v("(i)", (index,)),
             "Table.GetRowColumnExtentsAtIndex(%d) on the log" % index)
    extents = log.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for x, y in [(extents.x + 5, INT_MAX), (INT_MAX, INT_MAX), (INT_MIN, INT_MIN),
                 (extents.x + 5, extents.y + 5)]:
        call(log.path, ATSPI + "Component", "GetAccessibleAtPoint", v("(iiu)", (x, y, 0)),
             "Component.GetAccessibleAtPoint(%d, %d) on the log" % (x, y))

    print("%d call(s) left the game not answering" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
