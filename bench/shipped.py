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

import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import Window, Xvfb, cpu_ticks, grab, send_delete_window, stop_all, wait_for  # noqa: E402
import velmor_e2e as e2e  # noqa: E402
from seed_reader import SeedReader, count_dots, stop_latency_ms, thread_ticks  # noqa: E402
from x_watch import Pointer, PresentCounter  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
GREY = 0xAAAAAA
TRIANGLE = [(300, 50), (40, 320), (580, 320)]  # cross-hair hot spots of the three points


def figure(name, value, unit, note=""):
    print("%-40s %14.3f %-8s%s" % (name, value, unit, ("  # " + note) if note else ""), flush=True)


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
            self.to_point_selection()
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

    def to_point_selection(self):
        """Go, then New; a reference binary from before presses belonged to
        their screen takes the held Go for New as well."""
        w = self.w
        w.press(*e2e.GO, button=e2e.LEFT, hold=e2e.HOLD)
        wait_for("the ready state or point selection",
                 lambda: w.pointer_pixel() in (e2e.STRIP_START, e2e.SELECTION_START), 10)
        if w.pointer_pixel() == e2e.STRIP_START:
            w.press(*e2e.NEW, button=e2e.LEFT, hold=e2e.CLICK)
        w.wait_pointer(e2e.SELECTION_START, "point selection")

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
            "dots_per_second": (rate, "dots/s", "RandSeed read from outside; before the figure rests"),
            "bare_dots_per_second": (bare_dots, "dots/s", "velmor-bench --bare, beside it, same seconds"),
            "to_bare_ratio": (rate / bare_dots, "", "goal 0.8 or more"),
            "process_cores": (cores, "cores", "every thread; goal 1.3 or less without a GPU"),
            "program_thread_cores": (main, "cores"),
            "other_threads_cores": (cores - main, "cores", "display thread, renderer, audio"),
            "xserver_cores": ((x1 - x0) / TICK / wall, "cores"),
            "presents_per_second": (d.counter.presents(t0, t1) / wall, "1/s",
                                    "DAMAGE on the window: frames that changed it (a full figure changes few)"),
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
    # A finished figure rests a few seconds after it stops growing (machine/drawing_hold.h): the
    # triangle at about 6 s on this machine; the drawing figures are measured from 0.5 s for --seconds.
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
