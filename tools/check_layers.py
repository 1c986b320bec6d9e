#!/usr/bin/env python3
"""Checks which layer of Velmor includes which. Usage:
  check_layers.py ROOT          report every include that crosses a layer wrongly (exit 1 if any)
  check_layers.py --self-test   the rules themselves, on a small tree of good and bad includes

The layers, by folder:
  the program   program/ (app/ screenkit/ tunes/ mouse/)  sees only the machine's operations:
                graph.h, crt.h, intr.h (and registers.h), and through them only the
                small headers their inline fast paths read (PROGRAM_REACHES)
  the machine   machine/                         includes only itself, never a host or the program
  the hosts     hosts/NAME/                      see the machine only through the seam (machine/host.h,
                                                 machine/picture.h), share hosts/common/, and may
                                                 include the program's entry (program/app/velmor.h)
  tests, bench  tests/ bench/ tools/             anything of the project
A library header belongs to the one place that uses it: SDL to hosts/sdl/, emscripten to hosts/web/,
libpng to the one PNG writer (hosts/common/png_writer.cpp) and the tests' reader (tests/support/),
GoogleTest to the tests.

Includes are followed transitively: a file's layer limits every project header it reaches, not only
the ones it names, so a header that the program may include cannot hand it the machine's state or
the seam. The program's code also names nothing of the machine that its headers do not declare:
`machine::NAME` only for a name declared in a header it reaches, and no call of the seam's own
functions (CurrentHost, PowerOnMachine, Machine...).
"""
import os
import re
import sys
import tempfile

PROGRAM = ("program/",)
ENTRY = "program/app/velmor.h"
PROGRAM_SEES = {"machine/graphics/graph.h", "machine/console/crt.h", "machine/interrupts/intr.h",
                "machine/interrupts/registers.h"}
# What the program's own machine headers bring with them: the inline fast paths
# (putpixel, random, the position poll) and the few types and state they read.
PROGRAM_REACHES = PROGRAM_SEES | {
    "machine/graphics/putpixel.h", "machine/graphics/plot_state.h", "machine/graphics/plot_window.h",
    "machine/graphics/surface_stop.h", "machine/graphics/surface_values.h", "machine/picture.h",
    "machine/console/random_source.h", "machine/console/random_seed.h",
    "machine/mousedriver/mouse_poll.h", "machine/mousedriver/poll_answer.h"}
SEAM = {"machine/host.h", "machine/picture.h"}
LIBRARIES = [  # (include prefix, where it may be included)
    (("SDL.h", "SDL2/", "SDL_"), ("hosts/sdl/",)),
    (("emscripten",), ("hosts/web/",)),
    (("png.h",), ("hosts/common/png_writer.cpp", "tests/support/")),
    (("xkbcommon/",), ("hosts/sdl/", "tests/hosts/")),
    (("gtest/", "gmock/"), ("tests/",)),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
MACHINE_NAME = re.compile(r"\bmachine::(\w+)")
SEAM_CALL = re.compile(r"\b(CurrentHost|PowerOnMachine|Machine[A-Z]\w*)\s*\(")
DECLARED = re.compile(r"\b(\w+)\s*(?:\[[^\]]*\])?\s*;")  # the name an extern declaration ends with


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


def reached_verdict(path, target):
    """Why `path` may not reach `target` through the headers it includes, or None."""
    where = layer(path)
    if where == "free":
        return None
    if where == "program":
        if target.startswith(PROGRAM) or target in PROGRAM_REACHES:
            return None
        return "the program's headers may bring it only the machine's fast paths, not the machine's state or seam"
    if where == "machine":
        return None if target.startswith("machine/") else "the machine reaches only itself"
    own = "hosts/" + where.split(":", 1)[1] + "/"
    if target.startswith((own, "hosts/common/")) or target == ENTRY:
        return None
    if target.startswith("machine/"):
        # The seam and what it is made of are the host's; nothing else of the machine.
        return None if target in SEAM else "a host reaches the machine only through machine/host.h"
    return "a host reaches no other host and of the program only its entry"


def read_tree(root):
    """Every .h and .cpp under root: path -> list of (line number, kind, target), and path -> text."""
    includes, texts = {}, {}
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build", "node_modules"))]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(top, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                text = f.read()
            texts[path] = text
            includes[path] = [(number, m.group(1), m.group(2))
                              for number, line in enumerate(text.splitlines(), 1) if (m := INCLUDE.match(line))]
    return includes, texts


def reached(includes, path):
    """The project headers `path` reaches, each with the chain of includes that first reaches it."""
    chains = {}
    todo = [(path, [])]
    while todo:
        at, chain = todo.pop(0)
        for _, kind, target in includes.get(at, []):
            if kind == '"' and target in includes and target not in chains and target != path:
                chains[target] = chain + [target]
                todo.append((target, chain + [target]))
    return chains


def code_only(text):
    """The text without its comments and string literals."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', text)


def check(root):
    includes, texts = read_tree(root)
    faults = []
    for path in sorted(includes):
        for number, kind, target in includes[path]:
            why = verdict(path, kind, target)
            if why:
                faults.append(f"{path}:{number}: includes {target}: {why}")
        chains = reached(includes, path)
        barred = set()  # reported once, where the chain first leaves the layer
        for target, chain in sorted(chains.items(), key=lambda item: (len(item[1]), item[0])):
            why = reached_verdict(path, target)
            if not why:
                continue
            barred.add(target)
            if len(chain) >= 2 and not barred.intersection(chain[:-1]) and not verdict(path, '"', chain[0]):
                faults.append(f"{path}: reaches {target} through {' -> '.join(chain[:-1])}: {why}")
        if layer(path) == "program":
            declared = set()
            for header in chains:
                if header.startswith("machine/"):
                    for line in code_only(texts[header]).splitlines():
                        if "extern" in line:
                            declared.update(DECLARED.findall(line))
            code = code_only(texts[path]).splitlines()
            for number, line in enumerate(code, 1):
                for name in MACHINE_NAME.findall(line):
                    if name not in declared:
                        faults.append(f"{path}:{number}: names machine::{name}: the program sees only the state "
                                      "its machine headers declare")
                for name in SEAM_CALL.findall(line):
                    faults.append(f"{path}:{number}: calls {name}: the seam is the hosts', not the program's")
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
        ("hosts/sdl/save_picture.cpp", "#include <png.h>", False),
        ("hosts/common/png_writer.cpp", "#include <png.h>", True),
        ("hosts/common/png_writer.h", "#include <png.h>", False),
        ("hosts/headless/h.cpp", "#include <png.h>", False),
        ("tools/make_icon.cpp", "#include <png.h>", False),
        ("tools/make_icon.cpp", "#include <SDL.h>", False),
        ("hosts/sdl/keymap_layout_guard.cpp", "#include <xkbcommon/xkbcommon.h>", True),
        ("program/app/a.cpp", "#include <xkbcommon/xkbcommon.h>", False),
        ("tests/machine/x_test.cpp", '#include "machine/graphics/surface.h"', True),
        ("tests/hosts/t.cpp", "#include <gtest/gtest.h>", True),
        ("machine/m.cpp", "#include <gtest/gtest.h>", False),
        ("hosts/sdl/t.cpp", "#include <gtest/gtest.h>", False),
    ]
    # Trees of several files: what a file reaches through the headers it may
    # include, and what the program's code names. (name, {file: text}, allowed)
    graph = '#include "machine/graphics/putpixel.h"\n'
    state = 'namespace machine {\nextern PointerState Pointer;\n}\ninline Host& CurrentHost();\n'
    plot = 'namespace machine {\nextern bool SurfaceTouched;\n}\n'
    trees = [
        ("the fast path's own state", {
            "program/app/chaos.cpp": '#include "machine/graphics/graph.h"\nvoid F() { machine::SurfaceTouched = true; }\n',
            "machine/graphics/graph.h": graph,
            "machine/graphics/putpixel.h": '#include "machine/graphics/plot_state.h"\n',
            "machine/graphics/plot_state.h": plot}, True),
        ("a fast path reaching the machine's state", {
            "program/app/chaos.cpp": '#include "machine/graphics/graph.h"\n',
            "machine/graphics/graph.h": graph,
            "machine/graphics/putpixel.h": '#include "machine/state.h"\n',
            "machine/state.h": state}, False),
        ("a probe naming machine::Pointer", {
            "program/app/chaos.cpp": '#include "machine/graphics/graph.h"\nint P() { return machine::Pointer.held; }\n',
            "machine/graphics/graph.h": graph,
            "machine/graphics/putpixel.h": '#include "machine/graphics/plot_state.h"\n',
            "machine/graphics/plot_state.h": plot}, False),
        ("a probe calling CurrentHost()", {
            "program/app/chaos.cpp": '#include "machine/graphics/graph.h"\nvoid P() { CurrentHost().NowUs(); }\n',
            "machine/graphics/graph.h": graph,
            "machine/graphics/putpixel.h": '#include "machine/graphics/plot_state.h"\n',
            "machine/graphics/plot_state.h": plot}, False),
        ("a name in a comment or a string", {
            "program/app/chaos.cpp": '// machine::Pointer, CurrentHost()\nconst char* s = "machine::Turns";\n'}, True),
        ("a host reaching the machine's state through the seam", {
            "hosts/web/w.cpp": '#include "machine/host.h"\n',
            "machine/host.h": '#include "machine/state.h"\n',
            "machine/state.h": state}, False),
        ("a host reaching another host through the shared folder", {
            "hosts/headless/h.cpp": '#include "hosts/common/c.h"\n',
            "hosts/common/c.h": '#include "hosts/sdl/sdl_host.h"\n',
            "hosts/sdl/sdl_host.h": "// the desktop\n"}, False),
        ("the machine reaching the program", {
            "machine/m.cpp": '#include "machine/m.h"\n',
            "machine/m.h": '#include "program/app/velmor.h"\n',
            "program/app/velmor.h": "void VelmorMain();\n"}, False),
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
        for i, (name, files, allowed) in enumerate(trees):
            case = os.path.join(root, f"tree{i}")
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(case, path)), exist_ok=True)
                with open(os.path.join(case, path), "w", encoding="utf-8") as f:
                    f.write(text)
            reported = bool(check(case))
            if reported == allowed:
                failures += 1
                print(f"self-test: {name}: {'reported' if reported else 'not reported'}")
    total = len(cases) + len(trees)
    print(f"self-test: {total - failures} of {total} rules hold")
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
    print(f"layering: {len(faults)} fault(s) across a layer" if faults else "layering: every include is in its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
