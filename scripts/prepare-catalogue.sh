#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# prepare-catalogue.sh FOLDER: creates the catalogue folders and the "brak.jpg"
# placeholders from the skeleton where they are missing. Existing files and
# folders are never touched.
set -eu
SKELETON="${PLYTOMIR_SKELETON:-$(cd "$(dirname "$0")/.." && pwd)/skeleton}"
FOLDER="$1"
mkdir -p "$FOLDER"
for d in Dane Images Imagesmuzyka Imagesprogramy Imagesgry Imagesinne Danemuzy Daneprogramy Danegry Daneinne; do
  [ -d "$FOLDER/$d" ] || mkdir "$FOLDER/$d"
done
for d in Images Imagesmuzyka Imagesprogramy Imagesgry Imagesinne; do
  [ -e "$FOLDER/$d/brak.jpg" ] || cp "$SKELETON/brak.jpg" "$FOLDER/$d/brak.jpg"
done
