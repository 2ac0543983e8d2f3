#!/usr/bin/env bash
# Builds the project (scripts/setup.sh: missing Debian packages, configure,
# build, the demo clip included) and runs the live app's demo on the bundled
# clip: out/demo.mp4, out/log.jsonl and the photos under out/data/.
# Usage: scripts/demo.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/out}

say() { echo "demo.sh: $*"; }
say "building the app and the demo clip in $build (the tests are built by scripts/test.sh)"
if [ -t 1 ]; then
  TARGETS="quelvaro demo_clip" "$root/scripts/setup.sh" "$build"
else
  # Without a terminal the build's own progress lines would fill the output.
  mkdir -p "$build"
  TARGETS="quelvaro demo_clip" "$root/scripts/setup.sh" "$build" >"$build/setup.log" 2>&1 ||
    { say "the build failed; its output is in $build/setup.log"; tail -n 20 "$build/setup.log"; exit 1; }
fi
say "playing the demo clip through the app (about a minute); writing $out"
cd "$root"
exec "$build/app/quelvaro" demo --out "$out"
