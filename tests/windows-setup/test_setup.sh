#!/usr/bin/env bash
# Builds the Windows setup program and the portable zip (scripts/package-windows),
# signed with a throwaway certificate that it makes itself, and proves them
# under Wine: in a fresh prefix of its own, the setup program installs
# silently, installs again over a template the user changed, refuses to
# change anything while Velmoric runs (and so does the uninstaller, however it
# is started), and is uninstalled silently; it installs into folders given
# with /D= and the uninstaller removes the folders it made, leaving a folder
# that holds a file of the user's; then an older version (built unsigned) is
# installed and updated in place. Each step is checked by what it leaves
# behind. Then the zip's contents, and the licence notices in both, are
# checked.
# Prints a PASS or FAIL line for each check and ends with "N passed, M
# failed"; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/setup.sh
. scripts/lib/wine.sh

velmoric_install wine wine64 python3 unzip locales icoutils openssl osslsigncode xvfb xauth x11-utils
velmoric_locale ja_JP.UTF-8
started=$(date +%s)

# Everything the test writes goes below one temporary folder: the signing
# certificate, the Wine prefix and the home folder its Documents and menu
# entries point into.
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoric-setup-test.XXXXXX")
cleanup() {
  [ -z "${program_pid:-}" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
  velmoric_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

echo "== a throwaway code-signing certificate =="
signer="Velmoric test signing"
mkdir -p "$work/signing"
printf 'throwaway\n' >"$work/signing/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$signer" \
  -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/signing/key.pem" -out "$work/signing/certificate.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/signing/key.pem" -in "$work/signing/certificate.pem" \
  -passout "file:$work/signing/password" -out "$work/signing/certificate.pfx"

VELMORIC_SIGN_PFX=$work/signing/certificate.pfx \
  VELMORIC_SIGN_PASSWORD_FILE=$work/signing/password \
  ./scripts/package-windows
packaged=$(date +%s)

root=$PWD
version=$(sed -n 's/^#define VELMORIC_VERSION_TEXT "\(.*\)"$/\1/p' build-windows-package/velmoric/resources/velmoric_version.h)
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
# not COMMAND...: true when COMMAND fails.
not() { ! "$@" >/dev/null; }
# abort WHY: stops the test where nothing after could be checked.
abort() {
  echo "FAIL: $*"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}
# field KEY < key=value lines: the value of KEY.
field() { sed -n "s/^$1=//p"; }
# signed FILE: osslsigncode finds the test certificate's signature on FILE and
# the digest it signs is the file's. (The chain of a self-signed certificate
# does not verify, so osslsigncode's own verdict is not asked for.)
signed() {
  local said current calculated
  said=$(osslsigncode verify -in "$1" 2>&1)
  current=$(sed -n 's/^Current message digest *: *\([0-9A-Fa-f]*\).*/\1/p' <<<"$said" | head -n 1)
  calculated=$(sed -n 's/^Calculated message digest *: *\([0-9A-Fa-f]*\).*/\1/p' <<<"$said" | head -n 1)
  if [ -n "$current" ] && [ "$current" = "$calculated" ] && grep -q "Subject: /CN=$signer\$" <<<"$said"; then
    return 0
  fi
  echo "  $(basename "$1"): signed digest [$current], the file's [$calculated]"
  return 1
}

echo "== Wine prefix =="
# No display until Velmoric itself runs: /S asks nothing and shows nothing.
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
# registry_command NAME: the command line of the uninstall entry's value
# NAME, as Windows splits it, one a line: the program, in its quotes, then
# each word after it.
registry_command() {
  local words
  [[ $(reg_value "$1") =~ ^\"([^\"]+)\"(.*)$ ]] || return 1
  read -ra words <<<"${BASH_REMATCH[2]}"
  printf '%s\n' "${BASH_REMATCH[1]}" "${words[@]}"
}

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
check "the icon's 256-pixel image is a PNG" same "PNG images" 6 "$(field png <<<"$icons")"
check "icotool lists the window's three images, then 24, 48 and 256 pixels" same "icotool -l" \
  "--icon --index=1 --width=32 --height=32 --bit-depth=1 --palette-size=2
--icon --index=2 --width=32 --height=32 --bit-depth=4 --palette-size=16
--icon --index=3 --width=16 --height=16 --bit-depth=4 --palette-size=16
--icon --index=4 --width=24 --height=24 --bit-depth=4 --palette-size=16
--icon --index=5 --width=48 --height=48 --bit-depth=4 --palette-size=16
--icon --index=6 --width=256 --height=256 --bit-depth=32 --palette-size=0" \
  "$(icotool -l resources/icons/velmoric.ico)"
check "setup program is signed" signed "$setup"
# The words for "computer" and "folder" on every page and line of the setup
# and the uninstaller: Windows' own, コンピューター and フォルダー. Their
# texts are read from the setup program built uncompressed, holding the
# uninstaller built uncompressed.
uncompressed=$work/uncompressed
build_uncompressed() {
  local nsis=(makensis -V1 -WX -INPUTCHARSET UTF8 -DUNCOMPRESSED -DVERSION="$version"
    -DVI_VERSION="$version.0" -DICON="$root/resources/icons/velmoric.ico")
  mkdir -p "$uncompressed" &&
    cp "$root"/build-windows-package/stage/* "$uncompressed"/ &&
    "${nsis[@]}" -DOUTFILE="$uncompressed/uninstall.exe" packaging/windows/uninstall.nsi >/dev/null &&
    "${nsis[@]}" -DSTAGE="$uncompressed" -DOUTFILE="$uncompressed/velmoric-setup.exe" \
      packaging/windows/velmoric.nsi >/dev/null
}
# says_only WORD: the uncompressed setup says WORD, and never WORD without
# its last letter ー.
says_only() {
  python3 - "$uncompressed/velmoric-setup.exe" "$1" <<'EOF'
import re
import sys
data = open(sys.argv[1], "rb").read()
word = sys.argv[2]
text = data.decode("utf-16-le", "replace") + data[1:].decode("utf-16-le", "replace")
short = len(re.findall(re.escape(word[:-1]) + "(?!ー)", text))
long = text.count(word)
print(f"  {word} {long} times, {word[:-1]} alone {short} times")
sys.exit(0 if long and not short else 1)
EOF
}
if build_uncompressed; then
  check "the setup's texts say コンピューター, never コンピュータ" says_only コンピューター
  check "the setup's texts say フォルダー, never フォルダ" says_only フォルダー
else
  check "the setup and the uninstaller build uncompressed" false
fi
check "packed velmoric.exe is signed" signed "$packed_exe"

echo "== first install (/S) =="
# The outermost folder of the program folder that the setup makes (a fresh
# profile may have no Programs folder yet).
created_win=$inst_win
[ -d "$(dirname "$inst")" ] || created_win="$local_appdata\\Programs"
check "setup /S ends with status 0" run "$setup" /S

installed_files() {
  same "files in $inst_win" "notices.txt uninstall.exe velmoric-batch.exe velmoric.exe" \
    "$(cd "$inst" 2>/dev/null && ls | sort | xargs)"
}
check "program folder holds velmoric.exe, velmoric-batch.exe, uninstall.exe and notices.txt only" installed_files
exe_facts=$(winfile pe "$inst/velmoric.exe" 2>&1 || true)
installed_exe_is_stripped() {
  same machine 0x8664 "$(field machine <<<"$exe_facts")" &&
    same "symbols" 0 "$(field symbols <<<"$exe_facts")"
}
check "installed velmoric.exe is the packed one" cmp -s "$packed_exe" "$inst/velmoric.exe"
check "installed velmoric.exe is 64-bit and stripped" installed_exe_is_stripped
batch_installed() { cmp -s "$(dirname "$packed_exe")/velmoric-batch.exe" "$inst/velmoric-batch.exe" && signed "$inst/velmoric-batch.exe"; }
check "installed velmoric-batch.exe is the packed one, signed" batch_installed
check "installed uninstall.exe is signed" signed "$inst/uninstall.exe"
check "installed notices.txt is the packed one" \
  cmp -s "$root/build-windows-package/stage/notices.txt" "$inst/notices.txt"
# This version's uninstaller, to tell it from an older one's.
cp "$inst/uninstall.exe" "$work/uninstall-$version.exe" 2>/dev/null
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
  "NoRepair=0x1" \
  "VelmoricCreatedFolder=$created_win"; do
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
  all_kib=$(($(cat "$inst"/* | wc -c) / 1024 + 1))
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

echo "== while Velmoric runs =="
running_started=$(date +%s)
velmoric_xvfb "$work/x"
(cd "$workdir" && exec wine "$inst/velmoric.exe") >"$work/velmoric.log" 2>&1 &
program_pid=$!
window_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Velmoric Ver 1.00 by Ferrowby"'; }
for _ in $(seq 300); do
  window_shown && break
  sleep 0.2
done
check "velmoric.exe runs and shows its window" window_shown
# What an install or uninstall would change: the program folder, the
# template, the shortcut and the uninstall entry.
snapshot() {
  (cd "$inst" && sha256sum -- *)
  sha256sum "$workdir/PreData.txt" "$shortcut"
  wine reg query "$key" 2>&1 | from_console
}
before=$(snapshot)
# Straight through wine: the program keeps the prefix's server busy, and
# the status is that of the process started, as its caller sees it.
# stopped_while_running WHAT COMMAND...: COMMAND ends with status 2 and
# changes nothing.
stopped_while_running() {
  local what=$1 status=0
  shift
  timeout 300 wine "$@" || status=$?
  check "$what ends with status 2 while Velmoric runs" same status 2 "$status"
  check "$what changes nothing while Velmoric runs" same "what is installed" "$before" "$(snapshot)"
}
stopped_while_running "setup /S" "$setup" /S
# The uninstaller as an IT person, Windows or a deployment tool starts it:
# by its path with /S, by the uninstall entry's commands, and with _?=, which
# once was the way to see its status.
stopped_while_running "uninstall.exe /S" "$inst_win\\uninstall.exe" /S
mapfile -t quiet_command < <(registry_command QuietUninstallString)
stopped_while_running "QuietUninstallString (${quiet_command[*]})" "${quiet_command[@]}"
stopped_while_running "uninstall.exe /S _?=" "$inst_win\\uninstall.exe" /S "_?=$inst_win"
# Closed as the user closes it, by its window.
timeout 60 wine taskkill /im velmoric.exe >/dev/null 2>&1
program_ended() { timeout 60 tail --pid="$program_pid" -f /dev/null; }
check "Velmoric closes" program_ended
program_pid=
# UninstallString, as the list of installed apps starts it: uninstall.exe
# runs the uninstaller, from a temporary folder, which shows its pages; closed
# there, it ends with 1 (cancelled), and so does uninstall.exe, with nothing
# changed.
before=$(snapshot)
mapfile -t interactive_command < <(registry_command UninstallString)
(
  status=0
  timeout 120 wine "${interactive_command[@]}" || status=$?
  echo "$status" >"$work/interactive.status"
) &
interactive_pid=$!
uninstaller_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Velmoric アンインストール'; }
for _ in $(seq 300); do
  uninstaller_shown && break
  sleep 0.2
done
check "UninstallString (${interactive_command[*]}) shows the uninstaller's pages" uninstaller_shown
temp=$(unix_path "$(win_var TEMP)")
# shellcheck disable=SC2012 # the newest of the folders NSIS names ns????.tmp
handed_over=$(ls -t "$temp"/*/uninstall.exe 2>/dev/null | head -n 1)
check "the uninstaller that uninstall.exe runs is signed" signed "${handed_over:-$temp/no uninstaller}"
# As a click on the window's close box does.
timeout 60 wine taskkill /im uninstall.exe >/dev/null 2>&1
wait "$interactive_pid"
check "UninstallString, its pages closed, ends with status 1" \
  same status 1 "$(cat "$work/interactive.status" 2>/dev/null)"
check "UninstallString, its pages closed, changes nothing" same "what is installed" "$before" "$(snapshot)"
velmoric_stop_xvfb
unset DISPLAY
check "setup /S ends with status 0 once Velmoric is closed" run "$setup" /S
check "that setup keeps the user's template" cmp -s "$own_template" "$workdir/PreData.txt"
check "that setup leaves the program in place" cmp -s "$packed_exe" "$inst/velmoric.exe"
running_time=$(($(date +%s) - running_started))

echo "== uninstall (QuietUninstallString) =="
mapfile -t quiet_command < <(registry_command QuietUninstallString)
check "QuietUninstallString (${quiet_command[*]}) ends with status 0" run "${quiet_command[@]}"
check "program folder is gone" test ! -e "$inst"
check "the folder the setup made for it is gone" test ! -e "$(unix_path "$created_win")"
check "shortcut is gone" test ! -e "$shortcut"
check "uninstall entry is gone" entry_absent
check "working folder keeps the user's template" cmp -s "$own_template" "$workdir/PreData.txt"
check "working folder keeps the drawings" test -f "$workdir/part.dxf"

echo "== program folders given with /D= =="
# A folder below two that are not there either: the setup makes all three,
# and the uninstaller removes them.
made_win='C:\ツール\CAD\Velmoric'
made=$(unix_path "$made_win")
made_top=$(unix_path 'C:\ツール')
check "C:\\ツール is not there before" test ! -e "$made_top"
check "setup /S /D=$made_win ends with status 0" run "$setup" /S "/D=$made_win"
check "velmoric.exe is installed in $made_win" cmp -s "$packed_exe" "$made/velmoric.exe"
check "uninstall entry: InstallLocation is $made_win" same InstallLocation "$made_win" \
  "$(reg_value InstallLocation)"
check "uninstall entry: VelmoricCreatedFolder is C:\\ツール" same VelmoricCreatedFolder 'C:\ツール' \
  "$(reg_value VelmoricCreatedFolder)"
check "$made_win\\uninstall.exe /S ends with status 0" run "$made_win\\uninstall.exe" /S
check "the program folder and the folders the setup made for it are gone" test ! -e "$made_top"
check "the uninstall entry is gone" entry_absent
# A folder that holds a file of the user's stays, with the file, and so does
# the folder above it, which was there before.
kept_win='C:\ツール\Velmoric'
kept=$(unix_path "$kept_win")
mkdir -p "$made_top"
check "setup /S /D=$kept_win ends with status 0" run "$setup" /S "/D=$kept_win"
printf 'drawing\r\n' >"$kept/図面.dxf"
check "$kept_win\\uninstall.exe /S ends with status 0" run "$kept_win\\uninstall.exe" /S
check "the program folder keeps the user's file, and nothing else" \
  same "files in $kept_win" "図面.dxf" "$(cd "$kept" 2>/dev/null && ls | sort | xargs)"
check "C:\\ツール, there before the install, stays" test -d "$made_top"
rm -rf "$made_top"

echo "== update from an older version =="
update_started=$(date +%s)
older=0.9.0
older_out=$root/build-windows-package-$older
older_log=$work/package-$older.log
# Built without a certificate: unsigned, and the script says so.
if ! ./scripts/package-windows --version "$older" >"$older_log" 2>&1; then
  cat "$older_log"
  abort "the setup program of version $older could not be built"
fi
older_setup=$older_out/dist/velmoric-$older-win64-setup.exe
check "without a certificate the packages are built unsigned, and it says so" grep -q '^Unsigned' "$older_log"
check "the unsigned setup program has no signature" not signed "$older_setup"
check "setup $older /S ends with status 0" run "$older_setup" /S
check "version $older is installed" same DisplayVersion "$older" "$(reg_value DisplayVersion)"
check "version $older's velmoric.exe is installed" cmp -s "$older_out/stage/velmoric.exe" "$inst/velmoric.exe"
cp "$own_template" "$workdir/PreData.txt"
check "setup $version /S over $older ends with status 0" run "$setup" /S
entries() {
  wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | from_console |
    grep -c '^ *DisplayName \{4\}REG_SZ \{4\}Velmoric$'
}
check "one entry in the installed apps" same entries 1 "$(entries)"
check "the entry has version $version" same DisplayVersion "$version" "$(reg_value DisplayVersion)"
check "velmoric.exe is version $version's" cmp -s "$packed_exe" "$inst/velmoric.exe"
check "uninstall.exe is version $version's" cmp -s "$work/uninstall-$version.exe" "$inst/uninstall.exe"
check "no other file in the program folder" installed_files
check "the update keeps the shop's template" cmp -s "$own_template" "$workdir/PreData.txt"
check "the shortcut is there" test -f "$shortcut"
update_time=$(($(date +%s) - update_started))

echo "== portable zip =="
check "zip holds PreData.txt, notices.txt, readme.txt, velmoric-batch.exe and velmoric.exe" \
  same "zip contents" "PreData.txt notices.txt readme.txt velmoric-batch.exe velmoric.exe" \
  "$(unzip -Z1 "$zip" | sort | xargs)"
mkdir -p "$work/zip"
unzip -q -o "$zip" -d "$work/zip"
check "zip's PreData.txt is the sample byte for byte" cmp -s "$sample" "$work/zip/PreData.txt"
check "zip's velmoric.exe is the one the setup installs" \
  cmp -s "$packed_exe" "$work/zip/velmoric.exe"
check "zip's notices.txt is the one the setup installs" \
  cmp -s "$root/build-windows-package/stage/notices.txt" "$work/zip/notices.txt"
# notepad_text FILE NEEDED...: FILE is UTF-8 with a byte order mark and CR LF
# line ends, as Notepad reads best, and holds each NEEDED text; one that
# starts with = is a whole line of its own.
notepad_text() {
  python3 - "$@" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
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
lines = text.split("\r\n")
for needed in sys.argv[2:]:
    if needed.startswith("="):
        if needed[1:] not in lines:
            problems.append("no line " + needed[1:])
    elif needed not in text:
        problems.append("no " + needed)
for problem in problems:
    print(f"  {path.rsplit('/', 1)[-1]}: {problem}")
sys.exit(1 if problems else 0)
EOF
}
check "zip's readme.txt is UTF-8 with a BOM and CR LF, and names the working folder and the notices" \
  notepad_text "$work/zip/readme.txt" "Velmoric $version" PreData.txt 作業フォルダー notices.txt
# The parts of GCC's and mingw-w64's runtime that velmoric.exe holds, each
# under its own heading, with the texts of their licences and the Debian
# packages (at the versions installed) that they were copied from.
debian() { echo "$1 $(dpkg-query -W -f='${Version}' "$1")"; }
check "notices.txt names libstdc++, libgcc, winpthreads and the mingw-w64 runtime, with their licences" \
  notepad_text "$work/zip/notices.txt" "Velmoric $version" \
  =libstdc++ =libgcc =winpthreads "=mingw-w64 runtime" \
  "GCC RUNTIME LIBRARY EXCEPTION" "GNU GENERAL PUBLIC LICENSE" "Version 3, 29 June 2007" \
  "License: ZPL-2.1" "Files: mingw-w64-libraries/winpthreads/*" \
  "$(debian g++-mingw-w64-x86-64-posix)" "$(debian gcc-mingw-w64-x86-64-posix)" \
  "$(debian mingw-w64-x86-64-dev)"

echo "== figures =="
echo "velmoric.exe: $(stat -c %s "$packed_exe") bytes"
echo "setup program: $setup_size bytes"
echo "zip: $(stat -c %s "$zip") bytes"
echo "packing, signed: $((packaged - started)) s"
echo "while Velmoric runs: $running_time s"
echo "update from $older (its build included): $update_time s"
echo "time: $(($(date +%s) - started)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
