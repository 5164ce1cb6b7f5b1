#!/usr/bin/env bash
# Reads the program's window through AT-SPI, as a screen reader on a Linux
# desktop does (read_window.py). Starts what that needs and stops it after:
# an X server (Xvfb; Qt's offscreen platform has no AT-SPI bridge), a D-Bus
# session of its own, from which the accessibility bus and its registry are
# started on demand, and the program, in an empty working folder.
#
#   check_atspi.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
top=$2
# velmoric_xvfb, the X server the Windows tests use too.
. "$top/scripts/lib/wine.sh"

work=$(mktemp -d)
cleanup() {
  velmoric_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# The accessibility bus's launcher connects to the X server and leaves it
# again; without -noreset the server would reset as it leaves, and the
# program, connecting meanwhile, could be turned away.
velmoric_xvfb "$work/x" -noreset
# The session's sockets and Qt's run-time files stay in the test's folder.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
mkdir "$work/Velmoric"
cd "$work/Velmoric"
# Debian's Python, for which python3-pyatspi is made (a python3 of another
# kind earlier on the PATH would lack it).
if ! dbus-run-session -- /usr/bin/python3 "$top/tests/atspi/read_window.py" "$program"; then
  echo "the X server's log:" >&2
  cat "$work/x/xvfb.log" >&2
  exit 1
fi
