#!/usr/bin/env bash
# Builds the web page into build/web/page/ (index.html, the page's scripts, elephant.js and
# elephant.wasm) with Debian's emscripten through emcmake. Nothing is downloaded: no emscripten
# ports are used, and emscripten's cache is the build tree's own (build/web/emscripten-cache),
# seeded with the system libraries the page links that the Debian package ships prebuilt; any other
# that a link needs is built from the package's own sources (about three minutes on four cores).
# With --configure it stops once the build tree is configured, its compile_commands.json written
# (what scripts/lint.sh needs).
# Usage: scripts/web-build.sh [--configure] [BUILD_DIR]    (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake make emscripten g++ libpng-dev
configureOnly=false
if [ "${1:-}" = --configure ]; then
    configureOnly=true
    shift
fi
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
# The page's icons in their sizes are drawn by the icon tool, built natively beside the page's
# build tree (the page's build cannot run what it compiles to WebAssembly).
tools="$build/native-tools"
cmake -S . -B "$tools" -DCMAKE_BUILD_TYPE=Release -DELEPHANT_TESTS=OFF -DELEPHANT_BENCH=OFF \
    -DELEPHANT_WERROR=ON >/dev/null
cmake --build "$tools" -j4 --target elephant_icon >/dev/null
# The production code's warnings are errors, as in test.sh's builds; the compile commands are for
# scripts/lint.sh, which runs clang-tidy over the web host's sources.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DELEPHANT_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DELEPHANT_WEB_ICON_TOOL="$tools/tools/elephant_icon"
if $configureOnly; then exit 0; fi
cmake --build "$build" -j4
echo "The page: $build/page/index.html"
