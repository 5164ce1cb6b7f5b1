#!/usr/bin/env python3
"""Makes the release notes of the Linux package from CHANGELOG.md (Keep a
Changelog form): the Debian changelog and the release list of the AppStream
metainfo. Checks that the newest release is the project's version.

  release_notes.py CHANGELOG.md VERSION MAINTAINER DEBIAN_CHANGELOG
                   METAINFO_IN METAINFO

VERSION is the project's (CMake's); MAINTAINER is "Name <address>" for the
Debian changelog's trailer lines. METAINFO_IN is the metainfo with the line
@RELEASES@ where the releases go. Also prints the newest release's date
(YYYY-MM-DD), for the manual pages. Standard library only.
"""

import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## \[(?P<version>[^\]]+)\](?: - (?P<date>\d{4}-\d{2}-\d{2}))?\s*$")
SECTION = re.compile(r"^### (?P<name>.+?)\s*$")


def fail(message):
    raise SystemExit(f"release_notes.py: {message}")


def plain(text):
    """Markdown inline code and emphasis as plain text."""
    return re.sub(r"[`*]", "", text)


def releases(path):
    """[(version, date, [(section, item)...])...], newest first, without
    the Unreleased heading."""
    found = []
    current = None
    section = ""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            heading = HEADING.match(line)
            if heading:
                current = None
                if heading["version"].lower() == "unreleased":
                    continue
                if not heading["date"]:
                    fail(f"{path}: release {heading['version']} has no date")
                current = (heading["version"], heading["date"], [])
                found.append(current)
                section = ""
            elif line.startswith("## "):
                fail(f"{path}: not a heading of the form ## [VERSION] - YYYY-MM-DD: {line}")
            elif current is None:
                continue
            elif SECTION.match(line):
                section = SECTION.match(line)["name"]
            elif line.startswith("- "):
                current[2].append((section, line[2:].strip()))
            elif line.startswith("  ") and line.strip() and current[2]:
                section_name, item = current[2][-1]
                current[2][-1] = (section_name, item + " " + line.strip())
    if not found:
        fail(f"{path}: no release")
    return found


def debian_changelog(entries, maintainer):
    out = []
    for version, date, items in entries:
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        out.append(f"velmoric ({version}) unstable; urgency=medium")
        out.append("")
        for section, item in items:
            text = plain(f"{section}: {item}" if section else item)
            out.extend(textwrap.wrap(text, width=78, initial_indent="  * ", subsequent_indent="    ",
                                     break_on_hyphens=False))
        out.append("")
        out.append(f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}")
        out.append("")
    return "\n".join(out)


def metainfo_releases(entries):
    out = ["  <releases>"]
    for version, date, items in entries:
        out.append(f'    <release version="{escape(version)}" date="{date}">')
        out.append("      <description>")
        out.append("        <ul>")
        for section, item in items:
            text = plain(f"{section}: {item}" if section else item)
            out.append(f"          <li>{escape(text)}</li>")
        out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    changelog, version, maintainer, debian_out, metainfo_in, metainfo_out = sys.argv[1:]
    entries = releases(changelog)
    if entries[0][0] != version:
        fail(f"the newest release in {changelog} is {entries[0][0]}, the project's version is {version}: "
             "add the release to the changelog")
    with open(debian_out, "w", encoding="utf-8") as f:
        f.write(debian_changelog(entries, maintainer))
    with open(metainfo_in, encoding="utf-8") as f:
        template = f.read()
    if "@RELEASES@" not in template:
        fail(f"{metainfo_in} has no @RELEASES@ line")
    with open(metainfo_out, "w", encoding="utf-8") as f:
        f.write(template.replace("  @RELEASES@", metainfo_releases(entries)))
    print(entries[0][1])


if __name__ == "__main__":
    main()
