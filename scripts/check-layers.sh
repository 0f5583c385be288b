#!/usr/bin/env bash
# The layer check: every include of game/, main.cpp and console/ follows the list of allowed
# folder-to-folder includes that docs/ARCHITECTURE.md holds (and draws), and no file outside
# console/host/ includes an operating-system header or makes a call of the machine: everything that
# touches it lives under console/host/. Prints each offence as FILE:LINE: what, and fails when there
# is one. The work is scripts/check-layers.pl's (Perl is part of every Debian system).
#
# Usage: scripts/check-layers.sh [ROOT]             (ROOT defaults to the repository this lies in)
#        scripts/check-layers.sh --mermaid [ROOT]   prints the drawing of the list
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mermaid=()
if [ "${1:-}" = "--mermaid" ]; then
    mermaid=(--mermaid)
    shift
fi
exec perl "$here/check-layers.pl" "${mermaid[@]}" "${1:-$here/..}"
