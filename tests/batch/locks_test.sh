#!/usr/bin/env bash
# One run at a time into a folder: two runs started together into one
# folder, one draws, the other says at once that the folder is busy and
# draws nothing; and a run killed outright (SIGKILL) leaves no lock that
# holds the next one back. (The signals that stop a run are held by
# program_test.sh.)
#   locks_test.sh PROGRAM [EMULATOR...]
# Under Wine (scripts/test-windows) the emulator is wine.
# Prints a line for each check and ends with "N passed, M failed".
set -uo pipefail
program=$(realpath "$1")
shift
emulator=("$@")
work=$(mktemp -d)
trap 'kill -KILL $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
printf '  0\r\nSECTION\r\n  2\r\nENTITIES\r\n' >"$work/PreData.txt"
passed=0
failed=0
verdict() {  # WHAT PROBLEM...
  local what=$1
  shift
  if [ $# -eq 0 ]; then
    echo "PASS: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $what"
    printf '  %s\n' "$@"
    failed=$((failed + 1))
  fi
}
# list FILE ROWS PITCH: a list of ROWS rows p2, p3... of that pitch.
list() {
  {
    printf '出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n'
    seq 2 "$(($2 + 1))" | sed "s/.*/p&,100,300,$3,3000\r/"
  } >"$1"
}
# wait_for FILE PATTERN: until a line of the file matches, at most 60 s.
wait_for() {
  local tries
  for ((tries = 0; tries < 6000; tries++)); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.01
  done
  return 1
}
# start FOLDER NAME: a run over FOLDER/l.csv, in the background, its output
# in FOLDER/../NAME.out and .err; sets pid.
start() {
  "${emulator[@]}" "$program" --template "$work/PreData.txt" --folder "$1" --report "$work/$2_結果.csv" "$work/$2.csv" \
    </dev/null >"$work/$2.out" 2>"$work/$2.err" &
  pid=$!
}
drawings_in() { find "$1" -name 'p*.dxf' | wc -l; }

# Two runs started together into one folder, from two lists that name the
# same drawings with other pitches.
folder=$work/together
mkdir "$folder"
list "$work/a.csv" 1000 200
list "$work/b.csv" 1000 150
start "$folder" a
first=$pid
start "$folder" b
second=$pid
statusA=0
statusB=0
wait "$first" || statusA=$?
wait "$second" || statusB=$?
problems=()
case "$statusA$statusB" in
  02) winner=a loser=b pitch=200 ;;
  20) winner=b loser=a pitch=150 ;;
  *) problems+=("statuses $statusA and $statusB: not one run drawing and one refused") winner=a loser=b pitch=200 ;;
esac
grep -q "別の velmoric-batch が書いている最中です.*together" "$work/$loser.err" ||
  problems+=("the second run does not say which folder is busy: $(cat "$work/$loser.err")")
[ "$(grep -c '書きました' "$work/$loser.out")" -eq 0 ] || problems+=("the refused run said 書きました")
[ "$(drawings_in "$folder")" -eq 1000 ] || problems+=("$(drawings_in "$folder") drawings, not 1000")
others=$(grep -L "Pitch= $pitch " "$folder"/p*.dxf | head -3)
[ -z "$others" ] || problems+=("drawings of the other list: $others")
verdict "two runs into one folder: one draws, the other is refused at once" "${problems[@]}"

# A run killed outright leaves its lock file; it locks nothing.
folder=$work/killed
mkdir "$folder"
list "$work/k.csv" 20000 200
start "$folder" k
problems=()
wait_for "$work/k.out" '^3行目: 書きました' || problems+=("no row was drawn")
kill -KILL "$pid"
wait "$pid" 2>/dev/null
# Windows removes the file of a program it ended; elsewhere it stays.
[ ${#emulator[@]} -gt 0 ] || [ -e "$folder/.velmoric-batch.lock" ] || problems+=("no lock file was left to try")
list "$work/k.csv" 3 150
status=0
start "$folder" k
wait "$pid" || status=$?
[ "$status" -eq 0 ] || problems+=("the next run ended with $status: $(cat "$work/k.err")")
[ ! -e "$folder/.velmoric-batch.lock" ] || problems+=("the next run left the lock file")
verdict "a lock file left by a killed run never holds the next run back" "${problems[@]}"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
