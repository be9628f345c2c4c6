#!/usr/bin/env python3
"""Draws Velmora's pictures and writes them as PNG files beside this script.

The pictures are pixel art kept here as text, so that a change is a reviewable diff:
    python3 ui/pictures/make_pictures.py
Standard library only (zlib), so it runs anywhere Python does.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(indices, depth):
    if depth == 8:
        return bytes(indices)
    per_byte = 8 // depth
    out = bytearray()
    for i in range(0, len(indices), per_byte):
        byte = 0
        group = indices[i:i + per_byte]
        for j in range(per_byte):
            byte <<= depth
            if j < len(group):
                byte |= group[j]
        out.append(byte)
    return bytes(out)


def write_indexed(name, rows, palette, depth, transparent=None):
    """rows: lists of palette indices; palette: list of 0xRRGGBB."""
    width, height = len(rows[0]), len(rows)
    assert all(len(r) == width for r in rows), name
    assert len(palette) <= (1 << depth), name
    raw = b"".join(b"\x00" + pack_row(r, depth) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(struct.pack(">BBB", c >> 16, (c >> 8) & 255, c & 255)
                                   for c in palette))
    if transparent is not None:
        png += chunk(b"tRNS", bytes(0 if i == transparent else 255 for i in range(len(palette))))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def write_rgb(name, rows):
    """rows: lists of 0xRRGGBB."""
    width, height = len(rows[0]), len(rows)
    assert all(len(r) == width for r in rows), name
    raw = b"".join(b"\x00" + b"".join(struct.pack(">BBB", c >> 16, (c >> 8) & 255, c & 255)
                                      for c in r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def from_art(art, legend):
    """Turns text art into rows of legend values (one character a pixel)."""
    lines = [line for line in art.strip("\n").split("\n")]
    return [[legend[ch] for ch in line] for line in lines]


# The sixteen colours of the classic 4-bit palette.
VGA16 = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
         0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]


def vga(colour):
    return VGA16.index(colour)


# "Nouveau": a blank page with a folded corner, 15 x 18, 256 colours. The magenta
# background is the button's transparent colour (it is the top-left pixel).
PAGE = """
.kkkkkkkkk.....
.kwwwwwwwkk....
.kwwwwwwwkgk...
.kwwwwwwwkggk..
.kwwwwwwwkkkkk.
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kwwwwwwwwwwwks
.kkkkkkkkkkkkks
..sssssssssssss
"""


def make_page():
    palette = [0xFF00FF, 0x606060, 0xFFFFFF, 0xD8D8D8, 0xA8A8A8]
    legend = {".": 0, "k": 1, "w": 2, "g": 3, "s": 4}
    palette += [0x000000] * (256 - len(palette))  # a full 256-colour table
    write_indexed("newpage.png", from_art(PAGE, legend), palette, 8)


# "Ouvrir": an open folder, 17 x 16, 16 colours, on a magenta background.
FOLDER = """
.................
..kkkk...........
.kooook..........
.koooookkkkkkk...
.kooowwwwwwwwok..
.koowwwwwwwwwok..
.koowkkkkkkkkkkkk
.kookyyyyyyyyyyk.
.kokyyyyyyyyyyk..
.kokyyyyyyyyyyk..
.kkyyyyyyyyyyk...
.kkyyyyyyyyyyk...
.kyyyyyyyyyyk....
.kkkkkkkkkkkk....
.................
.................
"""


def make_folder():
    legend = {".": vga(0xFF00FF), "k": vga(0x000000), "o": vga(0x808000),
              "w": vga(0xFFFFFF), "y": vga(0xFFFF00)}
    write_indexed("openfolder.png", from_art(FOLDER, legend), VGA16, 4)


# Beside the sheet list: a window outline with a red check mark, 17 x 16, true colour.
# Its one-pixel frame is pure red, the colour drawn transparent; the check mark is a
# darker red so that it stays visible.
SHEET = """
RRRRRRRRRRRRRRRRR
RgggggggggggggggR
RgbbbbbbbbbwbwbgR
RgbbbbbbbbbbbbbgR
RgwwwwwwwwwwwwwgR
RgwwwwwwwwwwwcwgR
RgwwwwwwwwwwccwgR
RgwwwwwwwwwccwwgR
RgwwcwwwwwccwwwgR
RgwwccwwwccwwwwgR
RgwwwccwccwwwwwgR
RgwwwwcccwwwwwwgR
RgwwwwwcwwwwwwwgR
RgwwwwwwwwwwwwwgR
RgggggggggggggggR
RRRRRRRRRRRRRRRRR
"""


def make_sheet():
    legend = {"R": 0xFF0000, "g": 0x808080, "b": 0x000080, "w": 0xFFFFFF, "c": 0xC80000}
    write_rgb("sheet.png", from_art(SHEET, legend))


# The program's icon, 32 x 32, 16 colours: a reference page behind its translation, with
# transparent surroundings.
def make_icon():
    clear, outline, back, front = vga(0x008080), vga(0x000000), vga(0xC0C0C0), vga(0xFFFFFF)
    navy, red, gray = vga(0x000080), vga(0xFF0000), vga(0x808080)
    rows = [[clear] * 32 for _ in range(32)]

    def page(left, top, right, bottom, fill, fold):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                if x - (right - fold) > y - top:  # the cut-off corner
                    continue
                edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
                rows[y][x] = outline if edge else fill
        # the folded-down flap
        for y in range(top + 1, top + fold):
            for x in range(right - fold + 1, right - fold + 1 + (y - top)):
                rows[y][x] = gray

    def lines(left, right, top, bottom, colour, step=3):
        for y in range(top, bottom + 1, step):
            for x in range(left, right + 1):
                rows[y][x] = colour

    page(1, 1, 19, 24, back, 5)
    for y, right in ((7, 12), (10, 14), (13, 9), (16, 8), (19, 9)):
        lines(4, right, y, y, navy)
    page(11, 7, 30, 30, front, 5)
    for y, right in ((13, 20), (16, 27), (19, 24), (22, 27), (25, 22)):
        lines(14, right, y, y, red)
    write_indexed("velmora.png", rows, VGA16, 4, transparent=clear)
    # For the desktop's icon theme: larger sizes scaled pixel by pixel, and a drawing that any
    # size can take.
    for scale in (2, 4, 8):
        big = [[c for c in row for _ in range(scale)] for row in rows for _ in range(scale)]
        write_indexed("velmora-%d.png" % (32 * scale), big, VGA16, 4, transparent=clear)
    write_svg("velmora.svg", rows, VGA16, clear)


def write_svg(name, rows, palette, transparent):
    """One rectangle for each run of same-coloured pixels in a row."""
    width, height = len(rows[0]), len(rows)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'shape-rendering="crispEdges">' % (width, height, width, height)]
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            end = x
            while end < width and row[end] == row[x]:
                end += 1
            if row[x] != transparent:
                out.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%06X"/>'
                           % (x, y, end - x, palette[row[x]]))
            x = end
    out.append("</svg>")
    with open(os.path.join(HERE, name), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    make_page()
    make_folder()
    make_sheet()
    make_icon()
