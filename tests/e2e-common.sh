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
  settle
}

# The first visible window whose whole title matches (a regular expression).
window() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
# Waits until no visible window has the title (a dialog closed).
gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' did not close"
}
settle() { sleep 0.7; }
# The window a process shows other than the given one (a message box).
other_window() {
  local pid="$1" not="$2" w
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [ "$w" != "$not" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# Waits for a process to end; fails when it does not within 30 seconds.
ended() {
  for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# expect FILE BYTES: the file holds exactly the bytes (printf escapes).
expect() {
  local file="$1" want="$2"
  local got
  got="$(od -An -c "$file" 2>/dev/null | tr -s ' \n' ' ')" || fail "$file is missing"
  local exp
  exp="$(printf "$want" | od -An -c | tr -s ' \n' ' ')"
  [ "$got" = "$exp" ] || fail "$file holds [$got], expected [$exp]"
}
