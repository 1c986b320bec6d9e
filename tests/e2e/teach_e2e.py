"""End-to-end tests of a drawing taught step by step and of a figure given
as points, on the real velmor binary under Xvfb: `--points` replays the
points through the pointer once Go is clicked (each mark read from the
screen as it appears, a beep each, then the figure); a text that cannot be
read is said on standard error and Velmor starts as usual; P pauses the
drawing (the title says so, the picture holds), `.` draws a dot at a time
and P resumes; Ctrl+C copies the figure's points as text and a saved
picture carries them. Usage: teach_e2e.py TEST BINARY"""

import os
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))  # seed_reader
from harness import Failure, check, overlay_box, run_test_from_command_line, wait_for, wait_overlay  # noqa: E402
from velmor_e2e import (GO, INTERIOR, LEFT, CLICK, NEW, SELECTION_START, STRIP_START, Session,  # noqa: E402
                        enter_drawing, go_to_point_selection, mark, place_point, wait_picture, wait_title)

POINTS = [(320, 60), (40, 320), (600, 320)]
TEXT = "320,60;40,320;600,320"


def with_args(binary, *args):
    """The pane runs the binary's path in single quotes: the arguments follow it, each quoted, the
    last taking the closing quote (no empty argument after them, which the program would refuse)."""
    return binary + "' " + "".join("'%s' " % a for a in args[:-1]) + "'" + args[-1]


def test_points_replay(binary):
    """After Go the host presses New, the three points and the right button:
    each mark appears where the text says, in order, and the figure grows."""
    with Session(with_args(binary, "--points", TEXT)) as s:
        w = s.w
        wait_title(w)
        time.sleep(0.5)
        check(w.picture().count(1, *INTERIOR) == 0, "nothing is replayed before Go")
        w.press(*GO, button=LEFT, hold=CLICK)
        marks = {}
        for k, (x, y) in enumerate(POINTS, 1):
            marks.update(mark((x - 8, y - 8), k))
            wait_picture(w, "point %d's mark at %d,%d" % (k, x, y),
                         lambda p: "" if all(p(px, py) == c for (px, py), c in marks.items()) else "not yet", 5)
        w.wait_pointer(STRIP_START, "the drawing's strip after the replay")
        wait_picture(w, "the figure growing",
                     lambda p: "" if len(p.ink(*INTERIOR)) > 5000 else "%d pixels" % len(p.ink(*INTERIOR)), 5)
        check(s.pane.status() is None, "the program ended (status %s)" % s.pane.status())


def test_points_unreadable(binary):
    """A text that cannot be read: one line on standard error saying what is
    wrong, and the title screen as ever, nothing replayed."""
    with Session(with_args(binary, "--points", "320,60;700,60")) as s:
        wait_title(s.w)
        want = b"velmor: Point 2 (700,60) is outside the drawing area"
        wait_for("the message on the terminal", lambda: want in s.pane.written(), 5)
        wait_overlay(s.w, "These points cannot be drawn:\nPoint 2 (700,60) is outside the drawing\narea: x goes from 10 to 631, y from 39 to\n345.")
        go_to_point_selection(s.w)  # the user's own clicks work as ever


def png_texts(path):
    """{keyword: text} of a PNG file's tEXt chunks."""
    with open(path, "rb") as f:
        data = f.read()
    out, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        check(zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0],
              "a bad chunk in %s" % path)
        if kind == b"tEXt":
            key, _, text = body.partition(b"\0")
            out[key.decode("latin-1")] = text.decode("latin-1")
        at += 12 + length
    return out


def test_points_copied_and_saved(binary):
    """Ctrl+C puts the points of the figure on screen on the clipboard as
    text, and a saved picture carries them in a text chunk; the points here
    are placed by hand after a replayed figure, so they are the hand's."""
    from window_keys_e2e import Folders, press_save, saved_paths
    folders = Folders()
    with Session(with_args(binary, "--points", TEXT), extra_env=folders.env()) as s:
        w = s.w
        wait_title(w)
        w.press(*GO, button=LEFT, hold=CLICK)
        w.wait_pointer(STRIP_START, "the drawing's strip after the replay")
        # A key stops a replay: Ctrl+C once the figure grows.
        wait_picture(w, "the figure growing",
                     lambda p: "" if len(p.ink(*INTERIOR)) > 5000 else "%d pixels" % len(p.ink(*INTERIOR)), 5)
        w.keys("ctrl+c")

        def clipboard():
            r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=s.x.env(), capture_output=True,
                               text=True, timeout=5)
            return r.stdout if r.returncode == 0 else None
        wait_for("the points on the clipboard", lambda: clipboard() == TEXT, 5)
        wait_overlay(w, "Copied the figure's 3 points\n(velmor --points draws them)")
        w.press(*NEW, button=LEFT, hold=CLICK)
        w.wait_pointer(SELECTION_START, "point selection")
        hand = [(200, 100), (400, 300)]
        marks = {}
        for k, (x, y) in enumerate(hand, 1):
            marks = place_point(w, (x - 8, y - 8), k, marks)
        enter_drawing(w)
        want = ";".join("%d,%d" % p for p in hand)
        w.keys("ctrl+c")
        wait_for("the hand's points on the clipboard", lambda: clipboard() == want, 5)
        [path] = saved_paths(press_save(w, s.pane), folders)
        texts = png_texts(path)
        check(texts.get("Velmor points") == want, "the saved picture's text chunks: %r" % texts)


def changed(a, b):
    return [(x, y) for y in range(INTERIOR[1], INTERIOR[3] + 1) for x in range(INTERIOR[0], INTERIOR[2] + 1)
            if a(x, y) != b(x, y)]


def half_toward(a, b):
    """a moved half-way toward b, the half truncated toward zero as the drawing does."""
    d = b - a
    return a + (d // 2 if d >= 0 else -((-d) // 2))


def next_dot(at, seed):
    """Where the dot that left the generator at state `seed` goes from `at`,
    and its colour: the point is the state's high half modulo the points."""
    v = (seed >> 16) % len(POINTS)
    return (half_toward(at[0], POINTS[v][0]), half_toward(at[1], POINTS[v][1])), v + 1


def ring(at):
    """The pixels of the ring the window draws round the newest dot (4 pixels round, 1 wide)."""
    return [(at[0] + dx, at[1] + dy) for dy in range(-4, 5) for dx in range(-4, 5)
            if 10 <= dx * dx + dy * dy <= 17]


def dot_and_ring(at, colour):
    """A reason the picture does not show the dot at `at` in `colour` with its ring, or ""."""
    def problems(p):
        if p(*at) != colour:
            return "the dot at %s is colour %d, not %d" % (at, p(*at), colour)
        off = [q for q in ring(at) if p(*q) != (14 if colour == 15 else 15)]
        return "the ring round %s lacks %s" % (at, off[:4]) if off else ""
    return problems


def test_pause_key(binary):
    """P pauses the drawing: the title says paused and the picture holds; `.`
    draws exactly one dot (the generator steps once), where the chaos game
    puts it, with the ring moved round it; P again resumes and the figure
    grows. The dots' places are worked out from the generator's state, read
    from the program's memory, so a dot that lands on its own pixel (the
    drawing starts on point 1, and a dot toward it stays there) is told from
    a step that drew nothing."""
    from seed_reader import SeedReader, lcg_steps
    with Session(binary) as s:
        w = s.w
        wait_title(w)
        seed = SeedReader(s.pane.program_pid(), binary)
        go_to_point_selection(w)
        for k, (x, y) in enumerate(POINTS, 1):
            place_point(w, (x - 8, y - 8), k, {} if k == 1 else placed)
            placed = {}
            for j, (px, py) in enumerate(POINTS[:k], 1):
                placed.update(mark((px - 8, py - 8), j))
        w.keys("p")  # paused before the figure starts
        wait_for("the title saying paused", lambda: w.title() == "Velmor \u2014 paused", 5)
        wait_overlay(w, "Paused: . draws one dot, P goes on")
        # The message goes after 4 s; the steps below count the pixels that change.
        wait_for("the message gone", lambda: overlay_box(w) is None, 4.0 + 1.5)
        enter_drawing(w)
        time.sleep(0.3)
        before, state = w.picture(), seed.read()
        time.sleep(0.5)
        held = w.picture()
        check(seed.read() == state, "the generator stepped %d times while paused" % lcg_steps(state, seed.read()))
        check(not changed(before, held), "the picture changed while paused: %s" % changed(before, held)[:8])
        check(len(held.ink(*INTERIOR)) < 200, "%d pixels lit while paused" % len(held.ink(*INTERIOR)))
        # The drawing starts at point 1. Its first dot comes before its first
        # poll, and that poll, the first after the half-second delay that
        # shows the points, is the delay's own: the hold takes the second.
        first = ((state - 1) * pow(134775813, -1, 1 << 32)) & 0xFFFFFFFF  # the state a step before
        at, colour = next_dot(POINTS[0], first)
        check(held(*at) == colour, "the first dot at %s is colour %d, not %d" % (at, held(*at), colour))
        at, colour = next_dot(at, state)
        problem = dot_and_ring(at, colour)(held)
        check(not problem, "the first dot, held: %s" % problem)
        last = held
        for step in range(5):
            w.keys("period")
            wait_for("step %d's dot" % step, lambda: seed.read() != state, 5)
            time.sleep(0.2)
            now = seed.read()
            check(lcg_steps(state, now) == 1, "step %d drew %d dots" % (step, lcg_steps(state, now)))
            new, colour = next_dot(at, now)
            shown = wait_picture(w, "step %d's dot at %s" % (step, new), dot_and_ring(new, colour), 5)
            near = [(x, y) for x, y in changed(last, shown)
                    if max(abs(x - at[0]), abs(y - at[1])) > 4 and max(abs(x - new[0]), abs(y - new[1])) > 4]
            check(not near, "step %d changed pixels away from its dot and the last: %s" % (step, near[:8]))
            at, state, last = new, now, shown
        w.keys("p")
        wait_for("the title after resuming", lambda: w.title() == "Velmor", 5)
        wait_picture(w, "the figure growing again",
                     lambda p: "" if len(p.ink(*INTERIOR)) > 5000 else "%d pixels" % len(p.ink(*INTERIOR)), 5)


if __name__ == "__main__":
    run_test_from_command_line(globals())
