"""The shipped program measured from outside its process, under a private
Xvfb, driven as a user drives it (tests/e2e):

- its drawing rate: the random generator's state (the symbol RandSeed)
  advances exactly once per dot, so it is read from /proc/PID/mem every
  quarter second and the generator's steps between two readings are counted,
  with the benchmark's bare loop (velmor-bench --bare) running beside it on
  another core over the same seconds;
- the whole process's CPU while a three-point figure grows (every thread, the
  renderer's too), and the X server's;
- the presents the window shows per second, counted by the X server's DAMAGE
  extension on the window;
- how soon a press on New or Exit stops the drawing: the press is sent
  through XTEST and the state is read until it stops advancing;
- the time from exec to the title screen on the screen.

Used by scripts/bench and scripts/figures; asserts nothing."""

import ctypes
import os
import statistics
import struct
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import Window, Xvfb, _Connection, _x11, cpu_ticks, grab, send_delete_window, stop_all, wait_for  # noqa: E402
import velmor_e2e as e2e  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
GREY = 0xAAAAAA
TRIANGLE = [(300, 50), (40, 320), (580, 320)]  # cross-hair hot spots of the three points

# The random source: seed' = seed * A + C mod 2^32 (machine/console/runtime.cpp).
LCG_A, LCG_C, MASK = 134775813, 1, 0xFFFFFFFF


def figure(name, value, unit, note=""):
    print("%-40s %14.3f %-8s%s" % (name, value, unit, ("  # " + note) if note else ""), flush=True)


def lcg_steps(start, end):
    """How many steps of the generator lead from state start to state end
    (modulo 2^32). The generator has the full period 2^32, so its lowest k
    bits repeat every 2^k steps: the count is found one bit at a time."""
    n, state, a, c = 0, start, LCG_A, LCG_C  # (a, c): a jump of 2^bit steps
    for bit in range(32):
        if (state ^ end) & ((2 << bit) - 1):
            state = (a * state + c) & MASK
            n |= 1 << bit
        a, c = (a * a) & MASK, (a * c + c) & MASK
    return n


def symbol_value(binary, name):
    out = subprocess.run(["nm", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16)
    raise RuntimeError("%s has no symbol %s" % (binary, name))


class SeedReader:
    """The generator's state in the running process, read from its memory."""

    def __init__(self, pid, binary):
        value = symbol_value(binary, "RandSeed")
        with open(binary, "rb") as f:
            position_independent = struct.unpack("<H", f.read(18)[16:18])[0] == 3  # ET_DYN
        base = 0
        if position_independent:
            real = os.path.realpath(binary)
            with open("/proc/%d/maps" % pid) as maps:
                for line in maps:
                    fields = line.split()
                    if len(fields) >= 6 and fields[5] == real and int(fields[2], 16) == 0:
                        base = int(fields[0].split("-")[0], 16)
                        break
        self.address = base + value
        self.fd = os.open("/proc/%d/mem" % pid, os.O_RDONLY)

    def read(self):
        """The state, or None once the process is gone."""
        try:
            data = os.pread(self.fd, 4, self.address)
        except OSError:
            return None
        return struct.unpack("<I", data)[0] if len(data) == 4 else None

    def close(self):
        os.close(self.fd)


def count_dots(seed, seconds, step=0.25):
    """Dots drawn over `seconds`, from readings `step` apart (each step far
    below the 2^32 dots after which the state comes round again)."""
    dots, last = 0, seed.read()
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        time.sleep(step)
        now = seed.read()
        dots += lcg_steps(last, now)
        last = now
    return dots / (time.monotonic() - t0)


# ---- the X server's side: DAMAGE counts presents, XTEST presses ----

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
        import select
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


# ---- runs ----

def pinned(cpus):
    return ["taskset", "-c", cpus] if cpus else []


def launch(binary, x, cpus=None):
    return subprocess.Popen(pinned(cpus) + [binary], env=x.env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def title_shown(x):
    """The screen's middle row mostly light grey: the title screen is up."""
    words, _ = grab(x.display, 0, x.height // 2, x.width, 1)
    return sum(1 for v in words if v & 0xFFFFFF == GREY) * 2 > x.width


def launch_to_title_ms(binary, launches, cpus=None):
    """Exec to the title screen on the screen, `launches` times (ms)."""
    x = Xvfb()
    if cpus:
        subprocess.run(["taskset", "-pc", cpus, str(x.proc.pid)], capture_output=True)
    times = []
    try:
        for _ in range(launches):
            started = time.monotonic()
            proc = launch(binary, x, cpus)
            try:
                wait_for("the title screen", lambda: title_shown(x), 20, step=0.001)
                times.append((time.monotonic() - started) * 1e3)
                w = Window(x)
                send_delete_window(x.display, int(w.id))
                proc.wait(10)
                wait_for("the screen cleared", lambda: not title_shown(x), 10, step=0.01)
            finally:
                stop_all(proc)
    finally:
        x.stop()
    return times


def thread_ticks(pid):
    """{thread id: utime + stime ticks} of every thread of a process."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[int(tid)] = int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return out


def stop_latency_ms(seed, press, settle=0.02, timeout=2.0):
    """Sends the press, then reads the state until it has not moved for
    `settle` seconds: the time from the press to the last reading that
    still saw it move (ms), or None when it never stopped."""
    press()
    sent = time.monotonic()
    last, moved_at = seed.read(), sent
    while time.monotonic() - sent < timeout:
        now = seed.read()
        t = time.monotonic()
        if now is None:  # the process has ended
            return max(0.0, moved_at - sent) * 1e3
        if now != last:
            last, moved_at = now, t
        elif t - moved_at > settle:
            return max(0.0, moved_at - sent) * 1e3
    return None


def bare_beside(bench, seconds, cpus):
    return subprocess.Popen(pinned(cpus) + [bench, "--bare", "%g" % seconds], stdout=subprocess.PIPE, text=True)


def bare_rate(proc):
    out, _ = proc.communicate(timeout=120)
    for line in out.splitlines():
        if line.startswith("bare_dots_per_second"):
            return float(line.split()[1])
    raise RuntimeError("the bare loop printed no rate: %r" % out)


class Drawing:
    """The program in a three-point drawing under its own Xvfb (both on `cpus`
    when given), with its seed reader and present counter."""

    def __init__(self, binary, cpus=None):
        self.binary, self.cpus = binary, cpus
        self.x = Xvfb()
        self.proc = None
        try:
            if cpus:
                subprocess.run(["taskset", "-pc", cpus, str(self.x.proc.pid)], capture_output=True)
            self.proc = launch(binary, self.x, cpus)
            self.w = Window(self.x)
            e2e.go_to_point_selection(self.w)
            marks = {}
            for k, hot in enumerate(TRIANGLE, 1):
                marks = e2e.place_point(self.w, hot, k, marks)
            e2e.enter_drawing(self.w)
            self.seed = SeedReader(self.proc.pid, binary)
            self.counter = PresentCounter(self.x.display, int(self.w.id))
            time.sleep(0.5)  # past the first present's start-up
        except BaseException:
            self.stop()
            raise

    def screen_point(self, px, py):
        wx, wy = self.w.window_point(px, py)
        return self.w.left + wx, self.w.top + wy

    def press_latency_ms(self, where):
        """Puts the pointer on a button of the strip, presses it and returns
        how soon the drawing stopped (ms)."""
        p = Pointer(self.x.display)
        try:
            p.move(*self.screen_point(*where))
            time.sleep(0.2)
            ms = stop_latency_ms(self.seed, lambda: p.button(True))
            p.button(False)  # before point selection's first poll, 100 ms after New
            return ms
        finally:
            p.close()

    def stop(self):
        if getattr(self, "counter", None):
            self.counter.stop()
        if getattr(self, "seed", None):
            self.seed.close()
        stop_all(self.proc, self.x)


def measure_drawing(binary, bench, seconds, cpus=None, bare_cpus=None, presses=3):
    """The figures of one three-point drawing, then how soon `presses` clicks
    on New (each on a fresh one-point drawing after the first) and one on Exit
    stop it; a dict of name: (value, unit, note)."""
    d = Drawing(binary, cpus)
    try:
        pid, xpid = d.proc.pid, d.x.proc.pid
        bare = bare_beside(bench, seconds, bare_cpus)
        t0, c0, x0, th0 = time.monotonic(), cpu_ticks(pid), cpu_ticks(xpid), thread_ticks(pid)
        rate = count_dots(d.seed, seconds)
        t1, c1, x1, th1 = time.monotonic(), cpu_ticks(pid), cpu_ticks(xpid), thread_ticks(pid)
        bare_dots = bare_rate(bare)
        wall = t1 - t0
        cores = (c1 - c0) / TICK / wall
        main = (th1.get(pid, 0) - th0.get(pid, 0)) / TICK / wall
        out = {
            "dots_per_second": (rate, "dots/s", "RandSeed read from outside"),
            "bare_dots_per_second": (bare_dots, "dots/s", "velmor-bench --bare, beside it, same seconds"),
            "to_bare_ratio": (rate / bare_dots, "", "goal 0.8 or more"),
            "process_cores": (cores, "cores", "every thread; goal 1.3 or less without a GPU"),
            "program_thread_cores": (main, "cores"),
            "other_threads_cores": (cores - main, "cores", "display thread, renderer, audio"),
            "xserver_cores": ((x1 - x0) / TICK / wall, "cores"),
            "presents_per_second": (d.counter.presents(t0, t1) / wall, "1/s", "DAMAGE on the window"),
            "widest_present_gap_ms": (d.counter.widest_gap(t0, t1) * 1e3, "ms"),
        }
        news = []
        for i in range(presses):
            if i > 0:  # a fresh drawing of one point
                e2e.place_point(d.w, TRIANGLE[0], 1, {})
                e2e.enter_drawing(d.w)
                time.sleep(0.2)
            news.append(d.press_latency_ms(e2e.NEW))
            d.w.wait_pointer(e2e.SELECTION_START, "point selection")
        seen = [ms for ms in news if ms is not None]
        if seen:
            out["new_stops_drawing_ms.max"] = (max(seen), "ms", "%d presses; XTEST press to the last dot; goal under 2"
                                               % len(seen))
        if len(seen) < len(news):
            out["new_presses_not_seen"] = (len(news) - len(seen), "", "within 2 s")
        e2e.place_point(d.w, TRIANGLE[0], 1, {})
        e2e.enter_drawing(d.w)
        time.sleep(0.2)
        ex = d.press_latency_ms(e2e.EXIT)
        if ex is not None:
            out["exit_stops_drawing_ms"] = (ex, "ms", "XTEST press to the last dot; goal under 2")
        return out
    finally:
        d.stop()


def print_figures(prefix, figures):
    for name, value in figures.items():
        figure(prefix + "." + name, *value)


def launch_figures(label, binary, launches, cpus=None):
    times = launch_to_title_ms(binary, launches, cpus)
    figure(label + ".launch_to_title_ms.median", statistics.median(times), "ms",
           "%d launches; goal 100 or less" % len(times))
    figure(label + ".launch_to_title_ms.max", max(times), "ms")


def in_process(bench, seconds):
    """velmor-bench's own figures, printed as they come."""
    print("## in process (velmor-bench): the machine's pieces, and the program's modules as linked into the")
    print("## benchmark, behind a probe host; they can be laid out differently from build/velmor", flush=True)
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # it starts a private Xvfb of its own
    out = subprocess.run([bench, "%g" % seconds], env=env, capture_output=True, text=True, timeout=600).stdout
    print(out, end="", flush=True)
    for line in out.splitlines():
        if line.startswith("real_to_bare_ratio"):
            return float(line.split()[1])
    return None


def main():
    import argparse
    ap = argparse.ArgumentParser(description="The shipped binary measured from outside; asserts nothing.")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "velmor"))
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "velmor-bench"), help="its bare loop")
    ap.add_argument("--against", help="another binary (a reference) measured in the same run")
    ap.add_argument("--seconds", type=float, default=4.0)
    ap.add_argument("--launches", type=int, default=7)
    ap.add_argument("--two-cores", action="store_true", help="the same again on two cores (taskset -c 0,1)")
    ap.add_argument("--in-process", action="store_true", help="velmor-bench's own figures first")
    args = ap.parse_args()
    bench = os.path.abspath(args.bench)
    inside = in_process(bench, args.seconds) if args.in_process else None
    runs = [("shipped", os.path.abspath(args.binary))]
    if args.against:
        runs.append(("against", os.path.abspath(args.against)))
    cores = os.cpu_count() or 1
    print("## the shipped program from outside: %s; %d cores" % ("; ".join("%s = %s" % r for r in runs), cores),
          flush=True)
    ratios = {}
    for label, binary in runs:
        figures = measure_drawing(binary, bench, args.seconds)
        ratios[label] = figures["to_bare_ratio"][0]
        print_figures(label, figures)
        launch_figures(label, binary, args.launches)
    if inside is not None and abs(inside - ratios["shipped"]) > 0.05 * ratios["shipped"]:
        print("# the benchmark's own DrawChaos runs at %.3f of the bare loop, build/velmor at %.3f: its code differs"
              " from the shipped program's; read the shipped figures" % (inside, ratios["shipped"]), flush=True)
    if args.two_cores and cores >= 2:
        bare_cpus = "2" if cores > 2 else None
        print("## on two cores: the program and its X server on cpus 0 and 1, the bare loop on %s"
              % ("cpu 2" if bare_cpus else "the same two"), flush=True)
        for label, binary in runs:
            print_figures(label + ".2cores", measure_drawing(binary, bench, args.seconds, "0,1", bare_cpus))
            launch_figures(label + ".2cores", binary, args.launches, "0,1")


if __name__ == "__main__":
    main()
