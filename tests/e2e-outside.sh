#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, another program's change to an open catalogue is not lost.
# While the real program has the catalogue open, another program writes
# "danefilm.dat" over; a film is then lent in the window. The autosave keeps
# the other version as "danefilm.dat.z-innego-programu", writes the lend and
# says so in a box. A second change by the other program (a new file renamed
# over the old, as sync tools write) and a return in the window give
# "danefilm.dat.z-innego-programu-2" and a second box; the close then writes
# the window's version and keeps nothing more.
#   e2e-outside.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-outside
source "$(dirname "$0")/e2e-common.sh"

FILMS="$CAT/Dane/danefilm.dat"
printf '/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n' >"$FILMS"
cp "$CAT/Images/brak.jpg" "$CAT/Images/1.jpg"
OUTSIDE1='/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n/\r\nBeta z laptopa\r\n2.jpg\r\n\r\ndom\r\n1\r\n'
OUTSIDE2='/\r\nGamma z edytora\r\n3.jpg\r\n\r\ndom\r\n1\r\n'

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

# said WHAT: the box the autosave shows comes up, and OK closes it.
said() {
  local box
  box="$(other_window "$PROGRAM" "$WIN")" || fail "no box said that $1 was kept"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  active "$box" "the box about $1"
  xdotool key Return
  gone_box() { ! xdotool search --onlyvisible --pid "$PROGRAM" 2>/dev/null | grep -qx "$box"; }
  within 60 gone_box || fail "the box about $1 did not close"
  active "$WIN" "the main window"
}

xsession_start
start_main

# The other program writes into the file (as an editor does), then the lend.
printf "$OUTSIDE1" >"$FILMS"
lend Jan
wrote_jan() { grep -q Jan "$FILMS"; }
within 60 wrote_jan || fail "the autosave did not write the lend"
said "the first outside version"
expect "$FILMS.z-innego-programu" "$OUTSIDE1"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\nJan\r\n1\r\n'

# The other program puts a new file in its place, then the return.
printf "$OUTSIDE2" >"$FILMS.new"
mv "$FILMS.new" "$FILMS"
xdotool key BackSpace
wrote_home() { grep -q dom "$FILMS" && ! grep -q Gamma "$FILMS"; }
within 60 wrote_home || fail "the autosave did not write the return"
said "the second outside version"
expect "$FILMS.z-innego-programu-2" "$OUTSIDE2"
expect "$FILMS.z-innego-programu" "$OUTSIDE1"

wmctrl -i -c "$WIN"
ended "$PROGRAM" || fail "the program did not end when its window was closed"
wait "$PROGRAM" || fail "the program ended with status $?"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n'
[ "$(find "$CAT/Dane" -name 'danefilm.dat.*' | wc -l)" -eq 2 ] || fail "more was kept than the two outside versions"
echo "e2e-outside: 2 passed, 0 failed"
