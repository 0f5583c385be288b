#!/usr/bin/env bash
# Builds the web page into build/web/page/ (index.html, the page's scripts, elephant.js and
# elephant.wasm) with Debian's emscripten through emcmake. Nothing is downloaded: no emscripten
# ports are used, and emscripten's cache is the build tree's own (build/web/emscripten-cache),
# seeded with the system libraries the page links that the Debian package ships prebuilt; any other
# that a link needs is built from the package's own sources (about three minutes on four cores).
# Usage: scripts/web-build.sh [BUILD_DIR]    (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake make emscripten
build="${1:-build/web}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
# emcc's JavaScript tools need acorn, which Debian keeps in its own module folder.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$build/emscripten-cache"
# Debian's config freezes the shared cache in /usr/share; this cache is the build's own, so it may be
# filled (an empty value turns the setting off).
export EM_FROZEN_CACHE=
export EMCC_CORES="${EMCC_CORES:-4}"
shipped=/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten
own="$EM_CACHE/sysroot/lib/wasm32-emscripten"
mkdir -p "$own"
for file in libc.a libc++.a libc++abi.a libcompiler_rt.a libdlmalloc.a libGL.a libal.a libhtml5.a \
            libstubs.a libnoexit.a libsockets.a struct_info.json; do
    [ -e "$own/$file" ] || [ ! -e "$shipped/$file" ] || cp "$shipped/$file" "$own/$file"
done
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j4
echo "The page: $build/page/index.html"
