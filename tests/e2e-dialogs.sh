#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a user would: the film dialog's focus at every opening on the
# real program under a window manager. It adds a film by clicking OK, adds the
# next one by typing its title and Enter (the focus is back in the title, not
# on the OK that the click left focused), cancels a third by Enter on the
# focused Cancel, types a title with letters Windows-1250 lacks (the box
# about them answered with its default OK), closes the window and checks the
# film data file byte for byte.
#   e2e-dialogs.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-dialogs
source "$(dirname "$0")/e2e-common.sh"

xsession_start
start_main

# Every opening of the film dialog starts in the title, also after OK was
# clicked (which left the focus on OK); Enter on a focused Cancel cancels.
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
centred "$DLG" "the film dialog"
active "$DLG" "the film dialog"
xdotool type --delay 30 "Drugi"
click_in "$DLG" 275 310
gone 'Dodaj film do bazy'
active "$WIN" "the main window"
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
active "$DLG" "the film dialog"
xdotool type --delay 30 "Trzeci"
xdotool key Return
gone 'Dodaj film do bazy'
active "$WIN" "the main window"
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
active "$DLG" "the film dialog"
xdotool type --delay 30 "Anulowany"
xdotool key Tab Tab Tab Tab Tab Tab Return
gone 'Dodaj film do bazy'
active "$WIN" "the main window"

# Letters Windows-1250 lacks: a box says what they become, and its default
# button stores the letters they are based on. The title is pasted, as typing
# letters the keyboard map lacks through xdotool loses some under load.
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
active "$DLG" "the film dialog"
printf '%s' "Mañana w århus – Łódź €" | xclip -selection clipboard
xdotool key ctrl+v Return
BOX="$(other_window "$PROGRAM" "$WIN" "$DLG")" || fail "no box said which characters change"
active "$BOX" "the box about the characters"
xdotool key Return
gone 'Dodaj film do bazy'
active "$WIN" "the main window"

# Close the window as the window manager does; the program writes and ends.
wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"

expect "$CAT/Dane/danefilm.dat" '/\r\nDrugi\r\n1.jpg\r\n\r\ndom\r\n1\r\n/\r\nManana w arhus \226 \243\363d\237 \200\r\n3.jpg\r\n\r\ndom\r\n1\r\n/\r\nTrzeci\r\n2.jpg\r\n\r\ndom\r\n1\r\n'
echo "e2e-dialogs: 1 passed, 0 failed"
