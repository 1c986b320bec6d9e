"""Drives the real velmor binary for the end-to-end tests: a private Xvfb on a
display number it picks itself, the program in a private tmux pane standing
for its terminal (every byte it writes there recorded), the pointer through
xdotool, the picture read back from the X server (XGetImage through libX11
and ctypes) and turned into colour numbers, the window manager's close
request sent as a WM_DELETE_WINDOW message (and its full-screen request as a
_NET_WM_STATE one, with openbox as the window manager where a test wants
one), the window's title read as UTF-8, keys through xdotool, the terminal's
cells with their colours parsed from tmux, the disk audio driver's samples
split into tones, and saved PNG files read through libpng. Python standard
library only (libX11 and libpng through ctypes); the X tools come from
scripts/setup."""

import ctypes
import ctypes.util
import functools
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

PICTURE_W, PICTURE_H = 640, 350
NOTICE = "Thank you for drawing with Velmor."
NO_MOUSE = "This program requires a Microsoft Mouse or compatible."
PALETTE = (0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF)
COLOUR_OF_RGB = {rgb: n for n, rgb in enumerate(PALETTE)}
REFERENCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference")
# The closing notice: (row, column of its first character, colour) of each
# line, rows and columns 1-based; every other row of the screen stays blank.
NOTICE_LAYOUT = ((5, 10, 12), (6, 32, 12), (8, 30, 11), (9, 30, 11), (10, 30, 11), (12, 15, 14))
NOTICE_CURSOR = (15, 14)  # where the notice leaves the console's cursor: column, row
# The program leaves the terminal on a fresh line, below the notice, for the shell's prompt.
EXIT_CURSOR = (1, NOTICE_CURSOR[1] + 1)
AUDIO_RATE = 48000        # the speaker opens the device at 48 kHz, mono, 32-bit float


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Every wait is stretched by this factor for a slow build of the program
# (ThreadSanitizer's runs take it from VELMOR_E2E_TIME_SCALE).
TIME_SCALE = float(os.environ.get("VELMOR_E2E_TIME_SCALE", "1"))


def wait_for(what, predicate, timeout=10.0, step=0.02):
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


def fit_picture(w, h):
    """The 4:3 rectangle the backend centres in a w x h client area."""
    if w * 3 >= h * 4:
        rh = h
        rw = (h * 4 + 1) // 3
    else:
        rw = w
        rh = (w * 3 + 2) // 4
    rw, rh = min(rw, w), min(rh, h)
    return (w - rw) // 2, (h - rh) // 2, rw, rh


def child_pids(pid):
    pids = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                pids += [int(p) for p in f.read().split()]
    except OSError:  # the process ended meanwhile
        pass
    return pids


def cpu_ticks(pid):
    """utime + stime of a process, all its threads, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


# ---- libX11 through ctypes: the picture read back, the close request ----

class _XImage(ctypes.Structure):  # the leading fields of Xlib's XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_x11_lib = None


def _x11():
    global _x11_lib
    if _x11_lib is None:
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        _x11_lib = x
    return _x11_lib


class _Connection:
    """One short X connection; closed again at once, so that no connection of
    the test is open when a test takes the X server away."""

    def __init__(self, display_name):
        self.x = _x11()
        self.dpy = self.x.XOpenDisplay(display_name.encode())
        check(self.dpy, "cannot open " + display_name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.dpy)


def grab(display_name, left, top, width, height):
    """The root window's pixels in a rectangle: (32-bit little-endian words
    0x00RRGGBB as a memoryview, words per line)."""
    with _Connection(display_name) as c:
        image = c.x.XGetImage(c.dpy, c.x.XDefaultRootWindow(c.dpy), left, top, width, height, 0xFFFFFFFF, 2)
        check(bool(image), "XGetImage failed")
        try:
            im = image.contents
            check(im.bits_per_pixel == 32 and im.byte_order == 0 and im.red_mask == 0xFF0000,
                  "unexpected X image format: %d bits, byte order %d" % (im.bits_per_pixel, im.byte_order))
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            return memoryview(data).cast("I"), im.bytes_per_line // 4
        finally:
            c.x.XFree(image.contents.data)
            c.x.XFree(image)


def window_title(display_name, window):
    """The window's _NET_WM_NAME (what window managers show), decoded from
    UTF-8; None when the window has none."""
    with _Connection(display_name) as c:
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = c.x.XGetWindowProperty(
            c.dpy, int(window), c.x.XInternAtom(c.dpy, b"_NET_WM_NAME", 0), 0, 1024, 0,
            c.x.XInternAtom(c.dpy, b"UTF8_STRING", 0), ctypes.byref(kind), ctypes.byref(fmt),
            ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        check(status == 0, "XGetWindowProperty failed")
        if not data.value:
            return None
        try:
            return ctypes.string_at(data.value, count.value).decode("utf-8") if fmt.value == 8 else None
        finally:
            c.x.XFree(data)


def _send_client_message(display_name, window, message_type, data, to_root=False, mask=0):
    """Sends a 32-bit ClientMessage about `window`: `data` holds its words,
    each an int or an atom's name; it goes to the window itself or, with
    `to_root`, to the root window, with event `mask`."""
    with _Connection(display_name) as c:
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = c.x.XInternAtom(c.dpy, message_type, 0)
        ev.xclient.format = 32
        for i, word in enumerate(data):
            ev.xclient.data[i] = c.x.XInternAtom(c.dpy, word, 0) if isinstance(word, bytes) else word
        to = c.x.XDefaultRootWindow(c.dpy) if to_root else window
        check(c.x.XSendEvent(c.dpy, to, 0, mask, ctypes.byref(ev)) != 0, "XSendEvent failed")
        c.x.XFlush(c.dpy)


def send_delete_window(display_name, window):
    """What a window manager sends when the user closes a window: a
    WM_PROTOCOLS client message carrying WM_DELETE_WINDOW."""
    _send_client_message(display_name, window, b"WM_PROTOCOLS", [b"WM_DELETE_WINDOW", 0])  # 0: CurrentTime


def send_full_screen_request(display_name, window, on):
    """What a pager or the window manager's own menu sends to put a window
    into full screen or out of it: a _NET_WM_STATE client message to the
    root window, naming _NET_WM_STATE_FULLSCREEN."""
    _send_client_message(
        display_name, window, b"_NET_WM_STATE",
        [1 if on else 0,  # _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
         b"_NET_WM_STATE_FULLSCREEN", 0,
         2],  # from a pager, as a user's request
        to_root=True,
        mask=(1 << 20) | (1 << 19))  # SubstructureRedirectMask | SubstructureNotifyMask


# ---- the X server ----

def stop_process(proc):
    """Ends a helper process: asked first, then killed if it lingers."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Xvfb:
    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as r:
            while not number.endswith(b"\n"):
                ch = r.read(1)
                if not ch:
                    break
                number += ch
        check(number.strip() != b"", "Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def run(self, *args, check_rc=True):
        r = subprocess.run(list(args), env=self.env(), capture_output=True, text=True, timeout=30)
        if check_rc and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def pointer(self):
        """The host pointer's position on the screen."""
        out = dict(kv.split(":") for kv in self.run("xdotool", "getmouselocation").split())
        return int(out["x"]), int(out["y"])

    def stop(self):
        stop_process(self.proc)


class WindowManager:
    """openbox on an Xvfb, with its stock configuration: a reparenting window
    manager that decorates, focuses and puts windows into full screen."""

    def __init__(self, xvfb):
        self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=xvfb.env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        wait_for("the window manager", lambda: "window id" in xvfb.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False), 10)
        # openbox names itself before it manages windows: one mapped in
        # between may stay unmapped for good (3 of 64 starts beside busy
        # loops left the program's window so), as no desktop's window manager
        # does. A probe window that it manages says it does.
        wait_for("the window manager to manage a window", lambda: self._manages(xvfb), 10, step=0)

    @staticmethod
    def _manages(xvfb):
        probe = subprocess.Popen(["xev", "-name", "velmor-wm-probe", "-geometry", "8x8"], env=xvfb.env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def managed():
                ids = xvfb.run("xdotool", "search", "--name", "^velmor-wm-probe$", check_rc=False).split()
                return ids and "Normal" in xvfb.run("xprop", "-id", ids[0], "WM_STATE", check_rc=False)
            try:
                return wait_for("the probe window", managed, 2)
            except Failure:
                return False
        finally:
            stop_process(probe)

    def stop(self):
        stop_process(self.proc)


# ---- the terminal ----

_CSI = re.compile(rb"\x1b\[([0-9;?]*)([A-Za-z])")


def visible_text(raw):
    """What a byte stream shows once its escape sequences and line ends are
    taken out."""
    return _CSI.sub(b"", raw).replace(b"\r", b"").replace(b"\n", b"")


class Cell:
    __slots__ = ("ch", "fg", "attrs")

    def __init__(self, ch, fg, attrs):
        self.ch, self.fg, self.attrs = ch, fg, attrs


def parse_capture(text, rows=25):
    """tmux's capture-pane -p -e output as rows of cells. A cell's fg is the
    console colour number of its ANSI foreground (None for the terminal's
    default); attrs holds every other SGR parameter in effect, a background
    other than the default as ("bg", its SGR number)."""
    fg, bg, attrs = None, None, frozenset()
    screen = []
    for line in text.split("\n")[:rows]:
        cells = []
        pos = 0
        while pos < len(line):
            m = re.match(r"\x1b\[([0-9;]*)m", line[pos:])
            if m:
                for p in (m.group(1) or "0").split(";"):
                    n = int(p or 0)
                    if n == 0:
                        fg, bg, attrs = None, None, frozenset()
                    elif n == 39:
                        fg = None
                    elif n == 49 or 40 <= n <= 47 or 100 <= n <= 107:
                        bg = None if n == 49 else n
                    elif 30 <= n <= 37 or 90 <= n <= 97:
                        base = n - (30 if n < 90 else 90)
                        fg = ((base & 2) | ((base & 1) << 2) | ((base & 4) >> 2)) + (8 if n >= 90 else 0)
                    else:
                        attrs = attrs | {n}
                pos += m.end()
                continue
            check(line[pos] != "\x1b", "unexpected escape in the pane: %r" % line[pos:pos + 12])
            cells.append(Cell(line[pos], fg, attrs | ({("bg", bg)} if bg else set())))
            pos += 1
        screen.append(cells)
    while len(screen) < rows:
        screen.append([])
    return screen


def row_text(cells):
    return "".join(c.ch for c in cells).rstrip()


def check_notice_rows(lines, where):
    """The closing notice's places in rows of plain text (1-based rows and
    columns): each line starts at its column on its row and ends on it, and
    every other row is blank. Returns the six lines' texts."""
    texts = []
    layout = {row: column for row, column, _ in NOTICE_LAYOUT}
    for row in range(1, 26):
        line = lines[row - 1].rstrip() if row <= len(lines) else ""
        if row not in layout:
            check(line == "", "%s: row %d should be blank, holds %r" % (where, row, line))
            continue
        column = layout[row]
        check(line[:column - 1] == " " * (column - 1) and line[column - 1:column] not in ("", " "),
              "%s: row %d should start at column %d: %r" % (where, row, column, line))
        check(len(line) < 80, "%s: row %d runs to the right edge: %r" % (where, row, line))
        texts.append(line[column - 1:])
    check(NOTICE in texts[0], "%s: the first line %r lacks %r" % (where, texts[0], NOTICE))
    return texts


class Pane:
    """The program started in an 80 x 25 tmux pane, as from a terminal. Every
    byte the pane receives (the program's standard output and error) is
    recorded: the program starts only once the recording runs. `before` is a
    shell command run in the pane just before the program."""

    def __init__(self, binary, display=None, extra_env=None, before=""):
        self.dir = tempfile.mkdtemp(prefix="velmor-e2e-")
        self.socket = os.path.join(self.dir, "tmux")
        self.status_file = os.path.join(self.dir, "status")
        self.record_file = os.path.join(self.dir, "written")
        gate = os.path.join(self.dir, "gate")
        env = {"TERM": "xterm-256color"}
        if display:
            env["DISPLAY"] = display
        env.update(extra_env or {})
        assigns = " ".join("%s='%s'" % kv for kv in env.items())
        unset = "-u NO_COLOR -u WAYLAND_DISPLAY" + ("" if display else " -u DISPLAY")
        # The shell traps Ctrl-C so that it lives on to record the program's status.
        command = ("trap : INT TERM; while [ ! -e '%s' ]; do sleep 0.01; done; %s env %s %s '%s'; "
                   "echo $? > '%s.tmp'; mv '%s.tmp' '%s'; sleep 600") % (
            gate, (before + ";") if before else "", unset, assigns, binary,
            self.status_file, self.status_file, self.status_file)
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                        "sh", "-c", command], check=True, timeout=10)
        self.tmux("pipe-pane", "-o", "cat > '%s'" % self.record_file)
        open(gate, "w").close()

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True, text=True,
                              timeout=10).stdout

    def pid(self):
        out = self.tmux("list-panes", "-F", "#{pane_pid}").strip()
        return int(out) if out else None

    def program_pid(self, timeout=10.0):
        """The program's process (the pane's shell's child)."""
        shell = self.pid()
        check(shell, "no pane")

        def find():
            for p in child_pids(shell):
                try:
                    with open("/proc/%d/comm" % p) as f:
                        if f.read().strip() not in ("sleep", "sh", "env"):
                            return p
                except OSError:  # the shell's short sleeps end at any moment: ENOENT or ESRCH
                    pass
            return None

        return wait_for("the program's process", find, timeout)

    def screen(self, escapes=False):
        return self.tmux("capture-pane", "-p", *(["-e"] if escapes else []))

    def cells(self):
        return parse_capture(self.screen(escapes=True))

    def cursor(self):
        """(column, row) 1-based, and whether the cursor is shown."""
        x, y, shown = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return (int(x) + 1, int(y) + 1), shown == "1"

    def write_to_terminal(self, text):
        """Writes text to the pane's terminal, as the next program would."""
        with open(self.tmux("display", "-p", "#{pane_tty}").strip(), "w") as tty:
            tty.write(text)

    def written(self):
        try:
            with open(self.record_file, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def send_keys(self, *keys):
        subprocess.run(["tmux", "-S", self.socket, "send-keys"] + list(keys), check=True, timeout=10)

    def status(self):
        try:
            with open(self.status_file) as f:
                return int(f.read().strip())
        except (FileNotFoundError, ValueError):
            return None

    def wait_exit(self, timeout=10.0):
        wait_for("the program to end", lambda: self.status() is not None, timeout)
        return self.status()

    def check_notice(self):
        """The closing notice on the pane: the lines at their rows and
        columns in their colours, the rest blank, the cursor where the
        program left it (a fresh line below the notice) and shown; and
        nothing else was ever written to the terminal, before the notice or
        after it."""
        screen = self.cells()
        texts = check_notice_rows([row_text(r) for r in screen], "terminal")
        for row, column, colour in NOTICE_LAYOUT:
            line = screen[row - 1]
            inked = [c for c in line[column - 1:] if c.ch != " "]
            wrong = {(c.fg, tuple(sorted(map(str, c.attrs)))) for c in inked} - {(colour, ())}
            check(not wrong, "row %d: colours %s, want %d alone" % (row, sorted(wrong, key=str), colour))
        (column, row), shown = self.cursor()
        check((column, row) == EXIT_CURSOR, "cursor at column %d row %d after the program, want %s" % (
            column, row, EXIT_CURSOR))
        check(shown, "the cursor is hidden after the program ended")
        # The program's last bytes reset the terminal and show its cursor.
        wait_for("the notice and the reset in the recording",
                 lambda: self.written().rfind(b"\x1b[?25h") > self.written().find(NOTICE.encode()) >= 0, 5)
        raw = self.written()
        check(visible_text(raw).decode(errors="replace") == "".join(texts),
              "the program wrote more than the notice to its terminal: %r" % raw[:400])
        first_clear = raw.find(b"\x1b[2J")
        check(re.fullmatch(rb"(\x1b\[[0-9;]*m)*", raw[:first_clear]) is not None,
              "written before the notice's clear: %r" % raw[:first_clear])
        return texts

    def stop(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)


# ---- the program's window ----

class Window:
    """The program's window on an Xvfb: geometry, pointer, pictures. With pid
    set, the window of that process (when several programs share a display)."""

    def __init__(self, xvfb, timeout=10.0, pid=None):
        self.x = xvfb

        found = []

        def find():
            out = xvfb.run("xdotool", "search", "--onlyvisible", "--name", "^Velmor$", check_rc=False).split()
            if pid is not None:  # xdotool's own --pid does not find these windows
                out = [w for w in out if xvfb.run("xprop", "-id", w, "_NET_WM_PID", check_rc=False).split()[-1:]
                       == [str(pid)]]
            found[:] = out
            return out[0] if len(out) == 1 else None

        try:
            self.id = wait_for("the window", find, timeout)
        except Failure as e:
            raise Failure("%s (windows named Velmor: %s)" % (e, found or "none"))
        self.refresh_geometry()

    def refresh_geometry(self):
        info = self.x.run("xwininfo", "-id", self.id)
        fields = {}
        for line in info.splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                fields[k.strip()] = v.strip()
        self.left = int(fields["Absolute upper-left X"])
        self.top = int(fields["Absolute upper-left Y"])
        self.width = int(fields["Width"])
        self.height = int(fields["Height"])
        self.rect = fit_picture(self.width, self.height)

    def window_point(self, px, py):
        """Client-area coordinates of the centre of picture pixel (px, py)."""
        rx, ry, rw, rh = self.rect
        return int(rx + (px + 0.5) * rw / PICTURE_W), int(ry + (py + 0.5) * rh / PICTURE_H)

    def move(self, px, py):
        wx, wy = self.window_point(px, py)
        self.x.run("xdotool", "mousemove", "--window", self.id, str(wx), str(wy))

    def press(self, px, py, button=1, hold=0.15):
        """Moves to picture pixel (px, py) and holds X button `button` (1 left,
        2 middle, 3 right) for `hold` seconds.
        The buttons go through XTest, as a real mouse's would: chained after
        `mousemove --window`, xdotool would send them to the window as
        synthetic events instead."""
        self.move(px, py)
        args = ["xdotool", "mousedown", str(button)]
        if hold > 0:
            args += ["sleep", "%.3f" % hold]
        args += ["mouseup", str(button)]
        self.x.run(*args)

    def pointer_pixel(self):
        """The picture pixel under the host pointer (the program moves the
        host pointer with its cursor)."""
        sx, sy = self.x.pointer()
        rx, ry, rw, rh = self.rect
        return (sx - self.left - rx) * PICTURE_W // rw, (sy - self.top - ry) * PICTURE_H // rh

    def wait_pointer(self, pixel, what, timeout=10.0):
        wait_for("%s (pointer at picture pixel %s)" % (what, pixel), lambda: self.pointer_pixel() == pixel, timeout)

    def screenshot(self):
        return Screenshot(self.x, self)

    def picture(self):
        """The picture as shown now, as colour numbers."""
        return Picture(self)

    def picture_pixel(self, shot, px, py):
        wx, wy = self.window_point(px, py)
        return shot.rgb(self.left + wx, self.top + wy)

    def move_to(self, sx, sy):
        """Moves the window to screen position (sx, sy); no window manager runs."""
        self.x.run("xdotool", "windowmove", "--sync", self.id, str(sx), str(sy))
        self.refresh_geometry()

    def focus(self):
        """Gives the window the input focus, as a window manager would on a
        click; the program moves the host pointer only in a focused window."""
        self.x.run("xdotool", "windowfocus", "--sync", self.id)

    def keys(self, *names):
        """Focuses the window and types the keys (xdotool's names:
        "minus", "ctrl+s", ...) through XTest, 30 ms apart."""
        self.focus()
        self.x.run("xdotool", "key", "--delay", "30", *names)

    def title(self):
        return window_title(self.x.display, self.id)

    def close_by_window_manager(self):
        send_delete_window(self.x.display, int(self.id))

    def gone(self):
        return self.x.run("xdotool", "search", "--name", "^Velmor$", check_rc=False).split().count(self.id) == 0


class Screenshot:
    """The whole screen as 0xRRGGBB values."""

    def __init__(self, xvfb, window=None):
        self.width, self.height = xvfb.width, xvfb.height
        self.words, self.stride = grab(xvfb.display, 0, 0, xvfb.width, xvfb.height)

    def rgb(self, x, y):
        return self.words[y * self.stride + x] & 0xFFFFFF


class Picture:
    """The 640 x 350 picture as shown in the window, read back at the centre
    of each picture pixel's area: colour numbers 0 to 15, or -1 where the
    shown colour is none of the 16 (a blend of neighbours, say)."""

    def __init__(self, window):
        w = window
        words, stride = grab(w.x.display, w.left, w.top, w.width, w.height)
        xs = [w.window_point(px, 0)[0] for px in range(PICTURE_W)]
        lookup = COLOUR_OF_RGB.get
        self.rows = []
        for py in range(PICTURE_H):
            base = w.window_point(0, py)[1] * stride
            self.rows.append([lookup(words[base + x] & 0xFFFFFF, -1) for x in xs])

    def __call__(self, px, py):
        return self.rows[py][px]

    def ink(self, x1, y1, x2, y2, skip=None):
        """{(x, y): colour} of the pixels in the rectangle that are not
        black, leaving out the rectangle skip (x1, y1, x2, y2)."""
        out = {}
        for y in range(y1, y2 + 1):
            row = self.rows[y]
            for x in range(x1, x2 + 1):
                if row[x] != 0 and not (skip and skip[0] <= x <= skip[2] and skip[1] <= y <= skip[3]):
                    out[(x, y)] = row[x]
        return out

    def count(self, colour, x1, y1, x2, y2):
        return sum(row[x1:x2 + 1].count(colour) for row in self.rows[y1:y2 + 1])

    def differences(self, reference, skip=()):
        """Pixels that differ from a reference picture (rows of colour
        numbers), outside the rectangles in skip."""
        out = []
        for y in range(PICTURE_H):
            mine, theirs = self.rows[y], reference[y]
            if mine == theirs:
                continue
            for x in range(PICTURE_W):
                if mine[x] != theirs[x] and not any(s[0] <= x <= s[2] and s[1] <= y <= s[3] for s in skip):
                    out.append((x, y, mine[x], theirs[x]))
        return out


@functools.lru_cache(maxsize=None)
def read_reference(name):
    """A committed reference picture (tests/reference/NAME.png, 8-bit indexed
    with the 16 colours as its palette) as rows of colour numbers."""
    with open(os.path.join(REFERENCE_DIR, name + ".png"), "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", name + ".png is not a PNG")
    pos, idat, palette = 8, b"", []
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check((depth, colour_type, interlace) == (8, 3, 0), name + ".png: not 8-bit indexed")
        elif kind == b"PLTE":
            palette = [int.from_bytes(body[i:i + 3], "big") for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    check((width, height) == (PICTURE_W, PICTURE_H), name + ".png is %dx%d" % (width, height))
    colour = [COLOUR_OF_RGB.get(rgb, -1) for rgb in palette]
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(width)
    for y in range(height):
        kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([colour[i] for i in line])
        prev = line
    return rows


# ---- saved pictures, through libpng ----

class _PngImage(ctypes.Structure):  # libpng's simplified-API png_image
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32),
                ("height", ctypes.c_uint32), ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


def read_png(path):
    """A PNG file as (width, height, colour type, bit depth, RGB bytes row
    by row), its pixels decoded by libpng; a Failure if libpng refuses it."""
    with open(path, "rb") as f:
        head = f.read(33)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s is not a PNG" % path)
    width, height, depth, colour_type = struct.unpack(">IIBB", head[16:26])
    png = ctypes.CDLL(ctypes.util.find_library("png16") or "libpng16.so.16")
    image = _PngImage(version=1)  # PNG_IMAGE_VERSION
    check(png.png_image_begin_read_from_file(ctypes.byref(image), path.encode()) != 0,
          "libpng cannot read %s: %s" % (path, image.message.decode(errors="replace")))
    image.format = 2  # PNG_FORMAT_RGB: 8 bits a channel
    pixels = ctypes.create_string_buffer(image.width * image.height * 3)
    ok = png.png_image_finish_read(ctypes.byref(image), None, pixels, ctypes.c_int32(image.width * 3), None)
    message = image.message.decode(errors="replace")
    png.png_image_free(ctypes.byref(image))
    check(ok != 0, "libpng cannot decode %s: %s" % (path, message))
    return width, height, colour_type, depth, pixels.raw


# ---- the speaker, through SDL's disk audio driver ----

def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    n = len(data) // 4
    return struct.unpack("<%df" % n, data[:n * 4])


def find_tones(samples, rate=AUDIO_RATE, level=0.05, bridge_ms=2.0):
    """The stretches of sound: (first sample, last sample, pitch in Hz) for
    each run of samples above level, gaps shorter than bridge_ms (a square
    wave's own crossings) bridged. The pitch comes from the first and last
    rising zero crossings, interpolated between samples."""
    bridge = int(rate * bridge_ms / 1000)
    runs = []
    for i, v in enumerate(samples):
        if abs(v) > level:
            if runs and i - runs[-1][1] <= bridge:
                runs[-1][1] = i
            else:
                runs.append([i, i])
    tones = []
    for first, last in runs:
        rising = [i + samples[i] / (samples[i] - samples[i + 1])
                  for i in range(first, last) if samples[i] < 0 <= samples[i + 1]]
        hz = (len(rising) - 1) * rate / (rising[-1] - rising[0]) if len(rising) > 2 else 0.0
        tones.append((first, last, hz))
    return tones


def stop_all(*things):
    """Stops panes, Xvfbs and processes, whatever happens to each."""
    for t in things:
        if t is None:
            continue
        try:
            if isinstance(t, subprocess.Popen):
                if t.poll() is None:
                    t.send_signal(signal.SIGKILL)
                    t.wait(5)
            else:
                t.stop()
        except Exception:  # noqa: BLE001 - cleaning up: go on with the rest
            pass


def run_test_from_command_line(tests_globals):
    """The entry of an end-to-end test script: `SCRIPT TEST BINARY` runs the
    script's function test_TEST on BINARY, prints "ok" or "FAIL" and exits
    with 0 or 1 (2 for a wrong command line)."""
    tests = {name[len("test_"):]: f for name, f in tests_globals.items() if name.startswith("test_")}
    script = os.path.basename(sys.argv[0])
    if len(sys.argv) != 3 or sys.argv[1] not in tests:
        print("usage: %s {%s} BINARY" % (script, ",".join(sorted(tests))), file=sys.stderr)
        sys.exit(2)
    started = time.monotonic()
    try:
        tests[sys.argv[1]](os.path.abspath(sys.argv[2]))
    except Failure as e:
        print("FAIL %s: %s" % (sys.argv[1], e))
        sys.exit(1)
    print("ok %s (%.1f s)" % (sys.argv[1], time.monotonic() - started))
