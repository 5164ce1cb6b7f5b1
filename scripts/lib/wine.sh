# Shared by the scripts that show the Windows window under Wine: an X server
# of their own, and a Wine prefix set up as Japanese Windows.

# velmoric_xvfb DIR: starts Xvfb on a free display with a cookie of its own
# (DIR/xauthority), its log in DIR/xvfb.log, and exports DISPLAY and
# XAUTHORITY. The caller stops it with velmoric_stop_xvfb, best from a trap
# set before this is called.
velmoric_xvfb() {
  local dir=$1 display= n
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "no free X display number" >&2; return 1; }
  export XAUTHORITY=$dir/xauthority
  rm -f "$XAUTHORITY"
  touch "$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add ":$display" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  Xvfb ":$display" -screen 0 1024x768x24 -auth "$XAUTHORITY" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  velmoric_xvfb_pid=$!
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    kill -0 "$velmoric_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/xvfb.log" >&2
  echo "Xvfb did not start" >&2
  return 1
}

velmoric_stop_xvfb() {
  [ -n "${velmoric_xvfb_pid:-}" ] || return 0
  kill "$velmoric_xvfb_pid" 2>/dev/null || true
  wait "$velmoric_xvfb_pid" 2>/dev/null || true
}

# velmoric_wine_prefix PREFIX: makes PREFIX the Wine prefix, set up as
# Japanese Windows, and exports what Wine reads. Its server is stopped with
# `wineserver -k`.
velmoric_wine_prefix() {
  # No console noise, and no offer to fetch the .NET or HTML runtimes.
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Japanese Windows: code page 932 for the 8-bit texts. Wine stores file
  # names in the Linux locale's character set, UTF-8 here, which takes
  # Japanese names.
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  mkdir -p "$WINEPREFIX"
  if ! wineboot --init >"$WINEPREFIX.wineboot.log" 2>&1; then
    cat "$WINEPREFIX.wineboot.log" >&2
    echo "Wine could not set up its prefix in $WINEPREFIX" >&2
    return 1
  fi
  # Wine's own fonts (Debian's fonts-wine) in the prefix, as Windows has its
  # own: the message font is then Tahoma, which has no Japanese forms, so
  # the window must find a Japanese face for its captions; Marlett draws the
  # buttons of the title bar.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # Windows that no window manager looks after: Wine draws their frames and
  # does not wait for a manager to map or unmap them.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
}
