#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# format.sh          reformats every C++ source of the project in place with
#                    clang-format and the style in .clang-format
# format.sh --check  changes nothing; fails, naming each place, where a
#                    source differs from that style
source "$(dirname "$0")/common.sh"
need_packages clang-format
cd "$ROOT"
# The sources git knows, so build folders and untracked files stay out.
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${sources[@]}"
  echo "format check passed (${#sources[@]} files)"
else
  clang-format -i "${sources[@]}"
fi
