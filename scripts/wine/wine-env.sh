# shellcheck shell=bash
# Sourced by the Windows test scripts: a fresh 32-bit Wine prefix in a temporary folder, a private
# Xvfb display, and running one program under both with a time limit.
#   wine_setup        creates the prefix and starts the display (exports WINEPREFIX, DISPLAY)
#   wine_run SECS CMD running CMD (a Windows program and its arguments) under wine, exit code kept
#   wine_teardown     stops the wineserver and the display and removes the prefix
# Everything it starts is stopped by its own process id.

: "${TARNVEL_WINE_TIMEOUT:=120}"
export WINEARCH=win32
# fixme messages are noise; errors, crash backtraces and missing-DLL messages stay.
export WINEDEBUG=fixme-all
# No Mono or Gecko: the prefix would ask to download them, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_xvfb_pid=""
wine_owned_dir=""

wine_log() { echo "wine-env: $*" >&2; }

# The prefix's registry: dialogs close at once without a window manager (Managed=N) and still get
# the title bar with its close box drawn by Wine (Decorated=Y), and an unhandled exception exits
# with code 5 instead of opening the crash dialog and hanging the run.
wine_configure_prefix() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f >/dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
}

# "MS Sans Serif" and the other fonts the dialog template names are found only inside the
# prefix's own fonts folder.
wine_copy_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/* "$fonts/"
}

wine_start_display() {
  local display
  for display in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$wine_owned_dir/xvfb.log" 2>&1 &
    wine_xvfb_pid=$!
    local waited=0
    while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $waited -lt 50 ]; do
      kill -0 "$wine_xvfb_pid" 2>/dev/null || break
      sleep 0.1
      waited=$((waited + 1))
    done
    if [ -e "/tmp/.X11-unix/X$display" ] && kill -0 "$wine_xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$display"
      return 0
    fi
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
  done
  wine_log "could not start Xvfb"
  return 1
}

wine_setup() {
  wine_owned_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnvel-wine.XXXXXX")
  export WINEPREFIX="$wine_owned_dir/prefix"
  local started=$SECONDS
  # Without a display, so that nothing of the first boot can wait for a window.
  DISPLAY='' timeout 300 wineboot --init >"$wine_owned_dir/wineboot.log" 2>&1 || {
    wine_log "wineboot failed:"
    cat "$wine_owned_dir/wineboot.log" >&2
    return 1
  }
  DISPLAY='' wine_configure_prefix
  wine_copy_fonts
  timeout 120 wineserver -w
  wine_log "prefix ready in $((SECONDS - started)) s: $WINEPREFIX"
  wine_start_display
}

# wine_run SECS PROGRAM ARGS...: the program's exit code, 124 when it ran out of time.
wine_run() {
  local limit=$1
  shift
  timeout --kill-after=10 "$limit" wine "$@"
}

wine_teardown() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
  fi
  if [ -n "$wine_xvfb_pid" ]; then
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
  fi
  if [ -n "$wine_owned_dir" ] && [ -d "$wine_owned_dir" ]; then
    rm -rf "$wine_owned_dir"
    wine_owned_dir=""
  fi
}
