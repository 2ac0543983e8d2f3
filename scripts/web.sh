#!/usr/bin/env bash
# Builds the browser app: the Debian packages it needs, its libraries for
# WebAssembly (scripts/web-deps.sh, cached outside the tree), the layers and
# the page's program with emscripten, and the static site in BUILD/site
# (default build-web/site): index.html, the program, its data. Serve that
# folder from any static host (docs/web.md).
# Usage: scripts/web.sh [BUILD_DIR]   (JOBS caps the parallel jobs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
shift || true
jobs=${JOBS:-$(nproc)}
bash "$root/scripts/web/install-packages.sh"
source "$root/scripts/web/toolchain-env.sh"
deps=$(JOBS=$jobs bash "$root/scripts/web-deps.sh" | tail -1)
mkdir -p "$build"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUELVARO_WEB_DEPS="$deps" "$@" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"
echo "site: $build/site"
