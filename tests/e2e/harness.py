"""Drives the real velmor binary for the end-to-end tests: a private Xvfb on a
display number it picks itself, the program in a private tmux pane standing
for its terminal, the pointer through xdotool, screenshots through
ImageMagick's import (PPM read here), and the window manager's close request
sent as a WM_DELETE_WINDOW message through libX11 (ctypes).
Python standard library only; the X tools come from scripts/setup."""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time

PICTURE_W, PICTURE_H = 640, 350
NOTICE = "Thank you for drawing with Velmor."
NO_MOUSE = "This program requires a Microsoft Mouse or compatible."


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, predicate, timeout=10.0, step=0.02):
    deadline = time.monotonic() + timeout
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

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Pane:
    """The program started in an 80 x 25 tmux pane, as from a terminal."""

    def __init__(self, binary, display=None, extra_env=None):
        self.dir = tempfile.mkdtemp(prefix="velmor-e2e-")
        self.socket = os.path.join(self.dir, "tmux")
        self.status_file = os.path.join(self.dir, "status")
        env = {"TERM": "xterm-256color"}
        if display:
            env["DISPLAY"] = display
        env.update(extra_env or {})
        assigns = " ".join("%s='%s'" % kv for kv in env.items())
        unset = "-u NO_COLOR -u WAYLAND_DISPLAY" + ("" if display else " -u DISPLAY")
        # The shell traps Ctrl-C so that it lives on to record the program's status.
        command = "trap : INT TERM; env %s %s '%s'; echo $? > '%s.tmp'; mv '%s.tmp' '%s'; sleep 600" % (
            unset, assigns, binary, self.status_file, self.status_file, self.status_file)
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                        "sh", "-c", command], check=True, timeout=10)

    def pid(self):
        out = subprocess.run(["tmux", "-S", self.socket, "list-panes", "-F", "#{pane_pid}"],
                             capture_output=True, text=True, timeout=10).stdout.strip()
        return int(out) if out else None

    def screen(self, escapes=False):
        args = ["tmux", "-S", self.socket, "capture-pane", "-p"] + (["-e"] if escapes else [])
        return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout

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

    def stop(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)


class Window:
    """The program's window on an Xvfb: geometry, pointer, screenshots."""

    def __init__(self, xvfb, timeout=10.0):
        self.x = xvfb

        def find():
            out = xvfb.run("xdotool", "search", "--onlyvisible", "--name", "^Velmor$", check_rc=False).split()
            return out[0] if len(out) == 1 else None

        self.id = wait_for("the window", find, timeout)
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

    def screenshot(self):
        return Screenshot(self.x, self)

    def picture_pixel(self, shot, px, py):
        wx, wy = self.window_point(px, py)
        return shot.rgb(self.left + wx, self.top + wy)

    def close_by_window_manager(self):
        send_delete_window(self.x.display, int(self.id))


class Screenshot:
    def __init__(self, xvfb, window=None):
        data = subprocess.run(["import", "-window", "root", "ppm:-"], env=xvfb.env(), capture_output=True,
                              timeout=30, check=True).stdout
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maxval; comments skipped
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        check(fields[0] == b"P6", "screenshot is not a binary PPM")
        self.width, self.height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
        self.step = 2 if maxval > 255 else 1
        self.pixels = data[pos + 1:]

    def rgb(self, x, y):
        i = (y * self.width + x) * 3 * self.step
        p = self.pixels
        s = self.step
        return (p[i] << 16) | (p[i + s] << 8) | p[i + 2 * s]


# ---- the window manager's close request, with no window manager running ----

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    """What a window manager sends when the user closes a window: a
    WM_PROTOCOLS client message carrying WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    check(dpy, "cannot open " + display_name)
    try:
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        check(x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)) != 0, "XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)

