# Sourced by the scripts that run Windows programs: one Wine prefix inside the
# build tree, made once and reused, quiet, with unmanaged X11 windows.
ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEARCH=win64

# wine_prefix_ready: creates the prefix when it is missing.
wine_prefix_ready() {
  [ -f "$WINEPREFIX/.arkivo-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot --init >/dev/null 2>&1
  # Without a window manager Wine stalls 2 s whenever a top-level window is
  # hidden or closed; unmanaged windows avoid that.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.arkivo-ready"
}

# wine_server_start / wine_server_stop: a persistent, warmed-up wineserver so
# that each program start does not wait for the server to come and go.
wine_server_start() {
  wineserver -p
  wine cmd /c exit 0 >/dev/null 2>&1 || true
}
wine_server_stop() {
  wineserver -k >/dev/null 2>&1 || true
}

# unix_to_wine PATH: the drive Z: form of a Linux path.
unix_to_wine() {
  local p
  p=$(readlink -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}
