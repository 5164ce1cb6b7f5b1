#!/usr/bin/env bash
# Builds the .deb from a build tree, unpacks it into a scratch root and
# checks what it installs, what it depends on, and that its launcher works.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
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
root=$scratch/root
dpkg-deb -x "$deb" "$root"

check "the program" test -x "$root/usr/bin/velmoric"
check "the launcher" test -x "$root/usr/bin/velmoric-start"
check "the sample template, unchanged" cmp -s "$source/samples/PreData.txt" "$root/usr/share/velmoric/PreData.txt"
desktop=$root/usr/share/applications/velmoric.desktop
check "the desktop entry" test -f "$desktop"
check "the desktop entry is valid" desktop-file-validate "$desktop"
check "the desktop entry starts the launcher" grep -qx 'Exec=velmoric-start' "$desktop"
check "a Japanese name and comment" grep -q '^Comment\[ja\]=' "$desktop"

png_size() {  # the width and height from a PNG's header
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
for size in 16 32; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/velmoric.png
  check "the ${size}x${size} icon" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done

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

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "package checks passed"
