"""The X server's side of the measurements: presents counted on a window by
the DAMAGE extension, and a pointer driven through XTEST, as a real mouse is
(libX11, libXdamage and libXtst through ctypes)."""

import ctypes
import select
import threading
import time

from harness import _Connection, _x11


class _DamageEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class PresentCounter:
    """Counts the presents a window receives: a DAMAGE object on it reports
    the first drawing after each subtract; drawings closer together than a
    millisecond count as one present (a large image may come in pieces)."""

    def __init__(self, display, window):
        self.display, self.window = display, window
        self.stamps = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        x = _x11()
        dmg = ctypes.CDLL("libXdamage.so.1")
        dmg.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int)]
        dmg.XDamageCreate.restype = ctypes.c_ulong
        dmg.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        dmg.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DamageEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        with _Connection(self.display) as c:
            base, err = ctypes.c_int(), ctypes.c_int()
            if not dmg.XDamageQueryExtension(c.dpy, ctypes.byref(base), ctypes.byref(err)):
                return
            damage = dmg.XDamageCreate(c.dpy, self.window, 3)  # XDamageReportNonEmpty
            x.XFlush(c.dpy)
            fd = x.XConnectionNumber(c.dpy)
            ev = _DamageEvent()
            while not self._stop.is_set():
                if not x.XPending(c.dpy):
                    select.select([fd], [], [], 0.05)
                    continue
                x.XNextEvent(c.dpy, ctypes.byref(ev))
                if ev.type == base.value:  # XDamageNotify
                    self.stamps.append(time.monotonic())
                    dmg.XDamageSubtract(c.dpy, damage, 0, 0)
                    x.XFlush(c.dpy)

    def presents(self, since, until):
        count, last = 0, -1.0
        for t in self.stamps:
            if since <= t <= until:
                if t - last > 0.001:
                    count += 1
                last = t
        return count

    def widest_gap(self, since, until):
        ts = [t for t in self.stamps if since <= t <= until]
        return max((b - a for a, b in zip(ts, ts[1:])), default=0.0)

    def stop(self):
        self._stop.set()
        self._thread.join(2)


class Pointer:
    """The X server's pointer driven through XTEST, as a real mouse is."""

    def __init__(self, display):
        self.conn = _Connection(display)
        self.x, self.dpy = self.conn.x, self.conn.dpy
        self.tst = ctypes.CDLL("libXtst.so.6")
        self.tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_ulong]
        self.tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    def move(self, sx, sy):
        self.tst.XTestFakeMotionEvent(self.dpy, -1, sx, sy, 0)
        self.x.XFlush(self.dpy)

    def button(self, down):
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)

    def close(self):
        self.conn.__exit__()
