#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a newcomer would try the desktop: the real program under a
# window manager. The tab keys (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn,
# Ctrl+PgUp) switch tabs from a grid and from a contents tree, which the
# dialog Insert opens there proves; F1 opens the help; no fixed-size dialog
# offers the window manager a maximise; and the "Muzyka" dialog, which opens
# on Cancel, draws Cancel focused and as the default button, OK once the
# focus is in a field (checked on screen captures).
#   e2e-desktop.sh PROGRAM PREPARE_CATALOGUE_SCRIPT
set -euo pipefail
BIN="$(realpath "$1")"
PREPARE="$2"
E2E_NAME=e2e-desktop
source "$(dirname "$0")/e2e-common.sh"

xsession_start
start_main
# The film grid has the focus at start.
click_in "$WIN" 100 100

# insert_opens TITLE: Insert in the current tab opens the dialog of that
# title, which Escape closes again.
insert_opens() {
  local dlg
  xdotool key Insert
  dlg="$(window "$1")" || fail "Insert did not open '$1'"
  active "$dlg" "'$1'"
  xdotool key Escape
  gone "$1"
  active "$WIN" "the main window"
}

# "Filmy" → "Muzyka" (its tree takes the focus) → "Programy" (its grid).
xdotool key ctrl+Tab
xdotool key ctrl+Next
insert_opens 'Dodaj Program'
# Back round: "Muzyka" (tree), then "Filmy".
xdotool key ctrl+shift+Tab
xdotool key ctrl+Prior
insert_opens 'Dodaj film do bazy'
# Round the ends: to "Administracja" and back to "Filmy".
xdotool key ctrl+Prior
xdotool key ctrl+Tab
insert_opens 'Dodaj film do bazy'

# F1: the help, in Polish.
xdotool key F1
HELP="$(window 'Pomoc')" || fail "F1 did not open the help"
active "$HELP" "the help"
xdotool key Escape
gone 'Pomoc'
active "$WIN" "the main window"

# allows_maximise WINDOW: the window manager offers to maximise it.
allows_maximise() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; }
within 60 xprop -id "$WIN" _NET_WM_ALLOWED_ACTIONS >/dev/null 2>&1 || fail "no allowed actions on the main window"
allows_maximise "$WIN" || fail "the main window cannot be maximised"

# The "Muzyka" dialog: to its tab and grid, Insert.
xdotool key ctrl+Tab
click_in "$WIN" 100 100
xdotool key Insert
DLG="$(window 'Dodaj muzyk.*')" || fail "Insert did not open the Muzyka dialog"
centred "$DLG" "the Muzyka dialog"
active "$DLG" "the Muzyka dialog"
within 60 xprop -id "$DLG" _NET_WM_ALLOWED_ACTIONS >/dev/null 2>&1 || fail "no allowed actions on the dialog"
! allows_maximise "$DLG" || fail "the Muzyka dialog offers a maximise: $(xprop -id "$DLG" _NET_WM_ALLOWED_ACTIONS)"

# A button's capture: its frame ring, without the caption.
button() {
  import -window "$DLG" -crop "75x25+$1+308" +repage png:- 2>/dev/null |
    convert png:- -fill black -draw 'rectangle 8,6 66,18' rgb:"$2" 2>/dev/null
}
# The focused Cancel is drawn as the default, unlike OK; the look moves to OK
# when the focus goes into a field. Captures are awaited until the buttons
# are drawn as expected.
ok=79 cancel=159
differs_from() { button "$1" "$WORK/a.rgb" && button "$2" "$WORK/b.rgb" && ! cmp -s "$WORK/a.rgb" "$WORK/b.rgb"; }
within 60 differs_from "$cancel" "$ok" || fail "Cancel, focused, is drawn as OK is"
button "$ok" "$WORK/ok.rgb"
import -window "$DLG" "$WORK/dialog-cancel.png"
# Typing the name: the focus in the field, Cancel drawn plain as OK was, and
# OK as the default.
xdotool key Tab
xdotool type --delay 30 "Nazwa"
swapped() {
  button "$ok" "$WORK/ok-now.rgb" && button "$cancel" "$WORK/cancel-now.rgb" &&
    cmp -s "$WORK/cancel-now.rgb" "$WORK/ok.rgb" && ! cmp -s "$WORK/ok-now.rgb" "$WORK/ok.rgb"
}
within 60 swapped || fail "OK did not take the default look when the focus left Cancel"
import -window "$DLG" "$WORK/dialog-field.png"
xdotool key Escape
gone 'Dodaj muzyk.*'
active "$WIN" "the main window"

wmctrl -ic "$WIN"
ended "$PROGRAM" || fail "the program did not end after the close"
# E2E_SHOTS: a folder to keep the opening's capture in (for the README).
[ -z "${E2E_SHOTS:-}" ] || cp "$WORK/dialog-cancel.png" "$E2E_SHOTS/screenshot-dialog-focus.png"
echo "e2e-desktop: 6 passed, 0 failed"
