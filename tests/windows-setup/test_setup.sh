#!/usr/bin/env bash
# Builds the Windows setup program and the portable zip (scripts/package-windows)
# and proves them under Wine: in a fresh prefix of its own, the setup program
# installs silently, installs again over a template the user changed, and is
# uninstalled silently; each step is checked by what it leaves behind. Then
# the zip's contents are checked. Prints a PASS or FAIL line for each check
# and ends with "N passed, M failed"; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/setup.sh
. scripts/lib/wine.sh

velmoric_install wine wine64 python3 unzip locales
velmoric_locale ja_JP.UTF-8
started=$(date +%s)

./scripts/package-windows

root=$PWD
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows-package/velmoric/CMakeCache.txt)
setup=$root/dist/velmoric-$version-win64-setup.exe
zip=$root/dist/velmoric-$version-win64.zip
sample=$root/samples/PreData.txt
packed_exe=$root/build-windows-package/stage/velmoric.exe
winfile() { python3 "$root/tests/windows-setup/winfile.py" "$@"; }

passed=0
failed=0
# check NAME COMMAND...: one PASS or FAIL line for what COMMAND answers.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}
# same WHAT EXPECTED ACTUAL: true when equal, else says what differs.
same() {
  [ "$2" = "$3" ] && return 0
  echo "  $1: expected [$2], got [$3]"
  return 1
}
# abort WHY: stops the test where nothing after could be checked.
abort() {
  echo "FAIL: $*"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}
# field KEY < key=value lines: the value of KEY.
field() { sed -n "s/^$1=//p"; }

echo "== Wine prefix =="
# Everything Wine writes goes below one temporary folder: the prefix, and the
# home folder its Documents and menu entries point into. No display: /S asks
# nothing and shows nothing.
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoric-setup-test.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/Documents"
# The user's profile folder has a Japanese name, as on many shop computers,
# so every path the setup writes has one.
velmoric_wine_prefix "$work/prefix" --user 設計 || abort "Wine could not set up its prefix"

# run PROGRAM ARGS...: runs a Windows program and waits until every process
# it started has ended (an uninstaller hands over to a copy of itself).
run() {
  local status=0
  timeout 300 wine "$@" || status=$?
  timeout 300 wineserver -w
  return "$status"
}
from_console() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
win_var() { wine cmd /c "echo %$1%" | from_console; }
unix_path() { winepath -u "$1" | tr -d '\r'; }

profile=$(win_var USERPROFILE)
[ "$profile" = "C:\\users\\$USER" ] ||
  abort "Wine gives the profile folder as [$profile], not C:\\users\\$USER"
local_appdata=$(win_var LOCALAPPDATA)
appdata=$(win_var APPDATA)
inst_win="$local_appdata\\Programs\\Velmoric"
work_win="$profile\\Documents\\Velmoric"
inst=$(unix_path "$inst_win")
workdir=$(unix_path "$work_win")
shortcut=$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Velmoric.lnk")
# No check may look at the wrong place because Wine could not say where a
# path is.
for path in "$inst" "$workdir" "$shortcut"; do
  case $path in
    "$WINEPREFIX"/*) ;;
    *) abort "Wine gives [$path] as a place of its prefix" ;;
  esac
done
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmoric'

# reg_value NAME: the data of one value of the uninstall entry, or nothing.
reg_value() {
  wine reg query "$key" /v "$1" 2>/dev/null | from_console |
    sed -n "s/^ *$1 \{4\}REG_[A-Z_]* \{4\}//p"
}
entry_present() { wine reg query "$key" >/dev/null 2>&1; }
entry_absent() { ! entry_present; }

# From here on a fault shows as a FAIL line and the run goes on to the end.
set +e

echo "== the setup program =="
setup_size=$(stat -c %s "$setup")
check "setup program is under 2 MiB ($setup_size bytes)" test "$setup_size" -lt $((2 * 1024 * 1024))
setup_facts=$(winfile pe "$setup")
setup_is_user_gui() {
  same machine 0x8664 "$(field machine <<<"$setup_facts")" &&
    same subsystem gui "$(field subsystem <<<"$setup_facts")" &&
    same "asked rights" asInvoker "$(field level <<<"$setup_facts")"
}
check "setup program is 64-bit and asks for no administrator rights" setup_is_user_gui
icons=$(winfile icons resources/icons/velmoric.ico "$setup")
check "setup program carries the program's icon ($(field found <<<"$icons") of $(field images <<<"$icons") images)" \
  same images "$(field images <<<"$icons")" "$(field found <<<"$icons")"

echo "== first install (/S) =="
check "setup /S ends with status 0" run "$setup" /S

installed_files() {
  same "files in $inst_win" "uninstall.exe velmoric.exe" "$(cd "$inst" 2>/dev/null && ls | sort | xargs)"
}
check "program folder holds velmoric.exe and uninstall.exe only" installed_files
exe_facts=$(winfile pe "$inst/velmoric.exe" 2>&1 || true)
installed_exe_is_stripped() {
  same machine 0x8664 "$(field machine <<<"$exe_facts")" &&
    same "symbols" 0 "$(field symbols <<<"$exe_facts")"
}
check "installed velmoric.exe is the packed one" cmp -s "$packed_exe" "$inst/velmoric.exe"
check "installed velmoric.exe is 64-bit and stripped" installed_exe_is_stripped
check "working folder has the sample template byte for byte" cmp -s "$sample" "$workdir/PreData.txt"

lnk=$(winfile lnk "$shortcut" cp932 2>&1 || true)
check "Start-menu shortcut starts $inst_win\\velmoric.exe" \
  same target "${inst_win,,}\\velmoric.exe" "$(field target <<<"$lnk" | tr '[:upper:]' '[:lower:]')"
check "shortcut's working folder is $work_win" \
  same workdir "${work_win,,}" "$(field workdir <<<"$lnk" | tr '[:upper:]' '[:lower:]')"

for pair in \
  "DisplayName=Velmoric" \
  "DisplayVersion=$version" \
  "Publisher=Velmoric" \
  "DisplayIcon=$inst_win\\velmoric.exe" \
  "UninstallString=\"$inst_win\\uninstall.exe\"" \
  "QuietUninstallString=\"$inst_win\\uninstall.exe\" /S" \
  "InstallLocation=$inst_win" \
  "NoModify=0x1" \
  "NoRepair=0x1"; do
  name=${pair%%=*}
  check "uninstall entry: $name" same "$name" "${pair#*=}" "$(reg_value "$name")"
done
estimated_size_fits() {
  local value exe_kib all_kib
  value=$(reg_value EstimatedSize)
  if ! [[ $value =~ ^0x[0-9a-f]+$ ]] || [ ! -f "$inst/velmoric.exe" ]; then
    echo "  EstimatedSize: [$value], velmoric.exe: $(test -f "$inst/velmoric.exe" && echo present || echo missing)"
    return 1
  fi
  exe_kib=$(($(wc -c <"$inst/velmoric.exe") / 1024))
  all_kib=$(($(cat "$inst"/*.exe | wc -c) / 1024 + 1))
  [ $((value)) -ge "$exe_kib" ] && [ $((value)) -le "$all_kib" ] && return 0
  echo "  EstimatedSize: $((value)) KiB, program files $exe_kib to $all_kib KiB"
  return 1
}
check "uninstall entry: EstimatedSize is the program folder's size" estimated_size_fits

echo "== second install over the user's own template =="
own_template=$work/own-template.txt
printf '0\r\nSECTION\r\n999\r\nour own template\r\n' >"$own_template"
cp "$own_template" "$workdir/PreData.txt"
printf 'drawing\r\n' >"$workdir/part.dxf"
# An update must replace the program even when the old one differs.
printf 'an older program' >"$inst/velmoric.exe"
check "second setup /S ends with status 0" run "$setup" /S
check "second install keeps the changed template" cmp -s "$own_template" "$workdir/PreData.txt"
check "second install replaces the program" cmp -s "$packed_exe" "$inst/velmoric.exe"
check "second install keeps the drawings" test -f "$workdir/part.dxf"

echo "== uninstall (QuietUninstallString) =="
quiet=$(reg_value QuietUninstallString)
uninstaller=$(sed -n 's/^"\([^"]*\)" \/S$/\1/p' <<<"$quiet")
check "uninstaller /S ends with status 0" run "$uninstaller" /S
check "program folder is gone" test ! -e "$inst"
check "shortcut is gone" test ! -e "$shortcut"
check "uninstall entry is gone" entry_absent
check "working folder keeps the user's template" cmp -s "$own_template" "$workdir/PreData.txt"
check "working folder keeps the drawings" test -f "$workdir/part.dxf"

echo "== portable zip =="
check "zip holds PreData.txt, readme.txt and velmoric.exe" \
  same "zip contents" "PreData.txt readme.txt velmoric.exe" "$(unzip -Z1 "$zip" | sort | xargs)"
mkdir -p "$work/zip"
unzip -q -o "$zip" -d "$work/zip"
check "zip's PreData.txt is the sample byte for byte" cmp -s "$sample" "$work/zip/PreData.txt"
check "zip's velmoric.exe is the one the setup installs" \
  cmp -s "$packed_exe" "$work/zip/velmoric.exe"
readme_is_notepad_text() {
  python3 - "$work/zip/readme.txt" "$version" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
problems = []
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 byte order mark")
if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
    problems.append("a line not ended by CR LF")
try:
    text = data[3:].decode("utf-8")
except UnicodeDecodeError:
    problems.append("not UTF-8")
    text = ""
for needed in ("Velmoric " + sys.argv[2], "PreData.txt", "作業フォルダー"):
    if needed not in text:
        problems.append("no " + needed)
for problem in problems:
    print("  readme.txt: " + problem)
sys.exit(1 if problems else 0)
EOF
}
check "zip's readme.txt is UTF-8 with a BOM and CR LF, and names the working folder" readme_is_notepad_text

echo "== figures =="
echo "velmoric.exe: $(stat -c %s "$packed_exe") bytes"
echo "setup program: $setup_size bytes"
echo "zip: $(stat -c %s "$zip") bytes"
echo "time: $(($(date +%s) - started)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
