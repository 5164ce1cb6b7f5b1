#!/usr/bin/env python3
"""Draws the program's icon, a small picture of a window, and writes every
file of it that the program and its packages use:

  velmoric-32.png, velmoric-32-mono.png, velmoric-16.png
      the window's own three images: 32x32 in 16 and in 2 colours, 16x16 in
      16 colours (the Qt window's icon; the .ico's first three images)
  velmoric-24.png ... velmoric-256.png
      24, 48, 64, 128 and 256 pixels, for the desktop's icon theme
  velmoric.svg
      the scalable icon: the 32x32 picture as squares of colour
  velmoric.ico
      the Windows icon: the window's three images, then 24x24 and 48x48 in
      16 colours and 256x256 as a PNG

Sizes that are a whole multiple of 32 repeat each pixel; 24 and 48 take the
next such multiple and leave out the rows and columns that carry least of
the picture, so every line stays sharp.

Run from anywhere:
  python3 make_icons.py           writes the files beside this script
  python3 make_icons.py --check   writes nothing; fails when a file kept in
                                  the repository is not what the script makes
Standard library only.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The sizes of the icon theme (hicolor) beside the window's 16 and 32.
THEME_SIZES = (24, 48, 64, 128, 256)

# The standard 16-colour palette.
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
PALETTE_2 = [(0, 0, 0), (255, 255, 255)]

# Pictures, one character a pixel:
#   K black   W white   S silver   G grey   N navy   B blue   T teal
COLOUR_16 = {"K": 0, "T": 6, "S": 7, "G": 8, "N": 4, "B": 12, "W": 15}
COLOUR_2 = {"K": 0, "W": 1}

# The picture: the window at 32 x 32 in 16 colours. Every size but 16 x 16
# and the two-colour image is made from it.
WINDOW_32 = [
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNK",
    "KNWWWWNNNNNNNNNNNNNNNSSKSSKSSSSK",
    "KNWNNWNWWWWWWWWWNNNNNSGKSGKSKKSK",
    "KNWWWWNNNNNNNNNNNNNNNKKKKKKSSSSK",
    "KNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSK",
    "KSGGGGGGGGGGGSSSSSSSSSSSSSSSSSSK",
    "KSGWWWWWWWWWKSSGGGGSKKKKKKKKKKSK",
    "KSGWNNNNNNNNKSSSSSSSKWWWWWWWWGSK",
    "KSGWWWWWWWWWKSSSSSSSKKKKKKKKKKSK",
    "KSGWNNNNNNWWKSSSSSSSSSSSSSSSSSSK",
    "KSGWWWWWWWWWKSSGGGGSKKKKKKKKKKSK",
    "KSGWNNNNNNNWKSSSSSSSKWWWWWWWWGSK",
    "KSGWWWWWWWWWKSSSSSSSKKKKKKKKKKSK",
    "KSGWNNNNNWWWKSSSSSSSSSSSSSSSSSSK",
    "KSGWWWWWWWWWKSSGGGGSKKKKKKKKKKSK",
    "KSGWNNNNNNNNKSSSSSSSKWWWWWWWWGSK",
    "KSGWWWWWWWWWKSSSSSSSKKKKKKKKKKSK",
    "KSGWNNNNNNNWKSSSSSSSSSSSSSSSSSSK",
    "KSGWWWWWWWWWKSSSSSSSSSSSSSSSSSSK",
    "KSGKKKKKKKKKKSSSSSSSSSSSSSSSSSSK",
    "KSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSK",
    "KSSSSWWWWWWWWWGSSSSWWWWWWWWWGSSK",
    "KSSSSWSSSSSSSSKSSSSWSSSSSSSSKSSK",
    "KSSSSWSSSSSSSSKSSSSWSSSSSSSSKSSK",
    "KSSSSWSSSSSSSSKSSSSWSSSSSSSSKSSK",
    "KSSSSGKKKKKKKKKSSSSGKKKKKKKKKSSK",
    "KSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSK",
    "KSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
]

# The same window in black and white, fitted by hand: the window's icon has
# had this image since its first version.
WINDOW_32_MONO = [
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KKWWWWKKKKKKKKKKKKKKKWWKWWKWWWWK",
    "KKWKKWKWWWWWWWWWKKKKKWWKWWKWKKWK",
    "KKWWWWKKKKKKKKKKKKKKKKKKKKKWWWWK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWK",
    "KWKKKKKKKKKKKWWWWWWWWWWWWWWWWWWK",
    "KWKWWWWWWWWWKWWKKKKWKKKKKKKKKKWK",
    "KWKWKKKKKKKKKWWWWWWWKWWWWWWWWKWK",
    "KWKWWWWWWWWWKWWWWWWWKKKKKKKKKKWK",
    "KWKWKKKKKKWWKWWWWWWWWWWWWWWWWWWK",
    "KWKWWWWWWWWWKWWKKKKWKKKKKKKKKKWK",
    "KWKWKKKKKKKWKWWWWWWWKWWWWWWWWKWK",
    "KWKWWWWWWWWWKWWWWWWWKKKKKKKKKKWK",
    "KWKWKKKKKWWWKWWWWWWWWWWWWWWWWWWK",
    "KWKWWWWWWWWWKWWKKKKWKKKKKKKKKKWK",
    "KWKWKKKKKKKKKWWWWWWWKWWWWWWWWKWK",
    "KWKWWWWWWWWWKWWWWWWWKKKKKKKKKKWK",
    "KWKWKKKKKKKWKWWWWWWWWWWWWWWWWWWK",
    "KWKWWWWWWWWWKWWWWWWWWWWWWWWWWWWK",
    "KWKKKKKKKKKKKWWWWWWWWWWWWWWWWWWK",
    "KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWK",
    "KWWWWKKKKKKKKKKWWWWKKKKKKKKKKWWK",
    "KWWWWKWWWWWWWWKWWWWKWWWWWWWWKWWK",
    "KWWWWKWWWWWWWWKWWWWKWWWWWWWWKWWK",
    "KWWWWKWWWWWWWWKWWWWKWWWWWWWWKWWK",
    "KWWWWKKKKKKKKKKWWWWKKKKKKKKKKWWK",
    "KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWK",
    "KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
]

# The same window fitted by hand to 16 x 16, where a scaled picture would lose
# its boxes and buttons; the window's icon has had it since its first version.
WINDOW_16 = [
    "KKKKKKKKKKKKKKKK",
    "KNWWNNNNNNNSKSKK",
    "KNNNNNNNNNNNNNNK",
    "KKKKKKKKKKKKKKKK",
    "KSSSSSSSSSSSSSSK",
    "KSWWWWWSSKKKKKSK",
    "KSWNNNWSSKWWWKSK",
    "KSWWWWWSSKKKKKSK",
    "KSWNNWWSSSSSSSSK",
    "KSWWWWWSSKKKKKSK",
    "KSWNNNWSSKWWWKSK",
    "KSKKKKKSSKKKKKSK",
    "KSSSSSSSSSSSSSSK",
    "KSWWWWGSSWWWWGSK",
    "KSGKKKKSSGKKKKSK",
    "KKKKKKKKKKKKKKKK",
]


def indices(picture, colours):
    size = len(picture)
    assert all(len(row) == size for row in picture), "pictures are square"
    return [[colours[c] for c in row] for row in picture]


def drop_lines(lines, count):
    """Leaves out count of the lines (rows, or columns given as rows), each
    time the one that differs least from a neighbour; among those, one from
    the longest run of equal lines, nearest the run's middle. The first and
    last lines (the frame) stay."""
    lines = list(lines)
    for _ in range(count):
        def cost(i):
            differs = min(sum(a != b for a, b in zip(lines[i], lines[j])) for j in (i - 1, i + 1))
            first = last = i
            while first > 0 and lines[first - 1] == lines[i]:
                first -= 1
            while last < len(lines) - 1 and lines[last + 1] == lines[i]:
                last += 1
            return (differs, first - last, abs(2 * i - first - last), i)
        del lines[min(range(1, len(lines) - 1), key=cost)]
    return lines


def scaled(picture, size):
    """The picture at size x size: each pixel repeated to the next whole
    multiple of its size, then the rows and columns that carry least of it
    left out."""
    factor = -(-size // len(picture))
    rows = [[c for c in row for _ in range(factor)] for row in picture for _ in range(factor)]
    rows = drop_lines(rows, len(rows) - size)
    columns = drop_lines(list(zip(*rows)), len(rows[0]) - size)
    return [list(row) for row in zip(*columns)]


def pack_row(row, depth):
    """Packs palette indices most significant bits first."""
    per_byte = 8 // depth
    out = bytearray()
    for start in range(0, len(row), per_byte):
        value = 0
        chunk = row[start:start + per_byte]
        for i, index in enumerate(chunk):
            value |= index << (8 - depth * (i + 1))
        out.append(value)
    return bytes(out)


def png_file(size, colour_type, depth, raw, palette=b""):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            (chunk(b"PLTE", palette) if palette else b"") +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png(pixels, palette, depth):
    """A palette PNG."""
    raw = b"".join(b"\x00" + pack_row(row, depth) for row in pixels)
    return png_file(len(pixels), 3, depth, raw, b"".join(bytes(rgb) for rgb in palette))


def png_rgba(pixels, palette):
    """A true-colour PNG with an alpha channel (all opaque), the form Windows
    reads in an icon."""
    raw = b"".join(b"\x00" + b"".join(bytes(palette[i]) + b"\xff" for i in row) for row in pixels)
    return png_file(len(pixels), 6, 8, raw)


def padded(data):
    return data + b"\x00" * (-len(data) % 4)


def dib(pixels, palette, depth):
    """A device-independent bitmap as an .ico holds it: header, palette,
    colour rows bottom-up, then the transparency mask (all opaque)."""
    size = len(pixels)
    colour_rows = b"".join(padded(pack_row(row, depth)) for row in reversed(pixels))
    mask_rows = b"".join(padded(pack_row([0] * size, 1)) for _ in pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0,
                         len(colour_rows) + len(mask_rows), 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + colour_rows + mask_rows


def ico(images):
    """An icon file: the bitmaps (pixels, palette, depth) as they are, a
    256 x 256 image as a PNG."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, bodies = b"", b""
    for pixels, palette, depth in images:
        size = len(pixels)
        if size == 256:
            body, colours, bits = png_rgba(pixels, palette), 0, 32
        else:
            body, colours, bits = dib(pixels, palette, depth), len(palette) % 256, depth
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits,
                               len(body), offset)
        bodies += body
        offset += len(body)
    return directory + entries + bodies


def svg(pixels, palette):
    """The picture as squares of colour on a 32 x 32 grid: runs of one colour
    in a row, joined with the same runs of the rows below."""
    size = len(pixels)
    runs = []  # x, y, width, height, colour
    open_runs = {}
    for y, row in enumerate(pixels):
        x = 0
        row_runs = []
        while x < size:
            end = x
            while end < size and row[end] == row[x]:
                end += 1
            row_runs.append((x, end - x, row[x]))
            x = end
        still_open = {}
        for x, width, colour in row_runs:
            run = open_runs.get((x, width, colour))
            if run is None:
                run = [x, y, width, 0, colour]
                runs.append(run)
            run[3] += 1
            still_open[(x, width, colour)] = run
        open_runs = still_open
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size * 8}" height="{size * 8}" '
        f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
        "  <title>Velmoric</title>",
    ]
    for x, y, width, height, colour in runs:
        r, g, b = palette[colour]
        lines.append(f'  <rect x="{x}" y="{y}" width="{width}" height="{height}" '
                     f'fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode()


def files():
    """Every file the script makes, by name."""
    window = (indices(WINDOW_32_MONO, COLOUR_2), PALETTE_2, 1), \
        (indices(WINDOW_32, COLOUR_16), PALETTE_16, 4), \
        (indices(WINDOW_16, COLOUR_16), PALETTE_16, 4)
    theme = {size: (scaled(window[1][0], size), PALETTE_16, 4) for size in THEME_SIZES}
    out = {
        "velmoric-32-mono.png": png(*window[0]),
        "velmoric-32.png": png(*window[1]),
        "velmoric-16.png": png(*window[2]),
    }
    for size, image in theme.items():
        out[f"velmoric-{size}.png"] = png(*image)
    out["velmoric.svg"] = svg(window[1][0], PALETTE_16)
    out["velmoric.ico"] = ico(list(window) + [theme[24], theme[48], theme[256]])
    return out


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        raise SystemExit(__doc__)
    stale = []
    for name, data in files().items():
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        raise SystemExit("not what make_icons.py makes: " + " ".join(stale))


if __name__ == "__main__":
    main()
