#!/usr/bin/env bash
# Builds a fuzz target with clang 14 in build-fuzz/ and runs it for SECONDS
# (default 600) in one process (one core), seeded with the files it reads:
#   scene  the scene loader, seeded with the project's scenes (the default)
#   gltf   the glTF reader, seeded with the shipped models
#   ogg    the sound decoder, seeded with the shipped sounds
# New inputs go to build-fuzz/corpus-TARGET/, findings to build-fuzz/findings-TARGET/.
# Usage: bash fuzz/run.sh [SECONDS] [scene|gltf|ogg]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
which=${2:-scene}
build=$root/build-fuzz
case $which in
  scene) target=fuzz_scene_loader; seedfiles=("$root"/scenes/*.json "$root"/scenes/main/*.json "$root"/tests/scenarios/scenes/*.json); limits=() ;;
  gltf) target=fuzz_gltf_reader; seedfiles=("$root"/assets/models/*.glb); limits=(-max_len=1200000) ;;
  ogg) target=fuzz_ogg_decoder; seedfiles=("$root"/assets/audio/*.ogg); limits=(-max_len=1000000) ;;
  *) echo "usage: bash fuzz/run.sh [SECONDS] [scene|gltf|ogg]" >&2; exit 2 ;;
esac
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELVARO_FUZZ=ON -DQUELVARO_BENCH=OFF -DQUELVARO_VISION=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target "$target"
# The scene loader's corpus keeps its old place.
suffix=$([ "$which" = scene ] && echo "" || echo "-$which")
mkdir -p "$build/corpus$suffix" "$build/findings$suffix"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
i=0
for seed in "${seedfiles[@]}"; do
  cp "$seed" "$seeds/$i-$(basename "$seed")"
  i=$((i + 1))
done
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 "${limits[@]}" \
  -artifact_prefix="$build/findings$suffix/" "$build/corpus$suffix" "$seeds"
