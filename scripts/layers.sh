#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# layers.sh          lists, for each folder of the program, the folders its
#                    sources include
# layers.sh --check  changes nothing; fails, naming file:line and the include,
#                    where a source includes a header of a folder later in
#                    the order below
# The order is that of the libraries in CMakeLists.txt: a folder may include
# its own headers and those of the folders before it. tests/, bench/ and
# fuzz/ stand outside the order and may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."
ORDER=(model storage contents catalogue export cli ui)

declare -A rank
for i in "${!ORDER[@]}"; do
  rank[${ORDER[$i]}]=$i
done

CHECK=0
[ "${1:-}" = "--check" ] && CHECK=1

# The sources git knows or would add, so build folders stay out.
mapfile -d '' sources < <(git ls-files -z --cached --others --exclude-standard -- \
  "${ORDER[@]/%//*.cpp}" "${ORDER[@]/%//*.h}")

bad=0
declare -A uses
for f in "${sources[@]}"; do
  [ -f "$f" ] || continue
  own="${f%%/*}"
  while IFS=: read -r line text; do
    target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)\/.*/\1/' <<<"$text")"
    [ -n "${rank[$target]+set}" ] || continue
    [ "$target" = "$own" ] && continue
    uses[$own]+=" $target"
    if [ "${rank[$target]}" -gt "${rank[$own]}" ]; then
      bad=$((bad + 1))
      echo "$f:$line: $(sed -E 's/^[[:space:]]+//' <<<"$text") -- $own/ comes before $target/" >&2
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "$f" || true)
done

if [ $CHECK -eq 0 ]; then
  for d in "${ORDER[@]}"; do
    list=()
    for t in "${ORDER[@]}"; do
      [[ " ${uses[$d]:-} " == *" $t "* ]] && list+=("$t/")
    done
    echo "$d/ includes: ${list[*]:-nothing outside it}"
  done
fi
if [ $bad -gt 0 ]; then
  echo "$bad includes run against the order: ${ORDER[*]}" >&2
  exit 1
fi
[ $CHECK -eq 0 ] || echo "layer check passed: every include follows the order ${ORDER[*]}"
