#!/usr/bin/env bash
# scripts/check-skips.sh on the reports of real runs: a small CMake project whose GoogleTest
# cases and shell tests skip, pass or fail is run through ctest (its JUnit report) and through the
# GoogleTest binary itself (its XML report). In CI every skipped test is named with its reason and
# fails the check, a gtest skip whether or not ctest knows GoogleTest's skip mark; a failure is no
# skip; elsewhere the skips are named and the check passes; reports without a skip pass silently.
# Usage: SkipsTest.sh path/to/check-skips.sh CMAKE CTEST
set -uo pipefail
check=$1
cmake=$2
ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$work/project"
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(skips LANGUAGES CXX)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(cases Cases.cpp)
target_link_libraries(cases PRIVATE GTest::gtest_main)
# Found by gtest_discover_tests, which tells ctest GoogleTest's skip mark, as the project's tests
# are, and the binary run as a plain test, whose skip ctest counts as a pass.
gtest_discover_tests(cases TEST_PREFIX marked. TEST_FILTER "Marked.*")
add_test(NAME unmarked.Unmarked.Skips COMMAND cases --gtest_filter=Unmarked.Skips)
add_test(NAME unmarked.Unmarked.Fails COMMAND cases --gtest_filter=Unmarked.Fails)
add_test(NAME script.skips COMMAND sh -c "echo 'SKIP: frobnicate is not installed'; exit 77")
set_tests_properties(script.skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME script.passes COMMAND sh -c "exit 0")
CMAKE
cat >"$work/project/Cases.cpp" <<'CPP'
#include <gtest/gtest.h>
TEST(Marked, Skips) { GTEST_SKIP() << "needs a marked display"; }
TEST(Marked, Passes) { SUCCEED(); }
TEST(Unmarked, Skips) { GTEST_SKIP() << "needs an unmarked display"; }
TEST(Unmarked, Fails) { FAIL() << "a failure, not a skip"; }
CPP
if ! "$cmake" -S "$work/project" -B "$work/build" >"$work/build.log" 2>&1 ||
    ! "$cmake" --build "$work/build" >>"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAILED: the small project does not build"
    exit 1
fi
"$ctest" --test-dir "$work/build" --output-junit "$work/ctest.xml" >"$work/ctest.log" 2>&1
"$work/build/cases" --gtest_filter='Marked.*:Unmarked.Skips' --gtest_output=xml:"$work/gtest.xml" >/dev/null
"$work/build/cases" --gtest_filter='Marked.Passes' --gtest_output=xml:"$work/clean.xml" >/dev/null
"$work/build/cases" --gtest_filter='Unmarked.Fails' --gtest_output=xml:"$work/failed.xml" >/dev/null

# Runs the check with CI set to $1 on the remaining reports; its exit status lands in $status.
status=0
run() {
    local ci=$1
    shift
    status=0
    env CI="$ci" bash "$check" "$@" >"$work/out" 2>&1 || status=$?
}
named() { grep -qF -- "$1" "$work/out"; }

# Each report, in CI: the tests it must name with their reasons, and the ones it must not.
while IFS='|' read -r report skipped reasons absent; do
    run true "$work/$report"
    [ "$status" -eq 1 ] || fail "$report in CI: exit status $status, not 1"
    for test in $skipped; do named "$test:" || fail "$report: $test is not named"; done
    IFS=';' read -ra expected <<<"$reasons"
    for reason in "${expected[@]}"; do named "$reason" || fail "$report: no reason '$reason'"; done
    for test in $absent; do named "$test" && fail "$report: $test is named, it did not skip"; done
    run false "$work/$report"
    [ "$status" -eq 0 ] || fail "$report outside CI: exit status $status, not 0"
    for test in $skipped; do named "$test:" || fail "$report outside CI: $test is not named"; done
done <<'CASES'
ctest.xml|marked.Marked.Skips unmarked.Unmarked.Skips script.skips|needs a marked display;needs an unmarked display;SKIP: frobnicate is not installed|Passes Fails script.passes
gtest.xml|Marked.Skips Unmarked.Skips|needs a marked display;needs an unmarked display|Passes
CASES

# Reports with no skip pass silently in CI: one of passes, one where a test failed.
for report in clean.xml failed.xml; do
    run true "$work/$report"
    [ "$status" -eq 0 ] || fail "$report in CI: exit status $status with no skip"
    [ -s "$work/out" ] && fail "$report in CI: output with no skip: $(cat "$work/out")"
done

# A missing report is an error, never a clean pass.
run true "$work/no-such-report.xml"
[ "$status" -eq 2 ] || fail "a missing report: exit status $status, not 2"

if [ "$failures" -ne 0 ]; then
    echo "--- the last check's output"
    cat "$work/out"
    echo "--- ctest"
    cat "$work/ctest.log"
    exit 1
fi
echo "check-skips.sh on real reports: passed"
