"""End-to-end tests of the real velmor binary under Xvfb, driven by xdotool,
its terminal a tmux pane. Usage: velmor_e2e.py TEST BINARY (ctest runs each
test in its own process, each with its own Xvfb, so they run in parallel).

Coordinates are picture pixels (0-based, 640 x 350) unless said otherwise.
The program polls its input: the title screen and the drawing without
pause (a press is seen at once), point selection every 100 ms and 200 ms
after a placed point. The driver keeps every press until a poll has seen
it, so a click counts once whatever its length, and a press belongs to the
screen it was made on: a click on Go shows the main screen, which waits
for New."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (AUDIO_RATE, NO_MOUSE, TIME_SCALE, Failure, Pane, Window, Xvfb, check, check_notice_rows,  # noqa: E402
                     find_tones, read_reference, read_samples, run_test_from_command_line, stop_all, wait_for)

GO = (319, 309)             # where the title screen puts its cursor, on the Go button
SELECTION_START = (318, 174)  # the cross-hair's hot spot when point selection starts
STRIP_START = (511, 19)     # the arrow's hot spot when the drawing's strip starts answering
NEW, EXIT = (499, 10), (614, 10)
PARK = (300, 200)           # where the cross-hair waits while the picture is read
INTERIOR = (6, 36, 633, 346)
GREEN, WHITE, BLACK, BLUE = 0x00AA00, 0xFFFFFF, 0x000000, 0x0000AA
LEFT, RIGHT = 1, 3          # X button numbers
CLICK = 0.05                # a click where the program polls without pause (s)
# A press in point selection (s). The selection places a point at every
# pass (200 ms after a placed point) that finds the button down, so a press
# is let go well within that: beside 12 busy loops xdotool's 150 ms holds
# came long enough to count twice (a frame on swatch 5 for point 3).
HOLD = 0.10


def cursor_box(hot):
    """The 16 x 16 cursor image's rectangle with its hot spot at hot."""
    return (hot[0], hot[1], hot[0] + 15, hot[1] + 15)


def stored_point(hot):
    """Point selection stores (MouseX + 7, MouseY + 7); MouseX is the hot
    spot's pixel column + 1, so the stored pixel is the hot spot + 8."""
    return hot[0] + 8, hot[1] + 8


def mark(hot, colour):
    """The 2 x 2 mark of a point: the stored pixel and the ones left of and above it."""
    sx, sy = stored_point(hot)
    return {(x, y): colour for x in (sx - 1, sx) for y in (sy - 1, sy)}


def swatch_rect(k):
    c, r = (k - 1) % 5, (k - 1) // 5
    return 379 + 13 * c, 17 + 4 * r, 388 + 13 * c, 19 + 4 * r


def frame_pixels(k):
    x1, y1, x2, y2 = swatch_rect(k)
    x1, y1, x2, y2 = x1 - 1, y1 - 1, x2 + 1, y2 + 1
    return {(x, y) for x in range(x1, x2 + 1) for y in (y1, y2)} | {(x, y) for y in range(y1, y2 + 1)
                                                                    for x in (x1, x2)}


def framed_swatch(p):
    """Which swatch the palette frame marks: its number, None for no frame;
    a Failure if the white in the palette is no swatch's frame."""
    inside_swatch = {(x, y) for k in range(1, 16) for x1, y1, x2, y2 in [swatch_rect(k)]
                     for x in range(x1, x2 + 1) for y in range(y1, y2 + 1)}
    white = {(x, y) for x in range(361, 460) for y in range(15, 33) if p(x, y) == 15} - inside_swatch
    if not white:
        return None
    for k in range(1, 17):
        if white == frame_pixels(k):
            return k
    raise Failure("white in the palette is no swatch's frame: %s" % sorted(white)[:12])


def wait_picture(w, what, condition, timeout=10.0):
    """Reads the picture until condition(picture) gives "" (met) or a
    reason; returns the picture, or fails with the last reason."""
    last = ["no picture read"]

    def met():
        p = w.picture()
        try:
            reason = condition(p)
        except Failure as e:
            reason = str(e)
        last[0] = reason
        return p if not reason else None

    try:
        return wait_for(what, met, timeout, step=0.01)
    except Failure:
        raise Failure("timed out waiting for %s: %s" % (what, last[0]))


def describe(d, limit=8):
    items = sorted(d.items()) if isinstance(d, dict) else sorted(d)
    return "%s%s" % (items[:limit], " ..." if len(items) > limit else "")


class Session:
    """Xvfb, the program in its pane, and its window; stops all of them at the
    end of a with block, whatever happened."""

    def __init__(self, binary, screen=(1280, 1024), extra_env=None, before=""):
        self.x = Xvfb(*screen)
        self.pane = None
        try:
            self.pane = Pane(binary, self.x.display, extra_env, before)
            self.w = Window(self.x)
        except BaseException:
            stop_all(self.pane, self.x)
            raise

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        written = self.pane.written() if self.pane else b""
        stop_all(self.pane, self.x)
        if isinstance(error, Failure) and written:
            raise Failure("%s\n  the terminal got: %r" % (error, written[-600:])) from None


# ---- the phases of a session ----

def title_problems(p):
    """How the title screen as shown differs from the reference picture,
    away from the arrow cursor on Go; "" when it does not."""
    diff = p.differences(read_reference("title_screen"), skip=[cursor_box(GO)])
    return "%d pixels differ from the reference title screen, e.g. %s" % (len(diff), diff[:6]) if diff else ""


def wait_title(w):
    w.wait_pointer(GO, "the cursor on Go")
    return wait_picture(w, "the title screen", title_problems)


def go_to_point_selection(w, what="point selection"):
    """A person's click on Go (150 ms) shows the main screen, whose ready
    state puts the arrow on New (STRIP_START, the host pointer following);
    a click there starts point selection, which puts the cross-hair at
    SELECTION_START; its polls start 100 ms later."""
    w.press(*GO, button=LEFT, hold=HOLD)
    w.wait_pointer(STRIP_START, "the ready state's arrow on New")
    w.press(*NEW, button=LEFT, hold=CLICK)
    w.wait_pointer(SELECTION_START, what)


def main_screen_problems(p, skip=()):
    """The main screen away from what changes on it (the message box's
    interior, the palette frames, the drawing area's interior) and from
    the rectangles in skip, against the reference picture."""
    changing = [(111, 3, 349, 32), (377, 15, 442, 33), INTERIOR] + list(skip)
    diff = p.differences(read_reference("main_screen"), skip=changing)
    return "%d pixels differ from the reference main screen, e.g. %s" % (len(diff), diff[:6]) if diff else ""


def message_box(p):
    """The message box's interior; it holds light cyan text on black."""
    rows = [tuple(p.rows[y][111:350]) for y in range(3, 33)]
    colours = {c for r in rows for c in r}
    check(colours == {0, 11}, "message box colours %s, want black and light cyan" % sorted(colours))
    return rows


def selection_problems(p, framed, marks, cursor):
    """Point selection's screen: the main screen, the frame on swatch
    `framed`, and in the drawing area exactly the marks (away from the cursor)."""
    problem = main_screen_problems(p)
    if problem:
        return problem
    if framed_swatch(p) != framed:
        return "frame on swatch %s, want %s" % (framed_swatch(p), framed)
    ink = p.ink(*INTERIOR, skip=cursor_box(cursor))
    if ink != marks:
        return "drawing area holds %s, want %s" % (describe(ink), describe(marks))
    return ""


def place_point(w, hot, k, marks, hold=HOLD):
    """A left press held `hold` seconds with the cross-hair's hot spot at hot
    places point k; the cross-hair then waits at PARK. Returns the marks so far."""
    w.press(*hot, button=LEFT, hold=hold)
    new = mark(hot, k)
    # The mark shows through the cross-hair's hole; once it is there the
    # press has been taken at this place, and the pointer may move on.
    wait_picture(w, "the mark of point %d" % k,
                 lambda p: "" if all(p(x, y) == c for (x, y), c in new.items()) else "no mark yet")
    w.move(*PARK)
    marks = dict(marks)
    marks.update(new)
    wait_picture(w, "point %d's screen" % k, lambda p: selection_problems(p, k + 1, marks, PARK), 5)
    return marks


def end_selection(w):
    w.press(*PARK, button=RIGHT, hold=HOLD)


def enter_drawing(w):
    """Right press; the drawing's strip answers once the arrow is on New."""
    end_selection(w)
    w.wait_pointer(STRIP_START, "the drawing's strip")


def exit_by_button(w, pane):
    w.press(*EXIT, button=LEFT, hold=CLICK)
    return pane.wait_exit(5)


def check_tones(samples, count, where):
    """count tones of 1000 Hz (within 1 %), each 100 ms (within 5 ms), with
    silence before, between and after them."""
    tones = find_tones(samples)
    check(len(tones) == count, "%s: %d tones, want %d: %s" % (
        where, len(tones), count, [(a, b - a + 1, round(hz)) for a, b, hz in tones][:10]))
    edge = AUDIO_RATE // 500  # 2 ms of a band-limited edge's ringing
    quiet_from = 0
    for i, (first, last, hz) in enumerate(tones):
        ms = (last - first + 1) * 1000.0 / AUDIO_RATE
        check(abs(ms - 100) <= 5, "%s: tone %d lasts %.1f ms, want 100" % (where, i + 1, ms))
        check(abs(hz - 1000) <= 10, "%s: tone %d at %.1f Hz, want 1000" % (where, i + 1, hz))
        gap = samples[quiet_from:max(first - edge, quiet_from)]
        check(max(map(abs, gap), default=0) < 1e-3, "%s: sound before tone %d" % (where, i + 1))
        quiet_from = last + edge
    check(max(map(abs, samples[quiet_from:]), default=0) < 1e-3, "%s: sound after the last tone" % where)
    return tones


# ---- tests ----

def test_whole_session(binary):
    """One user's session: the title screen, Go, three points, the figure,
    New with one point, Exit; the screen, the terminal and the speaker."""
    raw = tempfile.NamedTemporaryFile(prefix="velmor-audio-", suffix=".raw", delete=False).name
    try:
        with Session(binary, extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw}) as s:
            w, pane = s.w, s.pane
            p = wait_title(w)
            # The reference match says it all; these say what it means.
            for xy in ((0, 0), (639, 0), (0, 349), (639, 349), (600, 300), (500, 250), (50, 50)):
                check(p(*xy) == 7, "title ground at %s is %d, want light grey" % (xy, p(*xy)))
            for xy in ((295, 305), (343, 305), (319, 290)):  # (319, 320) lies under the cursor
                check(p(*xy) == 15, "Go's outline at %s is %d, want white" % (xy, p(*xy)))
            check(p.count(5, 295, 290, 344, 320) > 500, "Go is not magenta")
            red = [(x, y) for (x, y), c in p.ink(0, 0, 639, 70).items() if c == 12]
            check(len(red) > 300, "the title's red ink: %d pixels" % len(red))
            xs, ys = [x for x, _ in red], [y for _, y in red]
            check(abs((min(xs) + max(xs)) / 2 - 320) <= 8 and abs((min(ys) + max(ys)) / 2 - 35) <= 8,
                  "the title's red ink spans %s..%s, not centred on (320, 35)" % ((min(xs), min(ys)), (max(xs), max(ys))))
            check(p.count(12, 450, 0, 639, 349) == 0, "red ink right of the title")

            go_to_point_selection(w)
            p = wait_picture(w, "point selection's screen", lambda p: selection_problems(p, 1, {}, SELECTION_START))
            for xy in ((2, 340), (355, 20), (470, 15), (637, 200), (320, 349)):
                check(p(*xy) == 2, "ground at %s is %d, want green" % (xy, p(*xy)))
            for x1, y1, x2, y2 in ((110, 2, 350, 33), (360, 2, 460, 33), (5, 35, 634, 347)):
                edge = [(x, y) for x in range(x1, x2 + 1) for y in (y1, y2)] + [
                    (x, y) for y in range(y1, y2 + 1) for x in (x1, x2)]
                wrong = [xy for xy in edge if p(*xy) != 15]
                check(not wrong, "box %s: outline not white at %s" % ((x1, y1, x2, y2), wrong[:6]))
            for k in range(1, 16):
                x1, y1, x2, y2 = swatch_rect(k)
                check(p.count(k, x1, y1, x2, y2) == 30, "swatch %d is not all colour %d" % (k, k))
            selecting_message = message_box(p)

            triangle = [(300, 50), (40, 320), (580, 320)]
            marks = {}
            for k, hot in enumerate(triangle, 1):
                marks = place_point(w, hot, k, marks)

            # The drawing clears the marks and shows each point as one pixel
            # for 500 ms, the cursor hidden; then the figure grows.
            end_selection(w)
            singles = {stored_point(hot): k for k, hot in enumerate(triangle, 1)}
            wait_picture(w, "the points alone", lambda p: "" if p.ink(*INTERIOR) == singles and
                         framed_swatch(p) is None else "drawing area %s" % describe(p.ink(*INTERIOR)), 3)
            w.wait_pointer(STRIP_START, "the drawing's strip")
            xs, ys = [x for x, _ in singles], [y for _, y in singles]
            box = (min(xs), min(ys), max(xs), max(ys))
            p = wait_picture(w, "the figure", lambda p: "" if len(p.ink(*INTERIOR)) > 5000
                             else "%d dots" % len(p.ink(*INTERIOR)))
            ink = p.ink(*INTERIOR)
            outside = {xy: c for xy, c in ink.items() if not (box[0] <= xy[0] <= box[2] and box[1] <= xy[1] <= box[3])}
            check(not outside, "ink outside the points' rectangle %s: %s" % (box, describe(outside)))
            colours = sorted(set(ink.values()))
            check(colours == [1, 2, 3], "the figure's colours %s, want 1, 2, 3" % colours)
            problem = main_screen_problems(p, [cursor_box(STRIP_START)])
            check(problem == "", "while drawing: " + problem)
            check(framed_swatch(p) is None, "a palette frame while drawing")
            drawing_message = message_box(p)
            check(drawing_message != selecting_message, "the drawing shows point selection's message")

            # New: a fresh selection clears the figure; one point gives one pixel.
            w.press(*NEW, button=LEFT, hold=CLICK)
            w.wait_pointer(SELECTION_START, "the new point selection")
            p = wait_picture(w, "the cleared drawing area", lambda p: selection_problems(p, 1, {}, SELECTION_START))
            check(message_box(p) == selecting_message, "the new selection's message differs from the first's")
            one = (150, 100)
            place_point(w, one, 1, {})
            enter_drawing(w)
            time.sleep(0.2)  # the loop plots on this one pixel meanwhile
            p = w.picture()
            ink = p.ink(*INTERIOR)
            check(ink == {stored_point(one): 1}, "one point's figure: %s, want %s in colour 1" % (
                describe(ink), stored_point(one)))

            status = exit_by_button(w, pane)
            check(status == 0, "status %s, want 0" % status)
            pane.check_notice()
            check(w.gone(), "the window is still there")
        check_tones(read_samples(raw), 4, "the speaker")
    finally:
        os.unlink(raw)


NO_DISPLAY_LINE = b"velmor: no display: DISPLAY and WAYLAND_DISPLAY are unset; run it on a desktop\n"


def test_no_display(binary):
    """The program's own refusal line and status, and before it one line on
    standard error in the desktop's words: what is missing, what to try; a
    Wayland driver asked for with no compositor names that instead."""
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(k, None)
    r = subprocess.run([binary], env=env, capture_output=True, timeout=20)
    check(r.returncode == 0, "status %d, want 0" % r.returncode)
    check(r.stdout == (NO_MOUSE + "\n").encode(), "stdout was %r" % r.stdout)
    check(r.stderr == NO_DISPLAY_LINE, "stderr was %r" % r.stderr)
    env["SDL_VIDEODRIVER"] = "wayland"
    r = subprocess.run([binary], env=env, capture_output=True, timeout=20)
    check(r.returncode == 0 and r.stdout == (NO_MOUSE + "\n").encode(), "with SDL_VIDEODRIVER=wayland: %r" % (r,))
    check(r.stderr.startswith(b"velmor: no Wayland compositor answers") and r.stderr.count(b"\n") == 1,
          "with SDL_VIDEODRIVER=wayland, stderr was %r" % r.stderr)
    # On a terminal: the two lines, nothing else on the screen.
    pane = Pane(binary, None)
    try:
        check(pane.wait_exit(10) == 0, "status on the terminal %s" % pane.status())
        lines = [line for line in pane.screen().splitlines() if line.strip()]
        check(lines == [NO_DISPLAY_LINE.decode().strip(), NO_MOUSE], "terminal showed %r" % lines)
    finally:
        pane.stop()


def test_window_opens_and_exit_leaves(binary):
    with Session(binary) as s:
        w, pane = s.w, s.pane
        check((w.width, w.height) == (1280, 960), "client area %dx%d, want 1280x960" % (w.width, w.height))
        # The program puts its cursor on Go, then point selection's at its
        # start; the host pointer follows both.
        go_to_point_selection(w)
        enter_drawing(w)
        status = exit_by_button(w, pane)
        check(status == 0, "status %s, want 0" % status)
        pane.check_notice()
        check(w.gone(), "the window is still there")


def test_start_size_per_desktop(binary):
    # The largest whole s whose 640·s × 480·s client area fits the desktop.
    for screen, want in (((1024, 768), (640, 480)), ((1919, 1439), (1280, 960)), ((2000, 1500), (1920, 1440)),
                         ((600, 400), (640, 480))):
        with Session(binary, screen) as s:
            check((s.w.width, s.w.height) == want,
                  "desktop %dx%d: client area %dx%d, want %dx%d" % (screen + (s.w.width, s.w.height) + want))


def test_main_screen_pixels(binary):
    with Session(binary) as s:
        x, w = s.x, s.w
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
        check(w.rect == (60, 0, 1280, 960), "picture rectangle %s" % (w.rect,))
        w.move(320, 175)  # a change to present
        last = [""]

        def relaid():
            shot = w.screenshot()
            wrong = ["%s at (%d, %d): %06X, want %06X" % (what, px, py, w.picture_pixel(shot, px, py), want)
                     for (px, py), want, what in cases if w.picture_pixel(shot, px, py) != want]
            wrong += ["%s bar is not black" % side for side, wx in (("left", 30), ("right", 1370))
                      if shot.rgb(w.left + wx, w.top + 500) != BLACK]
            last[0] = "; ".join(wrong)
            return not wrong

        try:
            wait_for("the picture in its new place", relaid, 5)
        except Failure:
            raise Failure("after resize: " + last[0])


def window_close(phase):
    """The window manager's close request, on the title screen, during point
    selection or during the drawing, leaves as Exit does."""

    def test(binary):
        with Session(binary) as s:
            w, pane = s.w, s.pane
            wait_title(w)
            if phase != "title":
                go_to_point_selection(w)
            if phase == "drawing":
                place_point(w, (300, 50), 1, {})
                enter_drawing(w)
            w.close_by_window_manager()
            status = pane.wait_exit(5)
            check(status == 0, "closed during %s: status %s, want 0" % (phase, status))
            pane.check_notice()
            check(w.gone(), "the window is still there")

    return test


test_window_close_leaves_as_exit = window_close("title")
test_window_close_in_selection = window_close("selection")
test_window_close_in_drawing = window_close("drawing")


def test_no_audio_device(binary):
    """Without a working sound device the program runs silently and says
    nothing about it: its terminal gets the closing notice alone."""
    cases = (("a driver that does not exist", "velmor-no-such-driver"),
             ("ALSA, no sound card", "alsa"),
             ("PulseAudio, no server", "pulseaudio"))
    for what, driver in cases:
        with Session(binary, extra_env={"SDL_AUDIODRIVER": driver, "PULSE_SERVER": "unix:/nonexistent"}) as s:
            w, pane = s.w, s.pane
            go_to_point_selection(w)
            marks = place_point(w, (300, 50), 1, {})
            place_point(w, (40, 320), 2, marks)  # the beep of point 1 returned
            enter_drawing(w)
            status = exit_by_button(w, pane)
            check(status == 0, "%s: status %s, want 0" % (what, status))
            try:
                pane.check_notice()
            except Failure as e:
                raise Failure("%s: %s" % (what, e))


def test_stdout_not_a_terminal(binary):
    """Standard output a file: no escape codes at all, and the notice's lines
    still at their rows and columns when the file is read as plain text."""
    x = Xvfb()
    out = tempfile.TemporaryFile()
    err = tempfile.TemporaryFile()
    proc = None
    try:
        env = x.env()
        env["TERM"] = "xterm-256color"
        env.pop("NO_COLOR", None)
        proc = subprocess.Popen([binary], stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env)
        w = Window(x)
        go_to_point_selection(w)
        enter_drawing(w)
        w.press(*EXIT, button=LEFT, hold=CLICK)
        status = proc.wait(10)
        check(status == 0, "status %s, want 0" % status)
        out.seek(0)
        err.seek(0)
        data, errors = out.read(), err.read()
        check(errors == b"", "standard error: %r" % errors[:300])
        check(b"\x1b" not in data, "escape codes in the file: %r" % data[:200])
        check_notice_rows(data.decode().split("\n"), "file")
    finally:
        stop_all(proc, x)
        out.close()
        err.close()


def signal_mid_drawing(sig):
    """SIGINT (Ctrl-C on the terminal) or SIGTERM while the figure grows: the
    process ends by the signal and leaves the terminal sane. The pane starts
    with a hidden cursor and bold magenta text, as another program might have
    left it: afterwards the cursor shows and new text has plain attributes."""

    def test(binary):
        with Session(binary, before="printf '\\033[?25l\\033[1;35m'") as s:
            w, pane = s.w, s.pane
            go_to_point_selection(w)
            marks = {}
            for k, hot in enumerate([(300, 50), (40, 320), (580, 320)], 1):
                marks = place_point(w, hot, k, marks)
            enter_drawing(w)
            wait_picture(w, "dots in the drawing area", lambda p: "" if len(p.ink(*INTERIOR)) > 100 else "empty")
            check(not pane.cursor()[1], "the terminal's cursor shows before the signal: the fixture did not take")
            if sig == signal.SIGINT:
                pane.send_keys("C-c")
            else:
                os.kill(pane.program_pid(), sig)
            status = pane.wait_exit(5)
            check(status == 128 + sig, "status %s, want %d" % (status, 128 + sig))
            check(pane.cursor()[1], "the cursor is still hidden")
            pane.write_to_terminal("after")
            wait_for("text written afterwards", lambda: "after" in pane.screen(), 5)
            cells = [c for row in pane.cells() for c in row]
            text = "".join(c.ch for c in cells)
            at = text.index("after")
            styles = {(c.fg, tuple(sorted(map(str, c.attrs)))) for c in cells[at:at + 5]}
            check(styles == {(None, ())}, "text written afterwards has attributes %s" % sorted(styles, key=str))

    return test


test_interrupt_mid_drawing = signal_mid_drawing(signal.SIGINT)
test_terminate_mid_drawing = signal_mid_drawing(signal.SIGTERM)


def display_lost(phase):
    """The X server gone on the title screen, in point selection or while the
    figure grows: the process ends at once by itself (no hang, killed by no
    signal, no core), with a failure status, the terminal's cursor shown, and
    one line on the terminal that says what happened."""

    def test(binary):
        with Session(binary) as s:
            w, pane = s.w, s.pane
            wait_title(w)
            if phase != "title":
                go_to_point_selection(w)
            if phase == "drawing":
                marks = place_point(w, (300, 50), 1, {})
                place_point(w, (40, 320), 2, marks)
                enter_drawing(w)
            s.x.proc.kill()
            s.x.proc.wait()
            status = pane.wait_exit(5)
            check(status is not None and status < 128, "lost during %s: status %s: ended by a signal" % (phase, status))
            check(status != 0, "lost during %s: status 0" % phase)
            check(pane.cursor()[1], "the cursor is hidden")
            said = pane.written().count(b"velmor: lost the connection to the X display")
            check(said == 1, "lost during %s: the line saying so written %d times" % (phase, said))

    return test


test_display_lost = display_lost("selection")
test_display_lost_on_title = display_lost("title")
test_display_lost_in_drawing = display_lost("drawing")


def test_beep_lasts_100_ms(binary):
    """A placed point sounds 1000 Hz for 100 ms: the disk audio driver's
    samples (32-bit float, mono, 48 kHz) show the tone and its length."""
    raw = tempfile.NamedTemporaryFile(prefix="velmor-audio-", suffix=".raw", delete=False).name
    try:
        with Session(binary, extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw}) as s:
            go_to_point_selection(s.w)
            place_point(s.w, (320, 200), 1, {})
            enter_drawing(s.w)
            check(exit_by_button(s.w, s.pane) == 0, "status %s" % s.pane.status())
        check_tones(read_samples(raw), 1, "the beep")
    finally:
        os.unlink(raw)


def test_press_lengths(binary):
    """Presses of real lengths through the window system, a tool's 0 ms
    clicks among them: each counts once, where it was made, on the screen
    it was made on."""
    with Session(binary) as s:
        w, pane = s.w, s.pane
        wait_title(w)
        # Go with a 0 ms click: the main screen, which waits for New.
        w.press(*GO, button=LEFT, hold=0)
        w.wait_pointer(STRIP_START, "the ready state's arrow on New")
        time.sleep(0.4 * TIME_SCALE)
        check(w.pointer_pixel() == STRIP_START, "Go counted as New too: the pointer went to %s" % (w.pointer_pixel(),))
        check(framed_swatch(w.picture()) is None, "a selection began after Go")
        w.press(*NEW, button=LEFT, hold=0)
        w.wait_pointer(SELECTION_START, "point selection after a 0 ms click on New")
        marks = {}
        # Holds stay well under point selection's 200 ms between polls after
        # a point: a press still down at the next poll places another point,
        # as holding the button does.
        for k, (hot, hold) in enumerate(zip(((60, 80), (400, 300), (200, 200), (600, 100)), (0, 0.03, 0.08, 0.12)), 1):
            marks = place_point(w, hot, k, marks, hold)
        w.press(*PARK, button=RIGHT, hold=0)  # a 0 ms right click ends the selection
        w.wait_pointer(STRIP_START, "the drawing's strip after a 0 ms right click")
        # New held 250 ms: a fresh selection, and no stray point at its start.
        w.press(*NEW, button=LEFT, hold=0.25)
        w.wait_pointer(SELECTION_START, "the selection after New held 250 ms")
        time.sleep(0.5 * TIME_SCALE)
        wait_picture(w, "the new selection without a point", lambda p: selection_problems(p, 1, {}, SELECTION_START))
        place_point(w, (300, 50), 1, {})
        # Exit 200 ms after the right click, in the drawing's first half-second.
        w.press(*PARK, button=RIGHT, hold=0.08)
        time.sleep(0.2)
        w.press(*EXIT, button=LEFT, hold=CLICK)
        check(pane.wait_exit(5) == 0, "status %s after Exit in the drawing's pause" % pane.status())
        pane.check_notice()


def test_started_twice(binary):
    """Two programs at once on one display: two windows, each answers its own
    buttons and its own Exit, and each ends with status 0."""
    x = Xvfb(2600, 1000)  # room for two 1280 x 960 windows side by side
    first = second = None
    try:
        first = Pane(binary, x.display)
        a = Window(x, pid=first.program_pid())
        second = Pane(binary, x.display)
        b = Window(x, pid=second.program_pid())
        check(a.id != b.id, "one window for two programs")
        a.move_to(0, 0)
        b.move_to(1300, 0)
        for win in (a, b):
            win.move(*GO)
            wait_picture(win, "both title screens", title_problems)

        a.focus()
        go_to_point_selection(a, "the first program's point selection")
        place_point(a, (300, 50), 1, {})
        enter_drawing(a)
        check(exit_by_button(a, first) == 0, "the first program's status %s" % first.status())
        first.check_notice()
        check(second.status() is None, "the second program ended with the first (status %s)" % second.status())
        check(a.gone() and not b.gone(), "windows after the first Exit: first gone %s, second gone %s" % (
            a.gone(), b.gone()))

        b.focus()
        b.move(*GO)
        wait_picture(b, "the second title screen", title_problems)
        go_to_point_selection(b, "the second program's point selection")
        enter_drawing(b)
        check(exit_by_button(b, second) == 0, "the second program's status %s" % second.status())
        second.check_notice()
    finally:
        stop_all(first, second, x)


if __name__ == "__main__":
    run_test_from_command_line(globals())
