"""End-to-end test of the window's full screen: the real velmor binary on an
Xvfb of 1920 x 1200 (a 16:10 projector) with openbox managing the window.
F11, Alt+Enter and the window manager's own full-screen request each switch
between the 1280 x 960 window and the whole screen; in full screen the
picture is 1600 x 1200 (4:3), centred between black bars 160 pixels wide,
every pixel in one of the 16 colours (sharp). In each state a point placed
with the pointer lands on the picture pixel aimed at, and the program's
cursor moves the host pointer to the screen point of its picture pixel.
Keys reach nothing in the program. Usage: full_screen_e2e.py TEST BINARY"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Failure, Pane, Window, WindowManager, Xvfb, check, send_full_screen_request,  # noqa: E402
                     run_test_from_command_line, stop_all, wait_for)
from velmor_e2e import (EXIT, GO, LEFT, PARK, CLICK, enter_drawing, go_to_point_selection, place_point,  # noqa: E402
                        selection_problems, title_problems, wait_picture)

SCREEN = (1920, 1200)
WINDOWED = (1280, 960)                 # the start size on this screen: 640·2 × 480·2
FULL_RECT = (160, 0, 1600, 1200)       # the picture in full screen: x, y, width, height (screen pixels)
POINTS = [(300, 50), (40, 320), (580, 320), (150, 120)]  # cross-hair hot spots, picture pixels


class ManagedWindow(Window):
    """The program's window under a reparenting window manager: the pointer
    moves in root coordinates from the client's corner (xwininfo's), and
    focus goes through the window manager."""

    def move(self, px, py):
        wx, wy = self.window_point(px, py)
        self.x.run("xdotool", "mousemove", str(self.left + wx), str(self.top + wy))

    def focus(self):
        self.x.run("xdotool", "windowactivate", "--sync", self.id)

    def wait_geometry(self, want, what):
        def there():
            self.refresh_geometry()
            return (self.width, self.height) == want and (want != SCREEN or (self.left, self.top) == (0, 0))
        try:
            wait_for(what, there, 5)
        except Failure:
            raise Failure("%s: client %dx%d at (%d, %d), want %dx%d" % (
                what, self.width, self.height, self.left, self.top, want[0], want[1]))


def check_full_screen(w, what):
    """The window covers the screen, the picture is the 4:3 rectangle in its
    middle and the bars beside it are black, top to bottom."""
    w.wait_geometry(SCREEN, what)
    check(w.rect == FULL_RECT, "%s: picture rectangle %s, want %s" % (what, w.rect, FULL_RECT))
    bars = [(x, y) for x in (0, 80, 159, 1760, 1919) for y in (0, 600, 1199)]
    lit = []

    def dark():
        shot = w.screenshot()
        lit[:] = [(x, y, "%06X" % shot.rgb(x, y)) for x, y in bars if shot.rgb(x, y) != 0]
        return not lit
    try:
        wait_for("black bars", dark, 5)
    except Failure:
        raise Failure("%s: the bars are not black at %s" % (what, lit))


def settle(w, framed, marks):
    """After a change of full screen the window system puts the host pointer
    back where it was in the window, a moment after the window has its new
    size: the pointer goes to PARK until the picture is laid out anew with
    the cursor there, so the next press is made where the test means it."""
    def settled():
        w.move(*PARK)
        return selection_problems(w.picture(), framed, marks, PARK) == ""
    wait_for("the selection laid out anew with the cursor at PARK", settled, 5)


def test_toggles(binary):
    x = Xvfb(*SCREEN)
    wm = pane = None
    try:
        wm = WindowManager(x)
        pane = Pane(binary, x.display)
        w = ManagedWindow(x)
        w.wait_geometry(WINDOWED, "the window at its start size")
        wait_picture(w, "the title screen", title_problems)

        # Keys other than the pointer's reach nothing in the program, nor do
        # the pointer's with Ctrl or Super: the title screen still waits for Go.
        w.keys("Escape", "q", "g", "ctrl+Return", "super+space")
        time.sleep(0.5)
        check(pane.status() is None, "a key ended the program (status %s)" % pane.status())
        wait_picture(w, "the title screen after keys", title_problems, 2)

        # F11 on the title screen: the whole picture, sharp, 4:3 between bars.
        w.keys("F11")
        check_full_screen(w, "after F11")
        w.move(*GO)  # the cursor follows the host pointer, which stayed where it was on the screen
        wait_picture(w, "the title screen in full screen", title_problems)
        # Go and New in full screen: the ready state and point selection move
        # the host pointer onto their start pixels through the full-screen mapping.
        go_to_point_selection(w, "point selection in full screen")
        marks = place_point(w, POINTS[0], 1, {})

        # Alt+Enter: back to the window, the mapping with it.
        w.keys("alt+Return")
        w.wait_geometry(WINDOWED, "after Alt+Enter")
        settle(w, 2, marks)
        marks = place_point(w, POINTS[1], 2, marks)

        # The window manager's own request: full screen again, and one F11
        # leaves it.
        send_full_screen_request(x.display, int(w.id), True)
        check_full_screen(w, "after the window manager's request")
        settle(w, 3, marks)
        marks = place_point(w, POINTS[2], 3, marks)
        w.keys("F11")
        w.wait_geometry(WINDOWED, "after F11 in the window manager's full screen")
        settle(w, 4, marks)
        marks = place_point(w, POINTS[3], 4, marks)

        # Alt+Enter into full screen during the drawing; Exit still answers there.
        enter_drawing(w)
        w.keys("alt+Return")
        check_full_screen(w, "Alt+Enter during the drawing")
        w.press(*EXIT, button=LEFT, hold=CLICK)
        check(pane.wait_exit(5) == 0, "status %s after Exit in full screen" % pane.status())
        pane.check_notice()
    finally:
        stop_all(pane, wm, x)


if __name__ == "__main__":
    run_test_from_command_line(globals())
