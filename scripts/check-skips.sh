#!/usr/bin/env bash
# Names every skipped test of the given reports, with the reason it gave. In CI (CI=true), where
# the scripts install everything the tests need, a skip hides the fault its test guards, so any
# skipped test fails this check; elsewhere (a developer's machine without xwd, say) it only names
# them (ctest itself counts a skip as no failure). A report is either ctest's JUnit file
# (--output-junit), where a skip is a test that did not run for its skip code or mark, or one whose
# output holds GoogleTest's skip mark (a gtest binary that ctest runs as a plain test passes), or
# GoogleTest's own XML (--gtest_output=xml).
# Usage: scripts/check-skips.sh REPORT...
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: scripts/check-skips.sh REPORT..." >&2
    exit 2
fi
for report in "$@"; do
    if [ ! -s "$report" ]; then
        echo "check-skips: no test report $report" >&2
        exit 2
    fi
done

# One line per skipped test: its name, a tab and its reason (the line after GoogleTest's
# "FILE:LINE: Skipped", a script's "SKIP: ..." line, or the report's skip message).
skipped=$(awk '
    function attribute(line, key,    start, rest) {
        start = index(line, " " key "=\"")
        if (start == 0) return ""
        rest = substr(line, start + length(key) + 3)
        return substr(rest, 1, index(rest, "\"") - 1)
    }
    function finish() {
        if (name != "" && skip) print name "\t" (reason != "" ? reason : message)
        name = ""
    }
    /<testcase / {
        finish()
        name = attribute($0, "name")
        suite = attribute($0, "classname")
        # GoogleTest names a case by its suite and name; ctest by the test'"'"'s whole name.
        if (suite != "" && suite != name) name = suite "." name
        skip = attribute($0, "result") == "skipped"
        reason = ""; message = ""; after_mark = 0
    }
    name == "" { next }
    /<skipped/ {
        skip = 1
        message = attribute($0, "message")
        gsub(/&#x0A;/, " ", message)
    }
    /\[  SKIPPED \]/ { skip = 1 }
    # A test'"'"'s output starts on the line of the element that holds it.
    { line = $0; sub(/^[ \t]*<system-out>/, "", line) }
    after_mark && reason == "" && line != "" { reason = line }
    { after_mark = 0 }
    line ~ /: Skipped$/ { after_mark = 1 }
    line ~ /^SKIP: / && reason == "" { reason = line }
    /<\/testcase>|<testcase .*\/>$/ { finish() }
    END { finish() }
' "$@" | sort -u)

[ -z "$skipped" ] && exit 0
count=$(wc -l <<<"$skipped")
echo "Skipped tests ($count):"
while IFS=$'\t' read -r test reason; do
    echo "    $test: ${reason:-no reason given}"
done <<<"$skipped"
if [ "${CI:-}" = "true" ]; then
    echo "check-skips: in CI every test must run: install what the skipped ones need in the script that runs them" >&2
    exit 1
fi
