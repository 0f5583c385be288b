#!/usr/bin/env bash
# The packages scripts/package.sh installs meet the build dependencies of debian/control and the
# build-essential that dpkg-buildpackage asks of every build, on a machine that has nothing else:
# dpkg-checkbuilddeps reads a package database that holds those packages alone (their entries as
# dpkg or, where not installed here, apt knows them). The same database less build-essential must
# fail, so that the check is seen to fail on a list that falls short.
# Usage: PackageDepsTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The array build_packages=(...) of package.sh, over one line or several.
list=$(sed -n '/^build_packages=(/,/)/p' "$source_dir/scripts/package.sh" | tr '\n' ' ')
if [ -z "$list" ]; then
    echo "FAILED: scripts/package.sh has no build_packages=(...) list"
    exit 1
fi
read -ra packages <<<"$(sed -E 's/^build_packages=\(([^)]*)\).*$/\1/' <<<"$list")"

# A package database of the given packages alone, each entry marked installed.
database() {
    local admindir=$1
    shift
    mkdir -p "$admindir/updates" "$admindir/info"
    : >"$admindir/status"
    local package entry
    for package in "$@"; do
        if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            entry=$(dpkg-query -s "$package")
        elif entry=$(apt-cache show --no-all-versions "$package" 2>/dev/null) && [ -n "$entry" ]; then
            entry=$(printf 'Status: install ok installed\n%s' "$(grep -v '^Status:' <<<"$entry")")
        else
            echo "FAILED: neither dpkg nor apt knows $package (apt-get update first?)"
            exit 1
        fi
        printf '%s\n\n' "$entry" >>"$admindir/status"
    done
}

database "$work/listed" "${packages[@]}"
if ! dpkg-checkbuilddeps --admindir="$work/listed" "$source_dir/debian/control" >"$work/out" 2>&1; then
    fail "the list (${packages[*]}) falls short of debian/control: $(cat "$work/out")"
fi

shortened=()
for package in "${packages[@]}"; do
    [ "$package" = build-essential ] || shortened+=("$package")
done
[ ${#shortened[@]} -lt ${#packages[@]} ] || fail "the list has no build-essential"
database "$work/shortened" "${shortened[@]}"
if dpkg-checkbuilddeps --admindir="$work/shortened" "$source_dir/debian/control" >"$work/out" 2>&1; then
    fail "without build-essential the check passes"
elif ! grep -q 'build-essential' "$work/out"; then
    fail "without build-essential the check names something else: $(cat "$work/out")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package.sh's list meets debian/control: passed"
