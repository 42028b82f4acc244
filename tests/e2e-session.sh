#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, a session's work survives the session's end. The real program
# lends a film and is ended with SIGTERM, as at logout: it writes the lend and
# ends, "danefilm.dat~" is the file from before the run and the lock is gone.
# Started again, it lends the film to someone else and is killed with SIGKILL
# once the autosave has written (the data file is watched, up to a limit):
# the lend stays, and "~" is the file from before that run. Started a third
# time, it lends the film once more and the X server is killed 0.3 s later:
# the program ends as at logout, the lend written and the lock gone.
#   e2e-session.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-session
source "$(dirname "$0")/e2e-common.sh"

FILMS="$CAT/Dane/danefilm.dat"
printf '/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n' >"$FILMS"
cp "$CAT/Images/brak.jpg" "$CAT/Images/1.jpg"
bytes() { od -An -c "$1" 2>/dev/null | tr -s ' \n' ' '; }

# lend NAME: Enter in the film grid, the name, OK.
lend() {
  xdotool key Return
  local dlg
  dlg="$(window Dialog)" || fail "Enter did not open the lend dialog"
  active "$dlg" "the lend dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  gone Dialog
}

xsession_start

# SIGTERM: the program writes what changed and ends, with status 0.
BEFORE="$(bytes "$FILMS")"
start_main
lend Jan
kill -TERM "$PROGRAM"
ended "$PROGRAM" || fail "the program did not end on SIGTERM"
wait "$PROGRAM" || fail "the program ended on SIGTERM with status $?"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\nJan\r\n1\r\n'
[ "$(bytes "$FILMS~")" = "$BEFORE" ] || fail "after SIGTERM danefilm.dat~ is not the file from before the run"
[ ! -e "$CAT/.plytomir.lock" ] || fail "SIGTERM left the lock behind"

# SIGKILL once the autosave has written the lend: nothing is lost.
BEFORE="$(bytes "$FILMS")"
start_main
lend Ewa
lent() { grep -q Ewa "$FILMS"; }
within 60 lent || fail "the autosave did not write the lend"
kill -KILL "$PROGRAM"
wait "$PROGRAM" 2>/dev/null || true
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\nEwa\r\n1\r\n'
[ "$(bytes "$FILMS~")" = "$BEFORE" ] || fail "after SIGKILL danefilm.dat~ is not the file from before the run"
[ -z "$(find "$CAT/Dane" -name '.*.tmp-*')" ] || fail "a temporary file was left behind"
for f in danemuzyka.dat daneprogramy.dat danegry.dat daneinne.dat; do
  [ ! -e "$CAT/Dane/$f" ] || fail "$f was written though nothing changed"
done

# The display gone 0.3 s after a lend, before the autosave: the lend is
# written all the same, the lock given up, and the program ends with status 0.
start_main
lend Ola
sleep 0.3
kill -KILL "${XSESSION_PIDS[0]}"
ended "$PROGRAM" || fail "the program did not end when the display went away"
wait "$PROGRAM" || fail "the program ended with status $? when the display went away"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\nOla\r\n1\r\n'
[ ! -e "$CAT/.plytomir.lock" ] || fail "the display's end left the lock behind"
echo "e2e-session: 3 passed, 0 failed"
