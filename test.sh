#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev libgtest-dev libvterm-dev xvfb xterm x11-utils fonts-dejavu-core
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELEPHANT_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
