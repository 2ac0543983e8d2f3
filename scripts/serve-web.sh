#!/usr/bin/env bash
# Serves the built web site (bash scripts/web.sh) so a phone on the same
# network can open it: HTTPS with a self-signed certificate made on first use
# (browsers give the camera only to secure pages), the address printed with a
# QR code of it. --local serves plain http on 127.0.0.1 only, for this
# machine's own browser (127.0.0.1 counts as secure).
# Usage: scripts/serve-web.sh [--local] [--port N] [--dir SITE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${QUELVARO_WEB_SITE:-$root/build-web/site}
port=8443
local_only=0
port_given=0
certs=${QUELVARO_CERT_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/quelvaro/web-cert}

fail() { echo "serve-web: $*" >&2; exit 2; }
usage() { sed -n '2,7s/^# \{0,1\}//p' "$0"; }

while [ $# -gt 0 ]; do
  case $1 in
    --local) local_only=1 ;;
    --port) [ $# -ge 2 ] || fail "--port needs a number"; port=$2; port_given=1; shift ;;
    --dir) [ $# -ge 2 ] || fail "--dir needs a folder"; site=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; fail "unknown option '$1'" ;;
  esac
  shift
done
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || fail "bad port '$port' (1 to 65535)"
[ -f "$site/index.html" ] || fail "no site in $site (build it first: bash scripts/web.sh)"
command -v python3 >/dev/null || fail "python3 is missing (sudo apt-get install python3)"

if [ "$local_only" = 1 ]; then
  [ "$port_given" = 1 ] || port=8080
  export QUELVARO_SERVE_BANNER="Serving $site
Open http://127.0.0.1:$port/ in this machine's browser (Ctrl+C stops)."
  exec python3 "$root/scripts/web/serve.py" --dir "$site" --bind 127.0.0.1 --port "$port"
fi

# The machine's address on the local network: the first global IPv4 address.
address=$(ip -4 -o addr show scope global 2>/dev/null | awk '{sub("/.*", "", $4); print $4; exit}' || true)
[ -n "$address" ] || fail "no network interface with an IPv4 address: connect to the phone's network (or use --local)"

command -v openssl >/dev/null || fail "cannot make the certificate: openssl is missing (sudo apt-get install openssl)"
# One certificate per address, so the name in it matches what the phone opens.
cert=$certs/$address.pem
key=$certs/$address.key
if [ ! -s "$cert" ] || [ ! -s "$key" ]; then
  mkdir -p "$certs" && chmod 700 "$certs" || fail "cannot make the certificate folder $certs"
  echo "Making a self-signed certificate for $address in $certs"
  if ! openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 \
        -subj "/CN=Quelvaro AR on $address" -addext "subjectAltName=IP:$address" \
        -keyout "$key.tmp" -out "$cert.tmp" 2>"$certs/openssl.log"; then
    rm -f "$key.tmp" "$cert.tmp"
    fail "cannot make the certificate: openssl failed ($(tail -1 "$certs/openssl.log"))"
  fi
  chmod 600 "$key.tmp"
  mv "$key.tmp" "$key" && mv "$cert.tmp" "$cert"
fi
fingerprint=$(openssl x509 -in "$cert" -noout -fingerprint -sha256 | cut -d= -f2)

url="https://$address:$port/"
if command -v qrencode >/dev/null; then
  qr=$(qrencode -t ANSIUTF8 "$url")
else
  qr="(no QR code: qrencode is missing; sudo apt-get install qrencode)"
fi
export QUELVARO_SERVE_BANNER="Serving $site

On a phone on the same network, open $url
$qr
The certificate is self-signed, so the phone's browser warns before it opens
the page. Check that the certificate's SHA-256 fingerprint is
  $fingerprint
then accept it: Chrome \"Advanced\" then \"Proceed to $address (unsafe)\";
Safari \"Show Details\" then \"visit this website\"; Firefox \"Advanced\"
then \"Accept the Risk and Continue\". Then allow the camera when the app asks.
Ctrl+C stops."
exec python3 "$root/scripts/web/serve.py" --dir "$site" --bind "$address" --port "$port" --cert "$cert" --key "$key"
