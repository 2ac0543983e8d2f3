#!/usr/bin/env bash
# Builds the project (scripts/setup.sh) and runs the scenario runner on the
# bundled main scene with the demo script, printing the JSON-lines log.
# Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/setup.sh" "$build"
cd "$root"
exec "$build/app/quelvaro" run --scene scenes/main.json scripts/demo.script
