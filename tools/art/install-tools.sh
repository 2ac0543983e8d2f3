#!/usr/bin/env bash
# Installs the tools that regenerate the committed show content (models,
# posters, captions, the panels' pictures, contact sheets, window shots). Building, running and testing the app
# never need them; see docs/art.md.
set -euo pipefail
packages=(blender imagemagick python3-numpy fonts-dejavu-core fonts-dejavu-extra fonts-quattrocento fonts-lato xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "content tools ready: $(blender --version 2>/dev/null | head -1), $(convert -version | head -1 | cut -d' ' -f1-3)"
