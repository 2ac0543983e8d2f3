#!/usr/bin/env bash
# Checks the layering of the includes, then builds and runs the whole test
# suite twice: the normal build, then a build
# with AddressSanitizer and UndefinedBehaviorSanitizer; then the browser test
# (the web build's page in chromium against the desktop app, scripts/web/browser-test.sh)
# and the phone's tests (an emulated phone, scripts/web/phone-test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# Imports only point down the layers.
bash "$root/scripts/check-layers.sh"

# Warnings are errors in both builds.
"$root/scripts/setup.sh" "$root/build" -DQUELVARO_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/setup.sh" "$root/build-asan" -DQUELVARO_SANITIZE=ON -DQUELVARO_BENCH=OFF -DQUELVARO_WERROR=ON
bash "$root/scripts/ctest-sanitized.sh" "$root/build-asan" "$jobs"

bash "$root/scripts/web/browser-test.sh" "$root/build" "$root/build-web"
bash "$root/scripts/web/phone-test.sh" "$root/build-web"
