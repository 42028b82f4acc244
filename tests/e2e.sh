#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a user would: the real program on a virtual X screen with a
# window manager, driven only by key presses and mouse clicks. It checks that
# the main window and the first dialog come up centred by their outer frame
# and that the main window maximises with its grid taking the room and comes
# back with every control where it was,
# adds a film with Insert, starts a second copy on the same folder with Qt's
# -style option (refused with status 1, the first goes on), lends the film with Enter, adds a "Muzyka" disc that
# scans a folder, closes the window, and checks the data files and the tree
# file byte for byte. Then it runs the program under a file size limit: the
# autosave says it cannot write, the close fails with the window open and the
# old file whole, and once the limit is lifted the next close writes.
#   e2e.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e
source "$(dirname "$0")/e2e-common.sh"
mkdir -p "$WORK/disc/CD1" "$WORK/disc/.ukryty"
touch "$WORK/disc/CD1/a.mp3" "$WORK/disc/b.MP3" "$WORK/disc/c.txt" "$WORK/disc/.ukryty/d.mp3"

xsession_start

# A window manager slow to frame the main window, as on a busy machine: it is
# held while the program shows the window and for some seconds after. The
# window still ends up centred by its frame once the frame is known.
WM_PID="${XSESSION_PIDS[-1]}"
kill -STOP "$WM_PID"
start program.log
PROGRAM=$!
exists() { xdotool search --name '^Plytomir$' >/dev/null 2>&1; }
within 60 exists || { kill -CONT "$WM_PID"; fail "the main window was not made"; }
sleep 4 # the slowness itself, not a wait for the program
kill -CONT "$WM_PID"
WIN="$(window Plytomir)" || fail "the main window did not come up"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
active "$WIN" "the main window"
centred "$WIN" "the main window"

# Maximised, the window fills the screen and the page control with it;
# restored, its pixels are those of the window before.
# Captures are compared once painted: the same twice in a row, or, maximised,
# the same as before (the picture awaited, up to a limit).
pixels() { import -window "$WIN" -crop 729x520+0+0 +repage rgb:"$1"; }
painted() { pixels "$1.next" && cmp -s "$1" "$1.next" || { mv "$1.next" "$1" && false; }; }
same_as_before() { pixels "$WORK/maximised.rgb" && cmp -s "$WORK/before.rgb" "$WORK/maximised.rgb"; }
size() { xwininfo -id "$WIN" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'; }
maximised() {
  xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ &&
    xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT && [ "$(size)" != 729x520 ]
}
restored() { ! xprop -id "$WIN" _NET_WM_STATE | grep -q MAXIMIZED && [ "$(size)" = 729x520 ]; }
xdotool mousemove 1023 767
pixels "$WORK/before.rgb"
within 60 painted "$WORK/before.rgb" || fail "the main window does not hold still"
wmctrl -ir "$WIN" -b add,maximized_vert,maximized_horz
within 60 maximised || fail "the main window did not maximise"
read -r mw mh < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
[ "$mw" -gt 729 ] && [ "$mh" -gt 520 ] || fail "the maximised window is ${mw}x$mh"
# Maximised, the grid takes the room and "Nowy" keeps its distance from the
# right edge: a click where it now stands opens the film dialog.
click_in "$WIN" $((mw - 729 + 376)) 300
DLG="$(window 'Dodaj film do bazy')" || fail "no Nowy button at its distance from the right edge when maximised"
active "$DLG" "the film dialog"
xdotool key Escape
gone 'Dodaj film do bazy'
active "$WIN" "the main window"
wmctrl -ir "$WIN" -b remove,maximized_vert,maximized_horz
within 60 restored || fail "the main window did not come back from maximised"
# Back at 729 x 520, every control is where it was (the focus back in the
# grid, where it was).
click_in "$WIN" 27 12
click_in "$WIN" 100 100
xdotool mousemove 1023 767
within 60 same_as_before || fail "the page control is not as before once restored"

# "Filmy": Insert opens the film dialog with the focus in the title.
xdotool key Insert
DLG="$(window 'Dodaj film do bazy')" || fail "Insert did not open the film dialog"
centred "$DLG" "the film dialog at its first showing"
active "$DLG" "the film dialog"
xdotool type --delay 30 "Test film"
xdotool key Return
gone 'Dodaj film do bazy'
active "$WIN" "the main window"

# A second copy on the same folder, given Qt's own style option: the window
# side takes it (not the command line), shows a message box, not a window of
# the catalogue; after OK it ends with the status of a refused start, and the
# first copy goes on.
xsession_spawn sh -c 'cd "$1" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$0" -style fusion >"$2" 2>&1' \
  "$BIN" "$CAT" "$WORK/second.log"
SECOND=$!
BOX="$(other_window "$SECOND" none)" || fail "the second copy showed nothing: $(cat "$WORK/second.log")"
[ "$(xdotool getwindowgeometry "$BOX" | sed -n 's/.*Geometry: //p')" != "729x520" ] ||
  fail "the second copy opened the catalogue"
xdotool windowactivate --sync "$BOX" >/dev/null 2>&1 || true
active "$BOX" "the second copy's message"
xdotool key Return
ended "$SECOND" || fail "the second copy did not end after its message"
status=0
wait "$SECOND" || status=$?
[ "$status" = 1 ] || fail "the refused second copy ended with status $status, not 1"
kill -0 "$PROGRAM" 2>/dev/null || fail "the first copy ended"
[ -e "$CAT/.plytomir.lock" ] || fail "the second copy removed the first copy's lock"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
active "$WIN" "the main window"

# Enter lends the film: the lend dialog, a name, OK.
xdotool key Return
DLG="$(window Dialog)" || fail "Enter did not open the lend dialog"
active "$DLG" "the lend dialog"
xdotool type --delay 30 "Jan"
xdotool key Return
gone Dialog
active "$WIN" "the main window"

# "Muzyka": the tab, its grid, Insert; the name and the folder to scan typed
# into their fields (clicked once the dialog stands in its place), OK.
click_in "$WIN" 86 12
click_in "$WIN" 60 34
xdotool key Insert
DLG="$(window 'Dodaj muzykę')" || fail "Insert did not open the Muzyka dialog"
centred "$DLG" "the Muzyka dialog"
active "$DLG" "the Muzyka dialog"
click_in "$DLG" 100 42
xdotool type --delay 30 "Disc"
click_in "$DLG" 100 162
xdotool type --delay 20 "$WORK/disc"
xdotool key Return
gone 'Dodaj muzykę'
active "$WIN" "the main window"

# Close the window as the window manager does; the program writes and ends.
wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"

expect "$CAT/Dane/danefilm.dat" '/\r\nTest film\r\n1.jpg\r\n\r\nJan\r\n1\r\n'
cmp -s "$CAT/Images/1.jpg" "$CAT/Images/brak.jpg" || fail "the film's picture is not a copy of brak.jpg"
expect "$CAT/Dane/danemuzyka.dat" 'Disc\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n'
expect "$CAT/Danemuzy/1" 'Disc\r\n\tCD1\r\n\t\ta.mp3\r\n\tb.MP3\r\n'
for f in daneprogramy.dat danegry.dat daneinne.dat; do
  [ ! -e "$CAT/Dane/$f" ] || fail "$f was written though nothing changed"
done
[ ! -e "$CAT/.plytomir.lock" ] || fail "the lock was left behind"

# Under a file size limit just above the film file's size: lending the film
# to a long name makes the file too large for it. The autosave says so once;
# the close fails and asks whether to close without saving, and No keeps the
# window with its data and the old file whole; with the limit lifted, the
# next close writes and keeps the old version as "danefilm.dat~".
# A second film with a long title makes the file larger than the lock file.
LONG="$(printf 'Z%.0s' $(seq 400))"
printf '/\r\n%s\r\n2.jpg\r\n\r\ndom\r\n1\r\n' "$LONG" >>"$CAT/Dane/danefilm.dat"
OLD="$(od -An -c "$CAT/Dane/danefilm.dat" | tr -s ' \n' ' ')"
LIMIT=$(($(stat -c %s "$CAT/Dane/danefilm.dat") + 4))
start limited.log --fsize="$LIMIT:unlimited"
PROGRAM=$!
WIN="$(other_window "$PROGRAM" none)" || fail "the program under a file size limit did not come up"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
active "$WIN" "the main window under a file size limit"
xdotool key Return
DLG="$(window Dialog)" || fail "Enter did not open the lend dialog"
active "$DLG" "the lend dialog"
xdotool key ctrl+a
xdotool type --delay 30 "Zbigniew Kowalski"
xdotool key Return
gone Dialog
# answer BOX: Return on a box the program shows, then wait until it is gone.
unmapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
answer() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  active "$1" "a box"
  xdotool key Return
  within 60 unmapped "$1" || fail "a box did not close on Return"
}
BOX="$(other_window "$PROGRAM" "$WIN")" || fail "the failed autosave said nothing"
answer "$BOX"
wmctrl -ic "$WIN"
BOX="$(other_window "$PROGRAM" "$WIN")" || fail "the failed close showed no message"
kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended at the file size limit"
[ "$(od -An -c "$CAT/Dane/danefilm.dat" | tr -s ' \n' ' ')" = "$OLD" ] || fail "the failed close changed danefilm.dat"
[ -z "$(find "$CAT/Dane" -name '.*.plytomir-tmp-*')" ] || fail "the failed close left a temporary file"
answer "$BOX"
BOX="$(other_window "$PROGRAM" "$WIN")" || fail "the failed close did not ask whether to close without saving"
answer "$BOX" # No, the answer offered
kill -0 "$PROGRAM" 2>/dev/null || fail "No to closing without saving ended the program"
prlimit --pid "$PROGRAM" --fsize=unlimited
wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the limit was lifted"
expect "$CAT/Dane/danefilm.dat" "/\\r\\nTest film\\r\\n1.jpg\\r\\n\\r\\nZbigniew Kowalski\\r\\n1\\r\\n/\\r\\n$LONG\\r\\n2.jpg\\r\\n\\r\\ndom\\r\\n1\\r\\n"
[ "$(od -An -c "$CAT/Dane/danefilm.dat~" | tr -s ' \n' ' ')" = "$OLD" ] || fail "danefilm.dat~ is not the old version"
echo "e2e: 3 passed, 0 failed"
