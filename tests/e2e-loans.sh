#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, loans are dated and listed. The real program lends a film and a
# "Muzyka" disc and is closed; --wypozyczone then lists both, lent today.
# Started again, it returns the film with Backspace and is closed; the list
# holds the "Muzyka" disc alone, and the data files hold what they always did.
#   e2e-loans.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-loans
source "$(dirname "$0")/e2e-common.sh"

FILMS="$CAT/Dane/danefilm.dat"
MUSIC="$CAT/Dane/danemuzyka.dat"
printf '/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n' >"$FILMS"
printf 'Beta\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n' >"$MUSIC"
printf 'Beta\r\n' >"$CAT/Danemuzy/1"
cp "$CAT/Images/brak.jpg" "$CAT/Images/1.jpg"
cp "$CAT/Imagesmuzyka/brak.jpg" "$CAT/Imagesmuzyka/1.jpg"
TODAY="$(date +%F)"

# lend CAPTION NAME: Enter in the grid, the name, OK.
lend() {
  xdotool key Return
  local dlg
  dlg="$(window "$1")" || fail "Enter did not open the lend dialog '$1'"
  active "$dlg" "the lend dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 "$2"
  xdotool key Return
  gone "$1"
}

# close: the main window's close box, as the user closes it; the program
# writes what changed and ends.
close_main() {
  wmctrl -i -c "$WIN"
  ended "$PROGRAM" || fail "the program did not end when its window was closed"
  wait "$PROGRAM" || fail "the program ended with status $?"
}

# listed LINE...: --wypozyczone prints exactly these lines.
listed() {
  local got want
  got="$("$BIN" --wypozyczone --katalog "$CAT")" || [ $? -eq 1 ] || fail "--wypozyczone failed"
  want="$(printf '%s\n' "$@")"
  [ "$got" = "$want" ] || fail "--wypozyczone printed [$got], expected [$want]"
}

xsession_start

start_main
lend Dialog Jan
# "Muzyka": its tab, its first row.
click_in "$WIN" 86 12
click_in "$WIN" 60 34
lend 'Komu pożyczamy' Ola
close_main
listed "Filmy	Alfa	Jan	$TODAY	0" "Muzyka	Beta	Ola	$TODAY	0"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\nJan\r\n1\r\n'
expect "$MUSIC" 'Beta\r\n1.jpg\r\n\r\nOla\r\n1\r\n1\r\nnie\r\n'

start_main
xdotool key BackSpace
close_main
listed "Muzyka	Beta	Ola	$TODAY	0"
expect "$FILMS" '/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n'
expect "$CAT/Dane/wypozyczenia.dat" "Filmy\r\n1.jpg\r\nJan\r\n$TODAY\r\n$TODAY\r\nMuzyka\r\n1.jpg\r\nOla\r\n$TODAY\r\n\r\n"
echo "e2e-loans: 2 passed, 0 failed"
