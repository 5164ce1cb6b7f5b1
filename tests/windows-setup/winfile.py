#!/usr/bin/env python3
"""Reads the Windows files that the setup test checks, printing key=value lines.

  winfile.py lnk FILE.lnk [CODEPAGE]
                               what a shortcut starts, and where; paths kept
                               in the system's code page are read in CODEPAGE
                               (cp1252 unless given)
  winfile.py pe FILE.exe       machine, subsystem, symbols and asked rights
  winfile.py icons FILE.ico FILE.exe
                               how many of the icon's images the program
                               file carries byte for byte, and which of them
                               (counted from 1) are PNG images

Standard library only.
"""

import re
import struct
import sys

# Shell link flags (the .lnk header's LinkFlags).
HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80

LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def fail(message):
    raise SystemExit(f"{sys.argv[1]}: {message}")


def c_string(data, offset, encoding):
    if encoding == "utf-16-le":
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
    else:
        end = data.index(b"\0", offset)
    return data[offset:end].decode(encoding)


def read_lnk(data, codepage):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C \
            or data[4:20] != LINK_CLSID:
        fail("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    show = struct.unpack_from("<I", data, 0x3C)[0]
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    fields = {"show": str(show)}
    if flags & HAS_LINK_INFO:
        info = pos
        size, header_size, info_flags = struct.unpack_from("<III", data, info)
        if info_flags & 1:  # a volume and a local base path
            base = struct.unpack_from("<I", data, info + 0x10)[0]
            if header_size >= 0x24:
                wide = struct.unpack_from("<I", data, info + 0x1C)[0]
                fields["target"] = c_string(data, info + wide, "utf-16-le")
            else:
                fields["target"] = c_string(data, info + base, codepage)
        pos += size
    for flag, key in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"),
                      (HAS_WORKING_DIR, "workdir"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if flags & IS_UNICODE:
                # Counted without the terminating NUL, though some writers
                # count it as well.
                fields[key] = data[pos:pos + 2 * count].decode("utf-16-le").rstrip("\0")
                pos += 2 * count
            else:
                fields[key] = data[pos:pos + count].decode(codepage).rstrip("\0")
                pos += count
    if pos > len(data):
        fail("shell link cut short")
    return fields


def read_pe(data):
    if data[:2] != b"MZ":
        fail("not a program file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("no PE header")
    machine, _, _, symbol_table, symbols = struct.unpack_from("<HHIII", data, pe + 4)
    optional = pe + 24
    subsystem = struct.unpack_from("<H", data, optional + 68)[0]
    level = re.search(rb'requestedExecutionLevel\s+level="(\w+)"', data)
    return {
        "machine": f"0x{machine:04x}",
        "subsystem": {2: "gui", 3: "console"}.get(subsystem, str(subsystem)),
        "symbols": str(symbols if symbol_table else 0),
        "level": level.group(1).decode() if level else "",
    }


def icon_images(ico):
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    if reserved != 0 or kind != 1:
        fail("not an icon file")
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
        images.append(ico[offset:offset + size])
    return images


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    command, paths = sys.argv[1], sys.argv[2:]
    codepage = "cp1252"
    if command == "lnk" and len(paths) == 2:
        codepage = paths.pop()
    files = []
    for path in paths:
        with open(path, "rb") as f:
            files.append(f.read())
    if command == "lnk" and len(files) == 1:
        fields = read_lnk(files[0], codepage)
    elif command == "pe" and len(files) == 1:
        fields = read_pe(files[0])
    elif command == "icons" and len(files) == 2:
        images = icon_images(files[0])
        found = sum(1 for image in images if image in files[1])
        png = [str(i + 1) for i, image in enumerate(images) if image.startswith(b"\x89PNG\r\n\x1a\n")]
        fields = {"images": str(len(images)), "found": str(found), "png": ",".join(png)}
    else:
        raise SystemExit(__doc__)
    for key, value in fields.items():
        print(f"{key}={value}")


if __name__ == "__main__":
    main()
