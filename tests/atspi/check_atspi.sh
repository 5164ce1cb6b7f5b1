#!/usr/bin/env bash
# Reads the program's window through AT-SPI, as a screen reader on a Linux
# desktop does (read_window.py). Starts what that needs and stops it after:
# an X server (Xvfb; Qt's offscreen platform has no AT-SPI bridge), a D-Bus
# session of its own, from which the accessibility bus and its registry are
# started on demand, and the program, in an empty working folder on the
# first of two small file systems mounted for the test, in a mount namespace
# of its own (unshare, as root), so that the drive list has two roots side by
# side to go between.
#
#   check_atspi.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
top=$2
# velmoric_xvfb: an X server of the test's own.
. "$top/scripts/lib/xvfb.sh"

work=$(mktemp -d)
cleanup() {
  velmoric_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "check_atspi.sh: cannot make a mount namespace (unshare needs root); the drive list needs two roots of the test's own" >&2
  exit 1
fi

# The accessibility bus's launcher connects to the X server and leaves it
# again; without -noreset the server would reset as it leaves, and the
# program, connecting meanwhile, could be turned away.
velmoric_xvfb "$work/x" -noreset
# The session's sockets and Qt's run-time files stay in the test's folder.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# Two roots next to each other in the drive list's order.
mkdir -p "$work/drives/a" "$work/drives/b"
export VELMORIC_TOP=$top VELMORIC_PROGRAM=$program VELMORIC_DRIVES=$work/drives
# Debian's Python, for which python3-pyatspi is made (a python3 of another
# kind earlier on the PATH would lack it).
if ! unshare --mount --propagation private bash -c '
    set -e
    mount -t tmpfs velmoric-a "$VELMORIC_DRIVES/a"
    mount -t tmpfs velmoric-b "$VELMORIC_DRIVES/b"
    mkdir "$VELMORIC_DRIVES/a/Velmoric"
    cd "$VELMORIC_DRIVES/a/Velmoric"
    dbus-run-session -- /usr/bin/python3 "$VELMORIC_TOP/tests/atspi/read_window.py" "$VELMORIC_PROGRAM" \
      "$VELMORIC_DRIVES/a" "$VELMORIC_DRIVES/b"'; then
  echo "the X server's log:" >&2
  cat "$work/x/xvfb.log" >&2
  exit 1
fi
