#!/usr/bin/env bash
# Builds the game and starts it in this terminal with the shipped elephant.led.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev console-data
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DELEPHANT_TESTS=OFF -DELEPHANT_BENCH=OFF
cmake --build build/play -j"$(nproc)" --target elephant
exec build/play/elephant
