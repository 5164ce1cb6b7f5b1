#!/usr/bin/env bash
# Builds the .deb from a build tree, unpacks it into a scratch root and
# checks what it installs, what it depends on, and that its launcher works;
# then lets Debian's and AppStream's own checkers look at it.
#   check_package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3
app_id=invalid.velmoric.Velmoric
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {  # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'velmoric_*.deb' | head -n 1)
check "a .deb was made" test -n "$deb"
echo "the .deb: $(basename "$deb"), $(stat -c %s "$deb") bytes"
check "the package's version is the project's" test "$(dpkg-deb -f "$deb" Version)" = "$version"
root=$scratch/root
dpkg-deb -x "$deb" "$root"

check "the program" test -x "$root/usr/bin/velmoric"
check "the launcher" test -x "$root/usr/bin/velmoric-start"
check "the program for lists" test -x "$root/usr/bin/velmoric-batch"
check "the sample template, unchanged" cmp -s "$source/samples/PreData.txt" "$root/usr/share/velmoric/PreData.txt"
desktop=$root/usr/share/applications/$app_id.desktop
check "the desktop entry" test -f "$desktop"
check "the desktop entry is valid" desktop-file-validate "$desktop"
check "the desktop entry starts the launcher" grep -qx 'Exec=velmoric-start' "$desktop"
check "a Japanese name and comment" grep -q '^Comment\[ja\]=' "$desktop"

png_size() {  # the width and height from a PNG's header
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/velmoric.png
  check "the ${size}x${size} icon" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done
check "the scalable icon" grep -q '<svg ' "$root/usr/share/icons/hicolor/scalable/apps/velmoric.svg"
check "the icons are what make_icons.py makes of its picture" \
  python3 "$source/resources/icons/make_icons.py" --check

# The software-centre entry: valid, for the desktop entry, and listing this
# version among its releases.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
check "the metainfo" test -f "$metainfo"
appstream_says() {
  echo "appstreamcli validate --no-net --pedantic:"
  appstreamcli validate --no-net --pedantic "$metainfo" | sed 's/^/  /'
  appstreamcli validate --no-net "$metainfo" >/dev/null
}
check "appstreamcli finds no error or warning in the metainfo" appstream_says
check "the metainfo's id and launchable name the desktop entry" \
  grep -q "<id>$app_id</id>.*<launchable type=\"desktop-id\">$app_id.desktop</launchable>" <(tr -d '\n' <"$metainfo")
check "the metainfo lists this release" grep -q "<release version=\"$version\" date=\"" "$metainfo"

# The documents: copyright, changelog, manual pages in English and Japanese,
# the user guide.
doc=$root/usr/share/doc/velmoric
check "the copyright file is machine-readable" grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "the changelog begins with this version" grep -q "^velmoric ($version) " <(zcat "$doc/changelog.gz")
for page in man1/velmoric.1.gz man1/velmoric-start.1.gz man1/velmoric-batch.1.gz \
  ja/man1/velmoric.1.gz ja/man1/velmoric-start.1.gz ja/man1/velmoric-batch.1.gz; do
  check "the manual page $page" test -s "$root/usr/share/man/$page"
done
check "the Japanese manual page is in Japanese" grep -q '^\.SH 説明' <(zcat "$root/usr/share/man/ja/man1/velmoric.1.gz")
check "the user guide and its pictures" test -s "$doc/guide.ja.md" -a -s "$doc/window.png" -a -s "$doc/drawing.png"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins fonts-noto-cjk; do
  check "depends on $needed" grep -q "\b$needed\b" <<<"$depends"
done

# The launcher makes the working folder, gives it the sample template and
# starts the program there; a template of the user's own is kept.
home=$scratch/home/Velmoric
started_in=$(VELMORIC_HOME=$home VELMORIC_PROGRAM=pwd "$root/usr/bin/velmoric-start")
check "the launcher starts the program in its working folder" test "$started_in" = "$home"
check "the launcher gives a new folder the sample" cmp -s "$source/samples/PreData.txt" "$home/PreData.txt"
echo "the shop's own" >"$home/PreData.txt"
VELMORIC_HOME=$home VELMORIC_PROGRAM=true "$root/usr/bin/velmoric-start"
check "the launcher keeps a template that is there" grep -qx "the shop's own" "$home/PreData.txt"

# The installed program for lists draws a list with the sample template.
batch_work=$scratch/batch
mkdir -p "$batch_work"
cp "$root/usr/share/velmoric/PreData.txt" "$batch_work/"
printf 'name,small_diameter,large_diameter,pitch,blade_length\npart,100,300,200,3000\n' >"$batch_work/list.csv"
batch_draws() { (cd "$batch_work" && "$root/usr/bin/velmoric-batch" list.csv >/dev/null) && test -s "$batch_work/part.dxf"; }
check "the installed velmoric-batch draws a list" batch_draws

# Debian's own checker: no error and no warning (the notes it gives are
# printed).
lintian_says() {
  echo "lintian --display-info --pedantic:"
  lintian --display-info --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root' | sed 's/^/  /'
  return "${PIPESTATUS[0]}"
}
check "lintian finds no error or warning in the .deb" lintian_says

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "package checks passed"
