"""End-to-end tests of the keys that drive the pointer, on the real velmor
binary under Xvfb. A held, repeating Enter is one click. And a whole
session by xdotool's keys alone, the host
pointer parked outside the window and never moved. Go and New by Enter
where the program puts the cursor, three points moved to by arrows and
Shift+arrows and placed by Enter and Space (each a 0 ms press: xdotool's
key), Backspace ends the selection, Enter on New, Backspace, Shift+Right to
Exit and Enter. The cursor is read from the picture, where the program
draws it. Usage: pointer_keys_e2e.py TEST BINARY"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Pane, Window, Xvfb, check, read_reference, run_test_from_command_line, stop_all  # noqa: E402
from velmor_e2e import (INTERIOR, SELECTION_START, STRIP_START, cursor_box, describe, main_screen_problems,  # noqa: E402
                        mark, selection_problems, stored_point, title_problems, wait_picture)


def shown_at(p, reference, hot):
    """"" when the picture is the main screen (against its reference picture,
    rows of colour numbers) away from the cursor's box at hot, and the cursor
    shows in that box; else what differs."""
    box = cursor_box(hot)
    problem = main_screen_problems(p, [box])
    if problem:
        return problem + " (the cursor wanted at %s)" % (hot,)
    inside = [d for d in p.differences(reference) if box[0] <= d[0] <= box[2] and box[1] <= d[1] <= box[3]]
    return "" if inside else "no cursor at %s" % (hot,)


def moves(key, n):
    return [key] * n


def test_session_by_keys(binary):
    park = (640, 1015)  # below the window, which the 1280 x 1024 screen shows at 1280 x 960, centred
    x = Xvfb(1280, 1024)
    pane = None
    try:
        x.run("xdotool", "mousemove", *map(str, park))
        pane = Pane(binary, x.display)
        w = Window(x)
        check(w.top + w.height < park[1], "the window reaches the pointer parked below it")
        main = read_reference("main_screen")
        wait_picture(w, "the title screen", title_problems)

        w.keys("Return")  # Go, where the title screen keeps the cursor
        wait_picture(w, "the main screen, the arrow on New", lambda p: shown_at(p, main, STRIP_START))
        w.keys("Return")  # New
        wait_picture(w, "point selection", lambda p: selection_problems(p, 1, {}, SELECTION_START))

        sx, sy = SELECTION_START
        route = [  # (keys, the cross-hair after them, the key that places the point)
            (moves("shift+Left", 10) + moves("Left", 2), (sx - 102, sy), "Return"),
            (moves("shift+Right", 20) + moves("Down", 3), (sx + 98, sy + 3), "space"),
            (moves("shift+Up", 10) + moves("Right", 1), (sx + 99, sy - 97), "Return"),
        ]
        marks = {}
        for k, (keys, hot, place) in enumerate(route, 1):
            w.keys(*keys)
            wait_picture(w, "the cross-hair at %s" % (hot,), lambda p: selection_problems(p, k, marks, hot))
            w.keys(place)
            new = mark(hot, k)
            # The mark shows through the cross-hair's hole.
            wait_picture(w, "the mark of point %d" % k,
                         lambda p: "" if all(p(*xy) == c for xy, c in new.items()) else "no mark yet")
            marks.update(new)
        w.keys("BackSpace")
        points = {stored_point(hot) for _, hot, _ in route}
        xs, ys = [px for px, _ in points], [py for _, py in points]
        p = wait_picture(w, "the figure", lambda p: "" if len(p.ink(*INTERIOR)) > 3000
                         else "%d dots" % len(p.ink(*INTERIOR)))
        outside = {xy: c for xy, c in p.ink(*INTERIOR).items()
                   if not (min(xs) <= xy[0] <= max(xs) and min(ys) <= xy[1] <= max(ys))}
        check(not outside, "ink outside the points' rectangle: %s" % describe(outside))
        check(sorted(set(p.ink(*INTERIOR).values())) == [1, 2, 3], "the figure's colours")

        w.keys("Return")  # New, where the drawing put the cursor
        wait_picture(w, "the new point selection", lambda p: selection_problems(p, 1, {}, SELECTION_START))
        w.keys("BackSpace")  # no points: the strip answers, the arrow on New
        wait_picture(w, "the strip with no figure", lambda p: shown_at(p, main, STRIP_START))
        exit_hot = (STRIP_START[0] + 80, STRIP_START[1])
        w.keys(*moves("shift+Right", 8))
        wait_picture(w, "the arrow on Exit", lambda p: shown_at(p, main, exit_hot))
        w.keys("Return")
        status = pane.wait_exit(5)
        check(status == 0, "status %s, want 0" % status)
        pane.check_notice()
        check(w.gone(), "the window is still there")
        check(x.pointer() == park, "the host pointer moved: %s" % (x.pointer(),))
    finally:
        stop_all(pane, x)


def test_held_enter_is_one_click(binary):
    """Enter held 1.5 s on the title screen, the keyboard repeating it, is
    one click: Go, and not also New on the main screen that follows; with
    Ctrl it is no click at all; a press after it is New."""
    park = (640, 1015)
    x = Xvfb(1280, 1024)
    pane = None
    try:
        x.run("xdotool", "mousemove", *map(str, park))
        pane = Pane(binary, x.display)
        w = Window(x)
        main = read_reference("main_screen")
        wait_picture(w, "the title screen", title_problems)
        w.focus()
        x.run("xdotool", "keydown", "Return", "sleep", "1.5", "keyup", "Return")
        wait_picture(w, "the main screen, the arrow on New", lambda p: shown_at(p, main, STRIP_START))
        w.keys("ctrl+Return", "ctrl+space")
        time.sleep(0.5)  # what a press would have done by now
        wait_picture(w, "the main screen still", lambda p: shown_at(p, main, STRIP_START), 1)
        w.keys("space")
        wait_picture(w, "point selection", lambda p: selection_problems(p, 1, {}, SELECTION_START))
        check(pane.status() is None, "the program ended (status %s)" % pane.status())
    finally:
        stop_all(pane, x)


if __name__ == "__main__":
    run_test_from_command_line(globals())
