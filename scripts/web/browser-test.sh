#!/usr/bin/env bash
# The browser test: builds the site (scripts/web.sh), runs the desktop app on
# the demo clip with the demo's live script for the reference log, feeds the
# same clip to chromium's fake camera, serves the site from 127.0.0.1 and
# runs tests/web/page-test.mjs against it. Needs the desktop build
# (BUILD, default build/). Usage: scripts/web/browser-test.sh [BUILD] [WEB_BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
web=${2:-$root/build-web}
mkdir -p "$web"
# The build's progress stays in a log; a failed build shows its end.
# Warnings are errors here too, as in the test script's other builds.
if ! bash "$root/scripts/web.sh" "$web" -DQUELVARO_WERROR=ON >"$web/web-build.log" 2>&1; then
  echo "browser test: the web build failed; the end of $web/web-build.log:" >&2
  tail -n 40 "$web/web-build.log" >&2
  exit 1
fi
work=$web/browser-test
mkdir -p "$work"

# The test's node modules, as the lock file pins them (kept while it is unchanged).
if ! cmp -s "$root/tests/web/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp "$root/tests/web/page-test.mjs" "$work/"

# The camera's clip: the demo clip as MJPEG (made here, never committed).
clip=$build/demo/demo_clip.mp4
camera=$work/demo_clip.mjpeg
if [ ! -f "$camera" ] || [ "$clip" -nt "$camera" ]; then
  ffmpeg -v error -y -i "$clip" -an -c:v mjpeg -q:v 3 -f mjpeg "$camera"
fi

# The desktop's run of the same clip and script.
rm -rf "$work/desktop-data"
"$build/app/quelvaro" play --video "$clip" --script "$root/scripts/demo-live.script" \
  --log "$work/desktop.jsonl" --data-dir "$work/desktop-data" 2>"$work/desktop.err"

# The site from 127.0.0.1 only, on a free port.
port_file=$(mktemp)
python3 - "$web/site" "$port_file" <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
server=$!
trap 'kill $server 2>/dev/null; rm -f "$port_file"' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(cat "$port_file")
rm -rf "$work/out"
node "$work/page-test.mjs" "http://127.0.0.1:$port/?script=demo-live.script" "$work/desktop.jsonl" "$camera" "$work/out"
