#!/usr/bin/env python3
"""Checks which layer of Velmor includes which. Usage:
  check_layers.py ROOT          report every include that crosses a layer wrongly (exit 1 if any)
  check_layers.py --self-test   the rules themselves, on a small tree of good and bad includes

The layers, by folder:
  the program   program/ (app/ screenkit/ tunes/ mouse/)  sees only the machine's operations:
                graph.h, crt.h, intr.h (and registers.h)
  the machine   machine/                         includes only itself, never a host or the program
  the hosts     hosts/NAME/                      see the machine only through the seam (machine/host.h,
                                                 machine/picture.h), share hosts/common/, and may
                                                 include the program's entry (program/app/velmor.h)
  tests, bench  tests/ bench/ tools/             anything of the project
A library header belongs to the one place that uses it: SDL to hosts/sdl/, emscripten to hosts/web/,
libpng to the desktop host (its saved pictures), tests/support/ and the build tools (tools/),
GoogleTest to the tests.
"""
import os
import re
import sys
import tempfile

PROGRAM = ("program/",)
ENTRY = "program/app/velmor.h"
PROGRAM_SEES = {"machine/graphics/graph.h", "machine/console/crt.h", "machine/interrupts/intr.h",
                "machine/interrupts/registers.h"}
SEAM = {"machine/host.h", "machine/picture.h"}
LIBRARIES = [  # (include prefix, where it may be included)
    (("SDL.h", "SDL2/", "SDL_"), ("hosts/sdl/",)),
    (("emscripten",), ("hosts/web/",)),
    (("png.h",), ("hosts/sdl/", "tests/support/", "tools/")),
    (("gif_lib.h",), ("hosts/sdl/", "tests/")),
    (("xkbcommon/",), ("hosts/sdl/", "tests/hosts/")),
    (("gtest/", "gmock/"), ("tests/",)),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer(path):
    if path.startswith(("tests/", "bench/", "tools/")):
        return "free"
    if path.startswith(PROGRAM):
        return "program"
    if path.startswith("machine/"):
        return "machine"
    m = re.match(r"hosts/([^/]+)/", path)
    if m:
        return "host:" + m.group(1)
    return "free"


def verdict(path, kind, target):
    """Why `path` may not include `target`, or None when it may."""
    if kind == "<":
        for prefixes, places in LIBRARIES:
            if target.startswith(prefixes) and not path.startswith(places):
                return f"<{target}> belongs to {' '.join(places)}"
        return None
    where = layer(path)
    if where == "free":
        return None
    if where == "program":
        if target.startswith(PROGRAM) or target in PROGRAM_SEES:
            return None
        return "the program sees only graph.h, crt.h and intr.h of the machine"
    if where == "machine":
        return None if target.startswith("machine/") else "the machine includes only itself"
    own = "hosts/" + where.split(":", 1)[1] + "/"
    if target in SEAM or target.startswith((own, "hosts/common/")) or target == ENTRY:
        return None
    return "a host sees the machine only through machine/host.h"


def check(root):
    faults = []
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build", "node_modules"))]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(top, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    why = verdict(path, m.group(1), m.group(2))
                    if why:
                        faults.append(f"{path}:{number}: includes {m.group(2)}: {why}")
    return faults


def self_test():
    cases = [  # (file, include line, allowed)
        ("program/app/chaos.cpp", '#include "machine/graphics/graph.h"', True),
        ("program/app/chaos.cpp", '#include "program/mouse/mouse.h"', True),
        ("program/app/chaos.cpp", '#include "machine/graphics/surface.h"', False),
        ("program/mouse/mouse.h", '#include "machine/mousedriver/mouse_driver.h"', False),
        ("program/screenkit/x.cpp", '#include "machine/host.h"', False),
        ("program/tunes/t.cpp", '#include "hosts/headless/headless_host.h"', False),
        ("machine/graphics/graph.cpp", '#include "machine/state.h"', True),
        ("machine/graphics/graph.cpp", '#include "program/app/velmor.h"', False),
        ("machine/host.cpp", '#include "hosts/sdl/sdl_host.h"', False),
        ("hosts/sdl/sdl_host.cpp", '#include "machine/host.h"', True),
        ("hosts/sdl/sdl_host.cpp", '#include "hosts/common/picture_fit.h"', True),
        ("hosts/sdl/main.cpp", '#include "program/app/velmor.h"', True),
        ("hosts/sdl/main.cpp", '#include "program/app/app_state.h"', False),
        ("hosts/sdl/sdl_host.cpp", '#include "machine/mousedriver/mouse_driver.h"', False),
        ("hosts/headless/h.cpp", '#include "hosts/sdl/sdl_host.h"', False),
        ("hosts/web/w.cpp", '#include "hosts/sdl/terminal.h"', False),
        ("hosts/sdl/w.cpp", "#include <SDL.h>", True),
        ("hosts/common/c.cpp", "#include <SDL.h>", False),
        ("bench/b.cpp", "#include <SDL.h>", False),
        ("machine/m.cpp", "#include <emscripten/html5.h>", False),
        ("hosts/web/w.cpp", "#include <emscripten/html5.h>", True),
        ("tests/support/png.cpp", "#include <png.h>", True),
        ("hosts/sdl/save_picture.cpp", "#include <png.h>", True),
        ("hosts/headless/h.cpp", "#include <png.h>", False),
        ("tools/make_icon.cpp", "#include <png.h>", True),
        ("tools/make_icon.cpp", "#include <SDL.h>", False),
        ("hosts/sdl/keymap_layout_guard.cpp", "#include <xkbcommon/xkbcommon.h>", True),
        ("program/app/a.cpp", "#include <xkbcommon/xkbcommon.h>", False),
        ("tests/machine/x_test.cpp", '#include "machine/graphics/surface.h"', True),
        ("tests/hosts/t.cpp", "#include <gtest/gtest.h>", True),
        ("machine/m.cpp", "#include <gtest/gtest.h>", False),
        ("hosts/sdl/t.cpp", "#include <gtest/gtest.h>", False),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for i, (path, line, allowed) in enumerate(cases):
            case = os.path.join(root, str(i))
            os.makedirs(os.path.dirname(os.path.join(case, path)), exist_ok=True)
            with open(os.path.join(case, path), "w", encoding="utf-8") as f:
                f.write("// a file\n" + line + "\n")
            reported = bool(check(case))
            if reported == allowed:
                failures += 1
                print(f"self-test: {path} with {line}: {'reported' if reported else 'not reported'}")
    print(f"self-test: {len(cases) - failures} of {len(cases)} rules hold")
    return failures == 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not self_test():
        return 1
    faults = check(sys.argv[1])
    for f in faults:
        print(f)
    print(f"layering: {len(faults)} include(s) across a layer" if faults else "layering: every include is in its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
