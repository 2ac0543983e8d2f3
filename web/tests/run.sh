#!/usr/bin/env bash
# Runs the web site's browser tests: the pinned puppeteer-core (npm ci, from
# the lock file) drives Debian's chromium; everything is served on and
# fetched from 127.0.0.1. Screenshots go to build-web/phone-shots/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
bash "$here/serve-web.test.sh"
node --test --test-concurrency=1 "$here"/*.test.mjs
