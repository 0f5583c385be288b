#!/usr/bin/env bash
# Builds the web page (scripts/web-build.sh) and runs its browser tests in the system's headless
# Chromium, with the npm packages pinned in tests/web/package-lock.json. Installs what it needs:
# Chromium, and Node with npm from Debian where the machine has none (a Node from elsewhere brings
# its own npm, which Debian's npm package would conflict with).
# Usage: scripts/web-test.sh [BUILD_DIR]    (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium
command -v node >/dev/null || scripts/deps.sh nodejs
command -v npm >/dev/null || scripts/deps.sh npm
build="${1:-build/web}"
scripts/web-build.sh "$build"
(cd tests/web && npm ci --no-audit --no-fund)
ELEPHANT_WEB_BUILD="$(cd "$build" && pwd)" npm --prefix tests/web test
