# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./run, ./test and ./bench: install what is missing, then build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev libjpeg-dev)
# What the program needs beside the libraries it links: Qt's own texts in
# Polish (file dialogs, message box buttons). The package depends on it too.
RUN_PACKAGES=(qt6-translations-l10n)
# The end-to-end test drives the program on a virtual X screen and compares
# pictures of its window; text the keyboard map lacks goes in by the clipboard.
TEST_PACKAGES=(xvfb xauth x11-utils openbox xdotool wmctrl xclip imagemagick "${RUN_PACKAGES[@]}")

# build DIR [cmake options...]
build() {
  local dir="$1"; shift
  # ccache, where the machine has it, shares compiled objects between checkouts.
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
    set -- -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
  fi
  # Warnings are errors in every build the scripts make.
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLYTOMIR_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# Sets BIN to the program the scripts show: $PLYTOMIR_BIN, else the build's,
# built first when there is none.
program_binary() {
  BIN="${PLYTOMIR_BIN:-$ROOT/build/plytomir}"
  if [ ! -x "$BIN" ]; then
    need_packages "${BUILD_PACKAGES[@]}"
    build "$ROOT/build"
    BIN="$ROOT/build/plytomir"
  fi
}
