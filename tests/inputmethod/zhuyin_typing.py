#!/usr/bin/python3
"""A guess typed into 猜數字遊戲 with a real Zhuyin input method switched on.

One run per input-method stack: IBus with ibus-chewing, or fcitx5 with
fcitx5-chewing and its Qt 6 module. The script starts on its own, in a temporary
folder that it removes afterwards (home and XDG folders included), a virtual X
server, a D-Bus session with an accessibility bus, and the input-method daemon
with chewing as the active engine. Then:

1. The probe (a plain line edit above the game's entry box): key 1 in the line
   edit must compose ㄅ, which shows that the input method is live and in Zhuyin
   mode; Escape, then Tab into the box, where keys 1 2 3 4 must arrive as the
   digits 1234: Qt asks the box again whether it takes an input method when the
   focus moves there from a widget that does.
2. The game: 新遊戲 from the keyboard (F10, Return), Tab into the box, keys 1 2 3 4,
   Tab to 確定 and Space. The log's newest line, read over the accessibility bus,
   must be the hint of a counted guess and the board's newest row the guess.
   Then the same with the keypad, Num Lock on (KP_1 to KP_4). Last, 離開 from the
   menu: the game must end by itself, with exit status 0 and no sanitizer report.

Whatever does not happen fails the test with the reason; so does a stack that
cannot start. All keys are real X key events (xdotool, through XTEST).

  zhuyin_typing.py --stack ibus|fcitx5 --program PROGRAM --probe PROBE

With --table the script instead plays, each in a fresh session, what the players
of a Zhuyin input method do (Zhuyin on: 1234, Tab, Space; chewing's English mode:
Shift, then 1234; the keypad; ㄅㄚ pending, then a click on 確定) and prints what
happened, asserting nothing; with --shots DIR it also saves a screenshot after
each step (needs ImageMagick's import). This measures any build of the game.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# A screen reader gets the log's lines and the board's cells in their plain
# spoken form: no ": >", one blank for a run, a guess digit by digit.
HINT = re.compile(r"^提示 你得到的答案是 (\d) A (\d) B$")
GUESS_SPOKEN = "1 2 3 4"
GAME_TITLE = "猜數字遊戲"
ENTRY_NAME = "輸入四個不同的數字"
OK_NAME = "確定"
BOARD_NAME = "猜過的號碼"
LOG_NAME = "訊息"
NEW_GAME = "新遊戲"
QUIT = "離開"
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")
PLAYERS_LOCALE = "zh_TW.UTF-8"


class Failure(Exception):
    """A step that did not happen; the message says which and why."""


def note(text):
    print("[%6.2f] %s" % (time.monotonic() - STARTED, text), flush=True)


STARTED = time.monotonic()


class Session:
    """The processes this script starts and the folder they live in."""

    def __init__(self, keep):
        self.root = tempfile.mkdtemp(prefix="guessnumber-im-")
        self.keep = keep
        self.processes = []  # (name, Popen)
        self.env = self._clean_environment()
        self.display = None
        self.watched = {}  # name -> Popen whose death ends the run

    def _clean_environment(self):
        dropped = ("DBUS_", "XDG_", "QT_", "GTK_", "IBUS_", "AT_SPI", "WAYLAND_", "GNOME_",
                   "KDE_")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(dropped)
               and k not in ("DISPLAY", "XMODIFIERS", "SESSION_MANAGER", "XAUTHORITY",
                             "LANGUAGE", "NO_AT_BRIDGE", "GSETTINGS_BACKEND")}
        folders = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_DATA_HOME": "data",
                   "XDG_CACHE_HOME": "cache", "XDG_STATE_HOME": "state",
                   "XDG_RUNTIME_DIR": "runtime"}
        for variable, name in folders.items():
            path = os.path.join(self.root, name)
            os.makedirs(path, mode=0o700, exist_ok=True)
            os.chmod(path, 0o700)
            env[variable] = path
        return env

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def start(self, name, argv, env=None, stdin=subprocess.DEVNULL, stdout=None, **kwargs):
        """Starts a process in a session of its own, its output (or what of it is
        not piped) in NAME.log; its death ends the run until it is unwatched."""
        with open(self.path(name + ".log"), "ab") as log:
            try:
                process = subprocess.Popen(
                    argv, env=env or self.env, start_new_session=True, stdin=stdin,
                    stdout=stdout or log, stderr=log if stdout else subprocess.STDOUT,
                    **kwargs)
            except OSError as error:
                raise Failure("cannot start %s (%s): %s" % (name, argv[0], error))
        self.processes.append((name, process))
        self.watched[name] = process
        return process

    def log_tail(self, name, lines=25):
        """The last lines of what NAME wrote (all of it for None)."""
        try:
            with open(self.path(name + ".log"), encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:] if lines else f.readlines())
        except OSError:
            return ""

    def check_alive(self):
        for name, process in self.watched.items():
            if process.poll() is not None:
                raise Failure("%s ended early with status %s; its last output:\n%s"
                              % (name, process.returncode, self.log_tail(name)))

    def run(self, argv, timeout=10, env=None, check=True):
        try:
            result = subprocess.run(argv, env=env or self.env, capture_output=True, text=True,
                                    timeout=timeout, stdin=subprocess.DEVNULL)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise Failure("%s: %s" % (" ".join(argv), error))
        if check and result.returncode != 0:
            raise Failure("%s failed with status %d: %s"
                          % (" ".join(argv), result.returncode, result.stderr.strip()))
        return result

    def stop(self):
        sessions = set()
        for name, process in reversed(self.processes):
            sessions.add(process.pid)
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 5
        for name, process in self.processes:
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        # What those processes started in turn (D-Bus activated services, the
        # engines) kept their session; none of it may outlive the run.
        for pid in self._pids_in_sessions(sessions):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            note("kept " + self.root)

    @staticmethod
    def _pids_in_sessions(sessions):
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) in sessions:  # the session id
                found.append(int(entry))
        return found


def wait_for(session, what, check, timeout=15.0):
    """Polls check() until it gives a true value, and returns that value; what
    (a text, or a function that makes it when the time is up) says what for."""
    end = time.monotonic() + timeout
    while True:
        pump()
        session.check_alive()
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("waited %.0f s in vain for %s"
                          % (timeout, what() if callable(what) else what))
        time.sleep(0.05)


def pump():
    """Lets GLib handle what the buses sent, once Atspi is in use."""
    if "gi.repository.GLib" in sys.modules:
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


# The X server, the buses and the input methods --------------------------------

def start_x(session):
    read_end, write_end = os.pipe()
    session.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                           "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                  pass_fds=(write_end,))
    os.close(write_end)
    number = read_line(session, read_end, "the virtual X server's display number")
    session.display = ":" + number
    session.env["DISPLAY"] = session.display
    note("X server on " + session.display)


def read_line(session, fd, what, timeout=15.0):
    data = b""
    end = time.monotonic() + timeout
    with os.fdopen(fd, "rb", buffering=0) as pipe:
        while b"\n" not in data:
            session.check_alive()
            left = end - time.monotonic()
            if left <= 0:
                raise Failure("waited %.0f s in vain for %s" % (timeout, what))
            ready, _, _ = select.select([pipe], [], [], min(left, 0.2))
            if ready:
                chunk = pipe.read(256)
                if not chunk:
                    raise Failure("no %s: the pipe closed" % what)
                data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def name_has_owner(name):
    """Whether a client of the D-Bus session owns the name. (Asking the name's
    owner itself would have D-Bus start the service, as its service file says, a
    second time beside the one this script started.)"""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                          GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def start_buses(session):
    read_end, write_end = os.pipe()
    session.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  "--print-address=%d" % write_end], pass_fds=(write_end,))
    os.close(write_end)
    session.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(session, read_end,
                                                        "the D-Bus session's address")
    # The script's own calls (Gio, Atspi) go to these buses and this display.
    for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                     "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "HOME"):
        os.environ[variable] = session.env[variable]
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher",
                                 "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.access(p, os.X_OK)), None)
    if launcher is None:
        raise Failure("no at-spi-bus-launcher (Debian's at-spi2-core)")
    session.start("at-spi-bus-launcher", [launcher, "--launch-immediately"])
    wait_for(session, "the accessibility bus", lambda: name_has_owner("org.a11y.Bus"))
    note("D-Bus session and accessibility bus up")


class IBus:
    name = "IBus with ibus-chewing"
    qt_module = "ibus"

    def __init__(self, session):
        self.session = session

    @property
    def env(self):
        # IBus and the engine keep their settings in memory: nothing of the
        # machine's or the user's dconf is read or written.
        return dict(self.session.env, GSETTINGS_BACKEND="memory")

    def start(self):
        s = self.session
        if not shutil.which("ibus-daemon"):
            raise Failure("ibus-daemon is not installed (Debian's ibus)")
        s.start("ibus-daemon", ["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                "--config=disable", "--cache=none", "--verbose"], env=self.env)
        folder = s.path("config", "ibus", "bus")
        wait_for(s, "ibus-daemon's address file",
                 lambda: os.path.isdir(folder) and os.listdir(folder))

        def engine_set():
            return s.run(["ibus", "engine", "chewing"], env=self.env, check=False).returncode == 0
        wait_for(s, "ibus to take chewing as its engine (Debian's ibus-chewing)", engine_set)
        engine = s.run(["ibus", "engine"], env=self.env).stdout.strip()
        if engine != "chewing":
            raise Failure("ibus runs the engine %r, not chewing" % engine)
        note("ibus-daemon runs, engine chewing")

    def program_env(self):
        return dict(self.env, QT_IM_MODULE="ibus", XMODIFIERS="@im=ibus")

    def wait_for_client(self, program):
        """Qt's IBus module makes its input context while the program starts, and
        keeps to the module only if that worked; nothing to wait for."""


class Fcitx5:
    name = "fcitx5 with fcitx5-chewing"
    qt_module = "fcitx"

    PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=chewing

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=chewing
Layout=

[GroupOrder]
0=Default
"""
    # Every new input context starts with the input method on, as after the
    # player switched it on once.
    CONFIG = """[Behavior]
ActiveByDefault=True
ShareInputState=All
"""

    def __init__(self, session):
        self.session = session

    @property
    def env(self):
        return dict(self.session.env)

    def start(self):
        s = self.session
        if not shutil.which("fcitx5"):
            raise Failure("fcitx5 is not installed (Debian's fcitx5)")
        folder = s.path("config", "fcitx5")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "profile"), "w") as f:
            f.write(self.PROFILE)
        with open(os.path.join(folder, "config"), "w") as f:
            f.write(self.CONFIG)
        # No panels of desktops that are not there, no other frontends than the one
        # Qt's module speaks to, and nothing that watches the clipboard.
        s.start("fcitx5", ["fcitx5", "--disable=wayland,waylandim,kimpanel,notificationitem,"
                           "ibusfrontend,fcitx4frontend,xim,clipboard"], env=self.env)

        wait_for(s, "fcitx5 on the D-Bus session", lambda: name_has_owner("org.fcitx.Fcitx5"))
        engine = s.run(["fcitx5-remote", "-n"], env=self.env).stdout.strip()
        if engine != "chewing":
            raise Failure("fcitx5's input method is %r, not chewing (Debian's fcitx5-chewing)"
                          % engine)
        note("fcitx5 runs, input method chewing")

    def program_env(self):
        return dict(self.env, QT_IM_MODULE="fcitx", XMODIFIERS="@im=fcitx")

    def wait_for_client(self, program):
        """Waits for the input context that fcitx5's Qt module makes for the
        program once it runs; keys typed before it exists pass by fcitx5."""
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        wanted = "program:%s " % os.path.basename(program)

        def listed():
            reply = bus.call_sync("org.fcitx.Fcitx5", "/controller",
                                  "org.fcitx.Fcitx.Controller1", "DebugInfo", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 2000, None)
            return wanted in reply.unpack()[0]
        wait_for(self.session, "fcitx5 to list an input context of %s (does Qt find "
                 "fcitx5's module, Debian's fcitx5-frontend-qt6?)" % program, listed)
        note("fcitx5 lists the input context of " + os.path.basename(program))


STACKS = {"ibus": IBus, "fcitx5": Fcitx5}


# Keys, the keyboard's lights and the screen ------------------------------------

def keys(session, *names, delay=80):
    session.run(["xdotool", "key", "--delay", str(delay)] + list(names))


def click(session, x, y):
    session.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])


def num_lock_on(session):
    """Whether the Num Lock light is on, asked of the X server's keyboard."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XkbGetNamedIndicator.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int), ctypes.c_void_p,
                                         ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(session.display.encode())
    if not display:
        raise Failure("cannot open the display %s to read Num Lock" % session.display)
    try:
        atom = x11.XInternAtom(display, b"Num Lock", 0)
        index, state = ctypes.c_int(), ctypes.c_int()
        if not x11.XkbGetNamedIndicator(display, atom, ctypes.byref(index), ctypes.byref(state),
                                        None, None):
            raise Failure("the X server's keyboard has no Num Lock light")
        return bool(state.value)
    finally:
        x11.XCloseDisplay(display)


def switch_num_lock_on(session):
    if not num_lock_on(session):
        keys(session, "Num_Lock")
    wait_for(session, "Num Lock on", lambda: num_lock_on(session), timeout=5)


def screenshot(session, shots, name):
    if not shots:
        return
    path = os.path.join(shots, name + ".png")
    session.run(["import", "-window", "root", "-crop", "640x480+0+0", path], check=False)


# The probe ----------------------------------------------------------------------

class Probe:
    def __init__(self, session, argv, env):
        self.session = session
        self.lines = []
        self.process = session.start("probe", argv, env=env, stdout=subprocess.PIPE,
                                     stdin=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def wait(self, line, what, timeout=10.0):
        wait_for(self.session, what, lambda: line in self.lines, timeout)

    def last(self, prefix):
        for line in reversed(self.lines):
            if line.startswith(prefix + " ") or line == prefix:
                return line[len(prefix) + 1:]
        return None

    def quit(self):
        self.session.watched.pop("probe", None)
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("the probe did not quit")


def check_with_probe(session, stack, probe_path):
    probe = Probe(session, [probe_path], stack.program_env())
    probe.wait("focus line", "the probe's line edit to have the focus")
    stack.wait_for_client(probe_path)
    keys(session, "1")
    wait_for(session, lambda: "the input method to compose ㄅ for key 1 in a plain line edit "
             "(is it live, in Zhuyin mode?); the probe printed: %s" % probe.lines,
             lambda: "preedit ㄅ" in probe.lines, timeout=10)
    note("plain line edit: key 1 composes ㄅ")
    keys(session, "Escape")
    wait_for(session, "Escape to drop the composition", lambda: probe.last("preedit") == "",
             timeout=5)
    keys(session, "Tab")
    probe.wait("focus box", "Tab to move the focus from the line edit into the box")
    keys(session, "1", "2", "3", "4")
    wait_for(session, lambda: "the digits 1234 in the box (the probe printed: %s)" % probe.lines,
             lambda: probe.last("box") == "1234", timeout=5)
    note("the box, reached by Tab from the line edit: keys 1 2 3 4 give 1234")
    probe.quit()


# The game over the accessibility bus ------------------------------------------

class Game:
    def __init__(self, session, program, env):
        from gi.repository import Atspi
        self.Atspi = Atspi
        self.session = session
        self.process = session.start("game", [program], env=env)
        self.app = wait_for(session, "the game on the accessibility bus", self._find_app, 20)
        # Every answer straight from the game, none from a cache that events would
        # have to keep up to date.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.frame = wait_for(session, "the main window", self._main_window, 20)
        self.entry = self.find(Atspi.Role.TEXT, ENTRY_NAME)
        self.ok = self.find(Atspi.Role.PUSH_BUTTON, OK_NAME)
        self.board = self.find(Atspi.Role.TABLE, BOARD_NAME)
        self.log = self.find(Atspi.Role.LIST, LOG_NAME)
        self.new_game = self.find(Atspi.Role.MENU_ITEM, NEW_GAME)
        wait_for(session, "the main window to be active with the focus on the board",
                 lambda: self.has(self.frame, Atspi.StateType.ACTIVE)
                 and self.focused(self.board))

    def _find_app(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:  # an application gone meanwhile
                continue
        return None

    def _main_window(self):
        try:
            for i in range(self.app.get_child_count()):
                window = self.app.get_child_at_index(i)
                if window is not None and window.get_name() == GAME_TITLE \
                        and self.find(self.Atspi.Role.MENU_BAR, root=window, must=False):
                    return window
        except Exception:  # the splash closing meanwhile
            pass
        return None

    def find(self, role, name=None, root=None, must=True):
        pending = [root or self.frame]
        while pending:
            obj = pending.pop(0)
            if obj is None:
                continue
            if obj.get_role() == role and (name is None or obj.get_name() == name):
                return obj
            pending.extend(obj.get_child_at_index(i) for i in range(obj.get_child_count()))
        if must:
            raise Failure("no %s %s in the game's accessibility tree"
                          % (role.value_nick, name or ""))
        return None

    def has(self, obj, state):
        return obj.get_state_set().contains(state)

    def focused(self, obj):
        return self.has(obj, self.Atspi.StateType.FOCUSED)

    def text(self):
        return self.Atspi.Text.get_text(self.entry, 0, -1)

    def log_lines(self):
        return [self.log.get_child_at_index(i).get_name()
                for i in range(self.log.get_child_count())]

    def board_rows(self):
        table = self.Atspi.Table
        return [[table.get_accessible_at(self.board, r, c).get_name()
                 for c in range(table.get_n_columns(self.board))]
                for r in range(table.get_n_rows(self.board))]

    def centre(self, obj):
        box = self.Atspi.Component.get_extents(obj, self.Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2

    def start_new_game(self):
        keys(self.session, "F10")
        wait_for(self.session, "F10 to open the game menu",
                 lambda: self.has(self.new_game, self.Atspi.StateType.SHOWING))
        keys(self.session, "Return")
        wait_for(self.session, "the menu to close after Return on 新遊戲",
                 lambda: not self.has(self.new_game, self.Atspi.StateType.SHOWING))

    def tab_into(self, obj, what, key="Tab"):
        for _ in range(6):
            keys(self.session, key)
            try:
                wait_for(self.session, what, lambda: self.focused(obj), timeout=2)
                return
            except Failure:
                continue
        raise Failure("%s never got the focus by %s" % (what, key))

    def close_end_box(self):
        Atspi = self.Atspi

        def end_box():
            for i in range(self.app.get_child_count()):
                window = self.app.get_child_at_index(i)
                if window is not None and window.get_role() in (Atspi.Role.DIALOG,
                                                                Atspi.Role.ALERT):
                    return window
            return None
        box = wait_for(self.session, "the end-of-game box", end_box)
        wait_for(self.session, "the end-of-game box to be active",
                 lambda: self.has(box, Atspi.StateType.ACTIVE))
        keys(self.session, "Return")
        wait_for(self.session, "the end-of-game box to close", lambda: end_box() is None)
        # A window manager would give the keyboard back to the main window; there
        # is none here.
        if not self.has(self.frame, Atspi.StateType.ACTIVE):
            found = self.session.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                      str(self.process.pid), "--name", "^%s$" % GAME_TITLE])
            for window in found.stdout.split():
                self.session.run(["xdotool", "windowfocus", window], check=False)
        wait_for(self.session, "the main window to be active again",
                 lambda: self.has(self.frame, Atspi.StateType.ACTIVE))
        note("1234 won; the end-of-game box closed with Return")

    def quit(self):
        keys(self.session, "F10")
        quit_item = self.find(self.Atspi.Role.MENU_ITEM, QUIT)
        wait_for(self.session, "F10 to open the game menu",
                 lambda: self.has(quit_item, self.Atspi.StateType.SHOWING))
        keys(self.session, "Down", "Return")
        self.session.watched.pop("game", None)
        try:
            status = self.process.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after 離開")
        output = self.session.log_tail("game", None)
        if status != 0 or SANITIZER_REPORT.search(output):
            raise Failure("the game ended with status %d; its output:\n%s" % (status, output))
        note("離開: the game ended with status 0")


def guess(game, how, key_names):
    """Types the guess 1234 in the box, presses 確定 and checks the answer."""
    session = game.session
    keys(session, *key_names)
    wait_for(session, lambda: "1234 in the box after %s with Zhuyin on (it holds %r)"
             % (how, game.text()), lambda: game.text() == "1234", timeout=5)
    rows = len(game.board_rows())
    lines = len(game.log_lines())
    keys(session, "Tab")
    wait_for(session, "Tab to move the focus from the box to 確定", lambda: game.focused(game.ok),
             timeout=5)
    keys(session, "space")
    new = wait_for(session, "a new line in the log after Space on 確定",
                   lambda: game.log_lines()[lines:])
    hint = HINT.match(new[0])
    if not hint:
        raise Failure("the log's newest line is %r, not the hint of a counted guess" % new[0])
    board = wait_for(session, "the guess on the board", lambda: game.board_rows()[rows:])
    if board[0][1:] != [GUESS_SPOKEN, hint.group(1), hint.group(2)]:
        raise Failure("the board's newest row reads %s after the hint %r" % (board[0], new[0]))
    if game.text() != "":
        raise Failure("the box holds %r after 確定" % game.text())
    note("%s: the log says %r, the board %s" % (how, new[0].strip(), board[0]))
    if hint.group(1) == "4":
        # 1234 was the secret: the end-of-game box, then a new game.
        game.close_end_box()
        game.start_new_game()


def play(session, stack, program):
    game = Game(session, program, game_env(stack))
    stack.wait_for_client(program)
    game.start_new_game()
    game.tab_into(game.entry, "the entry box")
    guess(game, "keys 1 2 3 4", ["1", "2", "3", "4"])
    game.tab_into(game.entry, "the entry box", key="shift+Tab")
    switch_num_lock_on(session)
    guess(game, "keypad 1 2 3 4 with Num Lock on", ["KP_1", "KP_2", "KP_3", "KP_4"])
    game.quit()


def game_env(stack):
    env = stack.program_env()
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if has_players_locale():
        env.update(LC_ALL=PLAYERS_LOCALE, LANG=PLAYERS_LOCALE)
    return env


def has_players_locale():
    try:
        listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    except OSError:
        return False
    return any(name.lower().replace("-", "") == "zh_tw.utf8" for name in listed)


# The table of what players meet --------------------------------------------------

def type_scenario(session, scenario, settle):
    """Types the scenario's keys as the player would: chewing switched to its
    English mode first (Shift), or Num Lock on for the keypad."""
    if scenario == "english":
        keys(session, "shift")
        time.sleep(settle)
    if scenario == "keypad":
        switch_num_lock_on(session)
    keys(session, *SCENARIO_KEYS[scenario])
    time.sleep(settle)


def measure(session, stack, program, probe_path, scenario, shots):
    """Plays one scenario and returns what a player saw, asserting nothing."""
    settle = 1.0
    out = {}
    if probe_path:
        probe = Probe(session, [probe_path], stack.program_env())
        probe.wait("focus line", "the probe's line edit to have the focus")
        stack.wait_for_client(probe_path)
        type_scenario(session, scenario, settle)
        screenshot(session, shots, "%s-%s-lineedit" % (stack.qt_module, scenario))
        out["line edit"] = probe.last("line") or ""
        out["composing"] = probe.last("preedit") or ""
        probe.quit()
        return out

    game = Game(session, program, game_env(stack))
    stack.wait_for_client(program)
    game.start_new_game()
    game.tab_into(game.entry, "the entry box")
    type_scenario(session, scenario, settle)
    screenshot(session, shots, "%s-%s-typed" % (stack.qt_module, scenario))
    out["box"] = game.text()
    lines = len(game.log_lines())
    if scenario == "pending":
        click(session, *game.centre(game.ok))
        time.sleep(settle)
    else:
        keys(session, "Tab")
        time.sleep(settle)
        out["focus after Tab"] = "確定" if game.focused(game.ok) else \
            "box" if game.focused(game.entry) else "elsewhere"
        keys(session, "space")
        time.sleep(settle)
    screenshot(session, shots, "%s-%s-after" % (stack.qt_module, scenario))
    out["log"] = [l.strip() for l in game.log_lines()[lines:]]
    out["box after"] = game.text()
    return out


SCENARIO_KEYS = {"zhuyin": ["1", "2", "3", "4"], "english": ["1", "2", "3", "4"],
                 "keypad": ["KP_1", "KP_2", "KP_3", "KP_4"], "pending": ["1", "8"]}
SCENARIOS = {
    "zhuyin": "Zhuyin on, types 1234, Tab, Space",
    "english": "Shift (chewing's English mode), types 1234, Tab, Space",
    "keypad": "keypad 1-4, Num Lock on, Zhuyin on, Tab, Space",
    "pending": "types 1 8 (ㄅㄚ pending), clicks 確定",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--stack", choices=sorted(STACKS), required=True)
    parser.add_argument("--program", required=True, help="the game (build/ui/guessnumber)")
    parser.add_argument("--probe", help="the probe (build/tests/inputmethod/im_probe)")
    parser.add_argument("--table", action="store_true",
                        help="measure what players meet instead of testing")
    parser.add_argument("--shots", help="with --table: a folder for screenshots")
    parser.add_argument("--measure", choices=sorted(SCENARIOS), help=argparse.SUPPRESS)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    sys.stdout.reconfigure(errors="backslashreplace")
    # Stopped from outside (CTest's timeout, Ctrl+C): what was started stops too.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: sys.exit("stopped from outside"))
    for path in filter(None, (args.program, args.probe)):
        if not os.access(path, os.X_OK):
            print("FAILED: %s is not a program" % path)
            return 1
    for tool in ("Xvfb", "dbus-daemon", "xdotool"):
        if not shutil.which(tool):
            print("FAILED: %s is not installed (Debian's xvfb, dbus, xdotool)" % tool)
            return 1
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as error:
        print("FAILED: no Atspi for Python (Debian's python3-gi, gir1.2-atspi-2.0): %s" % error)
        return 1

    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    if args.table:
        return table(args)
    if args.measure:
        return measure_one(args)
    if not args.probe:
        parser.error("--probe is needed to test")

    session = Session(args.keep)
    try:
        stack = STACKS[args.stack](session)
        note("%s; the game in %s" % (stack.name, PLAYERS_LOCALE if has_players_locale()
                                      else "the inherited locale (%s is not generated)"
                                      % PLAYERS_LOCALE))
        start_x(session)
        start_buses(session)
        stack.start()
        check_with_probe(session, stack, args.probe)
        play(session, stack, args.program)
    except Failure as error:
        print("FAILED with %s: %s" % (STACKS[args.stack].name, error), flush=True)
        for name in ("ibus-daemon", "fcitx5", "game"):
            tail = session.log_tail(name, 15)
            if tail:
                print("--- the last lines of %s's output:\n%s" % (name, tail))
        return 1
    finally:
        session.stop()
    print("PASSED: with %s on, 1234 typed on the keys and on the keypad reached the box "
          "and made a counted guess" % STACKS[args.stack].name)
    return 0


def table(args):
    """Each scenario in a process of its own: Atspi keeps to the first
    accessibility bus it found."""
    status = 0
    for who, probe in (("the game", None), ("a plain line edit", args.probe)):
        if who != "the game" and not probe:
            continue
        for scenario, title in SCENARIOS.items():
            if probe and scenario == "pending":
                continue
            argv = [sys.executable, os.path.abspath(__file__), "--stack", args.stack,
                    "--program", args.program, "--measure", scenario]
            if probe:
                argv += ["--probe", probe]
            if args.shots:
                argv += ["--shots", args.shots]
            result = subprocess.run(argv, capture_output=True, text=True)
            if probe:  # the line edit only shows what typing does
                title = title.replace(", Tab, Space", "")
            print("%s | %s | %s | %s" % (STACKS[args.stack].name, who, title,
                                         result.stdout.strip().splitlines()[-1:]
                                         or result.stderr.strip()), flush=True)
            status = status or result.returncode
    return status


def measure_one(args):
    session = Session(args.keep)
    try:
        stack = STACKS[args.stack](session)
        start_x(session)
        start_buses(session)
        stack.start()
        print(measure(session, stack, args.program, args.probe, args.measure, args.shots))
        return 0
    except Failure as error:
        print("could not measure: %s" % error)
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
