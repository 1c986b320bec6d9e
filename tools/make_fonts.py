#!/usr/bin/env python3
"""Converts the graphics surface's fonts into C++ sources under machine/graphics/fonts/.

Reads the 8 x 8 console font (PSF1, gzip) for font 0 and four Hershey vector
fonts (.jhf) for the stroked fonts 1 to 4, and writes:

  machine/graphics/fonts/bitmap_font.cpp       glyphs 32..126 of font 0, 8 bytes each
  machine/graphics/fonts/triplex_font.cpp      font images in the surface's own font
  machine/graphics/fonts/small_font.cpp        image format (see machine/graphics/fonts/font_image.h)
  machine/graphics/fonts/sans_serif_font.cpp
  machine/graphics/fonts/gothic_font.cpp

A few stroke ends of the small font are moved so that its letters stay apart
at the size the program draws it (SMALL_FONT_EDITS below).

The output depends only on the input files: running it twice gives identical
sources. The generated sources are committed; the build does not run this.
Python 3 standard library only.

Usage: tools/make_fonts.py [--consolefonts DIR] [--hershey DIR] [--out DIR]
"""

import argparse
import gzip
import os
import struct
import sys

FIRST_CHAR = 32
LAST_CHAR = 126
GLYPH_COUNT = LAST_CHAR - FIRST_CHAR + 1

SIGNATURE = b"VLMFNT\x1a\x00"
VERSION = 1
HEADER_SIZE = 40
GLYPH_ENTRY_SIZE = 6
PEN_LIFT = -128
BEARING_MARGIN = 2  # font units

# The height in pixels that the font's cell (from its top line to its bottom
# line, 32 Hershey units) spans at sizes 1 to 10. Sizes 1 and 2 are larger than
# a straight multiple would give, so that one-pixel strokes stay readable.
LARGE_SCALE = [10, 14, 19, 25, 32, 38, 44, 51, 57, 64]
SMALL_SCALE = [8, 9, 10, 12, 14, 16, 19, 22, 25, 28]

# Stroke ends of the small font moved inward, each as (character, from, to) in
# font units. The program draws this font at size 4, 12 pixels to the 32-unit
# cell: 3/8 of a pixel per unit. Two neighbours whose facing ink lies fewer
# than 6 units apart (the right clearance of the one plus the left clearance
# of the other, inside their bearings) can land in adjacent pixel columns, and
# the letters join: "right" read as "nght". 6 units are 2.25 pixels, so the
# two always keep a clear column between them. The bearings stay as they are,
# so no text moves and no text's width changes.
SMALL_FONT_EDITS = [
    ("r", (5, -5), (4, -5)),  # the arm, 1 unit off the right bearing, ran into "i" ("right")
    ("c", (6, -2), (5, -2)),  # the top end met the crossbar of "t" ("select")
    ("s", (6, -2), (5, -2)),  # the top end met the crossbar of "t" ("system")
    ("y", (-6, -5), (-5, -5)),  # the arms' tops, both alike; the right one met "s" ("system")
    ("y", (6, -5), (5, -5)),
    ("E", (7, -12), (5, -12)),  # the top bar's end met the top of "W" ("NEW"); the bottom bar stays longer
]

# (font number, face file, scale table, output file, C++ name, description, stroke edits)
STROKED_FONTS = [
    (1, "rowmant.jhf", LARGE_SCALE, "triplex_font.cpp", "GeneratedTriplexFont", "triplex Roman", []),
    (2, "rowmans.jhf", SMALL_SCALE, "small_font.cpp", "GeneratedSmallFont", "simplex Roman, drawn small",
     SMALL_FONT_EDITS),
    (3, "futuram.jhf", LARGE_SCALE, "sans_serif_font.cpp", "GeneratedSansSerifFont", "duplex sans serif", []),
    (4, "gothiceng.jhf", LARGE_SCALE, "gothic_font.cpp", "GeneratedGothicFont", "gothic English", []),
]

CONSOLE_FONT = "Lat15-VGA8.psf.gz"


def read_psf1(path):
    """Returns {code point: 8 row bytes} for an 8 x 8 PSF1 font."""
    data = gzip.open(path, "rb").read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 8:
        sys.exit(f"{path}: glyphs are {height} rows high, not 8")
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + g * 8 : 4 + g * 8 + 8] for g in range(count)]
    by_code = {}
    if mode & 2:  # a Unicode table follows the glyphs
        table = data[4 + count * 8 :]
        pos = 0
        for g in range(count):
            in_sequence = False
            while True:
                (u,) = struct.unpack_from("<H", table, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True
                if not in_sequence:
                    by_code.setdefault(u, glyphs[g])
    else:
        by_code = {c: glyphs[c] for c in range(count)}
    return by_code


def read_jhf(path):
    """Returns the glyphs of a Hershey .jhf file in file order, each as
    (left, right, points) with None for a pen lift; y grows downward."""
    text = open(path, "r", encoding="ascii").read()
    pos, glyphs = 0, []
    while pos < len(text):
        if text[pos] in "\r\n":
            pos += 1
            continue
        count = int(text[pos + 5 : pos + 8])
        pos += 8
        chars = []
        while len(chars) < 2 * count:  # a glyph may continue on following lines
            if text[pos] not in "\r\n":
                chars.append(text[pos])
            pos += 1
        left, right = ord(chars[0]) - ord("R"), ord(chars[1]) - ord("R")
        points = []
        for k in range(2, len(chars), 2):
            if chars[k] == " " and chars[k + 1] == "R":
                points.append(None)
            else:
                points.append((ord(chars[k]) - ord("R"), ord(chars[k + 1]) - ord("R")))
        # A glyph whose bearings do not hold its strokes (the triplex J has no
        # advance at all) gets bearings BEARING_MARGIN units off its ink.
        xs = [p[0] for p in points if p is not None]
        if xs and (min(xs) < left or max(xs) > right):
            left = min(left, min(xs) - BEARING_MARGIN)
            right = max(right, max(xs) + BEARING_MARGIN)
        glyphs.append((left, right, points))
    return glyphs


def edit_strokes(face, glyphs, edits):
    """Moves stroke points of glyphs in place: every point of the character's
    glyph at `from` goes to `to`. An edit that finds no such point stops the
    conversion, so an edit cannot outlive the outline it was made for."""
    for char, old, new in edits:
        index = ord(char) - FIRST_CHAR
        left, right, points = glyphs[index]
        moved = [new if p == old else p for p in points]
        if moved == points:
            sys.exit(f"{face}: no point {old} in the glyph of {char!r}")
        if not all(p is None or left <= p[0] <= right for p in moved):
            sys.exit(f"{face}: moving {old} to {new} in {char!r} leaves the glyph's bearings")
        glyphs[index] = (left, right, moved)


def font_image(number, glyphs, scale):
    """Builds one font image: header, glyph table, stroke points."""
    table, strokes = bytearray(), bytearray()
    point_count = 0
    ys = []
    for left, right, points in glyphs:
        first = point_count
        for p in points:
            if p is None:
                strokes += struct.pack("<bb", PEN_LIFT, 0)
            else:
                strokes += struct.pack("<bb", p[0], p[1])
                ys.append(p[1])
            point_count += 1
        table += struct.pack("<bbHH", left, right, first, point_count - first)
    top, bottom = min(ys), max(ys)
    body = bytes(table + strokes)
    length = HEADER_SIZE + len(body)
    header = SIGNATURE
    header += struct.pack("<HHI", VERSION, HEADER_SIZE, length)
    header += struct.pack("<BBH", number, FIRST_CHAR, len(glyphs))
    header += struct.pack("<bb", top, bottom)
    header += bytes(scale)
    header += struct.pack("<HHH", HEADER_SIZE, HEADER_SIZE + len(table), point_count)
    header += struct.pack("<H", sum(body) & 0xFFFF)
    assert len(header) == HEADER_SIZE
    return header + body


def byte_rows(data, indent="    ", per_line=16):
    lines = []
    for i in range(0, len(data), per_line):
        lines.append(indent + ", ".join(f"0x{b:02X}" for b in data[i : i + per_line]) + ",")
    return "\n".join(lines)


def write(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def bitmap_source(glyphs):
    rows = []
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        g = glyphs[code]
        shown = {32: "space", 92: "backslash"}.get(code, chr(code))
        rows.append("    {" + ", ".join(f"0x{b:02X}" for b in g) + "},  // " + shown)
    return (
        "// Generated by tools/make_fonts.py from the console font " + CONSOLE_FONT + "; do not edit.\n"
        "// Font 0, the 8 x 8 bitmap font: characters 32..126, eight rows each, top\n"
        "// row first, the leftmost pixel in the high bit.\n"
        '#include "machine/graphics/fonts/font_image.h"\n'
        "\n"
        f"const uint8_t BitmapFontGlyphs[BitmapFontCount][8] = {{\n" + "\n".join(rows) + "\n};\n"
    )


def stroked_source(number, face, name, description, image, edits):
    moved = ""
    if edits:
        chars = "".join(sorted({e[0] for e in edits}))
        moved = f"// {len(edits)} stroke ends of {chars} are moved inward (SMALL_FONT_EDITS in the tool).\n"
    return (
        f"// Generated by tools/make_fonts.py from the Hershey font {face}; do not edit.\n"
        + moved +
        f"// Font {number}, {description}: a font image of {len(image)} bytes in the\n"
        "// format described in machine/graphics/fonts/font_image.h.\n"
        '#include "machine/graphics/fonts/font_image.h"\n'
        "\n"
        "namespace {\n"
        "\n"
        f"const uint8_t Image[{len(image)}] = {{\n" + byte_rows(image) + "\n};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        f"std::span<const uint8_t> {name}() {{ return Image; }}\n"
    )


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--consolefonts", default="/usr/share/consolefonts")
    parser.add_argument("--hershey", default="/usr/share/hershey-fonts")
    parser.add_argument("--out", default=os.path.join(here, "..", "machine", "graphics", "fonts"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    console = read_psf1(os.path.join(args.consolefonts, CONSOLE_FONT))
    missing = [c for c in range(FIRST_CHAR, LAST_CHAR + 1) if c not in console]
    if missing:
        sys.exit(f"{CONSOLE_FONT}: no glyph for {missing}")
    write(os.path.join(args.out, "bitmap_font.cpp"), bitmap_source(console))

    for number, face, scale, out, name, description, edits in STROKED_FONTS:
        glyphs = read_jhf(os.path.join(args.hershey, face))
        if len(glyphs) < GLYPH_COUNT:
            sys.exit(f"{face}: {len(glyphs)} glyphs, fewer than {GLYPH_COUNT}")
        glyphs = glyphs[:GLYPH_COUNT]  # the file starts at character 32
        edit_strokes(face, glyphs, edits)
        image = font_image(number, glyphs, scale)
        write(os.path.join(args.out, out), stroked_source(number, face, name, description, image, edits))


if __name__ == "__main__":
    main()
