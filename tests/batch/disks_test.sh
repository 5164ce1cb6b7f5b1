#!/usr/bin/env bash
# velmoric-batch on the disks a drawing travels on: an exFAT and a FAT
# image, which fold the letter case of names as a USB stick does, and a
# tmpfs that keeps them apart, reached also through a bind mount and "..".
# Each is mounted in a mount namespace of the test's own (unshare, as root),
# so nothing of the machine's is touched. A table of runs: each with its
# disk, its list's rows, its arguments and what must be on the disk after.
#   disks_test.sh PROGRAM
# Prints a line for each run and ends with "N passed, M failed"; without
# root (or without a kernel that mounts exFAT and FAT) it says so and is
# skipped (status 77).
set -uo pipefail
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

if [ "${1:-}" != --inside ]; then
  program=$(realpath "$1")
  [ "$(id -u)" -eq 0 ] || skip "the exFAT and FAT images are mounted in a mount namespace of the test's own, which needs root"
  unshare --mount --propagation private true 2>/dev/null || skip "cannot make a mount namespace (unshare)"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  truncate -s 32M "$work/exfat.img" "$work/vfat.img"
  mkfs.exfat "$work/exfat.img" >/dev/null || skip "mkfs.exfat failed"
  mkfs.vfat "$work/vfat.img" >/dev/null || skip "mkfs.vfat failed"
  unshare --mount --propagation private bash "$0" --inside "$program" "$work"
  exit $?
fi

program=$2
work=$3
mkdir -p "$work/exfat" "$work/vfat" "$work/tmpfs" "$work/alias" "$work/run"
# exFAT by the kernel's driver, else by FUSE (which numbers a file anew for
# each spelling of its name) on a loop device; FAT by the kernel's only.
disks="exfat vfat tmpfs"
if ! mount -o loop -t exfat "$work/exfat.img" "$work/exfat" 2>/dev/null; then
  loop=$(losetup -f --show "$work/exfat.img") && mount.exfat-fuse "$loop" "$work/exfat" >/dev/null 2>&1 ||
    skip "neither the kernel nor FUSE mounts exFAT here"
  echo "exFAT through FUSE (exfat-fuse): the kernel has no exFAT driver"
fi
if ! mount -o loop,utf8 -t vfat "$work/vfat.img" "$work/vfat" 2>/dev/null; then
  echo "SKIP: the FAT runs: this kernel does not mount FAT"
  disks="exfat tmpfs"
fi
mount -t tmpfs velmoric-disks "$work/tmpfs"
mkdir "$work/tmpfs/d"
mount --bind "$work/tmpfs/d" "$work/alias"
template=$'  0\r\nSECTION\r\n  2\r\nENTITIES\r\n'
printf '%s' "$template" >"$work/run/PreData.txt"
cd "$work/run" || exit 1

passed=0
failed=0
# One run a line:
#   disk | what | arguments | files before the run | rows | status | on the disk after
# In the arguments {D} is the list's folder and {A} the same folder through
# the bind mount. A row is NAME:PITCH, drawn 100 by 300 over 3000; the list is
# l.csv. After the run, NAME=PITCH is a drawing of that pitch, NAME=T holds
# the template's bytes, NAME=L the list's, and NAME/ a folder.
cases=$(
  cat <<'EOF'
exfat | two rows in two cases | | | Part:200;part:150 | 1 | Part.dxf=200 l.csv=L l_結果.csv
exfat | full-width letters in two cases | | | ＰＡＲＴ:200;ｐａｒｔ:150 | 1 | ＰＡＲＴ.dxf=200 l.csv=L l_結果.csv
exfat | Greek in two cases | | | Σ1:200;σ1:150 | 1 | Σ1.dxf=200 l.csv=L l_結果.csv
vfat | two rows in two cases on FAT | | | Part:200;part:150 | 1 | Part.dxf=200 l.csv=L l_結果.csv
tmpfs | two cases on a disk that keeps them apart | | | Part:200;part:150 | 0 | Part.dxf=200 l.csv=L l_結果.csv part.dxf=150
exfat | a drawing there before the run is replaced, as the window replaces it | | OLD.DXF | old:200 | 0 | l.csv=L l_結果.csv old.dxf=200
exfat | the results list named as a drawing in another case | --report {D}/A.DXF | | a:200;b:150 | 1 | a.dxf=200 b.dxf=150 l.csv=L
exfat | the template under a drawing's name in another case | --template {D}/waku.dxf | waku.dxf | WAKU:200;b:150 | 1 | b.dxf=150 l.csv=L l_結果.csv waku.dxf=T
tmpfs | the template under a drawing's name | --template {D}/waku.dxf | waku.dxf | waku:200;b:150 | 1 | b.dxf=150 l.csv=L l_結果.csv waku.dxf=T
tmpfs | the results list onto the list by a bind mount | --report {A}/l.csv | | a:200 | 2 | l.csv=L
tmpfs | the results list onto the list through .. | --report {D}/sub/../l.csv | sub/ | a:200 | 2 | l.csv=L sub/
tmpfs | the template named through a bind mount, a row under its name | --template {A}/waku.dxf | waku.dxf | waku:200;b:150 | 1 | b.dxf=150 l.csv=L l_結果.csv waku.dxf=T
EOF
)

# The text of the drawing's pitch: "Pitch= 200 " and so on.
pitch_of() { tr -d '\r' <"$1" | grep -A0 -E '^Pitch=' | sed -E 's/^Pitch= *([^ ]*) *$/\1/'; }

while IFS='|' read -r disk what args before rows status after; do
  trim() { sed -E 's/^ +//; s/ +$//' <<<"$1"; }
  disk=$(trim "$disk") what=$(trim "$what") args=$(trim "$args") before=$(trim "$before")
  rows=$(trim "$rows") status=$(trim "$status") after=$(trim "$after")
  [ -n "$disk" ] || continue
  [[ " $disks " == *" $disk "* ]] || continue
  folder=$work/$disk/case
  [ "$disk" = tmpfs ] && folder=$work/tmpfs/d
  mkdir -p "$folder"
  find "$folder" -mindepth 1 -delete
  for name in $before; do
    if [[ $name == */ ]]; then mkdir "$folder/$name"; else printf 'from before the run' >"$folder/$name"; fi
  done
  list=$'出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n'
  IFS=';' read -ra entries <<<"$rows"
  for entry in "${entries[@]}"; do list+="${entry%%:*},100,300,${entry##*:},3000"$'\r\n'; done
  printf '%s' "$list" >"$folder/l.csv"
  printf '%s' "$list" >"$work/list"
  [[ " $before " == *" waku.dxf "* ]] && printf '%s' "$template" >"$folder/waku.dxf"
  args=${args//\{D\}/$folder}
  read -ra argv <<<"${args//\{A\}/$work/alias}"
  got=0
  timeout 60 "$program" "${argv[@]}" "$folder/l.csv" </dev/null >"$work/out" 2>"$work/err" || got=$?

  problems=()
  [ "$got" = "$status" ] || problems+=("status $got, not $status")
  expected=$(for item in $after; do echo "${item%%=*}"; done | sed 's|/$||' | LC_ALL=C sort)
  found=$(ls -A "$folder" | LC_ALL=C sort)
  [ "$found" = "$expected" ] || problems+=("files [$(echo $found)], not [$(echo $expected)]")
  drawn=0
  for item in $after; do
    [[ $item == *=* ]] || continue
    name=${item%%=*} want=${item#*=}
    case $want in
      T) cmp -s "$folder/$name" "$work/run/PreData.txt" || problems+=("$name is not the template") ;;
      L) cmp -s "$folder/$name" "$work/list" || problems+=("$name is not the list") ;;
      *)
        drawn=$((drawn + 1))
        [ "$(pitch_of "$folder/$name" 2>/dev/null)" = "$want" ] || problems+=("$name has pitch [$(pitch_of "$folder/$name")], not $want")
        ;;
    esac
  done
  # 書きました only for the drawings that are on the disk.
  said=$(grep -c '行目: 書きました' "$work/out")
  [ "$said" = "$drawn" ] || problems+=("$said rows said 書きました for $drawn drawings")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "PASS: $disk: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $disk: $what"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failed=$((failed + 1))
  fi
done <<<"$cases"

cd / && umount "$work/exfat" "$work/alias" "$work/tmpfs" 2>/dev/null
[ -n "${loop:-}" ] && losetup -d "$loop"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
