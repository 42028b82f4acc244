#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a user would: a disc mounted while the window is open. The
# mount table is a file of the test's own (PLYTOMIR_MOUNTINFO), so nothing
# is really mounted. The notice comes up naming the catalogued disc, the
# main window keeps the focus (the keys typed go on reaching it, also after
# a click into the notice), a disc mounted before the start is not
# announced (the notice, titled with the label, names only the new one),
# and the program ends normally.
#   e2e-drive.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-drive
source "$(dirname "$0")/e2e-common.sh"

printf 'Iksy - Pomoc\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n' >"$CAT/Dane/danemuzyka.dat"
printf 'Iksy - Pomoc\r\n\tCD1\r\n\t\t01 Pomoc.mp3\r\n\tCD2\r\n' >"$CAT/Danemuzy/1"
mkdir -p "$WORK/media/STARA" "$WORK/media/IKSY_POMOC/CD1" "$WORK/media/IKSY_POMOC/CD2"
export PLYTOMIR_MOUNTINFO="$WORK/mountinfo"
printf '1 0 8:1 / / rw - ext4 /dev/sda1 rw\n40 1 11:0 / %s ro - iso9660 /dev/sr0 ro\n' "$WORK/media/STARA" \
  >"$PLYTOMIR_MOUNTINFO"

xsession_start
start_main
printf '41 1 11:1 / %s ro - iso9660 /dev/sr1 ro\n' "$WORK/media/IKSY_POMOC" >>"$PLYTOMIR_MOUNTINFO"
NOTICE="$(window '.*: IKSY_POMOC')" || fail "no notice for the disc mounted"
active "$WIN" "the main window, after the notice came up,"
# A click into the notice leaves the keyboard with the main window.
click_in "$NOTICE" 60 60
active "$WIN" "the main window, after a click into the notice,"
xdotool key ctrl+f
SW="$(window 'Szukaj w katalogu')" || fail "the keys did not reach the main window beside the notice"
no_window '.*: STARA' || fail "the disc mounted before the start was announced"

wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"
expect "$CAT/Dane/danemuzyka.dat" 'Iksy - Pomoc\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n'
echo "e2e-drive: 1 passed, 0 failed"
