#!/usr/bin/env bash
# scripts/serve-web.sh on a small site: what it serves and how it fails.
# Everything listens on and connects to 127.0.0.1 only: the network's
# address is stubbed as 127.0.0.1 for the HTTPS mode.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
serve=$root/scripts/serve-web.sh
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {  # wait_for FILE TEXT: until the server prints TEXT (5 s at most)
  for _ in $(seq 50); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

site=$work/site
mkdir -p "$site"
echo '<!doctype html><title>t</title>' >"$site/index.html"
head -c 20000 /dev/urandom | base64 >"$site/app.wasm"
echo '{"name":"t"}' >"$site/manifest.webmanifest"
export QUELVARO_SERVE_QUIET=1 QUELVARO_CERT_DIR=$work/certs

# A stub `ip` that reports 127.0.0.1 as the network's address, or nothing.
mkdir -p "$work/net" "$work/nonet"
printf '#!/bin/sh\necho "2: lo    inet 127.0.0.1/8 scope global lo"\n' >"$work/net/ip"
printf '#!/bin/sh\nexit 0\n' >"$work/nonet/ip"
chmod +x "$work/net/ip" "$work/nonet/ip"

# --- --local: plain http on 127.0.0.1 ---------------------------------------
port=$(free_port)
bash "$serve" --local --port "$port" --dir "$site" >"$work/local.out" 2>&1 &
pids+=($!)
check "local mode says where to open it" wait_for "$work/local.out" "http://127.0.0.1:$port/"
base=http://127.0.0.1:$port
header_of() { curl -s -o /dev/null -D - "$1" | tr -d '\r' | grep -i "^$2:" | cut -d' ' -f2-; }
check "index served" bash -c "curl -sf $base/ | grep -q '<title>t</title>'"
check "wasm has its MIME type" [ "$(header_of "$base/app.wasm" content-type)" = application/wasm ]
check "manifest has its MIME type" [ "$(header_of "$base/manifest.webmanifest" content-type)" = application/manifest+json ]
check "gzip when asked, same bytes unpacked" bash -c \
  "curl -s -D $work/gz.h -H 'Accept-Encoding: gzip' $base/app.wasm | gunzip | cmp -s - $site/app.wasm && grep -qi '^content-encoding: gzip' $work/gz.h"
check "plain when gzip is not asked" bash -c "curl -s $base/app.wasm | cmp -s - $site/app.wasm"
etag_of() {  # etag_of FILE [curl options]
  local file=$1; shift
  curl -s -o /dev/null -D - "$@" "$base/$file" | tr -d '\r' | grep -i '^etag:' | cut -d' ' -f2-
}
status_with_tag() {  # status_with_tag FILE ETAG [curl options]: the answer to asking again
  local file=$1 tag=$2; shift 2
  curl -s -o /dev/null -w '%{http_code}' -H "If-None-Match: $tag" "$@" "$base/$file"
}
unchanged_is_304() {
  local gz=(-H 'Accept-Encoding: gzip')
  [ "$(status_with_tag app.wasm "$(etag_of app.wasm)")" = 304 ] &&
    [ "$(status_with_tag app.wasm "$(etag_of app.wasm "${gz[@]}")" "${gz[@]}")" = 304 ]
}
rewritten_is_sent() {  # rewritten within the same second as it was fetched
  local gz=(-H 'Accept-Encoding: gzip') tag code
  tag=$(etag_of index.html "${gz[@]}")
  echo '<!doctype html><title>t2</title>' >"$site/index.html"
  code=$(status_with_tag index.html "$tag" "${gz[@]}" -H "If-Modified-Since: $(date -u -R)")
  echo '<!doctype html><title>t</title>' >"$site/index.html"
  [ "$code" = 200 ]
}
check "an unchanged file is not sent again (304), plain and gzipped" unchanged_is_304
check "a file rewritten within the second is sent again" rewritten_is_sent
check "missing file is 404" bash -c "[ \"\$(curl -s -o /dev/null -w '%{http_code}' $base/nothing.js)\" = 404 ]"

# --- failures ------------------------------------------------------------------
bash "$serve" --local --port "$port" --dir "$site" >"$work/busy.out" 2>&1 && busy=0 || busy=$?
check "port in use: non-zero exit" [ "$busy" -ne 0 ]
check "port in use: says so" grep -q "in use" "$work/busy.out"

PATH=$work/nonet:$PATH bash "$serve" --port "$(free_port)" --dir "$site" >"$work/nonet.out" 2>&1 && nonet=0 || nonet=$?
check "no network interface: non-zero exit" [ "$nonet" -ne 0 ]
check "no network interface: says so" grep -q "no network interface" "$work/nonet.out"

# A PATH with every tool but openssl.
mkdir -p "$work/bin-no-openssl"
for tool in /usr/bin/* /bin/*; do
  name=$(basename "$tool")
  [ "$name" = openssl ] || ln -sf "$tool" "$work/bin-no-openssl/$name"
done
ln -sf "$work/net/ip" "$work/bin-no-openssl/ip"
PATH=$work/bin-no-openssl bash "$serve" --port "$(free_port)" --dir "$site" >"$work/nossl.out" 2>&1 && nossl=0 || nossl=$?
check "no openssl: non-zero exit" [ "$nossl" -ne 0 ]
check "no openssl: says the certificate cannot be made" grep -q "cannot make the certificate: openssl is missing" "$work/nossl.out"

bash "$serve" --local --dir "$work/empty" >"$work/nosite.out" 2>&1 && nosite=0 || nosite=$?
check "no site: non-zero exit naming the build" bash -c "[ $nosite -ne 0 ] && grep -q 'scripts/web.sh' $work/nosite.out"

# --- HTTPS with a certificate made on first use ---------------------------------
tls_port=$(free_port)
PATH=$work/net:$PATH bash "$serve" --port "$tls_port" --dir "$site" >"$work/tls.out" 2>&1 &
pids+=($!)
check "https mode prints the address" wait_for "$work/tls.out" "https://127.0.0.1:$tls_port/"
check "https mode prints a QR code" grep -q '▄' "$work/tls.out"
check "https mode says what to accept" grep -q "self-signed" "$work/tls.out"
check "certificate kept outside the repo" test -s "$work/certs/127.0.0.1.pem"
check "certificate names the address" bash -c "openssl x509 -in $work/certs/127.0.0.1.pem -noout -ext subjectAltName | grep -q 'IP Address:127.0.0.1'"
check "served over TLS with that certificate" bash -c \
  "curl -sf --cacert $work/certs/127.0.0.1.pem https://127.0.0.1:$tls_port/ | grep -q '<title>t</title>'"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "serve-web: all passed"
