#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package.sh: builds the Debian package build/plytomir_<version>_amd64.deb.
source "$(dirname "$0")/common.sh"
need_packages "${BUILD_PACKAGES[@]}" dpkg-dev
build "$ROOT/build"
(cd "$ROOT/build" && cpack -G DEB >/dev/null)
ls "$ROOT"/build/plytomir_*.deb
