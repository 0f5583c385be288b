#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing. Usage: scripts/deps.sh PACKAGE...
# As root it installs them; otherwise through sudo where there is one; without either it names the
# missing packages and the line to install them with, and exits 1.
set -euo pipefail
missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        {
            echo "Missing Debian packages: ${missing[*]}"
            echo "This is not root and there is no sudo: as root, run"
            echo "    apt-get install ${missing[*]}"
            echo "then start this again."
        } >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
