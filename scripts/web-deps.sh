#!/usr/bin/env bash
# Builds the C libraries the web build links (zlib, libpng, FreeType,
# utf8proc, OpenCV's core, imgproc, features2d, calib3d, flann and video
# (optical flow); the label images are read with libpng itself) for
# WebAssembly from Debian's source packages, with Debian's emscripten.
# Emscripten's ports download from the internet, so they are not used.
#
# The result is cached outside the source tree, in
# ${QUELVARO_WEB_DEPS_CACHE:-~/.cache/quelvaro/web-deps}/KEY/prefix, where KEY
# hashes this script, the compiler's version and the source versions: a
# second run (and CI with a kept cache) reuses it, a changed version or flag
# builds again. Prints the prefix on its last line.
# Usage: scripts/web-deps.sh   (JOBS caps the parallel jobs, default every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
cache=${QUELVARO_WEB_DEPS_CACHE:-$HOME/.cache/quelvaro/web-deps}
source "$root/scripts/web/toolchain-env.sh"

log() { echo "web-deps: $*" >&2; }

# --- sources: a deb-src line for the archive the machine already uses ---------
sources_file=/etc/apt/sources.list.d/quelvaro-web-src.sources
have_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [ -f "$f" ] && grep -qE '^(Types:.*deb-src|deb-src )' "$f" && return 0
  done
  return 1
}
as_root() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }
if ! have_deb_src; then
  log "adding the archive's source packages ($sources_file)"
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # The same archives and suites, as source entries.
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$tmp"
    sources_file=/etc/apt/sources.list.d/quelvaro-web-src.list
  fi
  as_root install -m 644 "$tmp" "$sources_file"
  rm -f "$tmp"
  as_root apt-get update -qq
fi

# (awk reads to the end: a reader that stops early would fail the pipe.)
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ && !v {v = $2} END {print v}'
}
packages=(zlib libpng1.6 freetype utf8proc opencv)
declare -A version
for pkg in "${packages[@]}"; do
  version[$pkg]=$(source_version "$pkg")
  if [ -z "${version[$pkg]}" ]; then
    as_root apt-get update -qq
    version[$pkg]=$(source_version "$pkg")
  fi
  [ -n "${version[$pkg]}" ] || { log "no source package $pkg in the apt lists"; exit 2; }
done

fetch() {  # fetch PKG -> prints the unpacked source folder
  local pkg=$1 dir=$top/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$pkg=${version[$pkg]}" >/dev/null 2>&1 \
       && dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# Each library is built for -O2 with SIMD; the page checks SIMD before it loads.
export CFLAGS="$QUELVARO_WEB_CFLAGS" CXXFLAGS="$QUELVARO_WEB_CFLAGS"
cmake_wasm() {  # cmake_wasm SRC BUILD args...
  local src=$1 build=$2; shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.configure.log" 2>&1 \
    || { log "configure failed: $build.configure.log"; tail -20 "$build.configure.log" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" >"$build.build.log" 2>&1 \
    || { log "build failed: $build.build.log"; tail -20 "$build.build.log" >&2; exit 1; }
  cmake --install "$build" >/dev/null
}
step() { local t=$SECONDS; "$@"; log "$1 done in $((SECONDS - t)) s"; }

build_zlib() {
  local src; src=$(fetch zlib)
  # Its CMake build needs win32/, which the Debian tarball leaves out.
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" >"$top/zlib.configure.log" 2>&1 \
     && emmake make -j "$jobs" libz.a >"$top/zlib.build.log" 2>&1 && emmake make install >/dev/null 2>&1)
}
build_libpng() {
  cmake_wasm "$(fetch libpng1.6)" "$top/build-libpng" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_freetype() {
  cmake_wasm "$(fetch freetype)" "$top/build-freetype" -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_utf8proc() {
  local src; src=$(fetch utf8proc)
  emcc $CFLAGS -DUTF8PROC_STATIC -c "$src/utf8proc.c" -o "$top/utf8proc.o"
  emar rcs "$prefix/lib/libutf8proc.a" "$top/utf8proc.o"
  cp "$src/utf8proc.h" "$prefix/include/"
}
build_opencv() {
  local off=()
  for w in 1394 ADE AVFOUNDATION CAROTENE CLP CUDA EIGEN FFMPEG GDAL GDCM GPHOTO2 GSTREAMER GTK IMGCODEC_HDR \
           IMGCODEC_PFM IMGCODEC_PXM IMGCODEC_SUNRASTER IPP ITT JASPER JPEG LAPACK OPENCL OPENEXR OPENGL \
           OPENJPEG OPENMP OPENNI2 OPENVX PNG PROTOBUF PTHREADS_PF QT QUIRC TBB TIFF V4L VA VA_INTEL VTK \
           WEBP HALIDE FLATBUFFERS; do
    off+=("-DWITH_$w=OFF")
  done
  cmake_wasm "$(fetch opencv)" "$top/build-opencv" "${off[@]}" \
    -DBUILD_LIST=core,imgproc,features2d,calib3d,flann,video -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF \
    -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_js=OFF \
    -DBUILD_ZLIB=OFF -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DCPU_BASELINE= -DCPU_DISPATCH= -DCV_ENABLE_INTRINSICS=ON -DENABLE_PIC=OFF \
    -DOPENCV_GENERATE_PKGCONFIG=OFF -DBUILD_ITT=OFF -DCV_TRACE=OFF
}

# The key: how each library is fetched and built, the shared flags, the
# compiler and the source versions (not the rest of this script).
key=$( { declare -f fetch cmake_wasm build_zlib build_libpng build_freetype build_utf8proc build_opencv
         cat "$root/scripts/web/toolchain-env.sh"; emcc --version | sed -n 1p
         for pkg in "${packages[@]}"; do echo "$pkg ${version[$pkg]}"; done; } | sha256sum | cut -c1-16)
top=$cache/$key
prefix=$top/prefix
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi
log "building into $top (jobs: $jobs)"
mkdir -p "$top/src" "$prefix"

step build_zlib
step build_libpng
step build_freetype
step build_utf8proc
step build_opencv
{ for pkg in "${packages[@]}"; do echo "$pkg ${version[$pkg]}"; done; echo "flags $QUELVARO_WEB_CFLAGS"; } >"$prefix/VERSIONS"
touch "$prefix/.complete"
log "built in $SECONDS s"
echo "$prefix"
