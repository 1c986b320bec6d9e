"""End-to-end tests of the window's own keys on the real velmor binary under
Xvfb: `-` and `+` step the drawing's pace and the window's title says it;
Ctrl+S saves the picture as shown at 1280 x 960 into the pictures folder,
never over another file, and says where (or why not) on standard error, one
line, while the program goes on. Usage: window_keys_e2e.py TEST BINARY"""

import os
import re
import shutil
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (PALETTE, PICTURE_H, PICTURE_W, Failure, check, client_rgb, find_overlay_box,  # noqa: E402
                     overlay_box, read_png, read_reference, run_test_from_command_line, visible_text, wait_for,
                     wait_overlay)
from velmor_e2e import (EXIT, GO, INTERIOR, LEFT, CLICK, NEW, PARK, SELECTION_START, STRIP_START, Session,  # noqa: E402
                        cursor_box, enter_drawing, go_to_point_selection, place_point, title_problems, wait_picture)
from velmor_e2e import wait_title as wait_title_screen  # noqa: E402

FULL = "Velmor"
PACE = {1000000: "Velmor \u2014 1 000 000 dots/s", 100000: "Velmor \u2014 100 000 dots/s",
        10000: "Velmor \u2014 10 000 dots/s", 1000: "Velmor \u2014 1 000 dots/s", 100: "Velmor \u2014 100 dots/s",
        10: "Velmor \u2014 10 dots/s", 1: "Velmor \u2014 1 dot/s"}
SAVED_SIZE = (1280, 960)  # the window's size on the harness's 1280 x 1024 screen, and the saved picture's
TZ = "VLM-3"              # three hours east of UTC: the file names must be in local time, not UTC
NAME = re.compile(r"Velmor (\d{4}-\d\d-\d\d \d\d-\d\d-\d\d)(?: \((\d+)\))?\.png")
SAVED = re.compile(rb"velmor: saved the picture as ([^\r\n]*)")


def wait_title(w, want, what):
    try:
        wait_for(what, lambda: w.title() == want, 5)
    except Failure:
        raise Failure("%s: the window's title is %r, want %r" % (what, w.title(), want))


def set_pace(w, presses, want):
    w.keys(*(["minus"] * presses))
    wait_title(w, want, "%d presses of -" % presses)


def test_pace_keys(binary):
    """Each press of a pace key is one step, the title says the pace in
    force; keys with Ctrl or Alt, and a held key's repeats, step nothing;
    and no key reaches the program."""
    steps = (  # (what, keys or ("hold", key), the title after)
        ("- three times", ["minus", "minus", "minus"], PACE[10000]),
        ("+ back to full", ["plus", "plus", "plus"], FULL),
        ("the keypad's minus", ["KP_Subtract"], PACE[1000000]),
        ("the keypad's plus", ["KP_Add"], FULL),
        ("- twice", ["minus", "minus"], PACE[100000]),
        ("=, the + key without Shift", ["equal"], PACE[1000000]),
        ("- held 1.5 s, its key repeating", ("hold", "minus"), PACE[100000]),
        ("Ctrl+- and Alt+- then -", ["ctrl+minus", "alt+minus", "minus"], PACE[10000]),
        ("- three more", ["minus", "minus", "minus"], PACE[10]),
        ("- twice more, one past the slowest", ["minus", "minus"], PACE[1]),
        ("+ from the slowest", ["plus"], PACE[10]),
        ("+ held 1.5 s, its key repeating", ("hold", "plus"), PACE[100]),
        ("+ six more, one past full", ["plus"] * 6, FULL),
        ("- after them", ["minus"], PACE[1000000]),
    )
    with Session(binary) as s:
        w, pane = s.w, s.pane
        wait_title_screen(w)
        check(w.title() == FULL, "the title at start is %r" % w.title())
        for what, keys, want in steps:
            if keys[0] == "hold":
                w.focus()
                s.x.run("xdotool", "keydown", keys[1], "sleep", "1.5", "keyup", keys[1])
            else:
                w.keys(*keys)
            wait_title(w, want, what)
        check(pane.status() is None, "a key ended the program (status %s)" % pane.status())
        wait_picture(w, "the title screen after the keys", title_problems, 2)


def lit(w):
    return len(w.picture().ink(*INTERIOR))


def test_pace_growth(binary):
    """At 1 000 dots a second the figure grows over seconds: four points at
    the corners of a rectangle fill it evenly, so nearly every dot lights a
    pixel of its own, and the lit pixels, counted a second apart, grow by
    about a thousand each second, never more."""
    pace = 1000  # dots a second
    with Session(binary) as s:
        w = s.w
        wait_title_screen(w)
        set_pace(w, 4, PACE[pace])
        go_to_point_selection(w)
        marks = {}
        for k, hot in enumerate([(40, 50), (580, 50), (40, 320), (580, 320)], 1):
            marks = place_point(w, hot, k, marks)
        enter_drawing(w)
        # The pace's message covers part of the drawing area: the counts
        # begin once it is gone, or the area it uncovers would count as growth.
        wait_for("the pace's message gone", lambda: overlay_box(w) is None, 6)
        wait_for("the first dots", lambda: lit(w) > 20, 5)

        def count():
            """The lit pixels, and the times just before and just after the picture was read (s)."""
            before = time.monotonic()
            n = lit(w)
            return n, before, time.monotonic()
        counts = [count()]
        for _ in range(4):
            time.sleep(max(0.0, counts[-1][1] + 1.0 - time.monotonic()))
            counts.append(count())
        grown = [b[0] - a[0] for a, b in zip(counts, counts[1:])]
        report = "lit pixels %s read from %s s" % ([c[0] for c in counts],
                                                     [(round(c[1] - counts[0][1], 2), round(c[2] - counts[0][1], 2))
                                                      for c in counts])
        check(all(g > 0 for g in grown), "the figure stopped growing: " + report)
        # A reading shows the picture presented up to 0.15 s before it began,
        # or one presented while it ran (a read on a loaded machine takes
        # a while). Between two readings the figure grows at most by the
        # pace's dots from the first's start, less the picture's age, to the
        # second's end, and the quarter of a second a paced drawing that fell
        # behind may catch up at once (machine/turns.h, PaceCatchUpUs); the
        # whole, at least half of the dots of the readings' starts apart.
        age, catch_up = 0.15, 0.25  # s
        widest = [b[2] - (a[1] - age) + catch_up for a, b in zip(counts, counts[1:])]
        check(all(g <= pace * dt for g, dt in zip(grown, widest)), "faster than the pace: " + report)
        seconds = [b[1] - a[1] for a, b in zip(counts, counts[1:])]
        check(sum(grown) >= pace * sum(seconds) / 2, "far slower than the pace: " + report)


# ---- saving ----

class Folders:
    """A home folder with a pictures folder of its own, named in the user's
    XDG configuration as a desktop names it: xdg-user-dir finds it there
    (and where that command is missing, the program falls back to HOME).
    The folders are readable by everyone, so a program run as nobody reads
    them too."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="velmor-save-")
        os.chmod(self.root, 0o755)
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.pictures = os.path.join(self.home, "My pictures")
        for d in (self.home, self.config, self.pictures):
            os.mkdir(d)
            os.chmod(d, 0o755)
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_PICTURES_DIR="$HOME/My pictures"\n')
        self.expected = self.pictures if shutil.which("xdg-user-dir") else self.home

    def env(self):
        return {"HOME": self.home, "XDG_CONFIG_HOME": self.config, "TZ": TZ, "SDL_AUDIODRIVER": "dummy"}

    def files(self):
        return sorted(os.listdir(self.expected))

    def stop(self):
        for d in (self.root, self.home, self.pictures):
            os.chmod(d, 0o755)
        shutil.rmtree(self.root, ignore_errors=True)


def stamp(t):
    """The local time in TZ as the file names write it."""
    return time.strftime("%Y-%m-%d %H-%M-%S", time.gmtime(t + 3 * 3600))


def lines_on_terminal(pane):
    return re.findall(rb"velmor: [^\r\n]*", pane.written())


def press_save(w, pane, presses=1):
    """Ctrl+S `presses` times, 30 ms apart; the lines the program then
    writes, one for each press, as text."""
    before = len(lines_on_terminal(pane))
    w.keys(*(["ctrl+s"] * presses))
    wait_for("%d line(s) about the save" % presses, lambda: len(lines_on_terminal(pane)) >= before + presses, 10)
    time.sleep(0.2)  # any line more would come with them
    new = lines_on_terminal(pane)[before:]
    check(len(new) == presses, "%d presses of Ctrl+S wrote %d lines: %s" % (presses, len(new), new))
    return [line.decode() for line in new]


def saved_paths(lines, folders):
    paths = []
    for line in lines:
        m = SAVED.fullmatch(line.encode())
        check(m is not None, "not a saved picture's line: %r" % line)
        path = m.group(1).decode()
        check(os.path.dirname(path) == folders.expected, "saved in %s, want %s" % (path, folders.expected))
        check(os.path.isfile(path), "%s: no such file" % path)
        paths.append(path)
    return paths


def window_rect(w, box, margin=(2, 3)):
    """A rectangle of picture pixels (x1, y1, x2, y2) as window pixels, with
    a margin for the blend of the sharp scale's linear step."""
    x1, y1, x2, y2 = box
    sx, sy = w.width / PICTURE_W, w.height / PICTURE_H
    return (int(x1 * sx) - margin[0], int(y1 * sy) - margin[1],
            int((x2 + 1) * sx) + margin[0], int((y2 + 1) * sy) + margin[1])


def differences(w, saved, shown, skip):
    """Window pixels where the saved picture and the shown one differ,
    outside the window rectangles in skip: (x, y, saved, shown)."""
    width = w.width
    out = []
    for y in range(w.height):
        a, b = saved[y * width * 3:(y + 1) * width * 3], shown[y * width * 3:(y + 1) * width * 3]
        if a == b:
            continue
        for x in range(width):
            if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] and not any(
                    r[0] <= x <= r[2] and r[1] <= y <= r[3] for r in skip):
                out.append((x, y, a[3 * x:3 * x + 3].hex(), b[3 * x:3 * x + 3].hex()))
    return out


def read_saved(path):
    width, height, colour_type, depth, rgb = read_png(path)
    check((width, height) == SAVED_SIZE, "%s is %dx%d, want %dx%d" % ((path, width, height) + SAVED_SIZE))
    check((colour_type, depth) == (2, 8), "%s: colour type %d, depth %d, want 8-bit RGB" % (path, colour_type, depth))
    return rgb


def check_as_shown(w, path, cursor_hot, what, skip=()):
    """The saved picture equals the window's client area pixel for pixel,
    away from the program's cursor (which the saved one leaves out), the
    picture rectangles in skip and the message box the window shows over
    the picture (which the saved one leaves out too)."""
    saved = read_saved(path)
    check((w.width, w.height) == SAVED_SIZE, "the window is %dx%d" % (w.width, w.height))
    rects = [window_rect(w, cursor_box(cursor_hot))] + [window_rect(w, r) for r in skip]
    shown = client_rgb(w)
    box = find_overlay_box(shown, w.width, w.height)
    if box:
        rects.append(box)
    diff = differences(w, saved, shown, rects)
    check(not diff, "%s: %d pixels differ from the window, e.g. (x, y, saved, shown) %s" % (what, len(diff), diff[:6]))
    return saved


def saved_colours(w, saved):
    """The saved picture read at the centre of each picture pixel, as the
    window is (harness.Picture): rows of 0xRRGGBB."""
    rows = []
    for py in range(PICTURE_H):
        wy = w.window_point(0, py)[1]
        row = []
        for px in range(PICTURE_W):
            i = (wy * w.width + w.window_point(px, 0)[0]) * 3
            row.append(int.from_bytes(saved[i:i + 3], "big"))
        rows.append(row)
    return rows


def test_save_picture(binary):
    """Ctrl+S on the title screen, on the main screen, in point selection and
    while the figure grows: each press a new file in the pictures folder
    named for the local time, the picture as the window shows it; two
    presses in a second, two files; a name already taken, never overwritten;
    a save just before the window closes, written before the process ends."""
    folders = Folders()
    try:
        with Session(binary, extra_env=folders.env()) as s:
            w, pane = s.w, s.pane
            wait_title_screen(w)

            before = time.time()
            [path] = saved_paths(press_save(w, pane), folders)
            after = time.time()
            m = NAME.fullmatch(os.path.basename(path))
            check(m is not None and m.group(2) is None, "the first picture's name: %r" % os.path.basename(path))
            check(m.group(1) in {stamp(t) for t in range(int(before), int(after) + 2)},
                  "named for %s, want the local time in TZ=%s between %s and %s" % (
                      m.group(1), TZ, stamp(before), stamp(after)))
            saved = check_as_shown(w, path, GO, "the title screen")
            # Under the cursor too, it is the title screen itself: no cursor.
            reference = read_reference("title_screen")
            wrong = [(x, y) for y, row in enumerate(saved_colours(w, saved)) for x, rgb in enumerate(row)
                     if rgb != PALETTE[reference[y][x]]]
            check(not wrong, "the saved title screen differs from the reference at %d pixels, e.g. %s" % (
                len(wrong), wrong[:8]))

            # Two presses at the start of a later second: two files, the
            # second with a suffix when they fall in the same second.
            wait_for("the start of a later second", lambda: int(time.time()) > int(after) and time.time() % 1 < 0.2,
                     3, step=0.005)
            first, second = saved_paths(press_save(w, pane, 2), folders)
            a, b = NAME.fullmatch(os.path.basename(first)), NAME.fullmatch(os.path.basename(second))
            check(a and b and first != second, "two presses saved %r and %r" % (first, second))
            if a.group(1) == b.group(1):
                check((a.group(2), b.group(2)) == (None, "2"), "in one second: %r, %r" % (first, second))
            for p in (first, second):
                check_as_shown(w, p, GO, "the title screen saved twice")

            # Names taken already, by anyone: each save takes the next free
            # suffix and leaves those files as they were.
            now = time.time()
            taken = {}
            for t in range(int(now) - 1, int(now) + 15):
                name = os.path.join(folders.expected, "Velmor %s.png" % stamp(t))
                if not os.path.exists(name):
                    with open(name, "wb") as f:
                        f.write(b"someone else's file")
                taken[name] = open(name, "rb").read()
            first, second = saved_paths(press_save(w, pane, 2), folders)
            for p in (first, second):
                m = NAME.fullmatch(os.path.basename(p))
                check(m and m.group(2) is not None and int(m.group(2)) >= 2, "saved over a taken name: %r" % p)
                check_as_shown(w, p, GO, "the title screen beside taken names")
            check(first != second, "both saves went to %r" % first)
            for name, data in taken.items():
                check(open(name, "rb").read() == data, "%s was overwritten" % name)

            # The main screen, waiting for New with the arrow on it.
            w.press(*GO, button=LEFT, hold=0.15)
            w.wait_pointer(STRIP_START, "the ready state's arrow on New")
            time.sleep(0.1)
            [path] = saved_paths(press_save(w, pane), folders)
            check_as_shown(w, path, STRIP_START, "the main screen")

            # Point selection with two points placed.
            w.press(*NEW, button=LEFT, hold=CLICK)
            w.wait_pointer(SELECTION_START, "point selection")
            marks = place_point(w, (300, 50), 1, {})
            marks = place_point(w, (40, 320), 2, marks)
            [path] = saved_paths(press_save(w, pane), folders)
            check_as_shown(w, path, PARK, "point selection")

            # The figure growing (at 10 000 dots a second): the picture as
            # shown away from the drawing area; in it, the figure drawn so
            # far, which keeps growing after the save.
            set_pace(w, 3, "Velmor \u2014 10 000 dots/s")
            # Clear of the messages' box at the bottom right: the saves' and the
            # pace's messages, queued, may cover that corner for over 10 s.
            place_point(w, (580, 200), 3, marks)
            enter_drawing(w)
            wait_for("the first dots", lambda: lit(w) > 200, 5)
            [path] = saved_paths(press_save(w, pane), folders)
            saved = check_as_shown(w, path, STRIP_START, "the drawing", skip=[INTERIOR])
            rows = saved_colours(w, saved)
            drawn = {(x, y) for y in range(INTERIOR[1], INTERIOR[3] + 1) for x in range(INTERIOR[0], INTERIOR[2] + 1)
                     if rows[y][x] != 0}
            check(len(drawn) > 200, "the saved drawing holds %d dots" % len(drawn))
            later = wait_picture(w, "the figure grown past the saved one",
                                 lambda p: "" if len(p.ink(*INTERIOR)) > len(drawn) + 1000 else "not yet", 10)
            lost = [xy for xy in drawn if later(*xy) == 0]
            check(not lost, "dots in the saved drawing that the window never showed: %s" % lost[:8])

            # Ctrl+S a dozen times, quicker than the pictures are written, and
            # the window closed at once: the process ends only once every
            # one of them is written.
            before = len(lines_on_terminal(pane))
            w.focus()
            s.x.run("xdotool", "key", "--delay", "5", *["ctrl+s"] * 12)
            w.close_by_window_manager()
            check(pane.wait_exit(5) == 0, "status %s after the close" % pane.status())
            lines = [line.decode() for line in lines_on_terminal(pane)[before:]]
            check(len(lines) == 12, "12 saves just before the end wrote %d lines: %r" % (len(lines), lines))
            for path in saved_paths(lines, folders):
                read_saved(path)
    finally:
        folders.stop()


def nobody_env(folders):
    """As root the folder's permissions would not stop the program, so it runs
    as nobody. ThreadSanitizer's reports then go to a folder nobody may
    write to, and are copied back to where the test run looks for them."""
    env = {}
    options = os.environ.get("TSAN_OPTIONS", "")
    # The suppressions may lie in a folder only root may enter (a clone in
    # a private temporary folder): nobody reads a copy.
    sup = re.search(r"suppressions=(\S+)", options)
    if sup:
        copy = os.path.join(folders.root, "tsan.supp")
        shutil.copy(sup.group(1), copy)
        os.chmod(copy, 0o644)
        options = options.replace(sup.group(0), "suppressions=" + copy)
        env["TSAN_OPTIONS"] = options
    m = re.search(r"log_path=(\S+)", options)
    if m:
        reports = os.path.join(folders.root, "tsan")
        os.mkdir(reports)
        os.chmod(reports, 0o777)
        env["TSAN_OPTIONS"] = options.replace(m.group(0), "log_path=" + os.path.join(reports, "report"))
        folders.reports = (reports, m.group(1))
    return env


def test_save_unwritable(binary):
    """A pictures folder (and home) the program may not write to: each Ctrl+S
    gives exactly one line on standard error saying so, in every state, and
    the program goes on: the figure grows and Exit ends it."""
    folders = Folders()
    folders.reports = None
    try:
        env = folders.env()
        program = binary
        if os.geteuid() == 0:
            env.update(nobody_env(folders))
            program = os.path.join(folders.root, "as-nobody")
            with open(program, "w") as f:
                f.write("#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '%s'\n" % binary)
            os.chmod(program, 0o755)
        for d in (folders.home, folders.pictures):
            os.chmod(d, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        want = "velmor: could not save the picture in %s: Permission denied" % folders.expected
        with Session(program, extra_env=env) as s:
            w, pane = s.w, s.pane
            wait_title_screen(w)
            lines = press_save(w, pane)
            check(lines == [want], "on the title screen: %r, want %r" % (lines, want))
            # The window says it too, the home folder as ~.
            folder = "~" + folders.expected[len(folders.home):]
            said = "Could not save the picture in %s:\nPermission denied" % folder
            wait_overlay(w, said)
            go_to_point_selection(w)
            marks = place_point(w, (300, 50), 1, {})
            lines += press_save(w, pane)
            marks = place_point(w, (40, 320), 2, marks)
            set_pace(w, 3, "Velmor \u2014 10 000 dots/s")
            place_point(w, (580, 320), 3, marks)
            enter_drawing(w)
            wait_for("the first dots", lambda: lit(w) > 200, 5)
            lines += press_save(w, pane)
            check(lines == [want] * 3, "lines %r, want %r three times" % (lines, want))
            grown = lit(w)
            wait_for("the figure growing after the failed save", lambda: lit(w) > grown + 1000, 10)
            check(os.listdir(folders.pictures) == [], "files in the folder: %s" % os.listdir(folders.pictures))
            # Nothing else reached the terminal before the closing notice.
            raw = pane.written()
            check(visible_text(raw).decode(errors="replace") == "".join(lines),
                  "the terminal got more than the lines: %r" % raw[:400])
            w.press(*EXIT, button=LEFT, hold=CLICK)
            check(pane.wait_exit(5) == 0, "status %s after Exit" % pane.status())
    finally:
        if folders.reports:
            reports, log_path = folders.reports
            for name in os.listdir(reports):
                shutil.copy(os.path.join(reports, name), log_path + name[len("report"):])
        folders.stop()


if __name__ == "__main__":
    run_test_from_command_line(globals())
