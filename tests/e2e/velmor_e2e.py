"""End-to-end tests of the real velmor binary under Xvfb, driven by xdotool,
its terminal a tmux pane. Usage: velmor_e2e.py TEST BINARY (ctest runs each
test in its own process, each with its own Xvfb, so they run in parallel)."""

import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (NO_MOUSE, NOTICE, PICTURE_H, PICTURE_W, Failure, Pane, Window, Xvfb, check,  # noqa: E402
                     wait_for)

GO = (319, 309)          # picture pixel of the title screen's Go button
EXIT = (614, 10)         # the Exit button
AREA_POINT = (300, 200)  # inside the drawing area
GREEN, WHITE, BLACK, BLUE = 0x00AA00, 0xFFFFFF, 0x000000, 0x0000AA
LEFT, RIGHT = 1, 3       # X button numbers


def start(binary, screen=(1280, 1024), extra_env=None):
    """Xvfb, the program in its pane, and its window; on a failure on the way
    nothing started is left running."""
    x = Xvfb(*screen)
    pane = None
    try:
        pane = Pane(binary, x.display, extra_env)
        return x, pane, Window(x)
    except BaseException:
        if pane:
            pane.stop()
        x.stop()
        raise


def pointer_picture_pixel(x, w):
    out = dict(kv.split(":") for kv in x.run("xdotool", "getmouselocation").split())
    rx, ry, rw, rh = w.rect
    return ((int(out["x"]) - w.left - rx) * PICTURE_W // rw, (int(out["y"]) - w.top - ry) * PICTURE_H // rh)


def go_to_point_selection(w):
    """A person's press on Go (150 ms): the title's polls see it, and as it is
    still held when the ready state starts, it counts as New there. Point
    selection puts the cross-hair at mouse (319, 175), picture pixel
    (318, 174), and the host pointer follows; its polls start 100 ms later."""
    wait_for("the pointer on Go", lambda: pointer_picture_pixel(w.x, w) == GO, 10)
    w.press(*GO, button=LEFT, hold=0.15)
    wait_for("point selection", lambda: pointer_picture_pixel(w.x, w) == (318, 174), 10)
    time.sleep(0.2)


def end_selection_and_exit(w, pane):
    """Right click: the selection ends (no points) and the drawing's strip
    answers; then Exit."""
    w.press(*AREA_POINT, button=RIGHT, hold=0.15)
    time.sleep(0.9)  # the drawing pauses 500 ms before its strip answers
    w.press(*EXIT, button=LEFT, hold=0.15)
    return pane.wait_exit(5)


def test_no_display(binary):
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(k, None)
    r = subprocess.run([binary], env=env, capture_output=True, timeout=20)
    check(r.returncode == 0, "status %d, want 0" % r.returncode)
    check(r.stdout == (NO_MOUSE + "\n").encode(), "stdout was %r" % r.stdout)
    check(r.stderr == b"", "stderr was %r" % r.stderr)
    # On a terminal: the same single line, nothing else on the screen.
    pane = Pane(binary, None)
    try:
        check(pane.wait_exit(10) == 0, "status on the terminal %s" % pane.status())
        lines = [line for line in pane.screen().splitlines() if line.strip()]
        check(lines == [NO_MOUSE], "terminal showed %r" % lines)
    finally:
        pane.stop()


def test_window_opens_and_exit_leaves(binary):
    x, pane, w = start(binary)
    try:
        check((w.width, w.height) == (1280, 960), "client area %dx%d, want 1280x960" % (w.width, w.height))
        # The program puts its cursor on Go, then point selection's at its
        # start; the host pointer follows both (go_to_point_selection waits for them).
        go_to_point_selection(w)
        status = end_selection_and_exit(w, pane)
        check(status == 0, "status %s, want 0" % status)
        screen = pane.screen()
        check(NOTICE in screen, "closing notice missing from the terminal:\n" + screen)
        colours = pane.screen(escapes=True)
        check("\x1b[91m" in colours, "the notice's first line is not light red (91):\n%r" % colours)
        check(x.run("xdotool", "search", "--name", "^Velmor$", check_rc=False).strip() == "",
              "the window is still there")
    finally:
        pane.stop()
        x.stop()


def test_start_size_per_desktop(binary):
    # The largest whole s whose 640·s × 480·s client area fits the desktop.
    for screen, want in (((1024, 768), (640, 480)), ((1919, 1439), (1280, 960)), ((2000, 1500), (1920, 1440)),
                         ((600, 400), (640, 480))):
        x, pane, w = start(binary, screen)
        try:
            check((w.width, w.height) == want,
                  "desktop %dx%d: client area %dx%d, want %dx%d" % (screen + (w.width, w.height) + want))
        finally:
            pane.stop()
            x.stop()


def test_main_screen_pixels(binary):
    x, pane, w = start(binary)
    try:
        go_to_point_selection(w)
        shot = w.screenshot()
        cases = [((2, 340), GREEN, "background"), ((5, 100), WHITE, "drawing area outline"),
                 ((300, 200), BLACK, "drawing area inside"), ((383, 18), BLUE, "palette swatch 1"),
                 ((0, 0), GREEN, "top left corner")]
        for (px, py), want, what in cases:
            got = w.picture_pixel(shot, px, py)
            check(got == want, "%s at (%d, %d): %06X, want %06X" % (what, px, py, got, want))
        # Black bars: none at 1280 x 960 (exactly 4:3); after a resize to a
        # wider window the picture keeps 4:3 and the sides are black.
        x.run("xdotool", "windowsize", w.id, "1400", "960")
        wait_for("the resize", lambda: (w.refresh_geometry(), w.width == 1400)[1], 5)
        time.sleep(0.3)
        w.move(320, 175)  # a change to present
        time.sleep(0.3)
        shot = w.screenshot()
        check(w.rect == (60, 0, 1280, 960), "picture rectangle %s" % (w.rect,))
        check(shot.rgb(w.left + 30, w.top + 500) == BLACK, "left bar is not black")
        check(shot.rgb(w.left + 1370, w.top + 500) == BLACK, "right bar is not black")
        for (px, py), want, what in cases:
            got = w.picture_pixel(shot, px, py)
            check(got == want, "after resize, %s at (%d, %d): %06X, want %06X" % (what, px, py, got, want))
    finally:
        pane.stop()
        x.stop()


def test_window_close_leaves_as_exit(binary):
    x, pane, w = start(binary)
    try:
        time.sleep(0.5)  # on the title screen
        w.close_by_window_manager()
        status = pane.wait_exit(5)
        check(status == 0, "status %s, want 0" % status)
        check(NOTICE in pane.screen(), "closing notice missing:\n" + pane.screen())
    finally:
        pane.stop()
        x.stop()


def test_interrupt_mid_drawing(binary):
    x, pane, w = start(binary)
    try:
        go_to_point_selection(w)
        for px, py in ((320, 60), (40, 320), (600, 320)):
            w.press(px, py, button=LEFT, hold=0.15)
            time.sleep(0.25)
        w.press(*AREA_POINT, button=RIGHT, hold=0.15)

        def drawing():
            shot = w.screenshot()
            return any(w.picture_pixel(shot, px, py) != BLACK for px in range(8, 632, 2) for py in range(38, 345, 2))

        wait_for("dots in the drawing area", drawing, 10, step=0.2)
        sent = time.monotonic()
        pane.send_keys("C-c")
        status = pane.wait_exit(3)
        check(time.monotonic() - sent < 2, "took %.1f s to end" % (time.monotonic() - sent))
        check(status == 128 + signal.SIGINT, "status %s, want %d" % (status, 128 + signal.SIGINT))
    finally:
        pane.stop()
        x.stop()


def test_display_lost(binary):
    x, pane, w = start(binary)
    try:
        go_to_point_selection(w)
        x.proc.kill()
        x.proc.wait()
        status = pane.wait_exit(5)
        check(status is not None and status < 128, "status %s: ended by a signal" % status)
        check(status != 0, "status 0 after losing the display")
    finally:
        pane.stop()
        x.stop()


def test_beep_lasts_100_ms(binary):
    """A placed point sounds 1000 Hz for 100 ms: the disk audio driver's
    samples (32-bit float, mono) show the tone and its length."""
    raw = tempfile.NamedTemporaryFile(prefix="velmor-audio-", suffix=".raw", delete=False).name
    x, pane, w = start(binary, extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw})
    try:
        go_to_point_selection(w)
        w.press(320, 200, button=LEFT, hold=0.15)
        time.sleep(0.6)
        w.press(*AREA_POINT, button=RIGHT, hold=0.15)
        time.sleep(0.9)
        w.press(*EXIT, button=LEFT, hold=0.15)
        check(pane.wait_exit(5) == 0, "status %s" % pane.status())
        with open(raw, "rb") as f:
            data = f.read()
        samples = struct.unpack("<%df" % (len(data) // 4), data[:len(data) // 4 * 4])
        rate = 48000
        loud = [i for i, v in enumerate(samples) if abs(v) > 0.1]
        check(loud, "no tone in %d samples" % len(samples))
        first, last = loud[0], loud[-1]
        length_ms = (last - first) * 1000.0 / rate
        check(abs(length_ms - 100) <= 4, "tone lasted %.1f ms, want 100" % length_ms)
        # Its pitch: zero crossings 0.5 ms apart on average for 1000 Hz.
        tone = samples[first:last]
        crossings = sum(1 for a, b in zip(tone, tone[1:]) if (a < 0) != (b < 0))
        hz = crossings / 2 / (len(tone) / rate)
        check(abs(hz - 1000) < 30, "pitch %.0f Hz, want 1000" % hz)
        check(max(abs(v) for v in samples[:max(first - 100, 0)] or [0]) < 1e-4, "sound before the tone")
    finally:
        pane.stop()
        x.stop()
        os.unlink(raw)


TESTS = {name[len("test_"):]: f for name, f in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in TESTS:
        print("usage: velmor_e2e.py {%s} BINARY" % ",".join(sorted(TESTS)), file=sys.stderr)
        sys.exit(2)
    started = time.monotonic()
    try:
        TESTS[sys.argv[1]](os.path.abspath(sys.argv[2]))
    except Failure as e:
        print("FAIL %s: %s" % (sys.argv[1], e))
        sys.exit(1)
    print("ok %s (%.1f s)" % (sys.argv[1], time.monotonic() - started))
