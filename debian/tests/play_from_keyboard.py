#!/usr/bin/python3
"""Plays the running game from the keyboard and reads its answer back.

Run by debian/tests/play-from-keyboard, which starts the installed game on a
virtual X server with an accessibility bus. The keys go to the game through
the X server (xdotool), as a player's would: F10 and Return choose 新遊戲 in
the game menu, Tab moves to the entry box, the guess is typed, Tab moves to
確定 and Space presses it. The accessibility bus only tells where the focus is
and what the windows show: the log's answer to the guess, which must agree
with the board's new row.

Exit status 0 when the answer was read back, 1 on any failure.
"""

import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = 30.0
TITLE = "猜數字遊戲"
NEW_GAME = "新遊戲"
ENTRY = "輸入四個不同的數字"
OK = "確定"
BOARD = "猜過的號碼"
LOG = "訊息"
GUESS = "1234"
# The answer as a screen reader gets the log's line, in its plain spoken form
# ("提示 你得到的答案是 0 A 3 B"; the log shows " 提示: > 你得到的答案是  0  A  3  B").
HINT = re.compile(r"提示\W*你得到的答案是\s*(\d)\s*A\s*(\d)\s*B")


def wait_for(what, until, timeout=TIMEOUT):
    """Asks until() until it gives a true value, and returns that."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = until()
        except GLib.Error:  # an object gone while it was asked
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("waited %.0f s in vain for %s" % (timeout, what))
        time.sleep(0.1)



def children(obj):
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            yield child


def find(root, role, name=None):
    """The first object under root, depth first, of the role (and name)."""
    if root.get_role() == role and (name is None or root.get_name() == name):
        return root
    for child in children(root):
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def focused(root):
    """The object under root that has the keyboard focus, or None."""
    if root.get_state_set().contains(Atspi.StateType.FOCUSED):
        return root
    for child in children(root):
        found = focused(child)
        if found is not None:
            return found
    return None


def main_window():
    """The game's main window (the one with the menu bar), once the splash
    window is gone."""
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() != "guessnumber":
            continue
        windows = list(children(app))
        if len(windows) == 1 and windows[0].get_name() == TITLE \
                and find(windows[0], Atspi.Role.MENU_BAR) is not None:
            return windows[0]
    return None


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(args), result.stderr))
    return result.stdout


def key(*names):
    for name in names:
        xdotool("key", "--delay", "100", name)
        time.sleep(0.3)


def expect_focus(window, role, name):
    def there():
        obj = focused(window)
        return obj is not None and obj.get_role() == role and obj.get_name() == name
    wait_for("the focus on %s" % name, there, timeout=10)


def text_of(obj):
    return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj))


def main():
    Atspi.init()
    window = wait_for("the game's main window on the accessibility bus", main_window)
    entry = find(window, Atspi.Role.TEXT, ENTRY)
    board = find(window, Atspi.Role.TABLE, BOARD)
    log = find(window, Atspi.Role.LIST, LOG)
    for what, obj in ((ENTRY, entry), (BOARD, board), (LOG, log)):
        if obj is None:
            raise RuntimeError("no %s in the main window" % what)

    # Without a window manager nothing gives the window the keyboard: the
    # window itself is given it, as a desktop does when the game starts.
    windows = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % TITLE).split()
    if len(windows) != 1:
        raise RuntimeError("%d windows named %s" % (len(windows), TITLE))
    xdotool("windowfocus", "--sync", windows[0])
    wait_for("the keyboard focus in the main window", lambda: focused(window))
    print("focus:", focused(window).get_name())

    # F10 opens the game menu on its first item; Return chooses it. (A guess
    # before any game gets no answer, only a request to start one.)
    def new_game_shown():
        item = find(window, Atspi.Role.MENU_ITEM, NEW_GAME)
        return item is not None and item.get_state_set().contains(Atspi.StateType.SHOWING)
    key("F10")
    wait_for("the game menu open", new_game_shown, timeout=10)
    key("Return")
    wait_for("the game menu closed", lambda: not new_game_shown(), timeout=10)
    if Atspi.Table.get_n_rows(board) != 0:
        raise RuntimeError("a new game's board has rows")

    # From wherever the focus is, Tab reaches the entry box.
    def tab_to_entry():
        obj = focused(window)
        if obj is not None and obj.get_name() == ENTRY:
            return True
        key("Tab")
        return False
    wait_for("the focus in the entry box", tab_to_entry, timeout=15)
    xdotool("type", "--delay", "150", GUESS)
    wait_for("the guess in the box", lambda: text_of(entry) == GUESS, timeout=10)
    key("Tab")
    expect_focus(window, Atspi.Role.PUSH_BUTTON, OK)
    log_lines = log.get_child_count()
    key("space")

    def answer():
        for i in range(log_lines, log.get_child_count()):
            match = HINT.search(log.get_child_at_index(i).get_name())
            if match:
                return int(match.group(1)), int(match.group(2))
        return None
    a, b = wait_for("the log's answer to %s" % GUESS, answer)
    print("guess %s: the log answers %d A %d B" % (GUESS, a, b))
    if not (0 <= a and 0 <= b and a + b <= 4):
        raise RuntimeError("an answer no secret gives: %d A %d B" % (a, b))
    wait_for("the guess's row on the board", lambda: Atspi.Table.get_n_rows(board) == 1)
    row = [Atspi.Table.get_accessible_at(board, 0, column).get_name()
           for column in range(Atspi.Table.get_n_columns(board))]
    print("board:", row)
    # The board's cells reach a reader as they are spoken: a guess digit by digit.
    if row != ["1", " ".join(GUESS), str(a), str(b)]:
        raise RuntimeError("the board's row %s differs from the log's answer" % row)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:
        print("FAILED:", error)
        sys.exit(1)
