#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium: file sizes, load to first frame, key
# press to changed canvas, CPU in a settled round. Usage: scripts/web-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/web}"
scripts/web-build.sh "$build" >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
node bench/web/page-bench.mjs "$build/page"
