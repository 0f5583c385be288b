#!/usr/bin/env bash
# Builds everything and runs every test twice: in a plain build and in one with AddressSanitizer
# and UndefinedBehaviorSanitizer; then the music, sound and game tests under ThreadSanitizer. The
# production code's warnings are errors in all three (ELEPHANT_WERROR).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev libgtest-dev libvterm-dev console-data libpng-dev mandoc groff-base desktop-file-utils appstream xvfb xterm x11-utils fonts-dejavu-core xdotool libx11-dev git
scripts/check-layers.sh
jobs=$(nproc)

echo "== plain build"
cmake -S . -B build/test-plain -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON
cmake --build build/test-plain -j"$jobs"
ctest --test-dir build/test-plain --output-on-failure -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON -DELEPHANT_SANITIZE=ON -DELEPHANT_BENCH=OFF
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

echo "== ThreadSanitizer: the music, sound and game tests"
cmake -S . -B build/test-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON -DELEPHANT_TSAN=ON -DELEPHANT_BENCH=OFF
cmake --build build/test-tsan -j"$jobs" --target console_tests game_tests
build/test-tsan/tests/console_tests --gtest_filter='Music*:Sdl*:*Tone*:Square*:Futex*:CloseOnExec*'
build/test-tsan/tests/game_tests
