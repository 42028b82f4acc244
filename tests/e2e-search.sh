#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a user would: the search across the catalogue on the real
# program under a window manager. Ctrl+F opens "Szukaj w katalogu", the
# words typed list the hit, Down goes into the list and Enter shows the hit
# in the main window with the focus on its node, so that F2 renames that
# node at once; Delete there and Ctrl+Z take the node out and bring it back;
# the tree file and, at the close, the data files are checked byte for byte.
#   e2e-search.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-search
source "$(dirname "$0")/e2e-common.sh"

printf 'Alfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\nIksy - Pomoc\r\n2.jpg\r\n\r\ndom\r\n1\r\n2\r\ntak\r\n' \
  >"$CAT/Dane/danemuzyka.dat"
printf 'Alfa\r\n\tPomoc.txt\r\n' >"$CAT/Danemuzy/1"
printf 'Iksy - Pomoc\r\n\tPomoc!\r\n\t\t01 Pomoc.mp3\r\n\t\t02 Inne.mp3\r\n' >"$CAT/Danemuzy/2"

xsession_start
start_main

xdotool key ctrl+f
SW="$(window 'Szukaj w katalogu')" || fail "Ctrl+F did not open the search window"
active "$SW" "the search window"
xdotool type --delay 30 "iksy 01"
xdotool key Down Return
active "$WIN" "the main window"
# The node found has the focus: F2 edits its name in place.
xdotool key F2
xdotool key ctrl+a
xdotool type --delay 30 "Zmieniony.mp3"
xdotool key Return
active "$WIN" "the main window"
# Delete takes the node out of the tree file; Ctrl+Z writes it back.
xdotool key Delete
within 60 holds "$CAT/Danemuzy/2" 'Iksy - Pomoc\r\n\tPomoc!\r\n\t\t02 Inne.mp3\r\n' || fail "Delete in the tree did not reach its file"
xdotool key ctrl+z
within 60 holds "$CAT/Danemuzy/2" 'Iksy - Pomoc\r\n\tPomoc!\r\n\t\t02 Inne.mp3\r\n\t\tZmieniony.mp3\r\n' ||
  fail "Ctrl+Z did not bring the node back"
# The focus stays in the tree: the close writes the renamed node.
xdotool search --onlyvisible --name '^Szukaj w katalogu$' >/dev/null || fail "the search window did not stay open"

wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"

expect "$CAT/Danemuzy/2" 'Iksy - Pomoc\r\n\tPomoc!\r\n\t\t02 Inne.mp3\r\n\t\tZmieniony.mp3\r\n'
expect "$CAT/Danemuzy/1" 'Alfa\r\n\tPomoc.txt\r\n'
expect "$CAT/Dane/danemuzyka.dat" 'Alfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\nIksy - Pomoc\r\n2.jpg\r\n\r\ndom\r\n1\r\n2\r\ntak\r\n'
echo "e2e-search: 1 passed, 0 failed"
