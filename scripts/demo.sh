#!/usr/bin/env bash
# Builds the project (scripts/setup.sh: missing Debian packages, configure,
# build, the demo clip included) and runs the live app's demo on the bundled
# clip: out/demo.mp4, out/log.jsonl and the photos under out/data/.
# Usage: scripts/demo.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/out}

"$root/scripts/setup.sh" "$build"
cd "$root"
exec "$build/app/quelvaro" demo --out "$out"
