#!/usr/bin/env bash
# velmoric-batch itself, run as a user runs it: from a command line in the
# list's folder, and from another folder, as Explorer starts it for a list
# dropped on it (the template is then the one beside the list). The list is
# in code page 932, as Excel on Japanese Windows saves "CSV", and names its
# drawings in Japanese. Every run has no console input and a time limit: the
# program must never wait for Enter when a script runs it.
#   program_test.sh PROGRAM [EMULATOR...]
# Under Wine (scripts/test-windows) the emulator is wine. Prints a line for
# each check and ends with "N passed, M failed".
set -uo pipefail
program=$1
shift
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "PASS: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $what"
    failed=$((failed + 1))
  fi
}
same() {  # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] && return 0
  echo "  $1: expected [$2], got [$3]"
  return 1
}
matches() {  # WHAT PATTERN ACTUAL (an extended regular expression)
  grep -Eq -- "$2" <<<"$3" && return 0
  echo "  $1: [$3] does not match [$2]"
  return 1
}
# batch ARGS...: runs the program; sets status, out (its standard output,
# CR LF made LF) and err.
batch() {
  local attempt
  for attempt in 1 2; do
    status=0
    timeout 120 "${emulator[@]}" "$program" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    # The program never fails without a word; under an emulator, a start that
    # failed before the program ran (seen once under Wine: status 1, no
    # output) is tried once more, and said.
    if [ ${#emulator[@]} -eq 0 ] || [ "$status" -eq 0 ] || [ -s "$work/out" ] || [ -s "$work/err" ]; then
      break
    fi
    echo "  ${emulator[*]} did not start the program (status $status, no output): once more"
  done
  out=$(tr -d '\r' <"$work/out")
  err=$(tr -d '\r' <"$work/err")
}
line() { sed -n "$1p" <<<"$out"; }
not_matching() { ! grep -q -- "$1" <<<"$2"; }

mkdir -p "$work/lists" "$work/elsewhere"
printf '  0\r\nSECTION\r\n  2\r\nENTITIES\r\n' >"$work/lists/PreData.txt"
# 出力ファイル名,直径(小),直径（大）,ﾋﾟｯﾁ,羽根長さ / 羽根１,100,300,200,3000 /
# 失敗,,300,200,3000 / 表ソ～,50,150,100,1000
printf '\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc,\x92\xbc\x8c\x61(\x8f\xac),'\
'\x92\xbc\x8c\x61\x81\x69\x91\xe5\x81\x6a,\xcb\xdf\xaf\xc1,\x89\x48\x8d\xaa\x92\xb7\x82\xb3\r\n'\
'\x89\x48\x8d\xaa\x82\x50,100,300,200,3000\r\n'\
'\x8e\xb8\x94\x73,,300,200,3000\r\n'\
'\x95\x5c\x83\x5c\x81\x60,50,150,100,1000\r\n' >"$work/lists/図面リスト.csv"

echo "== from a command line in the list's folder =="
cd "$work/lists"
batch 図面リスト.csv
check "a row failed: status 1" same status 1 "$status"
check "the first line names the template" matches "line 1" '^テンプレート: .*lists[/\\]PreData\.txt$' "$(line 1)"
check "row 2 is drawn as 羽根１.dxf" matches "line 2" '^2行目: 書きました .*lists[/\\]羽根１\.dxf$' "$(line 2)"
check "row 3 has the window's message" same "line 3" "3行目: 直径を入力してください。" "$(line 3)"
check "row 4 is drawn as 表ソ～.dxf" matches "line 4" '^4行目: 書きました .*[/\\]表ソ～\.dxf$' "$(line 4)"
check "the summary" same "line 5" "図面 2 枚を書きました。失敗した行: 1" "$(line 5)"
check "nothing on standard error" same "standard error" "" "$err"
# drawing_is_whole FILE COUNT: the template, then the blank with its count.
drawing_is_whole() {
  head -c "$(wc -c <PreData.txt)" "$1" | cmp -s - PreData.txt &&
    grep -q "^Plume Quantity= *$2 "$'\r'"\$" "$1"
}
check "羽根１.dxf is the worked example's drawing" drawing_is_whole 羽根１.dxf 16
check "表ソ～.dxf is drawn" drawing_is_whole 表ソ～.dxf 11
check "the failed row wrote nothing; the results list beside the list" same "files" "PreData.txt 図面リスト.csv 図面リスト_結果.csv 羽根１.dxf 表ソ～.dxf" "$(ls | LC_ALL=C sort | xargs)"

echo "== as for a list dropped on it: started in another folder =="
cd "$work/elsewhere"
rm "$work/lists/羽根１.dxf"
batch ../lists/図面リスト.csv
check "status 1 again" same status 1 "$status"
check "the template beside the list" matches "line 1" '^テンプレート: .*lists[/\\]PreData\.txt$' "$(line 1)"
check "the drawings beside the list" test -f "$work/lists/羽根１.dxf"
check "none where it was started" same "files" "" "$(ls)"

echo "== usage =="
batch --help
check "--help: status 0" same "status (standard error: $err)" 0 "$status"
check "--help in Japanese and English" matches "--help" '使い方: velmoric-batch' "$out"
check "--help in English too" matches "--help" 'Usage: velmoric-batch \[--folder DIR\] \[--template FILE\] \[--report FILE\] LIST\.csv' "$out"
batch --bogus ../lists/図面リスト.csv
check "an unknown option: status 2" same status 2 "$status"
check "an unknown option is named" matches "standard error" '^知らないオプションです: --bogus$' "$err"
batch
check "no list: status 2, with the usage" same "status, usage" "2 yes" "$status $(grep -q '^Usage:' <<<"$err" && echo yes)"
batch ../lists/ない.csv
check "a list that is not there: status 2" same status 2 "$status"
check "a list that is not there is said so" matches "standard error" '^リストが見つかりません。 .*ない\.csv$' "$err"

echo "== a template that is no ordinary file =="
# Never waited on: a FIFO (on Linux) or a device's name (on Windows) is
# refused at once, before the first row.
cd "$work/lists"
if [ ${#emulator[@]} -eq 0 ]; then
  mkfifo "$work/fifo.txt"
  devices=("$work/fifo.txt" /dev/zero)
else
  devices=(NUL CON 'COM1' '\\.\NUL')
fi
for device in "${devices[@]}"; do
  batch --template "$device" --report "$work/fifo_結果.csv" 図面リスト.csv
  check "template $device: status 2" same status 2 "$status"
  check "template $device: said" matches "standard error" '^PreData\.txtファイルが存在しません この名前のものは通常のファイルではありません' "$err"
done
check "no results list" test ! -e "$work/fifo_結果.csv"

echo "== output that fails, and a run stopped halfway =="
# A list long enough to fill a pipe's room many times over, and to be
# stopped long before its end.
mkdir -p "$work/long"
cp "$work/lists/PreData.txt" "$work/long/"
long_list() {  # ROWS
  printf 'name,small_diameter,large_diameter,pitch,blade_length\r\n'
  seq -f 'part%05g,100,300,200,3000' "$1" | sed 's/$/\r/'
}
drawings_in() { find "$1" -name '*.dxf' | wc -l; }
cd "$work/long"
long_list 2000 >long.csv
status=0
"${emulator[@]}" "$program" long.csv 2>"$work/err" | head -1 >/dev/null || status=${PIPESTATUS[0]}
check "| head -1: status 1, not death by SIGPIPE" same status 1 "$status"
check "| head -1: every row drawn" same drawings 2000 "$(drawings_in .)"
check "| head -1: said once on standard error" same "standard error" \
  "標準出力に書き込めません（出力先のパイプが閉じられました）。図面は最後まで描きますが、行の結果は結果リストで確かめてください。終了コードは 1 になります。" \
  "$(tr -d '\r' <"$work/err")"
check "| head -1: the results list has every row" same rows 2001 "$(wc -l <long_結果.csv)"
rm -f ./*.dxf
if [ -w /dev/full ]; then
  status=0
  "${emulator[@]}" "$program" long.csv >/dev/full 2>"$work/err" || status=$?
  check "> /dev/full: status 1" same status 1 "$status"
  check "> /dev/full: every row drawn" same drawings 2000 "$(drawings_in .)"
  check "> /dev/full: the full disk said once" matches "standard error" '^標準出力に書き込めません（ディスクがいっぱいです）。' "$(tr -d '\r' <"$work/err")"
  check "> /dev/full: one line on standard error" same lines 1 "$(wc -l <"$work/err")"
  rm -f ./*.dxf
fi

# Signals are POSIX's; the Windows console's Ctrl+C has no stand-in under Wine.
if [ ${#emulator[@]} -eq 0 ]; then

  long_list 10000 >long.csv
  # stop_halfway SIGNAL STATUS: sends the signal once some rows are drawn;
  # the program ends by it, its row finished and its results list written
  # in the place of an earlier run's, saying where it stopped.
  stop_halfway() {
    rm -f ./*.dxf
    printf 'an earlier run\r\n' >long_結果.csv
    # With job control the program gets SIGINT as from a terminal, not
    # ignored as a script's background job's is.
    set -m
    "$program" long.csv >"$work/out" 2>"$work/err" &
    local pid=$!
    set +m
    local waited=0
    while [ "$(drawings_in .)" -lt 20 ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -"$1" "$pid"
    status=0
    wait "$pid" || status=$?
    out=$(cat "$work/out")
    local rows
    rows=$(grep -c '行目: ' <<<"$out")
    check "SIG$1: ends by the signal ($2)" same status "$2" "$status"
    check "SIG$1: stopped halfway" test "$rows" -lt 10000
    check "SIG$1: the summary says where it stopped" matches "summary" "^中止しました。$((rows + 1))行目まで読み" "$out"
    check "SIG$1: no temporary file left" same "temporary files" "" "$(find . -name '.velmoric-*')"
    check "SIG$1: a drawing for every row said" same drawings "$rows" "$(drawings_in .)"
    check "SIG$1: the results list has the rows read" same "results rows" "$((rows + 2))" "$(wc -l <long_結果.csv)"
    check "SIG$1: the results list says where it stopped" matches "results list" "中止しました。$((rows + 1))行目まで読み" "$(tail -1 long_結果.csv)"
    check "SIG$1: every drawing whole" same "whole drawings" "$rows" "$(grep -l '^EOF' ./*.dxf | wc -l)"
  }
  # Ctrl+C, SIGTERM, Ctrl+\ and a closed terminal alike.
  stop_halfway INT 130
  stop_halfway TERM 143
  stop_halfway QUIT 131
  stop_halfway HUP 129
fi

echo "== in a terminal =="
# script(1) gives the program a terminal. On Linux it never waits there.
# Wine gives the Windows program a console of its own, whose only process it
# is, as Task Scheduler, a service or a robot of RPA does when it starts the
# program: nobody may be there to press Enter, so it must not wait. Nor
# started by a command prompt, which shares its console. (It waits only
# where Explorer started it: held by the unit tests of WaitsForEnter.)
cd "$work/lists"
# in_terminal KEYS COMMAND...: runs COMMAND in a terminal for at most 15 s,
# with KEYS (a command whose output is typed); sets status and out.
in_terminal() {
  local keys=$1
  shift
  status=0
  rm -f "$work/keys"
  mkfifo "$work/keys"
  $keys >"$work/keys" 2>/dev/null &
  local typing=$!
  timeout 15 script -qec "$(printf '%q ' "$@")" /dev/null <"$work/keys" >"$work/terminal" 2>&1 || status=$?
  kill "$typing" 2>/dev/null
  wait "$typing" 2>/dev/null
  out=$(tr -d '\r' <"$work/terminal")
}
no_key() { exec sleep 30; }
if [ ${#emulator[@]} -eq 0 ]; then
  in_terminal no_key "$program" 図面リスト.csv
  check "in a terminal it ends at once, with its status" same status 1 "$status"
else
  in_terminal no_key "${emulator[@]}" "$program" 図面リスト.csv
  check "started by another program on a console of its own, it ends at once" same status 1 "$status"
  check "and says nothing of Enter" not_matching 'Enter キー' "$out"
  windows_program=$(winepath -w "$program" 2>/dev/null)
  # Another program that gives it a console of its own (Task Scheduler, a
  # service, a robot): it ends at once. Explorer (a stand-in by that name,
  # as a process list names the parent): it waits, and is ended after 8 s.
  if [ -n "${VELMORIC_STARTER:-}" ]; then
    cp "$VELMORIC_STARTER" "$work/starter.exe"
    cp "$VELMORIC_STARTER" "$work/explorer.exe"
    status=0
    timeout 60 "${emulator[@]}" "$work/starter.exe" 8000 "$windows_program" 図面リスト.csv </dev/null >/dev/null 2>&1 || status=$?
    check "started by another program on a new console of its own, it ends at once" same status 1 "$status"
    status=0
    timeout 60 "${emulator[@]}" "$work/explorer.exe" 8000 "$windows_program" 図面リスト.csv </dev/null >/dev/null 2>&1 || status=$?
    check "started by Explorer, it waits for Enter" same status 124 "$status"
  fi
  in_terminal no_key "${emulator[@]}" cmd /c "$windows_program" 図面リスト.csv
  check "from a command prompt it ends at once, with its status" same status 1 "$status"
  check "and says nothing of Enter" not_matching 'Enter キー' "$out"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
