# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show the program on a virtual X screen: a work
# folder, a virtual screen with a window manager, and a clean-up that stops
# everything started (in reverse order) and removes the work folder.
#   xsession_start          starts Xvfb and openbox, exports DISPLAY
#   xsession_spawn CMD...   starts a command in the background, stopped at the end
#   XSESSION_WORK           the work folder
#   xsession_on_exit        an optional function run before the clean-up

XSESSION_WORK="$(mktemp -d)"
XSESSION_PIDS=()

xsession_cleanup() {
  if declare -F xsession_on_exit >/dev/null; then xsession_on_exit || true; fi
  for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
    # One held by a script (stopped) is let go, so that it can end.
    kill -CONT "${XSESSION_PIDS[$i]}" 2>/dev/null || true
    kill "${XSESSION_PIDS[$i]}" 2>/dev/null || true
    wait "${XSESSION_PIDS[$i]}" 2>/dev/null || true
  done
  rm -rf "$XSESSION_WORK"
}
trap xsession_cleanup EXIT

xsession_spawn() {
  "$@" &
  XSESSION_PIDS+=($!)
}

xsession_start() {
  # The server picks a free display itself, so sessions started at the same
  # time never race for one.
  local nr=""
  xsession_spawn sh -c 'exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1" >/dev/null 2>&1' \
    sh "$XSESSION_WORK/.display"
  for _ in $(seq 600); do
    nr="$(cat "$XSESSION_WORK/.display" 2>/dev/null || true)"
    [ -n "$nr" ] && break
    sleep 0.05
  done
  [ -n "$nr" ] || { echo "xsession: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$nr"
  for _ in $(seq 600); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  # Ready once it has started: it runs its start-up command then, and from
  # then on frames each window it is asked to show.
  xsession_spawn openbox --startup "touch $XSESSION_WORK/.wm" >/dev/null 2>&1
  for _ in $(seq 600); do
    [ -e "$XSESSION_WORK/.wm" ] && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS && return 0
    sleep 0.05
  done
  echo "xsession: the window manager did not start" >&2
  return 1
}
