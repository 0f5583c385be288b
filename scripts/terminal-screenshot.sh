#!/usr/bin/env bash
# Draws the README's terminal picture: the game in an 80x25 xterm with DejaVu Sans Mono on a private
# Xvfb server, the space bar pressed on the title, the round's first screen captured with xwd once it
# has settled. Usage: scripts/terminal-screenshot.sh [PNG] (docs/terminal.png by default).
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/terminal.png}
scripts/deps.sh cmake g++ make pkg-config libsdl2-dev console-data \
    xvfb xterm x11-apps xdotool netpbm fonts-dejavu-core
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DELEPHANT_TESTS=OFF -DELEPHANT_BENCH=OFF >/dev/null
cmake --build build/play -j"$(nproc)" --target elephant >/dev/null
game=$PWD/build/play/elephant

scratch=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "terminal-screenshot: $*" >&2
    exit 1
}

# Waits up to 60 s for a command to succeed.
await() {
    local what=$1
    shift
    local deadline=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "no $what within 60 s"
        sleep 0.1
    done
}

# A display number of our own: Xvfb writes it to the descriptor it is given once it listens.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 60 -u "$displayfd" number || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=:$number

# The game runs under script(1) inside the xterm, so that its output can be read back here to know
# when the title and the round are up; the xterm's shell reports the window's id first.
# shellcheck disable=SC2016 # the xterm's shell expands $WINDOWID and the arguments
LANG=C.UTF-8 xterm -u8 -fa "DejaVu Sans Mono" -fs 14 -geometry 80x25+0+0 \
    -xrm "XTerm*cursorBlink: false" -e /bin/sh -c \
    'echo "$WINDOWID" >"$1/window.part" && mv "$1/window.part" "$1/window" &&
     exec script -qfc "$2" "$1/game.log"' sh "$scratch" "$game" &
pids+=($!)
await "xterm window" test -s "$scratch/window"
window=$(cat "$scratch/window")
await "title screen" grep -q "Press the space bar" "$scratch/game.log"
xdotool windowfocus --sync "$window" key space
await "round" grep -q "Pen all four" "$scratch/game.log"

# The xterm draws what it reads in its own time: capture until two captures in a row agree.
capture() {
    xwd -id "$window" -silent >"$scratch/shot.xwd"
    if cmp -s "$scratch/shot.xwd" "$scratch/last.xwd"; then return 0; fi
    mv "$scratch/shot.xwd" "$scratch/last.xwd"
    return 1
}
touch "$scratch/last.xwd"
await "settled picture" capture
xwdtopnm -quiet "$scratch/shot.xwd" | pnmtopng -compression 9 >"$scratch/shot.png"
mv "$scratch/shot.png" "$output"
echo "wrote $output"
