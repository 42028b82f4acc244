#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot-export.sh: a picture of the exported page for the documentation.
# Prepares a small catalogue in a temporary folder, exports it with the built
# program's command line (build/plytomir, or $PLYTOMIR_BIN), opens the
# first disc's contents in the page and has a real browser engine (headless
# Chromium) draw it into docs/screenshot-eksport.png.
source "$(dirname "$0")/common.sh"

need_packages chromium fonts-dejavu-core
program_binary

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CAT="$WORK/katalog"
"$ROOT/scripts/prepare-catalogue.sh" "$CAT" >/dev/null

# Lines in UTF-8 written as a Windows-1250 line file.
lines() { for l in "$@"; do printf '%b\r\n' "$l"; done | iconv -f UTF-8 -t WINDOWS-1250; }

lines "Ekranizacja epopei narodowej." "Reżyseria: Andrzej Wajda." / "Pan Tadeusz" 1.jpg historyczny dom 2 \
  "Kmicic i Oleńka." / "Potop" 2.jpg historyczny dom 3 \
  "Rejs statkiem po Wiśle." / "Rejs" 3.jpg komedia Marek 1 \
  / "Miś" 4.jpg komedia dom 1 >"$CAT/Dane/danefilm.dat"
lines "Chopin - Nokturny" 1.jpg "Arthur Rubinstein" dom 2 1 tak \
  "Dżem - Detox" 2.jpg rock Paweł 1 2 tak \
  "Kult - Spokojnie" 3.jpg rock dom 1 3 tak >"$CAT/Dane/danemuzyka.dat"
lines "Chopin - Nokturny" "\tCD1" "\t\t01 Nokturn b-moll op. 9 nr 1.mp3" "\t\t02 Nokturn Es-dur op. 9 nr 2.mp3" \
  "\t\t03 Nokturn H-dur op. 9 nr 3.mp3" "\tCD2" "\t\t01 Nokturn cis-moll op. 27 nr 1.mp3" \
  "\tokładka.jpg" >"$CAT/Danemuzy/1"
lines "Dżem - Detox" "\t01 Detox.mp3" "\t02 Wehikuł czasu.mp3" "\t03 Whisky.mp3" >"$CAT/Danemuzy/2"
lines "Kult - Spokojnie" "\t01 Piosenka młodych wioślarzy.mp3" "\t02 Arahja.mp3" >"$CAT/Danemuzy/3"
lines "Edytor & <narzędzia>" 1.jpg "programy biurowe" Ania 1 1 tak >"$CAT/Dane/daneprogramy.dat"
lines "Edytor & <narzędzia>" "\tbin" "\t\tedytor.exe" "\tczytaj.txt" >"$CAT/Daneprogramy/1"

mkdir "$WORK/eksport"
"$BIN" --katalog "$CAT" --eksport "$WORK/eksport"
# The first disc's tree and its first folder opened, as a reader would.
sed -i '0,/<details>/s//<details open="open">/; 0,/<details>/s//<details open="open">/' "$WORK/eksport/plytomir.html"

mkdir -p "$ROOT/docs"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,760 \
  --screenshot="$ROOT/docs/screenshot-eksport.png" "file://$WORK/eksport/plytomir.html" 2>/dev/null
echo "docs/screenshot-eksport.png"
