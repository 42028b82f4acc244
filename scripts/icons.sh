#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# icons.sh: draws the program's icon for the desktop's icon theme from
# packaging/icons/plytomir.svg into packaging/icons/<N>x<N>/plytomir.png. The
# 16 and 64 pixel ones are the hand-drawn pictures the window uses
# (ui/plytomir-16.png, ui/plytomir.png), installed as they are.
source "$(dirname "$0")/common.sh"
need_packages librsvg2-bin
for n in 22 24 32 48 128 256; do
  mkdir -p "$ROOT/packaging/icons/${n}x${n}"
  rsvg-convert -w "$n" -h "$n" "$ROOT/packaging/icons/plytomir.svg" -o "$ROOT/packaging/icons/${n}x${n}/plytomir.png"
done
