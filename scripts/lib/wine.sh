# Shared by the scripts that run the Windows program under Wine (its tests,
# the setup test, the screenshot and the start-up benchmark): an X server of
# their own, and a Wine prefix set up as Japanese Windows.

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

# velmoric_wine_prefix PREFIX [--user NAME] [--wine-fonts]: makes PREFIX the
# Wine prefix, set up as Japanese Windows, and exports what Wine reads.
#   --user NAME   the Windows user (and so the profile folder C:\users\NAME);
#                 the Linux user's name otherwise
#   --wine-fonts  Wine's own fonts in the prefix, as Windows has its own: the
#                 message font is then Tahoma, which has no Japanese forms, so
#                 the window must find a Japanese face for its captions, and
#                 Marlett draws the buttons of the title bar
# Its server is stopped with `wineserver -k`.
velmoric_wine_prefix() {
  local prefix=$1 fonts=no font
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --user) export USER=$2 LOGNAME=$2; shift 2 ;;
      --wine-fonts) fonts=yes; shift ;;
      *) echo "velmoric_wine_prefix: unknown option $1" >&2; return 2 ;;
    esac
  done
  # No console noise, and no offer to fetch the .NET or HTML runtimes.
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Japanese Windows: code page 932 for the 8-bit texts, which Wine's console
  # programs (cmd, reg) write in too. Wine stores file names in the Linux
  # locale's character set, UTF-8 here, which takes Japanese names.
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  mkdir -p "$WINEPREFIX"
  if ! wineboot --init >"$WINEPREFIX.wineboot.log" 2>&1; then
    cat "$WINEPREFIX.wineboot.log" >&2
    echo "Wine could not set up its prefix in $WINEPREFIX" >&2
    return 1
  fi
  if [ "$fonts" = yes ]; then
    # Where Debian's fonts-wine puts them.
    while IFS= read -r font; do
      cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
    done < <(dpkg-query -L fonts-wine | grep -iE '\.ttf$')
  fi
  # Windows that no window manager looks after: Wine draws their frames and
  # does not wait for a manager to map or unmap them.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
}
