#!/usr/bin/python3
"""Compares where the accessibility bus says things are with where the screen shows them.

Run it through screen-places.sh, which starts the game on a private X server
with an AT-SPI bus at the scale factor asked for. The script plays as a
keyboard player does (xdotool): 新遊戲, one guess, two digits typed into the
box, and then, in turn, the Game menu and the About box open. At each of those
moments it asks the bus (Component.GetExtents, Text.GetCharacterExtents) where
the window, the board, a cell, a caption word, the clock and its characters,
the entry box, its characters and its caret, 確定, the log and its newest
line, a menu item and the About box's button are, takes a screenshot and checks
what it can against the pixels:
- a top-level window against the X server's own geometry of it (xwininfo);
- a board cell, a character: their ink lies inside the rectangle given (within
  2 pixels), and there is ink in it;
- the highlighted menu item: its highlight fills the rectangle given;
- a control: its drawn frame starts where the rectangle does.
It prints one line per object (the rectangle and the check), writes the
screenshots with every rectangle drawn on them in red to OUT (default
/tmp/screen-places), and exits with status 1 if a check failed.
"""

import os
import subprocess
import sys
import time

import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

SCREEN = Atspi.CoordType.SCREEN
TOLERANCE = 2
OUT = os.environ.get("OUT", "/tmp/screen-places")
failures = []
warnings.simplefilter("ignore", DeprecationWarning)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)
    time.sleep(0.8)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)
    time.sleep(0.8)


def app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        a = desktop.get_child_at_index(i)
        if a is not None and a.get_name() == "guessnumber":
            return a
    return None


def walk(obj, depth=0):
    if obj is None or depth > 30:
        return
    yield obj
    for i in range(obj.get_child_count()):
        yield from walk(obj.get_child_at_index(i), depth + 1)


def find(role, name=None, root=None):
    for obj in walk(root or app()):
        try:
            if obj.get_role_name() == role and (name is None or obj.get_name() == name):
                return obj
        except Exception:
            pass
    return None


def wait_for(what, get, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = get()
        if value is not None:
            return value
        time.sleep(0.3)
    sys.exit("waited in vain for " + what)


def extents(obj):
    r = obj.get_extents(SCREEN)
    return (r.x, r.y, r.width, r.height)


def character(obj, offset):
    r = obj.get_text_iface().get_character_extents(offset, SCREEN)
    return (r.x, r.y, r.width, r.height)


def x_geometry(title):
    """The X server's absolute place and size of a top-level window, by title."""
    ids = subprocess.run(["xdotool", "search", "--name", "^" + title + "$"],
                         capture_output=True, text=True).stdout.split()
    for wid in ids:
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        fields = {}
        for line in info.splitlines():
            if ":" in line:
                k, v = line.strip().split(":", 1)
                fields[k] = v.strip()
        if fields.get("Map State") == "IsViewable":
            return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                    int(fields["Width"]), int(fields["Height"]))
    return None


def shot(name):
    path = os.path.join(OUT, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def dark(pixel, limit=110):
    return sum(pixel[:3]) / 3 < limit


def ink_box(image, box, is_ink):
    """The bounding box of the pixels is_ink() finds in box (x, y, w, h)."""
    x0, y0, w, h = box
    found = None
    for y in range(max(0, y0), min(image.height, y0 + h)):
        for x in range(max(0, x0), min(image.width, x0 + w)):
            if is_ink(image.getpixel((x, y))):
                found = (x, y, x, y) if found is None else (
                    min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y))
    return found


def near(a, b):
    return all(abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def report(what, rect, ok, note):
    print(f"{what:28} {rect[0]:5} {rect[1]:5} {rect[2]:5}x{rect[3]:<5} "
          f"{'ok  ' if ok else 'FAIL'} {note}")
    if not ok:
        failures.append(what)


def check_window(what, rect, title):
    x = x_geometry(title)
    ok = x is not None and near(rect, x)
    report(what, rect, ok, f"X server: {x}")


def check_ink_inside(image, what, rect, is_ink=dark, around=4):
    """Ink near the rectangle lies inside it, and there is some."""
    x, y, w, h = rect
    box = ink_box(image, (x - around, y - around, w + 2 * around, h + 2 * around), is_ink)
    ok = box is not None and box[0] >= x - TOLERANCE and box[1] >= y - TOLERANCE \
        and box[2] <= x + w - 1 + TOLERANCE and box[3] <= y + h - 1 + TOLERANCE
    report(what, rect, ok, f"ink {box}")


def check_fill(image, what, rect, colour, within):
    """A highlight of the colour fills the rectangle: its bounding box, looked
    for around the rectangle inside the given one (the menu), is the rectangle."""
    def same(p):
        return all(abs(a - b) <= 12 for a, b in zip(p[:3], colour))
    x, y, w, h = rect
    left, top = max(x - 6, within[0]), max(y - 6, within[1])
    right = min(x + w + 6, within[0] + within[2])
    bottom = min(y + h + 6, within[1] + within[3])
    box = ink_box(image, (left, top, right - left, bottom - top), same)
    ok = box is not None and near(box, (x, y, x + w - 1, y + h - 1))
    report(what, rect, ok, f"highlight {box}")


def check_frame(image, what, rect, edges="ltrb"):
    """A control with a frame: going in across the middle of an edge from 3
    pixels outside it, the first pixel unlike the one there is at the edge.
    Only edges with something even beyond them (not a neighbour touching the
    control) are looked at."""
    x, y, w, h = rect
    cx, cy = x + w // 2, y + h // 2

    def first_change(points):
        points = list(points)
        outside = image.getpixel(points[0])
        for i, p in enumerate(points):
            if any(abs(a - b) > 24 for a, b in zip(image.getpixel(p)[:3], outside[:3])):
                return p
        return None

    found = {}
    if "l" in edges:
        p = first_change((i, cy) for i in range(x - 3, x + w))
        found["left"] = (p and p[0], x)
    if "r" in edges:
        p = first_change((i, cy) for i in range(x + w + 2, x, -1))
        found["right"] = (p and p[0], x + w - 1)
    if "t" in edges:
        p = first_change((cx, i) for i in range(y - 3, y + h))
        found["top"] = (p and p[1], y)
    if "b" in edges:
        p = first_change((cx, i) for i in range(y + h + 2, y, -1))
        found["bottom"] = (p and p[1], y + h - 1)
    ok = all(got is not None and abs(got - want) <= TOLERANCE for got, want in found.values())
    report(what, rect, ok, "frame " + " ".join(f"{k} {v[0]}" for k, v in found.items()))


def draw(path, rects):
    image = Image.open(path).convert("RGB")
    pen = ImageDraw.Draw(image)
    for (x, y, w, h) in rects:
        pen.rectangle([x, y, x + w - 1, y + h - 1], outline=(255, 0, 0))
    image.save(path)


def main():
    os.makedirs(OUT, exist_ok=True)
    scale = os.environ.get("QT_SCALE_FACTOR", "1")
    print(f"QT_SCALE_FACTOR={scale}")
    # The main window is the frame that holds the board (the splash, gone by
    # then, had the same title).
    board = wait_for("the main window", lambda: find("table", "猜過的號碼") if app() else None)
    frame = board
    while frame is not None and frame.get_role_name() != "frame":
        frame = frame.get_parent()
    time.sleep(1)
    key("F10")
    key("Return")
    key("Tab")
    type_text("1234")
    key("Tab", "space")
    key("shift+Tab")
    type_text("56")
    time.sleep(1.5)

    cell = board.get_table_iface().get_accessible_at(0, 1)
    # The board's caption: its words are its children, 號碼 the second.
    word = next((o.get_child_at_index(1) for o in walk(app())
                 if o.get_child_count() == 4 and o.get_name().startswith("次數")), None)
    clock = find("text", "所用時間")
    box = find("text", "輸入四個不同的數字")
    ok_button = find("push button", "確定")
    log = find("list", "訊息")
    line = log.get_child_at_index(log.get_child_count() - 1)

    window_rect = extents(frame)
    rects = {
        "window": window_rect,
        "board": extents(board),
        "cell 1234": extents(cell),
        "caption word 號碼": extents(word),
        "clock": extents(clock),
        "entry box": extents(box),
        "確定": extents(ok_button),
        "log": extents(log),
        "newest log line": extents(line),
    }
    box_text = box.get_text_iface()
    clock_text = clock.get_text_iface()
    chars = {f"box character {i}": character(box, i) for i in range(box_text.get_character_count())}
    chars["box caret (offset 2)"] = character(box, box_text.get_character_count())
    for i in range(clock_text.get_character_count()):
        chars[f"clock character {i} {clock_text.get_text(i, i + 1)}"] = character(clock, i)
    path = shot(f"main-{scale}")
    image = Image.open(path).convert("RGB")

    check_window("window", window_rect, "猜數字遊戲")
    # The board's left and bottom edges are the window's, the caption covers
    # its top; the clock's caption touches its left; the mascot the log's.
    for what, edges in (("board", "r"), ("clock", "rtb"), ("entry box", "ltrb"),
                        ("確定", "ltrb"), ("log", "rtb")):
        check_frame(image, what, rects[what], edges)
    check_ink_inside(image, "cell 1234", rects["cell 1234"])
    check_ink_inside(image, "caption word 號碼", rects["caption word 號碼"])
    report("newest log line", rects["newest log line"],
           rects["newest log line"][2] > 0, "(in the log's view)")
    for what, rect in chars.items():
        if "caret" in what:
            previous = chars["box character 1"]
            ok = rect[2] > 0 and abs(rect[0] - (previous[0] + previous[2])) <= TOLERANCE
            report(what, rect, ok, "right after the last digit")
        elif what.startswith("clock") and ("秒" in what):
            report(what, rect, rect[2] > 0, "(after the time: nothing drawn)")
        elif what.startswith("clock"):
            # Red digits and colons on black (時 and 分 stand where the colons are).
            check_ink_inside(image, what, rect, is_ink=lambda p: p[0] > 120 and p[1] < 90,
                             around=1)
        else:
            check_ink_inside(image, what, rect, around=1)
    draw(path, list(rects.values()) + list(chars.values()))

    # The Game menu, its first item highlighted.
    key("F10")
    menu_item = wait_for("the menu", lambda: find("menu item", "新遊戲"))
    item_rect = extents(menu_item)
    menu_rect = extents(menu_item.get_parent())
    path = shot(f"menu-{scale}")
    image = Image.open(path).convert("RGB")
    highlight = image.getpixel((item_rect[0] + item_rect[2] // 2, item_rect[1] + 1))
    check_fill(image, "menu item 新遊戲", item_rect, highlight, menu_rect)
    check_frame(image, "menu", menu_rect, "rb")
    draw(path, [item_rect, menu_rect])
    key("Escape")
    key("Escape")

    # The About box.
    key("F10")
    key("Right")
    key("Return")
    dialog = wait_for("the About box", lambda: find("dialog") or find("alert"))
    about_ok = find("push button", None, dialog)
    dialog_rect = extents(dialog)
    button_rect = extents(about_ok)
    path = shot(f"about-{scale}")
    image = Image.open(path).convert("RGB")
    check_window("About box", dialog_rect, "關於此遊戲")
    check_frame(image, "About box's 確定", button_rect)
    draw(path, [dialog_rect, button_rect])
    key("Return")

    print(f"screenshots with the rectangles in red: {OUT}/*-{scale}.png")
    if failures:
        print("FAILED:", ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
