#!/usr/bin/env bash
# Builds the web page into build/web/page/ (index.html, the page's scripts, elephant.js and
# elephant.wasm) with Debian's emscripten through emcmake. Nothing is downloaded: no emscripten
# ports are used, and the system libraries emscripten needs are built from the Debian package's own
# sources into a cache inside the build tree (build/web/emscripten-cache) on the first run.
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
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel
cmake --build "$build" -j4
echo "The page: $build/page/index.html"
