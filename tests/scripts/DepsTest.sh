#!/usr/bin/env bash
# scripts/deps.sh on a machine without sudo, run by someone who is not root: with a package
# missing it names the package and the apt-get line, installs nothing and exits non-zero; with
# everything there it says nothing and exits 0. The PATH holds only the tools the script needs,
# an `id` that answers a user's number, and an apt-get that records any call.
# Usage: DepsTest.sh path/to/deps.sh
set -uo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in bash dpkg-query grep; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat > "$work/bin/id" <<'SHIM'
#!/bin/bash
[ "${1:-}" = "-u" ] && { echo 1000; exit 0; }
exit 1
SHIM
cat > "$work/bin/apt-get" <<SHIM
#!/bin/bash
echo "\$*" >> "$work/apt-get-called"
exit 1
SHIM
chmod +x "$work/bin/id" "$work/bin/apt-get"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
run() { env -i PATH="$work/bin" HOME="$work" bash "$deps" "$@" >"$work/out" 2>"$work/err"; }

[ -x "$work/bin/sudo" ] && fail "the test's PATH holds a sudo"
PATH="$work/bin" command -v sudo >/dev/null && fail "sudo is reachable on the test's PATH"
[ "$(PATH="$work/bin" id -u)" -ne 0 ] || fail "the id shim answers root"

missing=elephant-test-no-such-package
run bash "$missing" coreutils
status=$?
[ "$status" -ne 0 ] || fail "exit status 0 with a package missing"
[ "$status" -ne 127 ] || fail "exit status 127: a command was not found"
grep -q "$missing" "$work/err" || fail "the missing package is not named"
grep -qx "    apt-get install $missing" "$work/err" || fail "no apt-get install line for it alone"
grep -q "coreutils" "$work/err" && fail "an installed package is named as missing"
grep -qi "command not found" "$work/err" && fail "a command was not found"
[ -e "$work/apt-get-called" ] && fail "apt-get was called: $(cat "$work/apt-get-called")"

run bash coreutils
status=$?
[ "$status" -eq 0 ] || fail "exit status $status with every package installed"
[ -s "$work/out" ] || [ -s "$work/err" ] && fail "output with every package installed"
[ -e "$work/apt-get-called" ] && fail "apt-get was called with nothing missing"

if [ "$failures" -ne 0 ]; then
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
fi
echo "deps.sh without sudo and root: passed"
