# Shared by the scripts that run the Windows program under Wine (its tests,
# the setup test, the screenshot and the start-up benchmark): a Wine prefix
# set up as Japanese Windows, on an X server of their own (xvfb.sh).

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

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
