#!/usr/bin/env bash
# Draws the pictures of the game on its real hosts into docs/pictures/, each of a round in play
# (Enter, then Space, on the shipped elephant.led): the window at 4:3 and in square pixels, on a
# 1920x1080 virtual X display, from the picture the window dumps (ELEPHANT_WINDOW_DUMP, made a PNG
# by tools/elephant_window_png); the page in headless Chromium at 1920x1080 at 4:3 and with
# ?pixels=square, and at a phone's 390x844 and 844x390 with touch emulation, so that its on-screen
# controls show (Page.captureScreenshot). Run by hand, not by CI.
# Usage: scripts/pictures.sh [BUILD_DIR]    (default build/pictures; the page's build is build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake make g++ pkg-config libsdl2-dev libpng-dev xvfb xdotool chromium
command -v node >/dev/null || scripts/deps.sh nodejs
build="${1:-build/pictures}"
out=docs/pictures
mkdir -p "$out"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DELEPHANT_TESTS=OFF -DELEPHANT_BENCH=OFF >/dev/null
cmake --build "$build" -j4 --target elephant elephant_window_png >/dev/null
scripts/web-build.sh build/web >/dev/null

scratch="$(mktemp -d)"
xserver=""
game=""
finish() {
    [ -z "$game" ] || kill "$game" 2>/dev/null || true
    [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT

# Waits up to 30 s for a command to succeed.
waitUntil() {
    for _ in $(seq 300); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    echo "pictures.sh: gave up waiting for: $*" >&2
    return 1
}

# The window on a display of its own, with no window manager, the keyboard's keys through XTEST.
exec 3<> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xserver=$!
waitUntil test -s "$scratch/display"
display=":$(head -n1 "$scratch/display")"
cp elephant.led "$scratch/"

# window ARGUMENTS... NAME: a round in play in the window, written to docs/pictures/NAME.png.
window() {
    local name="${*: -1}"
    local dump="$scratch/window.pam"
    rm -f "$dump"
    (cd "$scratch" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        ELEPHANT_WINDOW_DUMP="$dump" "$OLDPWD/$build/elephant" --window "${@:1:$#-1}") &
    game=$!
    waitUntil test -s "$dump"
    local id
    id="$(DISPLAY="$display" xdotool search --sync --pid "$game" | head -n1)"
    DISPLAY="$display" xdotool windowfocus --sync "$id"
    cp "$dump" "$scratch/title.pam"
    DISPLAY="$display" xdotool key Return
    DISPLAY="$display" xdotool key space
    waitUntil bash -c "! cmp -s '$dump' '$scratch/title.pam'"
    # The round's playfield drawn whole, not a row of it.
    sleep 1
    "$build/tools/elephant_window_png" "$dump" "$out/$name.png"
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
}
window window-4x3
window --square-pixels window-square

# The page, served by the browser tests' own server, in the browser tests' own DevTools client.
ELEPHANT_PAGE_DIR="$PWD/build/web/page" ELEPHANT_OUT="$PWD/$out" ELEPHANT_TESTS="$PWD/tests/web" \
node --input-type=module - <<'SCRIPT'
import { writeFile } from 'node:fs/promises';
const { launchBrowser, waitFor } = await import(`${process.env.ELEPHANT_TESTS}/browser.mjs`);
const { serve } = await import(`${process.env.ELEPHANT_TESTS}/serve.mjs`);

const Shots = [
    { name: 'page-4x3', width: 1920, height: 1080, query: '' },
    { name: 'page-square', width: 1920, height: 1080, query: '?pixels=square' },
    { name: 'phone-portrait', width: 390, height: 844, query: '', touch: true },
    { name: 'phone-landscape', width: 844, height: 390, query: '', touch: true },
];
const { server, url } = await serve(process.env.ELEPHANT_PAGE_DIR, 0);
const chromium = await launchBrowser();
try {
    for (const shot of Shots) {
        const page = await chromium.browser.newPage();
        await page.send('Emulation.setDeviceMetricsOverride',
            { width: shot.width, height: shot.height, deviceScaleFactor: 1, mobile: Boolean(shot.touch) });
        if (shot.touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        await page.goto(`${url}index.html${shot.query}`);
        await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
        const frames = await page.send('Runtime.evaluate', { expression: 'elephantPage.screen.frames', returnByValue: true });
        await page.keyboard.press('Enter');
        await page.keyboard.press('Space');
        await waitFor(page, `elephantPage.screen.frames > ${frames.result.value} + 1 && ` +
            'performance.now() - elephantPage.screen.lastFrameAt > 300');
        const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
        await writeFile(`${process.env.ELEPHANT_OUT}/${shot.name}.png`, Buffer.from(data, 'base64'));
        await page.close();
    }
} finally {
    await chromium.close();
    server.close();
}
SCRIPT
ls -l "$out"
