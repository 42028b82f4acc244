#!/usr/bin/env bash
# spdx.sh          puts the licence line "SPDX-License-Identifier:
#                  GPL-3.0-or-later" at the top of every source file that
#                  lacks it: "// " before it in C++ sources, "# " in shell
#                  scripts and CMake files, after the "#!" line where there is
#                  one. Files that have it are left as they are.
# spdx.sh --check  changes nothing; lists the files without it and fails if
#                  there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
TAG="SPDX-License-Identifier: GPL-3.0-or-later"
CHECK=0
[ "${1:-}" = "--check" ] && CHECK=1

# The comment leader of a file the line belongs in, or nothing.
leader() {
  case "$1" in
    *.cpp | *.h) echo "//" ;;
    *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt) echo "#" ;;
    *) head -c 2 "$1" | grep -q '^#!' && echo "#" || true ;;
  esac
}

missing=0
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  c="$(leader "$f")"
  [ -n "$c" ] || continue
  head -n 2 "$f" | grep -q "SPDX-License-Identifier:" && continue
  missing=$((missing + 1))
  if [ $CHECK -eq 1 ]; then
    echo "no licence line: $f"
    continue
  fi
  tmp="$(mktemp "$f.XXXXXX")"
  if head -c 2 "$f" | grep -q '^#!'; then
    { head -n 1 "$f"; echo "$c $TAG"; tail -n +2 "$f"; } >"$tmp"
  else
    { echo "$c $TAG"; cat "$f"; } >"$tmp"
  fi
  chmod --reference="$f" "$tmp"
  mv "$tmp" "$f"
done < <(git ls-files -z)

if [ $CHECK -eq 1 ]; then
  [ $missing -eq 0 ] || exit 1
  echo "every source file carries its licence line"
else
  echo "licence line added to $missing files"
fi
