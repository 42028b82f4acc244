#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-package.sh DEB [SCREENSHOT]: checks the package with lintian (no
# error), installs it with apt-get, checks the manual page and the AppStream
# description, starts the installed launcher for a new user's home on a
# virtual X screen, checks that it prepared ~/Plytomir and shows its window,
# saves a screenshot, and removes the package again.
source "$(dirname "$0")/common.sh"
DEB="$(realpath "$1")"
SHOT="${2:-$ROOT/docs/screenshot-installed.png}"
need_packages "${TEST_PACKAGES[@]}" imagemagick lintian man-db appstream
lintian --fail-on error "$DEB"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
source "$ROOT/scripts/xsession.sh"
WORK="$XSESSION_WORK"
xsession_on_exit() { $SUDO apt-get remove -y -qq plytomir >/dev/null 2>&1; }

(cd "$WORK" && $SUDO apt-get install -y -qq --reinstall "$DEB" >/dev/null)
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' plytomir)"
command -v plytomir
test -f /usr/share/applications/plytomir.desktop
man -w plytomir
appstreamcli validate --no-net /usr/share/metainfo/org.example.plytomir.metainfo.xml

export HOME="$WORK/home"
mkdir -p "$HOME"
xsession_start
xsession_spawn sh -c 'exec env -u QT_QPA_PLATFORM plytomir >"$1" 2>&1' sh "$WORK/program.log"
WIN="$(timeout 30 xdotool search --sync --onlyvisible --name '^Plytomir$' | head -n1 || true)"
[ -n "$WIN" ] || { cat "$WORK/program.log"; echo "the installed program showed no window" >&2; exit 1; }
for d in Dane Images Imagesmuzyka Imagesprogramy Imagesgry Imagesinne Danemuzy Daneprogramy Danegry Daneinne; do
  test -d "$HOME/Plytomir/$d" || { echo "~/Plytomir/$d was not prepared" >&2; exit 1; }
done
cmp -s "$HOME/Plytomir/Images/brak.jpg" /usr/share/plytomir/skeleton/brak.jpg
sleep 1
mkdir -p "$(dirname "$SHOT")"
import -frame -window "$WIN" "$SHOT"
echo "screenshot: $SHOT"
wmctrl -ic "$WIN"
sleep 1
echo "package check passed"
