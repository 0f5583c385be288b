#!/usr/bin/env bash
# Serves the built page (scripts/web-build.sh) on 127.0.0.1 and prints its address; Ctrl-C stops.
# Usage: scripts/web-serve.sh [BUILD_DIR] [PORT]    (default build/web, any free port)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/web}"
exec node tests/web/serve.mjs "$build/page" "${2:-0}"
