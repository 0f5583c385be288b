#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium: file sizes, load to first frame, key
# press to changed canvas, the tab's answers under a title of bells, CPU in a settled round.
# Usage: scripts/web-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/web}"
scripts/deps.sh chromium
command -v node >/dev/null || scripts/deps.sh nodejs
scripts/web-build.sh "$build" >/dev/null
node bench/web/page-bench.mjs "$build/page"
