#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot-drive.sh: a picture of the notice of a disc put in the drive,
# for the documentation (docs/screenshot-naped.png). Prepares a small
# catalogue and a folder standing for the mounted disc in a temporary
# folder, starts the built program (build/plytomir, or $PLYTOMIR_BIN) under
# a virtual X server with a window manager, with a mount table of its own
# (PLYTOMIR_MOUNTINFO), "mounts" the disc there, takes the picture of the
# notice and stops everything it started.
source "$(dirname "$0")/common.sh"

need_packages xvfb xauth openbox xdotool imagemagick x11-apps
program_binary

source "$ROOT/scripts/xsession.sh"
WORK="$XSESSION_WORK"
CAT="$WORK/katalog"
"$ROOT/scripts/prepare-catalogue.sh" "$CAT" >/dev/null

# Two volumes of one series, the second lent: the disc is the first.
printf 'Heroes III CD1\r\n1.jpg\r\nstrategia\r\ndom\r\n1\r\n1\r\ntak\r\nHeroes III CD2\r\n2.jpg\r\nstrategia\r\nKuba\r\n1\r\n2\r\ntak\r\n' \
  >"$CAT/Dane/danegry.dat"
printf 'Heroes III CD1\r\n\tData\r\n\tMaps\r\n\tMp3\r\n\tsetup.exe\r\n' >"$CAT/Danegry/1"
printf 'Heroes III CD2\r\n\tData\r\n\tMaps\r\n\tVideo\r\n' >"$CAT/Danegry/2"
DISC="$WORK/media/HEROES3_CD1"
mkdir -p "$DISC/Data" "$DISC/Maps" "$DISC/Mp3"
touch "$DISC/setup.exe" "$DISC/autorun.inf"
export PLYTOMIR_MOUNTINFO="$WORK/mountinfo"
printf '1 0 8:1 / / rw - ext4 /dev/sda1 rw\n' >"$PLYTOMIR_MOUNTINFO"

xsession_start
xsession_spawn sh -c 'cd "$1" && exec env QT_QPA_PLATFORM=xcb "$2" >/dev/null 2>&1' sh "$CAT" "$BIN"
window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
WIN="$(window '^Plytomir$')" || { echo "screenshot-drive.sh: the main window did not come up ($BIN)" >&2; exit 1; }
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
printf '2 1 11:0 / %s ro - iso9660 /dev/sr0 ro\n' "$DISC" >>"$PLYTOMIR_MOUNTINFO"
NOTICE="$(window 'HEROES3_CD1$')" || { echo "screenshot-drive.sh: no notice came up" >&2; exit 1; }
xdotool mousemove 0 0
sleep 1
mkdir -p "$ROOT/docs"
import -window "$NOTICE" "$ROOT/docs/screenshot-naped.png"
echo "docs/screenshot-naped.png"
