#!/usr/bin/env bash
# Checks the layers, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev libgtest-dev libvterm-dev console-data zlib1g-dev mandoc groff-base desktop-file-utils appstream xvfb xterm x11-utils fonts-dejavu-core
scripts/check-layers.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
