#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: a long scan of a "Muzyka" disc on the real program under a
# virtual X screen with a window manager. The progress window comes up over
# the entry dialog with the focus on "Anuluj"; Escape, Enter and a click on
# "Anuluj" each stop the scan and go back to the entry dialog with nothing
# stored. Escape there closes it; after the third stop the scan is retried
# with a depth of one level, which is quick and stores the entry. Started
# again, the program lends that entry, starts the scan once more and gets
# SIGTERM, as at logout: it ends within two seconds, with the lend written,
# nothing of the stopped scan left and the lock released.
#   e2e-scan.sh PROGRAM PREPARE_CATALOGUE_SCRIPT SLOWDIR_LIBRARY
set -euo pipefail
REAL_BIN="$(realpath "$1")"
PREPARE="$2"
SLOWDIR="$(realpath "$3")"
E2E_NAME=e2e-scan
source "$(dirname "$0")/e2e-common.sh"
# A disc that takes long to read. Every folder of a level holds ten links to
# the folder of the next level: a scan that followed each would meet a
# million folders. The scan lists each folder once, so what makes it long
# is a slow drive (each folder opened a quarter of a second late) and two
# hundred folders beside the links.
DISC="$WORK/disc"
for level in 1 2 3 4 5 6; do
  mkdir -p "$DISC/l$level"
  for i in 0 1 2 3 4 5 6 7 8 9; do ln -s "../l$((level + 1))" "$DISC/l$level/$i"; done
done
mkdir -p "$DISC/l7"
touch "$DISC/l7/a.mp3"
(cd "$DISC/l1" && mkdir $(seq -f 'z%03g' 1 200))
# The program with the slow drive, loaded ahead of the sanitizers' runtime
# where the program has them.
BIN="$WORK/plytomir"
cat >"$BIN" <<EOF
#!/bin/sh
ASAN_OPTIONS="\${ASAN_OPTIONS:-}:verify_asan_link_order=0" LD_PRELOAD="$SLOWDIR" SLOWDIR_UNDER="$DISC/" \\
  SLOWDIR_MS=250 exec "$REAL_BIN" "\$@"
EOF
chmod +x "$BIN"

xsession_start
start_main
click_in "$WIN" 86 12
click_in "$WIN" 60 34

# Starts a scan of the disc from a new entry in the "Muzyka" grid; echoes
# the progress window.
start_scan() {
  xdotool key Insert
  local dlg
  dlg="$(window 'Dodaj muzyk.*')" || fail "Insert did not open the Muzyka dialog"
  # Clicked once it stands in its place.
  centred "$dlg" "the Muzyka dialog"
  active "$dlg" "the Muzyka dialog"
  click_in "$dlg" 100 42
  xdotool type --delay 20 "Disc"
  click_in "$dlg" 100 162
  xdotool type --delay 10 "$DISC/l1"
  xdotool key Return
  local progress
  progress="$(window 'Skanowanie.*')" || fail "no progress window for a long scan"
  within 60 is_active "$progress" || fail "the progress window is not the active one"
  centred "$progress" "the progress window"
  echo "$progress"
}

for way in Escape Return click; do
  P="$(start_scan)"
  if [ "$way" = click ]; then
    click_in "$P" 156 112
  else
    xdotool key "$way"
  fi
  gone 'Skanowanie.*'
  DLG="$(window 'Dodaj muzyk.*')" || fail "the Muzyka dialog closed with the stopped scan"
  active "$DLG" "the Muzyka dialog after the stopped scan"
  [ "$way" = click ] && break
  xdotool key Escape
  gone 'Dodaj muzyk.*'
  active "$WIN" "the main window"
done

# Three numbers used, nothing stored under any of them.
leftover="$(cd "$CAT" && ls Imagesmuzyka Danemuzy Dane | grep -v -x -e 'brak.jpg' -e '' -e '.*:' || true)"
[ -z "$leftover" ] || fail "left behind: $leftover"

# The name and the folder are still there: "Poziomy" with one level, and OK.
click_in "$DLG" 175 240
click_in "$DLG" 40 242
xdotool key ctrl+a
xdotool type --delay 20 "1"
xdotool key Return
gone 'Dodaj muzyk.*'
active "$WIN" "the main window"
wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"
expect "$CAT/Dane/danemuzyka.dat" 'Disc\r\n4.jpg\r\n\r\ndom\r\n1\r\n4\r\ntak\r\n'
[ -s "$CAT/Danemuzy/4" ] || fail "the retried scan wrote no tree file"

# SIGTERM during a long scan: the program ends as a close does, at once.
start_main
click_in "$WIN" 86 12
click_in "$WIN" 60 34
xdotool key Return
LEND="$(window 'Komu pożyczamy')" || fail "Enter did not open the lend dialog"
active "$LEND" "the lend dialog"
xdotool key ctrl+a
xdotool type --delay 30 "Ola"
xdotool key Return
gone 'Komu pożyczamy'
active "$WIN" "the main window after the lend"
start_scan >/dev/null
[ -e "$CAT/.plytomir.lock" ] || fail "no lock while the program runs"
sent="$(date +%s%N)"
kill -TERM "$PROGRAM"
within 30 not_running "$PROGRAM" || fail "the program did not end on SIGTERM during a scan"
took=$((($(date +%s%N) - sent) / 1000000))
[ "$took" -le 2000 ] || fail "the program took $took ms to end on SIGTERM during a scan"
wait "$PROGRAM" || fail "the program ended on SIGTERM during a scan with status $?"
expect "$CAT/Dane/danemuzyka.dat" 'Disc\r\n4.jpg\r\n\r\nOla\r\n1\r\n4\r\ntak\r\n'
expect "$CAT/Dane/wypozyczenia.dat" "Muzyka\r\n4.jpg\r\nOla\r\n$(date +%F)\r\n\r\n"
[ ! -e "$CAT/.plytomir.lock" ] || fail "SIGTERM during a scan left the lock behind"
[ ! -e "$CAT/Imagesmuzyka/5.jpg" ] && [ ! -e "$CAT/Danemuzy/5" ] || fail "the stopped scan left files under its number"
echo "e2e-scan: SIGTERM during the scan ended the program in $took ms"
echo "e2e-scan: 5 passed, 0 failed"
