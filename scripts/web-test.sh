#!/usr/bin/env bash
# Builds the web page (scripts/web-build.sh) and runs its browser tests in the system's headless
# Chromium, with Node's own test runner. Everything comes from Debian: Chromium, and Node where the
# machine has none (Debian 12's nodejs 18 does; so does any newer Node). The tests drive Chromium
# over its DevTools pipe with Node's own modules, so no package registry is asked for anything.
# Usage: scripts/web-test.sh [BUILD_DIR]    (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium
command -v node >/dev/null || scripts/deps.sh nodejs
build="${1:-build/web}"
scripts/web-build.sh "$build"
ELEPHANT_WEB_BUILD="$(cd "$build" && pwd)" node --test tests/web/*.test.mjs
