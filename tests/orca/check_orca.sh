#!/usr/bin/env bash
# Runs Orca, the screen reader, against the program's window and holds what
# it says to a table (hear_window.py). Orca speaks into its debug log (its
# "SPEECH OUTPUT" lines), so no sound is needed.
#
# Everything runs in namespaces of the test's own (unshare, as root): a
# process namespace, so that Orca finds no other Orca of the machine and
# whatever the test starts (Orca, speech-dispatcher, the window manager, the
# accessibility bus) ends with it; and a mount namespace with two small file
# systems side by side, so that the drive list has a second root to go to,
# as in tests/atspi. The X server (Xvfb) and the D-Bus session are the
# test's own as well, and Orca starts with fresh preferences in a home
# folder of the test's.
#
#   check_orca.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
top=$(realpath "$2")
# velmoric_xvfb: an X server of the test's own.
. "$top/scripts/lib/xvfb.sh"

work=$(mktemp -d)
cleanup() {
  velmoric_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

if ! unshare --mount --pid --fork --mount-proc --propagation private true 2>/dev/null; then
  echo "check_orca.sh: cannot make process and mount namespaces (unshare needs root)" >&2
  exit 1
fi

# The accessibility bus's launcher connects to the X server and leaves it
# again; without -noreset the server would reset as it leaves.
velmoric_xvfb "$work/x" -noreset
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# Orca's preferences, the window manager's and speech-dispatcher's, all
# fresh.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
# Orca speaks English; the window's captions stay Japanese.
export LANG=C.UTF-8 LANGUAGE= LC_ALL=C.UTF-8
mkdir -p "$work/drives/a" "$work/drives/b"
export VELMORIC_TOP=$top VELMORIC_PROGRAM=$program VELMORIC_DRIVES=$work/drives VELMORIC_ORCA_LOG=$work/orca.log
status=0
# Debian's Python, for which python3-pyatspi is made. The namespace's first
# process is the shell; once it ends, the kernel ends everything else in it.
unshare --mount --pid --fork --kill-child --mount-proc --propagation private bash -c '
    set -e
    mount -t tmpfs velmoric-a "$VELMORIC_DRIVES/a"
    mount -t tmpfs velmoric-b "$VELMORIC_DRIVES/b"
    mkdir "$VELMORIC_DRIVES/a/Velmoric"
    cd "$VELMORIC_DRIVES/a/Velmoric"
    dbus-run-session -- /usr/bin/python3 "$VELMORIC_TOP/tests/orca/hear_window.py" "$VELMORIC_PROGRAM" \
      "$VELMORIC_ORCA_LOG" "$VELMORIC_DRIVES/a" "$VELMORIC_DRIVES/b" \
      "$VELMORIC_TOP/samples/PreData.txt"' || status=$?
if [ "$status" -ne 0 ] && [ -n "${VELMORIC_KEEP_ORCA_LOG:-}" ]; then
  cp "$work/orca.log" "$VELMORIC_KEEP_ORCA_LOG"
fi
exit "$status"
