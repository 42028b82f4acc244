#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot-scan.sh: a picture of the progress window of a long scan, over
# the "Muzyka" entry dialog, for the documentation (docs/screenshot-scan.png).
# Prepares an empty catalogue and a disc that takes long to read in a
# temporary folder, starts the built program (build/plytomir, or
# $PLYTOMIR_BIN) under a virtual X server with a window manager, starts the
# scan, takes the picture, stops the scan with Escape and stops everything
# it started.
source "$(dirname "$0")/common.sh"

need_packages xvfb xauth openbox xdotool imagemagick x11-apps
program_binary

source "$ROOT/scripts/xsession.sh"
WORK="$XSESSION_WORK"
CAT="$WORK/katalog"
"$ROOT/scripts/prepare-catalogue.sh" "$CAT" >/dev/null

# The disc: artists, albums, discs and parts, every folder of a level linked
# ten times from the level above, so the scan meets a million folders.
DISC="$WORK/media/MP3_KOLEKCJA"
NAMES=(
  "Chopin|Grechuta|Niemen|Kult|Perfect|Lady Pank|Maanam|Budka Suflera|Republika|Kobranocka"
  "Album 1990|Album 1991|Album 1992|Album 1993|Album 1994|Album 1995|Album 1996|Album 1997|Album 1998|Album 1999"
  "CD1|CD2|CD3|CD4|CD5|CD6|CD7|CD8|CD9|CD10"
  "Strona A|Strona B|Bonus|Koncert|Próby|Remiksy|Single|Demo|Akustycznie|Na żywo"
  "1|2|3|4|5|6|7|8|9|10"
  "a|b|c|d|e|f|g|h|i|j"
)
mkdir -p "$DISC"
for level in 1 2 3 4 5 6; do
  target="$WORK/media/.l$((level + 1))"
  mkdir -p "$target"
  from="$DISC"
  [ "$level" -eq 1 ] || from="$WORK/media/.l$level"
  IFS='|' read -ra names <<<"${NAMES[$((level - 1))]}"
  for n in "${names[@]}"; do ln -s "$target" "$from/$n"; done
  for t in 01 02 03 04 05; do touch "$target/$t - utwór.mp3"; done
done

xsession_start
xsession_spawn sh -c 'cd "$1" && exec env QT_QPA_PLATFORM=xcb "$2" >/dev/null 2>&1' sh "$CAT" "$BIN"
window() { timeout 30 xdotool search --sync --onlyvisible --name "^$1" | head -n1; }
WIN="$(window 'Plytomir$')" || { echo "screenshot-scan.sh: the main window did not come up ($BIN)" >&2; exit 1; }
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
sleep 1
# The "Muzyka" tab, its grid, Insert; the name and the disc's folder, OK.
xdotool mousemove --window "$WIN" 86 12 click 1
sleep 0.5
xdotool mousemove --window "$WIN" 60 34 click 1
sleep 0.5
xdotool key Insert
DLG="$(window 'Dodaj muzyk')" || { echo "screenshot-scan.sh: no entry dialog" >&2; exit 1; }
sleep 0.7
xdotool mousemove --window "$DLG" 100 42 click 1
xdotool type --delay 20 "Kolekcja MP3"
xdotool mousemove --window "$DLG" 100 162 click 1
xdotool type --delay 10 "$DISC"
xdotool key Return
P="$(window 'Skanowanie')" || { echo "screenshot-scan.sh: no progress window" >&2; exit 1; }
xdotool mousemove 0 0
sleep 2.5
mkdir -p "$ROOT/docs"
# The entry dialog with its frame, and the progress window over it: that part
# of the screen (a window's own picture leaves out what covers it).
info="$(xwininfo -id "$DLG")"
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
X="$(field 'Absolute upper-left X')" Y="$(field 'Absolute upper-left Y')"
WIDTH="$(field Width)" HEIGHT="$(field Height)"
read -r left right top bottom < <(xprop -id "$DLG" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage \
  "$ROOT/docs/screenshot-scan.png"
xdotool key Escape
echo "docs/screenshot-scan.png"
