#!/usr/bin/env bash
# The app on a phone's CPU, as headless Chromium with 4x CPU throttling
# stands in for one: the recogniser's cost per frame in a page on the demo
# clip's frames, and the site itself with the demo clip as its camera and
# the demo's live script: how long after the AR panel opens (the label
# already fully in view) the Morvena label is found, and the frames a second
# the page keeps up (drawing on SwiftShader included). Prints the figures.
# Needs the desktop build (BUILD, for the clip) and the web build.
# Usage: bench/web/phone-bench.sh [BUILD] [WEB_BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web=$(cd "${2:-$root/build-web}" && pwd)
work=$web/browser-test
[ -d "$work/node_modules/puppeteer-core" ] || { echo "phone-bench: run scripts/web/browser-test.sh first" >&2; exit 2; }
source "$root/scripts/web/toolchain-env.sh"

# 180 frames of the demo clip from 3 s on, as the camera gives them (640x480).
frames=$web/bench-frames
if [ ! -f "$frames/0180.png" ]; then
  mkdir -p "$frames"
  ffmpeg -v error -y -ss 3 -i "$build/demo/demo_clip.mp4" -frames:v 180 -vf scale=640:480 "$frames/%04d.png"
fi
cmake -DQUELVARO_BENCH_FRAMES="$frames" "$web" >/dev/null
cmake --build "$web" --target recognition_cost_page -j "${JOBS:-5}" >/dev/null
cat >"$web/bench-page/index.html" <<'HTML'
<!doctype html><meta charset="utf-8"><title>recognition cost</title>
<script>var Module = { arguments: ["/labels", "/frames"], print: (l) => console.log(l), printErr: (l) => console.error(l),
  onExit: (code) => console.log("exit " + code) };</script>
<script src="recognition_cost_page.js"></script>
HTML
cp "$root/tests/web/browser.mjs" "$root/bench/web/phone-bench.mjs" "$work/phone/" 2>/dev/null || {
  mkdir -p "$work/phone"; cp "$root/tests/web/browser.mjs" "$root/bench/web/phone-bench.mjs" "$work/phone/"; }
QUELVARO_SOURCE_DIR=$root node "$work/phone/phone-bench.mjs" "$web/bench-page" "$web/site" "$work/demo_clip.mjpeg"
