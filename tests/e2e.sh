#!/usr/bin/env bash
# End to end, as a user would: the real program on a virtual X screen with a
# window manager, driven only by key presses and mouse clicks. It adds a film
# with Insert, lends it with Enter, adds two films more and cancels a third
# (the dialog's focus at every opening), adds a "Muzyka" disc that scans a folder,
# closes the window, and checks the data files and the tree file byte for byte.
#   e2e.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$1"
PREPARE="$2"
source "$(dirname "$0")/../scripts/xsession.sh"
WORK="$XSESSION_WORK"
xsession_on_exit() { [ -z "${E2E_KEEP:-}" ] || cat "$WORK/program.log" >&2; }
fail() { echo "e2e: $*" >&2; exit 1; }

CAT="$WORK/katalog"
"$PREPARE" "$CAT"
mkdir -p "$WORK/disc/CD1" "$WORK/disc/.ukryty"
touch "$WORK/disc/CD1/a.mp3" "$WORK/disc/b.MP3" "$WORK/disc/c.txt" "$WORK/disc/.ukryty/d.mp3"

xsession_start
xsession_spawn sh -c 'cd "$1" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$2" >"$3" 2>&1' sh "$CAT" "$BIN" \
  "$WORK/program.log"
PROGRAM=$!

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

WIN="$(window Plytomir)" || fail "the main window did not come up"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
settle

# "Filmy": Insert opens the film dialog with the focus in the title.
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
settle
xdotool type --delay 30 "Test film"
xdotool key Return
gone 'Dodaj film do bazy'
settle
# Enter lends the film: the lend dialog, a name, OK.
xdotool key Return
DLG="$(window Dialog)" || fail "Enter did not open the lend dialog"
settle
xdotool type --delay 30 "Jan"
xdotool key Return
gone Dialog
settle

# Every opening of the film dialog starts in the title, also after OK was
# clicked (which left the focus on OK); Enter on a focused Cancel cancels.
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
settle
xdotool type --delay 30 "Drugi"
xdotool mousemove --window "$DLG" 275 310 click 1
gone 'Dodaj film do bazy'
settle
xdotool key Insert
window 'Dodaj film do bazy' >/dev/null || fail "Insert did not open the film dialog"
settle
xdotool type --delay 30 "Trzeci"
xdotool key Return
gone 'Dodaj film do bazy'
settle
xdotool key Insert
window 'Dodaj film do bazy' >/dev/null || fail "Insert did not open the film dialog"
settle
xdotool type --delay 30 "Anulowany"
xdotool key Tab Tab Tab Tab Tab Tab Return
gone 'Dodaj film do bazy'
settle

# "Muzyka": the tab, its grid, Insert; the name and the folder to scan typed
# into their fields, OK.
xdotool mousemove --window "$WIN" 86 12 click 1
settle
xdotool mousemove --window "$WIN" 60 34 click 1
settle
xdotool key Insert
DLG="$(window 'Dodaj muzykę')" || fail "Insert did not open the Muzyka dialog"
settle
xdotool mousemove --window "$DLG" 100 42 click 1
xdotool type --delay 30 "Disc"
xdotool mousemove --window "$DLG" 100 162 click 1
xdotool type --delay 20 "$WORK/disc"
xdotool key Return
gone 'Dodaj muzykę'
settle

# Close the window as the window manager does; the program writes and ends.
wmctrl -ic "$WIN"
for _ in $(seq 300); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end after the close"

expect() {
  local file="$1" want="$2"
  local got
  got="$(od -An -c "$file" 2>/dev/null | tr -s ' \n' ' ')" || fail "$file is missing"
  local exp
  exp="$(printf "$want" | od -An -c | tr -s ' \n' ' ')"
  [ "$got" = "$exp" ] || fail "$file holds [$got], expected [$exp]"
}
expect "$CAT/Dane/danefilm.dat" '/\r\nDrugi\r\n2.jpg\r\n\r\ndom\r\n1\r\n/\r\nTest film\r\n1.jpg\r\n\r\nJan\r\n1\r\n/\r\nTrzeci\r\n3.jpg\r\n\r\ndom\r\n1\r\n'
cmp -s "$CAT/Images/1.jpg" "$CAT/Images/brak.jpg" || fail "the film's picture is not a copy of brak.jpg"
expect "$CAT/Dane/danemuzyka.dat" 'Disc\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n'
expect "$CAT/Danemuzy/1" 'Disc\r\n\tCD1\r\n\t\ta.mp3\r\n\tb.MP3\r\n'
for f in daneprogramy.dat danegry.dat daneinne.dat; do
  [ ! -e "$CAT/Dane/$f" ] || fail "$f was written though nothing changed"
done
echo "e2e: 1 passed, 0 failed"
