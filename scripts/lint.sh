#!/usr/bin/env bash
# Checks the tracked C++ sources: the layout of .clang-format, the checks of .clang-tidy with no
# warning left, and the layer check (scripts/check-layers.sh).
# Fails when any of the three finds something. Changes no file.
# Usage: scripts/lint.sh [BUILD_DIR]   (default build/lint; configured here with compile commands)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-format clang-tidy
root=$(pwd)
build=${1:-build/lint}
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
printf '%s\n' "${compiled[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
        --header-filter="^$root/(console|game|tests|bench|fuzz)/" > "$build.tidy.log" 2>&1 || true
mapfile -t findings < <(grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$build.tidy.log" |
    sed "s|^$root/||" | sort -u)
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
