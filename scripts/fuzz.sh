#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz.sh [SECONDS]: builds the libFuzzer targets of the file readers with
# clang (AddressSanitizer, UndefinedBehaviorSanitizer, leak checks) and runs
# each for SECONDS (default 60) from its seed corpus. Exits non-zero when a
# target crashes, hangs, leaks or reads out of bounds; the input that did it
# is left in build-fuzz/findings/.
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-60}"
need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLYTOMIR_FUZZ=ON -DPLYTOMIR_WERROR=ON >/dev/null
cmake --build "$ROOT/build-fuzz" -j"$(nproc)"
mkdir -p "$ROOT/build-fuzz/findings"
status=0
for target in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$ROOT/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  cp -n "$ROOT/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name: ${SECONDS_EACH}s"
  if QT_QPA_PLATFORM=offscreen "$target" "$corpus" -max_total_time="$SECONDS_EACH" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$ROOT/build-fuzz/findings/$name-" \
      -print_final_stats=1 >"$ROOT/build-fuzz/$name.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$ROOT/build-fuzz/$name.log" | tr '\n' ' '
    echo "-> no crash"
  else
    status=1
    tail -n 30 "$ROOT/build-fuzz/$name.log"
    echo "-> FAILED (see build-fuzz/findings/)"
  fi
done
exit $status
