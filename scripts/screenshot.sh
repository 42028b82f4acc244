#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot.sh [TAB | picture | szukaj]: a picture of the main window for the
# documentation. Prepares a small catalogue of films with pictures in a
# temporary folder, starts the built program (build/plytomir, or
# $PLYTOMIR_BIN) under a virtual X server with a window manager, clicks the
# named tab when one is given ("Filmy" when none), saves the window as
# docs/screenshot-<tab>.png and stops everything it started. "picture" saves
# the picture-open dialog of the film dialog, showing a folder of pictures,
# as docs/screenshot-picture.png; "szukaj" the window "Szukaj w katalogu"
# opened by Ctrl+F with a few letters typed, as docs/screenshot-szukaj.png.
source "$(dirname "$0")/common.sh"

TAB="${1:-Filmy}"
PICTURE=""
if [ "${TAB,,}" = "picture" ]; then
  PICTURE=1
  TAB=Filmy
fi
SEARCH=""
if [ "${TAB,,}" = "szukaj" ]; then
  SEARCH=1
  TAB=Filmy
fi
TABS=(Filmy Muzyka Programy Gry Inne Administracja)
# The middle of each tab's caption on the tab bar, from the window's left
# edge, with the default font of the virtual server's desktop.
TAB_X=(27 86 158 218 264 338)
index=-1
for i in "${!TABS[@]}"; do
  [ "${TABS[$i],,}" = "${TAB,,}" ] && index=$i
done
if [ "$index" -lt 0 ]; then
  echo "screenshot.sh: unknown tab '$TAB' (one of: ${TABS[*]})" >&2
  exit 2
fi
NAME="${TABS[$index],,}"

need_packages xvfb xauth openbox xdotool imagemagick x11-apps "${RUN_PACKAGES[@]}"
program_binary

source "$ROOT/scripts/xsession.sh"
WORK="$XSESSION_WORK"

# The catalogue: films in Windows-1250 with CR LF lines, a picture each.
CAT="$WORK/katalog"
"$ROOT/scripts/prepare-catalogue.sh" "$CAT" >/dev/null
# title | genre | whereabouts | discs | description (lines split at "~")
FILMS=(
  "Pan Tadeusz|historyczny|dom|2|Ekranizacja epopei narodowej.~Reżyseria: Andrzej Wajda."
  "Potop|historyczny|dom|3|Kmicic i Oleńka.~Szwedzi pod Częstochową."
  "Rejs|komedia|Marek|1|Rejs statkiem po Wiśle."
  "Miś|komedia|dom|1|Ryszard Ochódzki w Londynie."
  "Seksmisja|komedia|Ania|1|Dwóch mężczyzn w świecie kobiet."
  "Vabank|kryminał|dom|1|Kwinto wychodzi z więzienia."
  "Kingsajz|fantasy|dom|1|Krasnoludki w szufladzie."
  "Znachor|dramat|Tomek|2|Profesor Wilczur traci pamięć."
)
COLOURS=("#1e3c72" "#7b4397" "#134e5e" "#8e2de2" "#c31432" "#0f2027" "#3a6073" "#614385")
data="$CAT/Dane/danefilm.dat"
: > "$data"
n=0
for film in "${FILMS[@]}"; do
  IFS='|' read -r title genre where discs opis <<<"$film"
  n=$((n + 1))
  {
    IFS='~' read -ra lines <<<"$opis"
    for l in "${lines[@]}"; do printf '%s\r\n' "$l"; done
    printf '/\r\n%s\r\n%d.jpg\r\n%s\r\n%s\r\n%s\r\n' "$title" "$n" "$genre" "$where" "$discs"
  } | iconv -f UTF-8 -t WINDOWS-1250 >> "$data"
  convert -size 321x393 "gradient:${COLOURS[$((n - 1))]}-#e0e0e0" \
    -fill white -stroke '#00000060' -strokewidth 1 -draw "circle 160,170 160,70" \
    -fill '#c0c0c0' -draw "circle 160,170 160,150" \
    -font DejaVu-Sans-Bold -pointsize 30 -fill white -stroke none -gravity south \
    -annotate +0+30 "$title" "$CAT/Images/$n.jpg"
done

# "Muzyka": discs with their contents trees (a TAB per level).
MUSIC=(
  "Chopin - Nokturny|Arthur Rubinstein|dom|CD1~\t01 Nokturn b-moll op. 9 nr 1.mp3~\t02 Nokturn Es-dur op. 9 nr 2.mp3~\t03 Nokturn H-dur op. 9 nr 3.mp3~CD2~\t01 Nokturn cis-moll op. 27 nr 1.mp3~\t02 Nokturn Des-dur op. 27 nr 2.mp3~okładka.jpg"
  "Dżem - Detox|rock|Paweł|01 Detox.mp3~02 Wehikuł czasu.mp3~03 Whisky.mp3"
  "Kult - Spokojnie|rock|dom|01 Piosenka młodych wioślarzy.mp3~02 Arahja.mp3"
  "Perfect - Live|koncert|dom|CD1~\t01 Autobiografia.mp3~\t02 Nie płacz Ewka.mp3"
)
music="$CAT/Dane/danemuzyka.dat"
: > "$music"
n=0
for disc in "${MUSIC[@]}"; do
  IFS='|' read -r name desc where tree <<<"$disc"
  n=$((n + 1))
  {
    printf '%s\r\n' "$name"
    IFS='~' read -ra lines <<<"$tree"
    for l in "${lines[@]}"; do printf "\t$l\r\n"; done
  } | iconv -f UTF-8 -t WINDOWS-1250 > "$CAT/Danemuzy/$n"
  printf '%s\r\n%d.jpg\r\n%s\r\n%s\r\n1\r\n%d\r\ntak\r\n' "$name" "$n" "$desc" "$where" "$n" |
    iconv -f UTF-8 -t WINDOWS-1250 >> "$music"
  convert -size 233x201 "gradient:${COLOURS[$((n + 1))]}-#f0f0f0" \
    -fill '#202020' -stroke '#00000060' -draw "circle 116,100 116,20" \
    -fill '#d0d0d0' -draw "circle 116,100 116,88" \
    -font DejaVu-Sans-Bold -pointsize 16 -fill white -stroke none -gravity south \
    -annotate +0+8 "$name" "$CAT/Imagesmuzyka/$n.jpg"
done

# A virtual screen with a window manager, the program in the catalogue.
xsession_start
# A Polish desktop: the file dialog's types and dates in Polish too.
xsession_spawn sh -c 'cd "$1" && exec env QT_QPA_PLATFORM=xcb LANG=pl_PL.UTF-8 "$2" >/dev/null 2>&1' sh "$CAT" "$BIN"
WIN="$(timeout 30 xdotool search --sync --onlyvisible --name '^Plytomir$' | head -n1 || true)"
if [ -z "$WIN" ]; then
  echo "screenshot.sh: the main window did not come up ($BIN)" >&2
  exit 1
fi
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
sleep 1
if [ "$index" -gt 0 ]; then
  xdotool mousemove --window "$WIN" "${TAB_X[$index]}" 12 click 1
  xdotool mousemove 0 0
  sleep 1
  if [ "$index" -ge 1 ] && [ "$index" -le 4 ]; then
    # The first disc selected, then its contents tree: a click on the root
    # brings the focus into the tree, which reads the disc's tree file, and
    # "*" opens every level under it.
    xdotool mousemove --window "$WIN" 60 34 click 1
    sleep 0.5
    xdotool mousemove --window "$WIN" 440 243 click 1
    sleep 0.5
    xdotool key --window "$WIN" asterisk
    xdotool mousemove 0 0
    sleep 1
  fi
fi
mkdir -p "$ROOT/docs"
if [ -n "$PICTURE" ]; then
  # A folder of pictures, a capital extension among them, and a file the
  # filter leaves out.
  PICS="$WORK/zdjecia"
  mkdir -p "$PICS"
  convert -size 640x480 "gradient:#1e3c72-#e0e0e0" -fill white -draw "circle 320,240 320,90" "$PICS/Cover.JPG"
  convert -size 300x400 "gradient:#7b4397-#f0f0f0" "$PICS/plakat.jpg"
  convert -size 120x90 "gradient:#134e5e-#71b280" "$PICS/okładka.bmp"
  convert -size 1600x1200 plasma:fractal -quality 95 "$PICS/Scena z filmu.jpg"
  echo "notatki" > "$PICS/notatki.txt"
  # "Nowy" opens the film dialog, its folder button the picture-open dialog;
  # the folder typed into the name field, then the picture's name.
  xdotool mousemove --window "$WIN" 376 240 click 1
  DLG="$(timeout 30 xdotool search --sync --onlyvisible --name '^Dodaj film do bazy$' | head -n1)"
  sleep 1
  xdotool mousemove --window "$DLG" 381 78 click 1
  sleep 1.5
  OPEN="$(xdotool getactivewindow)"
  xdotool type --delay 20 "$PICS/"
  xdotool key Return
  sleep 1
  # into the folder list, its first picture: its name in the field, its
  # preview beside
  xdotool key shift+Tab Down Up
  xdotool mousemove 0 0
  sleep 1.5
  NAME=picture
  WIN="$OPEN"
fi
if [ -n "$SEARCH" ]; then
  xdotool key --window "$WIN" ctrl+f
  FIND="$(timeout 30 xdotool search --sync --onlyvisible --name '^Szukaj w katalogu$' | head -n1)"
  xdotool windowactivate --sync "$FIND" >/dev/null 2>&1 || true
  xdotool type --delay 50 "nokturn"
  xdotool mousemove 0 0
  sleep 1
  NAME=szukaj
  WIN="$FIND"
fi
import -frame -window "$WIN" "$ROOT/docs/screenshot-$NAME.png"
echo "docs/screenshot-$NAME.png"
