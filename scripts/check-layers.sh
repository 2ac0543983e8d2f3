#!/usr/bin/env bash
# Fails when a source includes a header of a layer above its own: imports only
# point down (engine < platform < experience < show, ui, camera < devtools <
# app). Each folder of tests/ may include what its layer may, plus tests/
# and the shared test helpers of tests/support/. A host's own code
# (LAYER/host/desktop/, LAYER/host/web/) is included only from inside a
# host/ folder: everything else sees the host interfaces only.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [engine]="engine"
  [platform]="engine platform"
  [experience]="engine platform experience"
  [show]="engine platform experience show"
  [ui]="engine platform experience ui"
  [camera]="engine platform camera"
  [devtools]="engine platform experience show ui devtools"
  [app]="engine platform experience show ui camera devtools app tools"
  [vision]="platform tools"
  [scenarios]="engine platform experience show ui camera devtools app tools"
  [support]="engine"
  [web]="tests"  # the browser test: JavaScript, no C++ includes
)

status=0
check() {  # folder, layer whose rules apply, extra allowed prefixes
  local folder=$1 layer=$2 extra=${3:-}
  [ -d "$folder" ] || return 0
  while IFS=: read -r file line include; do
    local top=${include#*\"}
    top=${top%%/*}
    case " ${allowed[$layer]} $extra " in *" $top "*) ;; *)
      echo "$file:$line: $layer may not include \"$top/...\": ${include#*#}"
      status=1 ;;
    esac
  done < <(grep -rnoE '^#include "[a-z]+/[^"]*"' "$folder" --include='*.h' --include='*.cpp' || true)
}

for layer in engine platform experience show ui camera devtools app; do check "$layer" "$layer"; done
for dir in tests/*/; do
  area=$(basename "$dir")
  [ -n "${allowed[$area]:-}" ] || { echo "tests/$area: no layer rule in scripts/check-layers.sh"; status=1; continue; }
  check "$dir" "$area" "tests support"
done
while IFS=: read -r file line include; do
  case "$file" in */host/*) continue ;; esac
  echo "$file:$line: only a host folder may include a host's own code: ${include#*#}"
  status=1
done < <(grep -rnoE '^#include "[a-z]+/host/(desktop|web)/[^"]*"' engine platform experience show ui camera devtools app tests \
           --include='*.h' --include='*.cpp' || true)
exit $status
