"""End-to-end tests of Ctrl+R on the real velmor binary under Xvfb: a
recording of the drawing as an animated GIF in the pictures folder, read
back with ImageMagick. Ctrl+R, a figure grown, Ctrl+R: a file named for the
local time whose frames show the growth and whose last frame is the window's
picture without the cursor; a recording still going when the program ends
(Exit, the window closed) is finished and kept. Usage: recording_e2e.py TEST
BINARY"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import PICTURE_H, PICTURE_W, PALETTE, TIME_SCALE, check, run_test_from_command_line, wait_for  # noqa: E402
from velmor_e2e import (EXIT, INTERIOR, LEFT, CLICK, NEW, PARK, SELECTION_START, Session,  # noqa: E402
                        cursor_box, enter_drawing, go_to_point_selection, place_point)
from window_keys_e2e import Folders, lines_on_terminal, set_pace, stamp  # noqa: E402

NAME = re.compile(r"Velmor (\d{4}-\d\d-\d\d \d\d-\d\d-\d\d)(?: \((\d+)\))?\.gif")
STARTED = re.compile(rb"velmor: recording the drawing into ([^\r\n]*) \(Ctrl\+R stops\)")
SAVED = re.compile(rb"velmor: saved the recording as ([^\r\n]*) \((\d+\.\d) s, (\d+) KB\)")
COLOUR_OF_RGB = {rgb: n for n, rgb in enumerate(PALETTE)}
LOOP = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # the application extension that loops for ever


def wait_line(pane, pattern, what, timeout=10):
    found = []

    def seen():
        found[:] = [m for m in (pattern.search(line) for line in lines_on_terminal(pane)) if m]
        return bool(found)

    wait_for(what, seen, timeout)
    return found[-1]


def frames(path):
    """The GIF's frames as ImageMagick composes them: (delay in cs, rows of
    colour numbers), each the whole 640 x 350 picture."""
    delays = subprocess.run(["identify", "-format", "%T %w %h\n", path], capture_output=True, check=True,
                            timeout=60).stdout.decode().split("\n")
    raw = subprocess.run(["convert", path, "-coalesce", "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=120).stdout
    size = PICTURE_W * PICTURE_H * 3
    check(len(raw) % size == 0 and raw, "ImageMagick gave %d bytes, not whole 640 x 350 frames" % len(raw))
    out = []
    for f in range(len(raw) // size):
        data = raw[f * size:(f + 1) * size]
        rows = []
        for y in range(PICTURE_H):
            line = data[y * PICTURE_W * 3:(y + 1) * PICTURE_W * 3]
            rows.append([COLOUR_OF_RGB.get(int.from_bytes(line[3 * x:3 * x + 3], "big"), -1)
                         for x in range(PICTURE_W)])
        delay = int(delays[f].split()[0])
        out.append((delay, rows))
    return out


def lit(rows, box=INTERIOR):
    x1, y1, x2, y2 = box
    return sum(1 for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if rows[y][x] != 0)


def check_file(path, folders, started_at):
    check(os.path.dirname(path) == folders.expected, "recorded into %s, want %s" % (path, folders.expected))
    m = NAME.fullmatch(os.path.basename(path))
    check(m is not None, "the recording's name: %r" % os.path.basename(path))
    check(m.group(1) in {stamp(t) for t in range(int(started_at) - 1, int(started_at) + 3)},
          "named for %s, want the local time the recording started" % m.group(1))
    data = open(path, "rb").read()
    check(data.startswith(b"GIF89a") and data.endswith(b"\x3b"), "%s is no whole GIF89a" % path)
    check(LOOP in data[:1024], "%s has no loop extension before its frames" % path)


def draw_three_points(w):
    go_to_point_selection(w)
    marks = place_point(w, (300, 50), 1, {})
    marks = place_point(w, (40, 320), 2, marks)
    return place_point(w, (580, 320), 3, marks)


def test_record_growth(binary):
    """Ctrl+R in point selection, a figure grown at 10 000 dots a second,
    New, two points placed, Ctrl+R: the GIF shows the marks and the growth
    frame by frame, 4 cs a frame, and its last frame is the window's picture
    away from the cursor."""
    folders = Folders()
    try:
        with Session(binary, extra_env=folders.env()) as s:
            w, pane = s.w, s.pane
            set_pace(w, 3, "Velmor \u2014 10 000 dots/s")
            go_to_point_selection(w)
            started_at = time.time()
            w.keys("ctrl+r")
            path = wait_line(pane, STARTED, "the recording's start").group(1).decode()
            marks = place_point(w, (300, 50), 1, {})
            marks = place_point(w, (40, 320), 2, marks)
            place_point(w, (580, 320), 3, marks)
            enter_drawing(w)
            wait_for("a second of the figure", lambda: len(w.picture().ink(*INTERIOR)) > 8000, 10)
            w.press(*NEW, button=LEFT, hold=CLICK)
            w.wait_pointer(SELECTION_START, "point selection again")
            marks = place_point(w, (200, 100), 1, {})
            place_point(w, (400, 250), 2, marks)
            time.sleep(0.2)
            shown = w.picture()
            w.keys("ctrl+r")
            m = wait_line(pane, SAVED, "the recording saved")
            check(m.group(1).decode() == path, "saved as %r, started as %r" % (m.group(1), path))
            check_file(path, folders, started_at)
            check(os.path.getsize(path) // 1024 in range(int(m.group(3)) - 1, int(m.group(3)) + 2),
                  "the line says %s KB, the file is %d bytes" % (m.group(3), os.path.getsize(path)))

            got = frames(path)
            delays = [d for d, _ in got]
            check(all(d % 4 == 0 and d >= 4 for d in delays[:-1]), "frame delays not whole frames of 4 cs: %s"
                  % delays[:40])
            check(delays[-1] >= 200, "the last frame is held %d cs, want 2 s more" % delays[-1])
            seconds = (sum(delays) - 200) / 100
            check(abs(seconds - float(m.group(2))) < 0.5, "the frames last %.2f s, the recording %s s" % (
                seconds, m.group(2)))
            # The growth: frames with ever more dots, many of them between
            # the first dots and the figure's second.
            counts = [lit(rows) for _, rows in got]
            peak = counts.index(max(counts))
            growing = [c for c in counts[:peak + 1] if 100 < c < max(counts) - 100]
            check(len(growing) >= 10, "only %d frames show the figure growing: %s" % (len(growing), counts))
            first = next(i for i, c in enumerate(counts) if c > 100)
            check(all(a <= b for a, b in zip(counts[first:peak], counts[first + 1:peak + 1])),
                  "dots lost while growing: %s" % counts[:peak + 1])
            # The last frame is the window's picture without the cursor.
            _, last = got[-1]
            box = cursor_box(PARK)
            wrong = [(x, y, last[y][x], shown(x, y)) for y in range(PICTURE_H) for x in range(PICTURE_W)
                     if last[y][x] != shown(x, y) and not (box[0] <= x <= box[2] and box[1] <= y <= box[3])]
            check(not wrong, "%d pixels of the last frame differ from the window, e.g. (x, y, gif, window) %s"
                  % (len(wrong), wrong[:8]))
            check(folders.files() == [os.path.basename(path)], "files in the pictures folder: %s" % folders.files())
    finally:
        folders.stop()


def ended_while_recording(how, paced):
    def test(binary):
        """A recording still going when the program ends: the file is
        finished (ImageMagick reads every frame) and its last frame holds
        the figure as it was. At full pace the figure is complete within a
        frame's time, and the recording still shows it growing."""
        folders = Folders()
        try:
            with Session(binary, extra_env=folders.env()) as s:
                w, pane = s.w, s.pane
                if paced:
                    set_pace(w, 3, "Velmor \u2014 10 000 dots/s")
                draw_three_points(w)
                started_at = time.time()
                w.keys("ctrl+r")
                path = wait_line(pane, STARTED, "the recording's start").group(1).decode()
                enter_drawing(w)
                wait_for("the figure growing", lambda: len(w.picture().ink(*INTERIOR)) > 3000, 10)
                before = len(w.picture().ink(*INTERIOR))
                if how == "exit":
                    w.press(*EXIT, button=LEFT, hold=CLICK)
                else:
                    w.close_by_window_manager()
                check(pane.wait_exit(10) == 0, "status %s after the end" % pane.status())
                m = wait_line(pane, SAVED, "the recording saved", 1)
                check(m.group(1).decode() == path, "saved as %r, started as %r" % (m.group(1), path))
                check_file(path, folders, started_at)
                got = frames(path)
                check(len(got) >= 10, "%d frames" % len(got))
                check(lit(got[-1][1]) >= before, "the last frame has %d dots, the window had %d before the end"
                      % (lit(got[-1][1]), before))
                counts = [lit(rows) for _, rows in got]
                growing = [c for c in counts if 100 < c < max(counts) * 0.9]
                # At full pace the growth is in the frames taken at 2 000,
                # 4 000, 8 000 ... dots within the drawing's first frame time
                # (40 ms): four of them (to 16 000) come before the triangle
                # has 90% of its pixels, and a frame of the clock's may fall
                # between them or not. The ThreadSanitizer's build beside
                # busy loops draws about 4 000 dots in that time: its 8 000
                # and 16 000 come as the clock's next frames, and the first
                # of those is the third under 90%.
                want = 10 if paced else 4 if TIME_SCALE == 1 else 3
                check(len(growing) >= want, "frames of the figure growing: %s" % counts)
        finally:
            folders.stop()
    return test


test_record_at_exit = ended_while_recording("exit", paced=True)
test_record_at_window_close = ended_while_recording("close", paced=False)

if __name__ == "__main__":
    run_test_from_command_line(globals())
