#!/usr/bin/env bash
# The manual pages, the desktop entry and the AppStream metadata pass the tools that distributions
# check them with. A case whose tool is not installed is skipped (exit status 77).
# Usage: DocsLintTest.sh CASE FILE...
set -euo pipefail

case_name=$1
shift

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# Runs a checker that must print nothing, and fails with what it printed.
quiet() {
    local output
    output=$("$@" 2>&1) || fail "$* failed:
$output"
    [ -z "$output" ] || fail "$* reports:
$output"
}

# mandoc's lint and groff's warnings find nothing in the pages, on groff's default device and on
# the terminal devices a man command uses.
manualPagesLintClean() {
    need mandoc groff
    local page device
    for page in "$@"; do
        quiet mandoc -Tlint -Wall "$page"
        quiet groff -ww -z -man "$page"
        for device in ascii utf8; do
            quiet groff -ww -z -man -T"$device" "$page"
        done
    done
}

# Rendered for a plain-ASCII terminal, each page is ASCII throughout, with no glyph left as a
# stand-in for a character the device lacks, and its header carries the version.
manualPagesReadInAscii() {
    need mandoc groff
    local version=$1
    shift
    local page text
    for page in "$@"; do
        # Bold and underline as overstrikes, which the man command's pager shows; the letters alone
        # are what a plain-ASCII reader sees.
        for text in "$(mandoc -Tascii "$page" | sed 's/.\x08//g')" \
            "$(GROFF_NO_SGR=1 groff -ww -man -Tascii "$page" 2>&1 | sed 's/.\x08//g')"; do
            if LC_ALL=C grep -n '[^[:print:][:space:]]' <<<"$text"; then
                fail "$page: bytes outside printable ASCII"
            fi
            if grep -n '<?>' <<<"$text"; then
                fail "$page: a glyph the device lacks"
            fi
            grep -q "elephant $version" <<<"$text" || fail "$page: no version $version in the footer"
        done
    done
}

# desktop-file-validate passes the desktop entry without a hint.
desktopEntryValidates() {
    need desktop-file-validate
    local entry
    for entry in "$@"; do
        quiet desktop-file-validate "$entry"
    done
}

# appstreamcli validates the metadata without the network and without a single issue, its
# informational and pedantic hints included: its one line of output is the plain success.
appStreamValidates() {
    need appstreamcli
    local metadata output
    for metadata in "$@"; do
        output=$(LC_ALL=C appstreamcli validate --no-net --pedantic --no-color "$metadata" 2>&1) ||
            fail "appstreamcli validate: $output"
        if [ "$(wc -l <<<"$output")" -ne 1 ] || ! grep -q 'Validation was successful\.$' <<<"$output"; then
            fail "appstreamcli validate: $output"
        fi
    done
}

case "$case_name" in
    manualPagesLintClean | manualPagesReadInAscii | desktopEntryValidates | appStreamValidates)
        "$case_name" "$@"
        ;;
    *) fail "unknown case $case_name" ;;
esac
