#!/usr/bin/env bash
# Checks the tracked C++ sources: the layout of .clang-format, the checks of .clang-tidy with no
# warning left, and the layer check (scripts/check-layers.sh).
# Fails when any of the three finds something. Changes no file.
# Usage: scripts/lint.sh [BUILD_DIR]   (default build/lint; configured here with compile commands)
# The web host's sources are checked in the page's build tree, LINT_WEB_BUILD (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
# The checkers, and what the configure below needs to write the compile commands of every target.
scripts/deps.sh clang-format clang-tidy cmake g++ pkg-config libsdl2-dev console-data libgtest-dev \
    libvterm-dev libpng-dev libx11-dev
root=$(pwd)
build=${1:-build/lint}
webBuild=${LINT_WEB_BUILD:-build/web}
jobs=${LINT_JOBS:-$(nproc)}
failed=()
# The logs lie beside the build folder; on a fresh clone its parent is not there yet.
mkdir -p "$(dirname "$build")"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "== clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}" > "$build.format.log" 2>&1 || true
mapfile -t unformatted < <(grep -oE '^[^: ]+:[0-9]+:[0-9]+: error:' "$build.format.log" | cut -d: -f1 | sort -u)
if [ ${#unformatted[@]} -ne 0 ]; then
    printf '%s\n' "${unformatted[@]}"
    echo "${#unformatted[@]} files differ from .clang-format (clang-format -i FILE fixes one)"
    failed+=(clang-format)
fi

echo "== clang-tidy"
if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
# Each tracked source the build compiles, with the project's own headers it includes.
mapfile -t compiled < <(grep -oE '"file": "[^"]+"' "$build/compile_commands.json" | cut -d'"' -f4 |
    sed "s|^$root/||" | sort -u | grep -Fxf <(git ls-files '*.cpp'))
echo "${#compiled[@]} files"
headers="^$root/(console|game|tests|bench|fuzz)/"
# The compiler's own warnings are the build's to judge (ELEPHANT_WERROR): here they stay warnings,
# which the checks of .clang-tidy leave out.
printf '%s\n' "${compiled[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
        --extra-arg=-Wno-error --header-filter="$headers" > "$build.tidy.log" 2>&1 || true
# The web host's sources, which only emscripten compiles: with the page build's compile commands
# (configured here, by scripts/web-build.sh --configure) and what em++ adds to each of its
# compiles, the WebAssembly target, emscripten's sysroot and its definitions.
if ! scripts/web-build.sh --configure "$webBuild" > "$build.web-configure.log" 2>&1; then
    cat "$build.web-configure.log"
    exit 1
fi
webBuild=$(cd "$webBuild" && pwd)
mapfile -t webCompiled < <(grep -oE '"file": "[^"]+"' "$webBuild/compile_commands.json" |
    cut -d'"' -f4 | sed "s|^$root/||" | sort -u | grep -Fxf <(git ls-files 'console/host/web/*.cpp'))
# The cache is the build tree's own, which Debian's frozen default would refuse to fill.
mapfile -t emFlags < <(EM_CACHE="$webBuild/emscripten-cache" EM_FROZEN_CACHE= em++ --cflags | tr ' ' '\n' | grep .)
echo "${#webCompiled[@]} files of the web host"
printf '%s\n' "${webCompiled[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$webBuild" --quiet --warnings-as-errors='*' \
        "${emFlags[@]/#/--extra-arg=}" --extra-arg=-Wno-error --header-filter="$headers" \
        > "$build.web-tidy.log" 2>&1 || true
mapfile -t findings < <(cat "$build.tidy.log" "$build.web-tidy.log" |
    grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$root/||" | sort -u)
if [ ${#findings[@]} -ne 0 ]; then
    printf '%s\n' "${findings[@]}"
    echo "${#findings[@]} findings of clang-tidy"
    failed+=(clang-tidy)
fi

echo "== the layers: includes by the list of docs/ARCHITECTURE.md, no OS header or call outside the hosts"
if ! scripts/check-layers.sh; then failed+=(layers); fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "lint: failed: ${failed[*]}"
    exit 1
fi
echo "lint: clean"
