#!/usr/bin/env bash
# Builds the scene loader's fuzz target with clang 14 in build-fuzz/ and runs
# it for SECONDS (default 600) in one process (one core), seeded with the project's
# scenes. New inputs go to build-fuzz/corpus/, findings to build-fuzz/findings/.
# Usage: bash fuzz/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=$root/build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELVARO_FUZZ=ON -DQUELVARO_BENCH=OFF -DQUELVARO_VISION=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target fuzz_scene_loader
mkdir -p "$build/corpus" "$build/findings"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
i=0
for scene in "$root"/scenes/*.json "$root"/scenes/main/*.json "$root"/tests/scenarios/scenes/*.json; do
  cp "$scene" "$seeds/$i-$(basename "$scene")"
  i=$((i + 1))
done
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/fuzz_scene_loader" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" "$build/corpus" "$seeds"
