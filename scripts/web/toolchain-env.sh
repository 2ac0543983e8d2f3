# Sourced by the web build's scripts: what Debian's emscripten 3.1.6 needs
# from the system node, and the code flags every wasm library shares.
# The link step's JS optimiser loads acorn from the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# node's own fetch would take the .wasm path for a URL (configure checks and
# node-run programs fail with "Failed to parse URL").
export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch"
export QUELVARO_WEB_CFLAGS="-O2 -msimd128"
