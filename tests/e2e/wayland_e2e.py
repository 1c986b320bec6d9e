"""End-to-end tests of the real velmor binary on Wayland (SDL_VIDEODRIVER=
wayland) under sway's headless backend (headless_sway.py), the pointer and
the keys through the tests' own virtual devices (wayland_client.py), the
picture read back with grim. Usage: wayland_e2e.py TEST BINARY; each test
runs its own sway. With sway or grim missing a test fails and says so.

Coordinates are picture pixels (0-based, 640 x 350) unless said otherwise.
Wayland lets no program move the pointer: the program's cursor stays where
the program put it until the pointer next moves, and the tests wait for
each screen by its picture, not by where the pointer went."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (COLOUR_OF_RGB, PICTURE_H, PICTURE_W, Failure, Picture, check, fit_picture,  # noqa: E402
                     read_reference, run_test_from_command_line, stop_all, wait_for)
from headless_sway import OUTPUT, HeadlessSway  # noqa: E402
from velmor_e2e import (CLICK, EXIT, GO, HOLD, INTERIOR, LEFT, NEW, PARK, RIGHT, STRIP_START, cursor_box,  # noqa: E402
                        main_screen_problems, place_point, selection_problems, title_problems, wait_picture)
from wayland_client import ALT_MASK, BTN_LEFT, BTN_RIGHT, Devices  # noqa: E402

APP_ID = "invalid.velmor.Velmor"  # the desktop entry's name, which the window gives as its app id
BUTTONS = {LEFT: BTN_LEFT, RIGHT: BTN_RIGHT}
FULL_RECT = fit_picture(*OUTPUT)  # the picture on the whole output: 1440 x 1080 between bars


class Program:
    """The velmor binary as a client of the compositor, its output and
    errors kept in files."""

    def __init__(self, binary, sway):
        self.dir = tempfile.mkdtemp(prefix="velmor-wayland-")
        env = sway.env()
        env.update(SDL_VIDEODRIVER="wayland", SDL_AUDIODRIVER="dummy")
        self.err = os.path.join(self.dir, "stderr")
        with open(os.path.join(self.dir, "stdout"), "wb") as out, open(self.err, "wb") as err:
            self.proc = subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    def check_alive(self, when):
        status = self.proc.poll()
        if status is not None:
            with open(self.err, errors="replace") as f:
                said = f.read().strip()[-300:]
            raise Failure("the program ended %s: %s%s" % (
                when, "killed by signal %d" % -status if status < 0 else "status %d" % status,
                "; it said: " + said if said else ""))

    def wait_exit(self, timeout=5.0):
        wait_for("the program to end", lambda: self.proc.poll() is not None, timeout)
        return self.proc.returncode

    def stop(self):
        stop_all(self.proc)
        for name in ("stdout", "stderr"):
            try:
                os.remove(os.path.join(self.dir, name))
            except OSError:
                pass
        os.rmdir(self.dir)


class ShownPicture(Picture):
    """The picture as the output shows it in the window's rectangle, read at
    the centre of each picture pixel's area."""

    def __init__(self, window, shot):
        width, _, pixels = shot
        self.rows = []
        xs = [window.left + window.window_point(px, 0)[0] for px in range(PICTURE_W)]
        for py in range(PICTURE_H):
            base = (window.top + window.window_point(0, py)[1]) * width
            row = []
            for x in xs:
                i = (base + x) * 3
                row.append(COLOUR_OF_RGB.get(int.from_bytes(pixels[i:i + 3], "big"), -1))
            self.rows.append(row)


class WaylandWindow:
    """The program's window in sway's tree: its place and state on the
    output, the pointer moved and pressed over its picture pixels, and the
    picture as shown."""

    def __init__(self, sway, devices, program):
        self.sway, self.devices, self.program = sway, devices, program

        def found():
            program.check_alive("before its window showed")
            return sway.window(APP_ID)

        self.node = wait_for("the window with app id " + APP_ID, found, 10)
        self.refresh()

    def refresh(self):
        self.node = self.sway.window(APP_ID)
        check(self.node is not None, "the window is gone from sway's tree")
        r = self.node["rect"]
        self.left, self.top, self.width, self.height = r["x"], r["y"], r["width"], r["height"]
        self.rect = fit_picture(self.width, self.height)
        return self.node

    def state(self):
        """(full screen, floating, (width, height)) as sway has the window."""
        n = self.refresh()
        return n["fullscreen_mode"] != 0, n["type"] == "floating_con", (self.width, self.height)

    def wait_state(self, what, full, floating=None, size=None):
        """Waits for the state; floating None: either (a floating window
        stays floating in full screen, sway's tree says)."""
        last = []

        def there():
            self.program.check_alive(what)
            last[:] = [self.state()]
            n_full, n_floating, n_size = last[0]
            return n_full == full and floating in (None, n_floating) and size in (None, n_size)
        try:
            wait_for(what, there, 5)
        except Failure:
            raise Failure("%s: full screen %s, floating %s, %dx%d; want full screen %s%s%s" % (
                what, last[0][0], last[0][1], last[0][2][0], last[0][2][1], full,
                "" if floating is None else ", floating %s" % floating, ", %dx%d" % size if size else ""))

    def window_point(self, px, py):
        rx, ry, rw, rh = self.rect
        return int(rx + (px + 0.5) * rw / PICTURE_W), int(ry + (py + 0.5) * rh / PICTURE_H)

    def move(self, px, py):
        wx, wy = self.window_point(px, py)
        self.devices.move(self.left + wx, self.top + wy)

    def press(self, px, py, button=LEFT, hold=HOLD):
        self.move(px, py)
        self.devices.button(BUTTONS[button], True)
        time.sleep(hold)
        self.devices.button(BUTTONS[button], False)

    def picture(self):
        return ShownPicture(self, self.sway.screenshot())


def start(binary, keyboard=True):
    """sway, the tests' devices (the keyboard too, unless asked not to), and
    the program with its window."""
    sway = devices = program = None
    try:
        sway = HeadlessSway()
        devices = Devices(sway.env(), OUTPUT)
        if keyboard:
            devices.add_keyboard()
        program = Program(binary, sway)
        return sway, devices, program, WaylandWindow(sway, devices, program)
    except BaseException:
        stop_all(devices, program, sway)
        raise


def check_full_screen(w, what):
    w.wait_state(what, full=True, size=OUTPUT)
    check(w.rect == FULL_RECT, "%s: picture rectangle %s, want %s" % (what, w.rect, FULL_RECT))


def test_session(binary):
    """The window's app id; the title screen; F11 and Alt+Enter into full
    screen and back on the tiled window, and F11 out of a full screen that
    sway made; Go, the main screen, points placed through the pointer in a
    floating window, in full screen and after it; Exit."""
    sway, devices, program, w = start(binary)
    try:
        check(w.node["app_id"] == APP_ID and w.node["pid"] == program.proc.pid,
              "window %r of pid %s, want %r of pid %d" % (w.node["app_id"], w.node["pid"], APP_ID, program.proc.pid))
        check(w.node["name"] == "Velmor", "window title %r" % w.node["name"])
        # sway tiles the only window over the whole output, which is not full screen.
        w.wait_state("the tiled window", full=False, floating=False, size=OUTPUT)
        # Go only once the program shows the title screen at the tiled size:
        # a pointer moved before that lands by the picture's earlier place.
        wait_picture(w, "the title screen, tiled", title_with_cursor_anywhere)
        w.move(*GO)  # the program's cursor, on Go, stays under the pointer
        wait_picture(w, "the title screen", title_problems)

        for keys, what in ((["F11"], "F11"), (["Alt_L", "Return"], "Alt+Enter")):
            press_keys(devices, keys)
            check_full_screen(w, "%s on the tiled window" % what)
            wait_picture(w, "the title screen in full screen after " + what, title_problems)
            press_keys(devices, keys)
            w.wait_state("%s again on the tiled window" % what, full=False, floating=False, size=OUTPUT)

        sway.command('[app_id="%s"] fullscreen enable' % APP_ID)
        check_full_screen(w, "sway's own full screen")
        devices.tap("F11")
        w.wait_state("F11 in sway's full screen", full=False, floating=False, size=OUTPUT)
        wait_picture(w, "the title screen, tiled again", title_problems)

        sway.command('[app_id="%s"] floating enable' % APP_ID)
        w.wait_state("the floating window", full=False, floating=True)
        floating_size = (w.width, w.height)
        check(floating_size != OUTPUT, "the floating window covers the output")
        # Go only once the title screen shows at the floating size (the
        # cursor wherever the pointer now is over the window).
        wait_picture(w, "the title screen, floating", title_with_cursor_anywhere)
        w.move(*GO)
        wait_picture(w, "the cursor on Go, floating", title_problems)
        w.press(*GO, hold=HOLD)
        wait_picture(w, "the main screen", lambda p: main_screen_problems(p, skip=[cursor_box(STRIP_START)]))
        w.press(*NEW, hold=CLICK)
        marks = place_point(w, (300, 50), 1, {})

        devices.tap("F11")
        check_full_screen(w, "F11 on the floating window")
        wait_new_size(w, 2, marks, "point selection in full screen")
        marks = place_point(w, (40, 320), 2, marks)
        devices.tap("F11")
        w.wait_state("F11 again on the floating window", full=False, floating=True, size=floating_size)
        wait_new_size(w, 3, marks, "point selection floating again")
        marks = place_point(w, (580, 320), 3, marks)

        # The drawing, then Exit on its strip.
        w.press(*PARK, button=RIGHT, hold=HOLD)
        wait_picture(w, "the drawing", lambda p: "" if len(p.ink(*INTERIOR)) > len(marks) + 100 else "no dots yet")
        w.press(*EXIT, hold=CLICK)
        check(program.wait_exit() == 0, "status %s after Exit" % program.proc.returncode)
    finally:
        stop_all(devices, program, sway)


def title_with_cursor_anywhere(p):
    """The title screen as the reference has it but for one cursor's box,
    wherever that is; "" when it is so."""
    diff = p.differences(read_reference("title_screen"))
    if not diff:
        return ""
    xs, ys = [d[0] for d in diff], [d[1] for d in diff]
    if max(xs) - min(xs) < 16 and max(ys) - min(ys) < 16:
        return ""
    return "%d pixels differ from the reference title screen, e.g. %s" % (len(diff), diff[:6])


def wait_new_size(w, framed, marks, what):
    """Point selection after the window changed its size: once the picture
    shows at the new size (the main screen and the marks, the cross-hair
    anywhere in the drawing area) the program has taken the size, and the
    pointer's moves from then on are mapped by it. The pointer parks; the
    screen is point selection's with the cross-hair at PARK."""
    def shown(p):
        if main_screen_problems(p):
            return main_screen_problems(p)
        return "" if all(p(x, y) == c for (x, y), c in marks.items()) else "the marks are not shown"
    wait_picture(w, what + " at the new size", shown)
    w.move(*PARK)
    wait_picture(w, what, lambda p: selection_problems(p, framed, marks, PARK))


def press_keys(devices, names):
    """A key, or a modifier held around a key: Alt+Enter."""
    if len(names) == 1:
        devices.tap(names[0])
        return
    devices.key(names[0], True)
    devices.modifiers(ALT_MASK)
    devices.tap(names[1])
    devices.key(names[0], False)
    devices.modifiers(0)


def test_keys_held_at_keyboard_enter(binary):
    """A fresh program whose window takes its first keyboard while keys of
    it are held: a virtual keyboard added with F11 and ten letters already
    down (wtype's F11 right after the start comes so, now and then). The
    keyboard's enter lists the held keys before the compositor has named a
    layout, and the program looks each up. (Each such lookup read past
    libxkbcommon's table: F11 alone killed the program in 8 of 20 starts,
    F11 with the letters in 20 of 20.) The program lives on, the held F11 does nothing, and the next F11 makes the
    window full screen."""
    sway, devices, program, w = start(binary, keyboard=False)
    try:
        w.wait_state("the tiled window", full=False, floating=False, size=OUTPUT)
        wait_picture(w, "the title screen, tiled", title_with_cursor_anywhere)
        w.move(*GO)
        wait_picture(w, "the title screen", title_problems)
        held = ["F11"] + list("abcdefghij")
        devices.add_keyboard(held=held)
        for name in held:
            devices.key(name, False)
        wait_picture(w, "the title screen after the held keys", title_problems)
        program.check_alive("when its window took a keyboard with keys held")
        w.wait_state("the tiled window after the held F11", full=False, floating=False, size=OUTPUT)
        devices.tap("F11")
        check_full_screen(w, "F11 after the held one")
    finally:
        stop_all(devices, program, sway)


if __name__ == "__main__":
    run_test_from_command_line(globals())
