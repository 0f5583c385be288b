#!/usr/bin/env bash
# Builds everything and runs every test twice: in a plain build and in one with AddressSanitizer
# and UndefinedBehaviorSanitizer; then the music, sound and game tests under ThreadSanitizer. The
# production code's warnings are errors in all three (ELEPHANT_WERROR).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev libgtest-dev libvterm-dev console-data libpng-dev mandoc groff-base desktop-file-utils appstream xvfb xterm x11-utils x11-apps fonts-dejavu-core xdotool libx11-dev git dpkg-dev
scripts/check-layers.sh
jobs=$(nproc)
# Every ctest and GoogleTest run leaves a report, and scripts/check-skips.sh names the tests that
# skipped in it; in CI (CI=true), where this script has installed what each test needs, a skip fails
# the run instead of passing as a test that held.
reports=()
run_ctest() {
    local build=$1
    rm -f -- "$build/ctest-report.xml"
    ctest --test-dir "$build" --output-on-failure -j"$jobs" --output-junit ctest-report.xml
    reports+=("$build/ctest-report.xml")
}
run_gtest() {
    local binary=$1
    shift
    local report="$binary.report.xml"
    rm -f -- "$report"
    "$binary" --gtest_output=xml:"$report" "$@"
    reports+=("$report")
}

echo "== plain build"
cmake -S . -B build/test-plain -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON
cmake --build build/test-plain -j"$jobs"
run_ctest build/test-plain

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON -DELEPHANT_SANITIZE=ON -DELEPHANT_BENCH=OFF
cmake --build build/test -j"$jobs"
run_ctest build/test

echo "== ThreadSanitizer: the music, sound and game tests"
cmake -S . -B build/test-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_WERROR=ON -DELEPHANT_TSAN=ON -DELEPHANT_BENCH=OFF
cmake --build build/test-tsan -j"$jobs" --target console_tests game_tests
run_gtest build/test-tsan/tests/console_tests --gtest_filter='Music*:Sdl*:*Tone*:Square*:Futex*:CloseOnExec*:PadWatcher*'
run_gtest build/test-tsan/tests/game_tests

echo "== skipped tests"
scripts/check-skips.sh "${reports[@]}"
