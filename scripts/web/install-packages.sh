#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser test need
# (scripts/web-packages.txt), only those missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  # A node from elsewhere may carry its own npm, which Debian's npm conflicts with.
  [ "$pkg" = npm ] && command -v npm >/dev/null && continue
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || missing+=("$pkg")
done < "$root/scripts/web-packages.txt"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
