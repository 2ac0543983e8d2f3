#!/usr/bin/env bash
# Renders the app icon (quelvaro.svg) into the PNG sizes a desktop's icon
# theme looks for, under icons/hicolor/. The PNGs are committed: building
# and packaging never run this. Needs rsvg-convert (Debian: librsvg2-bin,
# installed here when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v rsvg-convert >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends librsvg2-bin
fi
for size in 16 24 32 48 64 128 192 256 512; do
  out="$here/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$out"
  rsvg-convert -w "$size" -h "$size" "$here/quelvaro.svg" -o "$out/quelvaro.png"
done
echo "icons written under $here/icons/hicolor/"
