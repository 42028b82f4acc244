# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts: the virtual X session, the catalogue
# folder and what every script does with the program's windows and files.
#   E2E_NAME    the script's name, for its messages (set before sourcing)
#   BIN         the program; PREPARE the script that prepares a catalogue
#   CAT         the catalogue folder, prepared; WORK the work folder
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xsession.sh"
WORK="$XSESSION_WORK"
xsession_on_exit() { [ -z "${E2E_KEEP:-}" ] || cat "$WORK/program.log" >&2; }
fail() { echo "$E2E_NAME: $*" >&2; exit 1; }

CAT="$WORK/katalog"
"$PREPARE" "$CAT"

# start LOG [PRLIMIT OPTIONS]: the program in the catalogue folder, in the background.
start() {
  local log="$1"
  shift
  xsession_spawn sh -c 'cd "$1" && log="$2" && shift 2 && set -- ${1:+prlimit "$@" --} "$0" &&
    exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1' "$BIN" "$CAT" "$WORK/$log" "$@"
}

# Starts the program (program.log) and waits for its main window, made
# active: PROGRAM is the process, WIN the window.
start_main() {
  start program.log
  PROGRAM=$!
  WIN="$(window Plytomir)" || fail "the main window did not come up"
  xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
  active "$WIN" "the main window"
}

# within SECONDS CMD...: runs the command until it succeeds; false when it
# has not within the seconds. On a busy machine the program and the window
# manager take their time: the limits are generous, and a state is awaited,
# never a fixed time.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# click_in WINDOW X Y: a click at the point of the window, awaited until it has
# reached the program. The window manager holds a click in a window (and the
# pointer with it) until it has focused and raised that window, while keys
# pass: typed at once, they would overtake the click. The pointer moves again
# only once the click has gone on to the program.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  timeout 60 xdotool mousemove_relative --sync 0 1 || fail "a click in the window $1 was held"
  xdotool mousemove_relative --sync 0 -1
}

# The first visible window whose whole title matches (a regular expression).
window() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
# Waits until no visible window has the title (a dialog closed).
no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { within 60 no_window "$1" || fail "the window '$1' did not close"; }
# The window a process shows other than the given ones (a message box):
# other_window PID WINDOW...
other_window() {
  local pid="$1" w n end=$((SECONDS + 60))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      for n in "$@"; do [ "$w" = "$n" ] && continue 2; done
      echo "$w"
      return 0
    done
    sleep 0.05
  done
  return 1
}
# Waits until the window is the active one, the keys going to it.
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
active() { within 60 is_active "$1" || fail "$2 did not become the active window"; }
# The window's outer frame (its client area and the frame the window manager
# put around it) stands in the middle of the screen, to a pixel; OFF says by
# how much it does not.
OFF=""
is_centred() {
  local id="$1" info x y w h l r t b sw sh
  info="$(xwininfo -id "$id" 2>/dev/null)" || return 1
  x="$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")"
  y="$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
  w="$(awk '/Width:/ {print $NF}' <<<"$info")"
  h="$(awk '/Height:/ {print $NF}' <<<"$info")"
  IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
  [[ "$l$r$t$b" =~ ^[0-9]+$ ]] || { OFF="no frame yet (client $x,$y ${w}x$h)"; return 1; }
  read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
  local dx=$(((x - l) - (sw - (w + l + r)) / 2)) dy=$(((y - t) - (sh - (h + t + b)) / 2))
  OFF="off by $dx, $dy (client $x,$y ${w}x$h, frame $l $r $t $b)"
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
# centred WINDOW NAME: waits until the window stands centred by its frame (the
# program centres it again once the window manager has framed it).
centred() { within 60 is_centred "$1" || fail "$2 is not centred by its frame: $OFF"; }
# Waits for a process to end; false when it does not within a minute.
not_running() { ! kill -0 "$1" 2>/dev/null; }
ended() { within 60 not_running "$1"; }
# expect FILE BYTES: the file holds exactly the bytes (printf escapes).
expect() {
  local file="$1" want="$2"
  local got
  got="$(od -An -c "$file" 2>/dev/null | tr -s ' \n' ' ')" || fail "$file is missing"
  local exp
  exp="$(printf "$want" | od -An -c | tr -s ' \n' ' ')"
  [ "$got" = "$exp" ] || fail "$file holds [$got], expected [$exp]"
}
# holds FILE BYTES: whether the file holds exactly the bytes (printf escapes).
holds() { [ -e "$1" ] && cmp -s "$1" <(printf "$2"); }
