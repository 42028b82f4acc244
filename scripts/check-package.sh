#!/usr/bin/env bash
# check-package.sh DEB [SCREENSHOT]: installs the package with apt-get, starts
# the installed launcher for a new user's home on a virtual X screen, checks
# that it prepared ~/Plytomir and shows its window, saves a screenshot, and
# removes the package again.
source "$(dirname "$0")/common.sh"
DEB="$(realpath "$1")"
SHOT="${2:-$ROOT/docs/screenshot-installed.png}"
need_packages "${TEST_PACKAGES[@]}" imagemagick
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[$i]}" 2>/dev/null || true
    wait "${PIDS[$i]}" 2>/dev/null || true
  done
  rm -rf "$WORK"
  $SUDO apt-get remove -y -qq plytomir >/dev/null 2>&1 || true
}
trap cleanup EXIT

(cd "$WORK" && $SUDO apt-get install -y -qq --reinstall "$DEB" >/dev/null)
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' plytomir)"
command -v plytomir
test -f /usr/share/applications/plytomir.desktop

export HOME="$WORK/home"
mkdir -p "$HOME"
DISPLAY_NR=140
while [ -e "/tmp/.X11-unix/X$DISPLAY_NR" ]; do DISPLAY_NR=$((DISPLAY_NR + 1)); done
export DISPLAY=":$DISPLAY_NR"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
env -u QT_QPA_PLATFORM plytomir >"$WORK/program.log" 2>&1 &
PIDS+=($!)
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
