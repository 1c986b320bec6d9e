"""End-to-end tests of what the window says, on the real velmor binary under
Xvfb: a save's message over the picture (the file's name and its folder,
compared pixel for pixel with the box the window's own painter paints for
that text without a window, velmor_overlay_probe), never in the saved
picture, and gone after its time; the pace's message; the help (F1 and ?),
whose closing key or click reaches nothing in the program; the command
line (--help, --version, a wrong argument: status, output, no window);
and, under openbox, the host pointer inside the window after full screen
and back, and a second window beside the first. Usage:
window_speaks_e2e.py TEST BINARY"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (PALETTE, Failure, Pane, Window, WindowManager, Xvfb, check, overlay_box,  # noqa: E402
                     read_reference, run_test_from_command_line, stop_all, wait_for, wait_overlay)
from velmor_e2e import (CLICK, GO, LEFT, PARK, STRIP_START, Session, go_to_point_selection,  # noqa: E402
                        title_problems, wait_picture)
from velmor_e2e import wait_title as wait_title_screen  # noqa: E402
from window_keys_e2e import Folders, press_save, read_saved, saved_colours, saved_paths  # noqa: E402

MESSAGE_GONE_S = 4.0 + 1.5  # a message alone shows 4 s (hosts/common/message_queue.h), and a margin


def save_message(renderer):
    """Ctrl+S on the title screen: the window shows "Saved NAME / in
    FOLDER" (home as ~) over the picture, exactly as the painter paints
    it; the saved picture is the title screen without it; the message goes
    after its time and the picture under it is whole again. On the window's
    surface (Xvfb's choice), or through OpenGL (renderer "opengl")."""
    def test(binary):
        folders = Folders()
        env = folders.env()
        if renderer:
            env["SDL_RENDER_DRIVER"] = renderer
        try:
            run_save_message(binary, folders, env)
        finally:
            folders.stop()
    return test


def run_save_message(binary, folders, env):
    with Session(binary, extra_env=env) as s:
        w, pane = s.w, s.pane
        wait_title_screen(w)
        [path] = saved_paths(press_save(w, pane), folders)
        folder = "~" + folders.expected[len(folders.home):]
        wait_overlay(w, "Saved %s\nin %s" % (os.path.basename(path), folder))
        saved = read_saved(path)
        reference = read_reference("title_screen")
        wrong = [(x, y) for y, row in enumerate(saved_colours(w, saved)) for x, rgb in enumerate(row)
                 if rgb != PALETTE[reference[y][x]]]
        check(not wrong, "the saved picture is not the bare title screen at %d pixels, e.g. %s" % (
            len(wrong), wrong[:8]))
        wait_for("the message gone", lambda: overlay_box(w) is None, MESSAGE_GONE_S)
        wait_picture(w, "the title screen whole again", title_problems, 2)


test_save_message = save_message(None)
test_save_message_opengl = save_message("opengl")


def test_pace_message(binary):
    """Each pace key's press says the pace in force, the latest replacing
    the one before at once."""
    with Session(binary, extra_env={"SDL_AUDIODRIVER": "dummy"}) as s:
        w = s.w
        wait_title_screen(w)
        w.keys("minus")
        wait_overlay(w, "Pace: 1 000 000 dots/s")
        w.keys("minus", "minus")
        wait_overlay(w, "Pace: 10 000 dots/s")
        w.keys("plus", "plus", "plus")
        wait_overlay(w, "Pace: full speed, the fastest")
        w.keys(*["minus"] * 8)
        wait_overlay(w, "Pace: 1 dot/s, the slowest")


def test_help(binary):
    """F1 shows the help over the picture; the click that closes it, on Go,
    is the help's: the title screen stays, and the next click on Go goes to
    the program. `?` opens it too, and a key closes it, reaching nothing."""
    with Session(binary, extra_env={"SDL_AUDIODRIVER": "dummy"}) as s:
        w, pane = s.w, s.pane
        wait_title_screen(w)
        w.keys("F1")
        wait_overlay(w, "--help")
        w.press(*GO, button=LEFT, hold=CLICK)
        wait_for("the help closed", lambda: overlay_box(w) is None, 3)
        time.sleep(0.5)  # a click that reached the program would show the main screen by now
        wait_picture(w, "the title screen after the click that closed the help", title_problems, 2)
        w.keys("question")
        wait_overlay(w, "--help")
        w.keys("minus")  # closes it; the pace stays as it was
        wait_for("the help closed by a key", lambda: overlay_box(w) is None, 3)
        time.sleep(0.3)
        check(w.title() == "Velmor", "the key that closed the help stepped the pace: title %r" % w.title())
        w.press(*GO, button=LEFT, hold=0.15)
        w.wait_pointer(STRIP_START, "the main screen after a click on Go")
        check(pane.status() is None, "the program ended (status %s)" % pane.status())


def test_command_line(binary):
    """--help and -h print the usage with the keys on standard output, and
    --version the name and version, status 0; anything else the problem and
    the usage on standard error, status 2; none of them opens a window."""
    x = Xvfb()
    try:
        cases = (  # (arguments, status, standard output's start, standard error's start)
            (["--help"], 0, "Usage: velmor [OPTION]\n", ""),
            (["-h"], 0, "Usage: velmor [OPTION]\n", ""),
            (["--version"], 0, "velmor 2.0\n", ""),
            (["--bogus"], 2, "", "velmor: unknown option '--bogus'\n\nUsage: velmor [OPTION]\n"),
            (["foo"], 2, "", "velmor: takes no arguments, was given 'foo'\n\nUsage: velmor [OPTION]\n"),
        )
        for args, status, out, err in cases:
            r = subprocess.run([binary] + args, env=dict(x.env(), SDL_AUDIODRIVER="dummy"), capture_output=True,
                               text=True, timeout=20)
            what = "velmor " + " ".join(args)
            check(r.returncode == status, "%s: status %d, want %d" % (what, r.returncode, status))
            check(r.stdout.startswith(out) and (out or r.stdout == ""), "%s: standard output %r" % (what, r.stdout[:200]))
            check(r.stderr.startswith(err) and (err or r.stderr == ""), "%s: standard error %r" % (what, r.stderr[:200]))
            if "Usage" in out + err:
                for key in ("F11, Alt+Enter", "Ctrl+S", "F1, ?", "- and +"):
                    check(key in r.stdout + r.stderr, "%s: the usage leaves %s out" % (what, key))
            windows = x.run("xdotool", "search", "--name", "Velmor", check_rc=False).split()
            check(not windows, "%s opened a window" % what)
    finally:
        x.stop()


class ManagedWindow(Window):
    def focus(self):
        self.x.run("xdotool", "windowactivate", "--sync", self.id)


def test_full_screen_pointer(binary):
    """Under openbox, with the host pointer on the far right of the window:
    F11 to full screen and back leaves the host pointer inside the window,
    on the picture pixel the program's cursor was on."""
    x = Xvfb(1920, 1200)
    wm = pane = None
    try:
        wm = WindowManager(x)
        pane = Pane(binary, x.display, {"SDL_AUDIODRIVER": "dummy"})
        w = ManagedWindow(x)
        wait_picture(w, "the title screen", title_problems)
        go_to_point_selection(w)
        w.refresh_geometry()
        aim = (630, 100)  # near the right edge: in full screen this place is far outside the window
        wx, wy = w.window_point(*aim)
        x.run("xdotool", "mousemove", str(w.left + wx), str(w.top + wy))
        wait_for("the cursor at the aim", lambda: w.pointer_pixel() == aim, 5)
        for key, what in (("F11", "full screen"), ("F11", "the window again")):
            w.keys(key)
            time.sleep(1.2)  # the window manager's resizes and moves
            w.refresh_geometry()
            sx, sy = x.pointer()
            inside = w.left <= sx < w.left + w.width and w.top <= sy < w.top + w.height
            check(inside, "after %s the host pointer is at (%d, %d), outside the window at (%d, %d) %dx%d" % (
                what, sx, sy, w.left, w.top, w.width, w.height))
            px, py = w.pointer_pixel()
            check(abs(px - aim[0]) <= 1 and abs(py - aim[1]) <= 1,
                  "after %s the host pointer is on picture pixel %s, want %s" % (what, (px, py), aim))
        check(pane.status() is None, "the program ended (status %s)" % pane.status())
    finally:
        stop_all(pane, wm, x)


def two_windows(screen):
    """Two programs started one after the other under openbox: their
    windows' client rectangles once both are placed."""
    x = Xvfb(*screen)
    wm = first = second = None
    try:
        wm = WindowManager(x)
        first = Pane(binary_under_test, x.display, {"SDL_AUDIODRIVER": "dummy"})
        a = ManagedWindow(x, pid=first.program_pid())
        second = Pane(binary_under_test, x.display, {"SDL_AUDIODRIVER": "dummy"})
        b = ManagedWindow(x, pid=second.program_pid())
        time.sleep(0.5)
        a.refresh_geometry()
        b.refresh_geometry()
        return (a.left, a.top, a.width, a.height), (b.left, b.top, b.width, b.height)
    finally:
        stop_all(first, second, wm, x)


binary_under_test = None


def test_two_instances(binary):
    """A second window does not cover the first: where the screen has room
    for both side by side (4096 pixels for two 1280 x 960 windows, the first
    placed in the middle), the window manager puts it beside the first;
    where it has not (1920 x 1200), it opens at least elsewhere."""
    global binary_under_test
    binary_under_test = binary
    a, b = two_windows((4096, 1100))
    apart = a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0] or a[1] + a[3] <= b[1] or b[1] + b[3] <= a[1]
    check(apart, "with room for both the windows overlap: (%d, %d) %dx%d and (%d, %d) %dx%d" % (a + b))
    a, b = two_windows((1920, 1200))
    check(a[:2] != b[:2], "the second window opened exactly over the first, at (%d, %d)" % a[:2])


if __name__ == "__main__":
    run_test_from_command_line(globals())
