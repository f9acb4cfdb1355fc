#!/usr/bin/python3
"""Plays one whole game of 猜數字遊戲 using only what the accessibility bus says.

Run it through play-by-bus.sh, which starts the game on a private X server with
an AT-SPI bus. The script never looks at the screen: it finds the controls in
the accessibility tree by role and name, starts a new game through the menu
item's action, types each guess through the entry box's editable-text
interface, presses 確定 through its action, hears the answer from the log's
announcement events (a notification and the text of its labels) or, for the
press that ends the game, from the end box, checks it against the newest row
of the board's table, and narrows down the secret until it wins. It also
checks that no log line ever claims the focus.

Exit status 0 after a win, 1 on any failure.
"""

import itertools
import re
import sys

import pyatspi

from waiting import wait_for

TIMEOUT = 20.0
# The answer as announced: spoken plainly ("提示 你得到的答案是 0 A 3 B"), or
# as the log shows it (" 提示: > 你得到的答案是  0  A  3  B").
HINT = re.compile(r"提示\W*你得到的答案是\s*(\d)\s*A\s*(\d)\s*B")

announced = []        # the text of every announcement heard, in order
focused_lines = []    # log lines that claimed the focus (there must be none)


def on_event(event):
    if not event.detail1:  # hidden or unfocused: nothing to hear
        return
    try:
        role = event.source.getRole()
        if event.type == "object:state-changed:showing" and role == pyatspi.ROLE_NOTIFICATION:
            # Its name, if any, and the text of its labels.
            note = event.source
            parts = [note.name] + [note[i].name for i in range(note.childCount) if note[i]]
            announced.append("\n".join(part for part in parts if part))
        elif event.type.startswith("object:announcement"):  # Qt 6.8 and later
            announced.append(str(event.any_data))
        elif event.type == "object:state-changed:focused" and role == pyatspi.ROLE_LIST_ITEM:
            focused_lines.append(event.source.name)
    except Exception as error:  # an object gone before we asked
        print("event not read:", error, file=sys.stderr)


def pump(until, what, timeout=TIMEOUT):
    """Handles bus events until until() gives a true value, and returns it."""
    return wait_for(what, until, timeout)


def find(root, role, name=None):
    """The first object under root, depth first, of the role (and name)."""
    def match(obj):
        return obj is not None and obj.getRole() == role \
            and (name is None or obj.name == name)
    if match(root):
        return root
    return pyatspi.findDescendant(root, match)


def game_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "guessnumber":
            return app
    return None


def press(obj):
    """Does the object's press (or click) action, as a screen reader's user would."""
    action = obj.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "click", "activate"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def score(secret, guess):
    a = sum(s == g for s, g in zip(secret, guess))
    b = sum(g in secret for g in guess) - a
    return a, b


def next_guess(candidates):
    """The candidate that leaves the fewest candidates in the worst case."""
    if len(candidates) > 500:
        choices = candidates[:100]
    else:
        choices = candidates
    def worst(guess):
        sizes = {}
        for secret in candidates:
            key = score(secret, guess)
            sizes[key] = sizes.get(key, 0) + 1
        return max(sizes.values())
    return min(choices, key=worst)


def board_row(table, row):
    return [table.getAccessibleAt(row, column).name for column in range(table.nColumns)]


def main():
    pyatspi.Registry.registerEventListener(
        on_event, "object:state-changed:showing", "object:state-changed:focused")
    try:
        pyatspi.Registry.registerEventListener(on_event, "object:announcement")
    except Exception:  # an AT-SPI that has no announcement events
        pass

    app = pump(game_app, "the game on the bus")
    # The splash window bears the game's name too; the main window has the menus.
    def main_window():
        try:
            for window in app:
                if window is not None and window.name == "猜數字遊戲" \
                        and find(window, pyatspi.ROLE_MENU_BAR) is not None:
                    return window
        except Exception:  # the splash window closing under our feet
            pass
        return None
    frame = pump(main_window, "the main window")
    print("found the main window", frame.name)

    new_game = find(frame, pyatspi.ROLE_MENU_ITEM, "新遊戲")
    entry = find(frame, pyatspi.ROLE_TEXT, "輸入四個不同的數字")
    ok = find(frame, pyatspi.ROLE_PUSH_BUTTON, "確定")
    board = find(frame, pyatspi.ROLE_TABLE, "猜過的號碼")
    for what, obj in (("新遊戲", new_game), ("entry box", entry), ("確定", ok), ("board", board)):
        if obj is None:
            raise RuntimeError("no " + what + " in the tree")
    table = board.queryTable()
    headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
    print("board columns:", headers)

    press(new_game)
    pump(lambda: table.nRows == 0, "an empty board")

    candidates = ["".join(p) for p in itertools.permutations("0123456789", 4) if p[0] != "0"]
    guess = "1234"
    for count in range(1, 11):
        entry.queryEditableText().setTextContents(guess)
        typed = entry.queryText().getText(0, -1)
        if typed != guess:
            raise RuntimeError("the box holds %r, not %r" % (typed, guess))
        heard_before = len(announced)
        press(ok)

        # The press that ends the game is heard as its box: the box's text,
        # then the press's other lines.
        def end_box():
            for title in ("輸入正確", "輸入錯誤"):
                box = find(app, pyatspi.ROLE_DIALOG, title) or find(app, pyatspi.ROLE_ALERT, title)
                if box is not None:
                    return box
            return None

        def answer():
            if announced[heard_before:]:
                return announced[heard_before:]
            box = end_box()
            text = box and pyatspi.findDescendant(
                box, lambda o: o is not None and o.getRole() == pyatspi.ROLE_LABEL and o.name)
            return [text.name] if text else None
        heard = pump(answer, "the answer to " + guess)
        lines = "\n".join(heard).splitlines()
        print("guess %2d: %s -> heard %s" % (count, guess, " | ".join(l.strip() for l in lines)))

        hint = next((HINT.search(l) for l in lines if HINT.search(l)), None)
        if hint is None:
            raise RuntimeError("no answer in what was heard")
        a, b = int(hint.group(1)), int(hint.group(2))
        pump(lambda: table.nRows == count, "row %d on the board" % count)
        row = board_row(table, count - 1)
        # The guess is read digit by digit, as a screen reader gets it.
        if row != [str(count), " ".join(guess), str(a), str(b)]:
            raise RuntimeError("the board's row %d reads %s" % (count, row))
        # With a row on the board, each column also gives its header cell.
        if [table.getColumnHeader(c).name for c in range(table.nColumns)] != headers:
            raise RuntimeError("the header cells differ from the column names")

        if a == 4:
            box = pump(end_box, "the end box")
            text = pyatspi.findDescendant(
                box, lambda o: o is not None and o.getRole() == pyatspi.ROLE_LABEL and o.name)
            print("end box:", box.name, "-", text.name.replace("\n", " / ") if text else "")
            press(find(box, pyatspi.ROLE_PUSH_BUTTON))
            if focused_lines:
                raise RuntimeError("log lines claimed the focus: %s" % focused_lines)
            print("won with %s in %d guesses; no log line claimed the focus" % (guess, count))
            return 0

        candidates = [c for c in candidates if score(c, guess) == (a, b)]
        if not candidates:
            raise RuntimeError("no secret fits the answers")
        guess = next_guess(candidates)

    raise RuntimeError("not solved in ten guesses")


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:
        print("FAILED:", error, file=sys.stderr)
        sys.exit(1)
