#!/usr/bin/env bash
# The phone's browser tests: serve-web.sh, the page's phone behaviours on a
# stand-in page (tests/web/phone-page.test.mjs), and the app's site on an
# emulated phone (tests/web/phone-app.test.mjs), all served on and fetched
# from 127.0.0.1. Runs after scripts/web/browser-test.sh, whose site, node
# modules and camera clip it uses. Screenshots: WEB_BUILD/phone-shots/.
# Usage: scripts/web/phone-test.sh [WEB_BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=${1:-$root/build-web}
work=$web/browser-test
[ -d "$work/node_modules/puppeteer-core" ] || { echo "phone-test: run scripts/web/browser-test.sh first" >&2; exit 2; }

bash "$root/tests/web/serve-web.test.sh"

# The tests run beside the pinned node modules.
mkdir -p "$work/phone"
cp "$root"/tests/web/browser.mjs "$root"/tests/web/screen-places.mjs "$root"/tests/web/phone-*.test.mjs "$work/phone/"
export QUELVARO_SOURCE_DIR=$root QUELVARO_SITE=$web/site QUELVARO_CAMERA=$work/demo_clip.mjpeg \
       QUELVARO_SHOTS=$web/phone-shots
node --test --test-concurrency=1 --test-reporter=spec "$work"/phone/phone-*.test.mjs
