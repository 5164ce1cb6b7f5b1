# An X server of a script's own, for whatever draws a window in the tests,
# the screenshots and the benchmarks: the Linux window under AT-SPI and Orca
# as much as the Windows program under Wine.

# velmoric_xvfb DIR [OPTION...]: starts Xvfb on a display number that it
# picks itself (-displayfd), with a cookie of its own (DIR/xauthority), its
# log in DIR/xvfb.log and the OPTIONs given, and exports DISPLAY and
# XAUTHORITY. The caller stops it with velmoric_stop_xvfb, best from a trap
# set before this is called.
velmoric_xvfb() {
  local dir=$1 cookie ready display=
  shift
  mkdir -p "$dir"
  export XAUTHORITY=$dir/xauthority
  rm -f "$XAUTHORITY"
  touch "$XAUTHORITY"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie of its file, whatever display it names;
  # clients look one up by their display, added once the number is known.
  xauth -q -f "$XAUTHORITY" add ":0" . "$cookie"
  ready=$dir/xvfb.display
  rm -f "$ready"
  # Xvfb writes the number to descriptor 3 once it takes connections.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -auth "$XAUTHORITY" -nolisten tcp "$@" \
    3>"$ready" >"$dir/xvfb.log" 2>&1 &
  velmoric_xvfb_pid=$!
  for _ in $(seq 200); do
    display=$(tr -dc 0-9 <"$ready")
    [ -n "$display" ] && [ "$(wc -l <"$ready")" -ge 1 ] && break
    display=
    kill -0 "$velmoric_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie"
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
}

velmoric_stop_xvfb() {
  [ -n "${velmoric_xvfb_pid:-}" ] || return 0
  kill "$velmoric_xvfb_pid" 2>/dev/null || true
  wait "$velmoric_xvfb_pid" 2>/dev/null || true
  velmoric_xvfb_pid=
}
