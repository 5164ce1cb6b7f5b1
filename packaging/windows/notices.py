#!/usr/bin/env python3
"""Makes notices.txt of the Windows packages: the copyright notices and
licences of the parts of the compiler's runtime (GCC and mingw-w64) that the
linker put into the programs (velmoric.exe, velmoric-batch.exe).

  notices.py VERSION OUTPUT LINK_MAP...

Each LINK_MAP is the map that the linker wrote with one program (-Map). Every
library and object file of the toolchain that the program took code from (the
archives the map lists members of, and the object files it loads) is looked up
with `dpkg -S`, and belongs to one of the PARTS below. The notice of a part is
the copyright file that Debian installs with its package
(/usr/share/doc/PACKAGE/copyright), and, for the parts under the GPL with GCC's
runtime library exception, the GPL's text, which the copyright file names only
by its place on a Debian system. Files given by relative paths are the
project's own. A toolchain file of no known part, or of no Debian package,
stops it: a library the link newly takes must be given a part here before the
packages can be made.

The output is UTF-8 with a byte order mark and CR LF line ends, as the zip's
readme.txt, for Notepad. Standard library only, and dpkg.
"""

import os
import re
import subprocess
import sys
import textwrap
from dataclasses import dataclass


@dataclass
class Part:
    name: str
    what: str
    licence: str
    # The names of its files, as the linker takes them.
    files: frozenset
    # Also every other file of its package (the import libraries of
    # Windows' DLLs, which mingw-w64 makes, are many).
    rest_of_package: bool = False
    # Texts of /usr/share/common-licenses that its notice refers to.
    licence_texts: tuple = ()


GCC_LICENCE = "GPL-3.0-or-later WITH GCC-exception-3.1"
PARTS = [
    Part("libstdc++", "the C++ standard library of GCC", GCC_LICENCE,
         frozenset({"libstdc++.a", "libsupc++.a"}), licence_texts=("GPL-3",)),
    Part("libgcc", "GCC's own runtime: libgcc, libgcc_eh (exception unwinding), "
         "crtbegin.o and crtend.o", GCC_LICENCE,
         frozenset({"libgcc.a", "libgcc_eh.a", "crtbegin.o", "crtend.o"}),
         licence_texts=("GPL-3",)),
    Part("winpthreads", "the POSIX threads of mingw-w64, which libstdc++'s threads use",
         "MIT (expat); pthread.h BSD-3-Clause",
         frozenset({"libpthread.a", "libwinpthread.a"})),
    Part("mingw-w64 runtime", "the start-up code, the C runtime and the import libraries "
         "of Windows' DLLs, from mingw-w64",
         "ZPL-2.1; some files in the public domain or under the other licences "
         "of its notice",
         frozenset({"crt2.o", "crt2u.o", "libmingw32.a", "libmingwex.a", "libmsvcrt.a",
                    "libmoldname.a"}),
         rest_of_package=True),
]

COMMON_LICENCES = "/usr/share/common-licenses"
MEMBER = re.compile(r"^(/[^(]+\.a)\(")
LOAD = re.compile(r"^LOAD (/\S+\.o)\s*$")


def fail(message):
    raise SystemExit(f"notices.py: {message}")


def linked_files(map_text):
    """The toolchain's files (absolute paths) that the program took code from."""
    files = set()
    members = False
    for line in map_text.splitlines():
        if line.startswith("Archive member included"):
            members = True
            continue
        if members and line and not line[0].isspace() and "(" not in line:
            members = False
        if members:
            match = MEMBER.match(line)
            if match:
                files.add(os.path.normpath(match.group(1)))
        match = LOAD.match(line)
        if match:
            files.add(os.path.normpath(match.group(1)))
    return files


def packages_of(paths):
    """{path: Debian package} for paths, from dpkg -S."""
    result = subprocess.run(["dpkg", "-S", *sorted(paths)], capture_output=True, text=True)
    owners = {}
    for line in result.stdout.splitlines():
        names, sep, path = line.partition(": ")
        if sep and path in paths and "," not in names:
            owners[path] = names.split(":")[0]
    missing = sorted(paths - owners.keys())
    if missing:
        fail("The programs take code from files of no (single) Debian package, "
             "whose licence cannot be found: " + ", ".join(missing))
    return owners


def version_of(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          capture_output=True, text=True).stdout.strip()


def parts_of(owners):
    """[(part, {package: [file names]})] in the order of PARTS, for the parts
    that the programs hold."""
    found = {}
    rest = []
    for path, package in sorted(owners.items()):
        name = os.path.basename(path)
        part = next((p for p in PARTS if name in p.files), None)
        if part is None:
            rest.append((path, package))
        else:
            found.setdefault(part.name, {}).setdefault(package, []).append(name)
    for path, package in rest:
        part = next((p for p in PARTS if p.rest_of_package and package in found.get(p.name, {})),
                    None)
        if part is None:
            fail(f"The programs take code from {path} (Debian package {package}), which "
                 "belongs to no part of the notices: give it one in PARTS")
        found[part.name][package].append(os.path.basename(path))
    return [(p, found[p.name]) for p in PARTS if p.name in found]


def rule(title_lines):
    line = "=" * 78
    return [line, *title_lines, line]


def notices(version, parts):
    # Each notice once: Debian's copyright file of each package (packages may
    # share one) and the common licences that the parts' notices refer to, in
    # the order of the parts.
    documents = []  # [path, [part names], [packages]]

    def add(path, part, package=None):
        document = next((d for d in documents if d[0] == path), None)
        if document is None:
            document = [path, [], []]
            documents.append(document)
        if part.name not in document[1]:
            document[1].append(part.name)
        if package and package not in document[2]:
            document[2].append(package)

    for part, packages in parts:
        for package in packages:
            path = os.path.realpath(f"/usr/share/doc/{package}/copyright")
            if not os.path.isfile(path):
                fail(f"Debian package {package} has no copyright file {path}")
            add(path, part, package)
        for text in part.licence_texts:
            add(os.path.join(COMMON_LICENCES, text), part)

    def sections_of(name):
        numbers = [str(i + 1) for i, d in enumerate(documents) if name in d[1]]
        if len(numbers) == 1:
            return f"section {numbers[0]} below"
        return f"sections {', '.join(numbers[:-1])} and {numbers[-1]} below"

    def field(label, text):
        return textwrap.wrap(text, 78, initial_indent=f"  {label:<10}  ",
                             subsequent_indent=" " * 14, break_on_hyphens=False)

    lines = [
        f"Velmoric {version}: notices of the software of others in its programs",
        "（Velmoric のプログラムに含まれる、ほかのソフトウェアの著作権表示とライセンス）",
        "",
        "velmoric.exe と velmoric-batch.exe は GCC と mingw-w64 で Windows 用に作られ、",
        "そのランタイムの次の部分を含んでいます（静的リンク）。それぞれの著作権表示と",
        "ライセンスを、プログラムを作った Debian のパッケージの文書からここに写しています。",
        "",
        "velmoric.exe and velmoric-batch.exe are built for Windows with GCC and",
        "mingw-w64, and hold the following parts of their runtime (statically",
        "linked). The copyright notice and licence of each are copied below from the",
        "documents of the Debian packages that the programs were built with.",
        "",
    ]
    for part, packages in parts:
        files = sorted({name for names in packages.values() for name in names})
        lines += [part.name, *field("What:", part.what), *field("Licence:", part.licence),
                  *field("Files:", ", ".join(files))]
        for package in packages:
            lines += field("Debian:", f"{package} {version_of(package)}")
        lines += [*field("Notice:", sections_of(part.name)), ""]
    for number, (path, names, packages) in enumerate(documents, start=1):
        if packages:
            title = [f"{number}. {' and '.join(names)}: {path}",
                     *(f"   of {p} {version_of(p)}" for p in packages)]
        else:
            title = [f"{number}. {os.path.basename(path)}: {path}",
                     f"   the licence that the notice of {' and '.join(names)} refers to"]
        with open(path, encoding="utf-8") as f:
            text = f.read().rstrip("\n").split("\n")
        lines += ["", *rule(title), "", *text, ""]
    return lines


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    version, output, *map_paths = sys.argv[1:]
    files = set()
    for map_path in map_paths:
        with open(map_path, encoding="utf-8", errors="replace") as f:
            linked = linked_files(f.read())
        if not linked:
            fail(f"{map_path} names no file of the toolchain: not a link map?")
        files |= linked
    parts = parts_of(packages_of(files))
    text = "\r\n".join(line.rstrip() for line in notices(version, parts)) + "\r\n"
    with open(output, "w", encoding="utf-8-sig", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
