#!/usr/bin/env python3
"""Draws the program's icon, a small window, and writes it as three PNG
images (32x32 in 2 colours, 32x32 and 16x16 in 16 colours) and as one .ico
holding the same three images for Windows.

Run from anywhere: python3 make_icons.py
The outputs are kept in the repository; run again only after changing the
pictures below.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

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

# The same window in black and white.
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


def png(pixels, palette, depth):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    size = len(pixels)
    header = struct.pack(">IIBBBBB", size, size, depth, 3, 0, 0, 0)
    raw = b"".join(b"\x00" + pack_row(row, depth) for row in pixels)
    plte = b"".join(bytes(rgb) for rgb in palette)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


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
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, bodies = b"", b""
    for pixels, palette, depth in images:
        body = dib(pixels, palette, depth)
        size = len(pixels)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, len(palette) % 256, 0, 1, depth,
                               len(body), offset)
        bodies += body
        offset += len(body)
    return directory + entries + bodies


def main():
    images = {
        "velmoric-32-mono.png": (indices(WINDOW_32_MONO, COLOUR_2), PALETTE_2, 1),
        "velmoric-32.png": (indices(WINDOW_32, COLOUR_16), PALETTE_16, 4),
        "velmoric-16.png": (indices(WINDOW_16, COLOUR_16), PALETTE_16, 4),
    }
    for name, image in images.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png(*image))
    with open(os.path.join(HERE, "velmoric.ico"), "wb") as f:
        f.write(ico(list(images.values())))


if __name__ == "__main__":
    main()
