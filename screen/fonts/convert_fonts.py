#!/usr/bin/env python3
"""Converts the screen's two fonts into C++ source tables.

Run once, by hand, when a font is to be replaced; the build only compiles the
generated files, never this script:

    apt-get install -y hershey-fonts-data xfonts-terminus-dos
    python3 screen/fonts/convert_fonts.py

Inputs (Debian packages):
  - the Hershey simplex stroke font, futural.jhf of hershey-fonts-data
    -> stroke_font.cpp (scalable, rotatable plot text)
  - the 8x16 Terminus Font glyphs in code page 437 order, ter-u16n_ibm437.pcf.gz
    of xfonts-terminus-dos -> cell_font.cpp (character cells)
  - Python's cp437 codec plus the graphic forms of codes 1..31 and 127
    -> cp437.cpp (code page 437 to Unicode, for the text presenter)
"""

import argparse
import gzip
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

DEFAULT_JHF = "/usr/share/hershey-fonts/futural.jhf"
DEFAULT_PCF = "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz"

HERSHEY_NOTICE = """\
// Glyph data derived from the Hershey Fonts (simplex Roman, futural.jhf of
// Debian's hershey-fonts-data), distributed under these terms:
//
//   This distribution of the Hershey Fonts may be used by anyone for
//   any purpose, commercial or otherwise, providing that:
//     1. The following acknowledgements must be distributed with
//        the font data:
//        - The Hershey Fonts were originally created by Dr.
//          A. V. Hershey while working at the U. S.
//          National Bureau of Standards.
//        - The format of the Font data in this distribution
//          was originally created by
//            James Hurt
//            Cognition, Inc.
//            900 Technology Park Drive
//            Billerica, MA 01821
//            (mit-eddie!ci-dandelion!hurt)
//     2. The font data in this distribution may be converted into
//        any other format *EXCEPT* the format distributed by
//        the U.S. NTIS (which organization holds the rights
//        to the distribution and use of the font data in that
//        particular format). Not that anybody would really
//        *want* to use their format... each point is described
//        in eight bytes as "xxx yyy:", where xxx and yyy are
//        the coordinate values as ASCII numbers.
"""

TERMINUS_NOTICE = """\
// Glyph bitmaps derived from Terminus Font (8x16, normal weight, code page 437
// order: ter-u16n_ibm437 of Debian's xfonts-terminus-dos), converted to a C++ table.
//
// Copyright (c) 2010-2014 Dimitar Toshkov Zhekov,
// with Reserved Font Name "Terminus Font".
//
// This Font Software is licensed under the SIL Open Font License, Version 1.1;
// the full licence text is in OFL-1.1.txt beside this file.
"""

# Graphic forms of the control codes 0..31 of code page 437 (0 is blank).
CP437_LOW = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_to_unicode(code):
    if code < 32:
        return CP437_LOW[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


# ---------------------------------------------------------------- Hershey

def read_jhf(path):
    """Returns the glyphs of a .jhf file in file order: (left, right, strokes),
    strokes a list of lists of (x, y) with y pointing down."""
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    glyphs = []
    pos = 0
    n = len(data)
    while pos < n:
        while pos < n and data[pos] in "\r\n":
            pos += 1
        if pos >= n:
            break
        count = int(data[pos + 5:pos + 8])
        pos += 8
        chars = []
        while len(chars) < 2 * count:
            c = data[pos]
            pos += 1
            if c in "\r\n":
                continue  # long glyphs may wrap onto continuation lines
            chars.append(c)
        coords = [(ord(chars[i]) - ord("R"), ord(chars[i + 1]) - ord("R"))
                  for i in range(0, len(chars), 2)]
        left, right = coords[0]
        strokes = [[]]
        for (x, y) in coords[1:]:
            if (x, y) == (-50, 0):  # " R": pen up
                strokes.append([])
            else:
                strokes[-1].append((x, y))
        glyphs.append((left, right, [s for s in strokes if s]))
    return glyphs


def write_stroke_font(jhf, out):
    glyphs = read_jhf(jhf)
    if len(glyphs) < 95:
        sys.exit(f"{jhf}: expected glyphs for ASCII 32..126, found {len(glyphs)}")
    glyphs = glyphs[:95]  # ASCII 32..126 in file order
    h = glyphs[ord("H") - 32]
    ys = [y for s in h[2] for (_, y) in s]
    cap_top, baseline = min(ys), max(ys)

    points = []
    index = []
    for (left, right, strokes) in glyphs:
        start = len(points)
        for s in strokes:
            points.append((-128, 0))  # pen up before every stroke
            points.extend(s)
        index.append((left, right, start, len(points) - start))

    lines = []
    lines.append("// Generated by screen/fonts/convert_fonts.py from " + os.path.basename(jhf) + "; do not edit.")
    lines.append("//")
    lines.append(HERSHEY_NOTICE.rstrip("\n"))
    lines.append('#include "screen/fonts/fonts.hpp"')
    lines.append("")
    lines.append("namespace screen::fonts {")
    lines.append("")
    lines.append("namespace {")
    lines.append("")
    lines.append("// Points of every glyph, one after another; x = -128 lifts the pen.")
    lines.append("constexpr StrokePoint kPoints[] = {")
    row = []
    for (x, y) in points:
        row.append(f"{{{x}, {y}}}")
        if len(row) == 8:
            lines.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        lines.append("    " + ", ".join(row) + ",")
    lines.append("};")
    lines.append("")
    lines.append("// ASCII 32..126: left and right edge, first point, point count.")
    lines.append("constexpr StrokeGlyph kGlyphs[95] = {")
    for code, (left, right, start, count) in enumerate(index, start=32):
        ch = chr(code)
        shown = {"\\": "backslash", " ": "space"}.get(ch, ch)
        lines.append(f"    {{{left}, {right}, {start}, {count}}},  // {shown}")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const StrokeFont& stroke_font() {")
    lines.append(f"  static const StrokeFont font{{kGlyphs, kPoints, {cap_top}, {baseline}}};")
    lines.append("  return font;")
    lines.append("}")
    lines.append("")
    lines.append("}  // namespace screen::fonts")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- PCF

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100


class Table:
    def __init__(self, data, offset):
        self.data = data
        self.format = struct.unpack_from("<I", data, offset)[0]
        self.pos = offset + 4
        self.big = bool(self.format & (1 << 2))

    def get(self, fmt):
        fmt = (">" if self.big else "<") + fmt
        v = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return v if len(v) > 1 else v[0]


def read_pcf(path):
    """Returns (font ascent, {code: (left, ascent, descent, width, rows)}),
    rows a list of integers with bit (width - 1 - x) for pixel x."""
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x01fcp":
        sys.exit(f"{path}: not a PCF font")
    ntables = struct.unpack_from("<i", data, 4)[0]
    toc = {}
    for i in range(ntables):
        typ, fmt, size, off = struct.unpack_from("<iiii", data, 8 + 16 * i)
        toc[typ] = off

    acc = Table(data, toc.get(PCF_BDF_ACCELERATORS, toc[PCF_ACCELERATORS]))
    acc.get("8B")  # flags, draw direction, padding
    font_ascent, _font_descent = acc.get("ii")

    t = Table(data, toc[PCF_METRICS])
    metrics = []
    if t.format & 0xFFFFFF00 == PCF_COMPRESSED_METRICS:
        for _ in range(t.get("h")):
            lb, rb, w, a, d = (v - 0x80 for v in t.get("5B"))
            metrics.append((lb, rb, w, a, d))
    else:
        for _ in range(t.get("i")):
            lb, rb, w, a, d, _attr = t.get("hhhhhH")
            metrics.append((lb, rb, w, a, d))

    t = Table(data, toc[PCF_BITMAPS])
    count = t.get("i")
    offsets = [t.get("i") for _ in range(count)]
    sizes = [t.get("i") for _ in range(4)]
    pad = 1 << (t.format & 3)
    msb_bit_first = bool(t.format & (1 << 3))
    base = t.pos
    del sizes

    t = Table(data, toc[PCF_BDF_ENCODINGS])
    min2, max2, min1, max1, _default = t.get("hhhhh")
    glyph_of = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            g = t.get("H")
            if g != 0xFFFF:
                glyph_of[(b1 << 8) | b2] = g

    glyphs = {}
    for code, g in glyph_of.items():
        lb, rb, w, a, d = metrics[g]
        bw = rb - lb
        stride = ((bw + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(a + d):
            bits = 0
            for x in range(bw):
                byte = data[base + offsets[g] + y * stride + x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if msb_bit_first else (byte >> (x % 8)) & 1
                bits = (bits << 1) | bit
            rows.append((bw, bits))
        glyphs[code] = (lb, a, d, w, rows)
    return font_ascent, glyphs


def write_cell_font(pcf, out):
    ascent, glyphs = read_pcf(pcf)
    cells = []
    missing = []
    for code in range(256):
        cell = [0] * 16
        if code in glyphs:
            lb, a, _d, _w, rows = glyphs[code]
            for r, (bw, bits) in enumerate(rows):
                y = ascent - a + r
                if not 0 <= y < 16:
                    continue
                for x in range(bw):
                    if bits >> (bw - 1 - x) & 1:
                        px = lb + x
                        if 0 <= px < 8:
                            cell[y] |= 0x80 >> px
        elif code not in (0, 32, 255):
            missing.append(code)
        cells.append(cell)
    if missing:
        print(f"{pcf}: no glyph for codes {missing}; left blank", file=sys.stderr)

    lines = []
    lines.append("// Generated by screen/fonts/convert_fonts.py from " + os.path.basename(pcf) + "; do not edit.")
    lines.append("//")
    lines.append(TERMINUS_NOTICE.rstrip("\n"))
    lines.append('#include "screen/fonts/fonts.hpp"')
    lines.append("")
    lines.append("namespace screen::fonts {")
    lines.append("")
    lines.append("// 256 glyphs of 16 rows, top row first; bit 7 is the leftmost pixel.")
    lines.append("const std::uint8_t kCellGlyphs[256][16] = {")
    for code, cell in enumerate(cells):
        hexes = ", ".join(f"0x{v:02x}" for v in cell)
        lines.append(f"    {{{hexes}}},  // {code}")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace screen::fonts")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_cp437(out):
    lines = []
    lines.append("// Generated by screen/fonts/convert_fonts.py; do not edit.")
    lines.append('#include "screen/fonts/fonts.hpp"')
    lines.append("")
    lines.append("namespace screen::fonts {")
    lines.append("")
    lines.append("// Code page 437 to Unicode, with the graphic forms of the control codes.")
    lines.append("const char32_t kCp437ToUnicode[256] = {")
    for r in range(0, 256, 8):
        lines.append("    " + ", ".join(f"0x{cp437_to_unicode(c):04X}" for c in range(r, r + 8)) + ",")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace screen::fonts")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--jhf", default=DEFAULT_JHF)
    p.add_argument("--pcf", default=DEFAULT_PCF)
    p.add_argument("--out", default=HERE)
    args = p.parse_args()
    write_stroke_font(args.jhf, os.path.join(args.out, "stroke_font.cpp"))
    write_cell_font(args.pcf, os.path.join(args.out, "cell_font.cpp"))
    write_cp437(os.path.join(args.out, "cp437.cpp"))


if __name__ == "__main__":
    main()
