#!/usr/bin/env bash
# Builds the Debian package with Debian's own tools and checks it with lintian, which must report
# no error and no warning. Usage: scripts/package.sh [OUTPUT_FOLDER]
# The source is copied into OUTPUT_FOLDER (build/package by default) and built there, so that the
# package and debhelper's files never land in the source tree; the .deb, the source package and
# the .changes end up in OUTPUT_FOLDER.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
output=$(realpath -m -- "${1:-build/package}")

# Inside the source tree only build/ is the build's; anywhere else would be copied into the package.
case "$output/" in
    "$source_dir/build/"?*) ;;
    "$source_dir/"*)
        echo "package.sh: build the package outside the source tree or under build/, not in $output" >&2
        exit 2
        ;;
esac

# The tools, the build dependencies of debian/control, and build-essential, which dpkg-buildpackage
# asks of every build. dpkg-checkbuilddeps then fails here, naming what is missing, when the list
# falls short of debian/control (tests/scripts/PackageDepsTest.sh checks it on any machine).
build_packages=(dpkg-dev build-essential debhelper lintian cmake g++ pkg-config libsdl2-dev console-data
                libpng-dev libgtest-dev libvterm-dev libx11-dev)
scripts/deps.sh "${build_packages[@]}"
if ! dpkg-checkbuilddeps; then
    echo "package.sh: its package list misses a build dependency of debian/control: add it to build_packages" >&2
    exit 1
fi

version=$(dpkg-parsechangelog -S Version)
tree="$output/elephant-$version"
# Only what an earlier run of this version left; the folder may hold other things.
rm -rf -- "$tree"
rm -f -- "$output"/elephant_"$version"[._]* "$output"/elephant-dbgsym_"$version"_*
mkdir -p -- "$tree"

# The files of the checkout (tracked, and new ones not ignored), or of the whole folder outside
# git, less the build folders.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
        done |
        tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$source_dir" --exclude=./build --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
fi

# The source package and the binary one (dpkg-buildpackage -us -uc -b builds the binary alone).
(cd "$tree" && dpkg-buildpackage -us -uc)

changes="$output/elephant_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
lintian --fail-on error,warning --display-info "$changes"
echo "Built and checked: $changes"
ls -- "$output"/*_"$version"_*.deb
