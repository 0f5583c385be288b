// Benchmark of the web page in the system's headless Chromium; prints each figure beside its
// target. Run by hand (scripts/web-bench.sh), never as a test.
// Usage: node page-bench.mjs PAGE_DIR [--usage]   (--usage: only the settled round's cost)
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CanvasHash, evaluate, launchBrowser, waitFor } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';
import { addInto, browserThreads, totalOf, usedBetween } from './usage.mjs';

const pageDir = process.argv[2];
const usageOnly = process.argv[3] === '--usage';
if (!pageDir || (process.argv.length > 3 && !usageOnly)) {
    console.error('usage: node page-bench.mjs PAGE_DIR [--usage]');
    process.exit(2);
}
const Loads = 10;
const Presses = 200;
const CpuSeconds = 10;
// Settled rounds and empty pages measured in turn, and the targets of the difference between them.
const UsageRounds = 5;
// Before each period: a tab just opened or closed leaves the browser busy for a few seconds (the
// closed tab's process ending, the profile's writes), which would count for the next period.
const SettleMs = 5000;
// The round's tunes are over and the silence has closed the audio context within this.
const ClosedWithinMs = 60000;
// The page stops listening for pads a minute after its last use.
const PadRestWithinMs = 90000;
const CpuTarget = 0.2;
const WakeupTarget = 5;
const Probes = 200;
// The page's aspect step: a 1920x1080 page's 4:3 box, the runs timed, and the targets on one core.
const AspectPage = { width: 1920, height: 1080 };
const AspectBox = { width: 1440, height: 1080 };
const AspectRuns = 200;
const FullFrameTargetMs = 2;
const OneCellTargetMs = 0.2;
// Rows of the per-thread breakdown printed.
const BreakdownRows = 16;
// The packed texts with the title's lines 1 to 21 made of 255 bell codes each: twenty minutes of
// bells that the program waits through, a key waiting meanwhile.
const PackedTexts = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'elephant.led'));
const BellTexts = Buffer.from([...Array(21).fill('\x07'.repeat(255)),
    ...PackedTexts.toString('latin1').split('\r\n').slice(21)].join('\r\n'), 'latin1');

// The least a page can show of a clock: one character cell of a canvas changed once a second, by a
// timer, and nothing else; what it costs over the empty page is the browser's own for a visible
// change a second.
const OneCellASecond = Buffer.from(`<!DOCTYPE html><canvas id="c" width="720" height="400"></canvas><script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
let second = 0;
const tick = () => {
    second += 1;
    context.fillStyle = second % 2 ? '#aaa' : '#000';
    context.fillRect(0, 0, 9, 16);
    setTimeout(tick, 1000 - (performance.now() % 1000));
};
tick();
</script>`);

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

function sizes() {
    let raw = 0;
    let gzipped = 0;
    console.log('file                 raw        gzip -9');
    for (const name of readdirSync(pageDir).sort()) {
        if (!/\.(js|wasm|html)$/.test(name)) continue;
        const bytes = readFileSync(join(pageDir, name));
        const zipped = gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzipped += zipped;
        console.log(`${name.padEnd(20)} ${kb(bytes.length).padStart(9)}  ${kb(zipped).padStart(9)}`);
    }
    const wasm = readFileSync(join(pageDir, 'elephant.wasm')).length;
    const js = readFileSync(join(pageDir, 'elephant.js')).length;
    console.log(`wasm + elephant.js: ${kb(wasm + js)} (target at most 600 KB)`);
    console.log(`all page files: ${kb(raw)} raw, ${kb(gzipped)} gzipped (target at most 250 KB gzipped)`);
}

// Share of one core and wake-ups a second of the whole browser over CpuSeconds (the context
// switches of all its threads, each a sleep that ended or a thread taken off the core), with what
// each process kind's threads used meanwhile. It begins once the processes of a closed tab have had
// time to go. With a page, the page's own timer firings, frames and messages are counted too.
async function usage(rootPid, session = null) {
    await new Promise((done) => setTimeout(done, SettleMs));
    if (session) await evaluate(session, CountingSteps);
    const countsBefore = session ? await evaluate(session, PageCounts) : null;
    const before = browserThreads(rootPid);
    await new Promise((done) => setTimeout(done, CpuSeconds * 1000));
    const used = usedBetween(before, browserThreads(rootPid));
    const counts = session ? await evaluate(session, PageCounts) : null;
    if (counts) for (const name of Object.keys(counts)) counts[name] -= countsBefore[name];
    const { cpuSeconds, switches } = totalOf(used);
    return { cpu: cpuSeconds / CpuSeconds, wakeups: switches / CpuSeconds, used, counts };
}

// Counts, in the page, each timer and animation frame that fires and each message posted to a
// port, from before the page's own scripts run.
const CountingScript = `(() => {
    const counts = { timeouts: 0, intervals: 0, animationFrames: 0, messages: 0 };
    window.benchCounts = counts;
    const counted = (name, callback) => (typeof callback !== 'function' ? callback : function (...args) {
        counts[name] += 1;
        return callback.apply(this, args);
    });
    const timeout = window.setTimeout;
    window.setTimeout = (callback, ...rest) => timeout(counted('timeouts', callback), ...rest);
    const interval = window.setInterval;
    window.setInterval = (callback, ...rest) => interval(counted('intervals', callback), ...rest);
    const frame = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback) => frame(counted('animationFrames', callback));
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
        counts.messages += 1;
        return post.apply(this, args);
    };
})()`;
// Leaves the page without its gamepads (gamepad.js's class never arrives), so that nothing asks the
// browser for pads: the cost of the browser's watch for pads, by difference.
const WithoutPadsScript = `Object.defineProperty(window, 'ElephantGamepads', { get: () => undefined, set: () => {} })`;
// Counts the runs of the page's whole-factor step and the frame rows they enlarge, from now on.
const CountingSteps = `(() => {
    const screen = elephantPage.screen;
    const enlarge = screen.enlarge.bind(screen);
    window.benchCounts.steps = 0;
    window.benchCounts.stepRows = 0;
    screen.enlarge = (firstRow, rowCount) => {
        window.benchCounts.steps += 1;
        window.benchCounts.stepRows += rowCount;
        return enlarge(firstRow, rowCount);
    };
})()`;
const PageCounts = '({ ...window.benchCounts, frames: elephantPage.screen.frames })';

async function open(browser, address, query = '', { counting = false, withoutPads = false } = {}) {
    const page = await browser.newPage();
    if (counting) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: CountingScript });
    if (withoutPads) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WithoutPadsScript });
    await page.goto(`${address}index.html${query}`);
    const session = await page.createCDPSession();
    await waitFor(session, 'window.elephantPage && elephantPage.screen.frames > 0');
    return { page, session };
}

async function firstFrames(browser, address) {
    const times = [];
    const parsed = [];
    const fetched = [];
    for (let i = 0; i < Loads; i += 1) {
        const { page, session } = await open(browser, address);
        times.push(await evaluate(session, 'elephantPage.screen.firstFrameAt'));
        parsed.push(await evaluate(session,
            "performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd"));
        fetched.push(await evaluate(session, `performance.getEntriesByType('resource')
            .find((entry) => entry.name.endsWith('elephant.wasm')).responseEnd`));
        await page.close();
    }
    console.log(`load to first frame: median ${median(times).toFixed(1)} ms over ${Loads} loads ` +
        `(min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}; target at most 500 ms); ` +
        `medians: page parsed ${median(parsed).toFixed(1)} ms, wasm fetched ${median(fetched).toFixed(1)} ms`);
}

async function keyToCanvas(page, session) {
    await evaluate(session, `window.addEventListener('keydown', (e) => { window.benchKeyAt = e.timeStamp; }, true)`);
    const latencies = [];
    for (let i = 0; i < Presses; i += 1) {
        const frames = await evaluate(session, 'elephantPage.screen.frames');
        await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
        await waitFor(session, `elephantPage.screen.frames > ${frames}`);
        latencies.push(await evaluate(session, 'elephantPage.screen.lastFrameAt - window.benchKeyAt'));
    }
    console.log(`key press to changed canvas: median ${median(latencies).toFixed(2)} ms, ` +
        `p95 ${percentile(latencies, 95).toFixed(2)} ms over ${Presses} presses ` +
        '(targets median at most 5 ms, p95 at most 16.7 ms)');
}

// How long the tab takes to answer a protocol probe while a title of bells rings after a key.
async function bellAnswers(browser, address) {
    const { page, session } = await open(browser, address, '?texts=bells.led');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowLeft');
    const answers = [];
    for (let i = 0; i < Probes; i += 1) {
        const start = performance.now();
        await evaluate(session, '1');
        answers.push(performance.now() - start);
        await new Promise((done) => setTimeout(done, 10));
    }
    await page.close();
    console.log(`tab's answer to a probe while bells ring after a key: median ${median(answers).toFixed(2)} ms, ` +
        `max ${Math.max(...answers).toFixed(2)} ms over ${Probes} probes (target at most 100 ms)`);
}

// Where the settled round's cost goes: by process kind and thread, beside the same round without
// the page's gamepads and the empty page's, per second over all rounds, the threads that differ
// most from the empty page first; and the page's own firings.
function breakdown(rounds, padless, empties) {
    const sums = [rounds, padless, empties].map((list) => {
        const sum = new Map();
        for (const round of list) addInto(sum, round.used);
        return sum;
    });
    const seconds = CpuSeconds * rounds.length;
    const zero = { cpuSeconds: 0, switches: 0 };
    const names = [...new Set(sums.flatMap((sum) => [...sum.keys()]))];
    const cells = (name) => sums.map((sum) => sum.get(name) ?? zero);
    // A wake-up a second counts as much as 0.01 % of a core.
    const weight = (name) => {
        const [settled, , empty] = cells(name);
        return Math.abs(settled.switches - empty.switches) + 10000 * Math.abs(settled.cpuSeconds - empty.cpuSeconds);
    };
    const rows = names.filter((name) => cells(name).some((u) => u.switches > 0 || u.cpuSeconds > 0))
        .sort((a, b) => weight(b) - weight(a));
    const cell = (u) => `${((u.cpuSeconds / seconds) * 100).toFixed(3)} %/${(u.switches / seconds).toFixed(1)}`;
    console.log(`${'process thread'.padEnd(40)} ${'settled'.padStart(15)} ${'without pads'.padStart(15)} ${'empty page'.padStart(15)}`);
    for (const name of rows.slice(0, BreakdownRows)) {
        console.log(`${name.padEnd(40)} ${cells(name).map((u) => cell(u).padStart(15)).join(' ')}`);
    }
    const counts = {};
    for (const round of rounds) {
        for (const [name, value] of Object.entries(round.counts)) counts[name] = (counts[name] ?? 0) + value;
    }
    console.log(`the settled page's own, per second: ${Object.entries(counts)
        .map(([name, value]) => `${name} ${(value / seconds).toFixed(2)}`).join(', ')}`);
    console.log(`aspect step in the settled round: ${(counts.steps / seconds).toFixed(2)} runs/s of ` +
        `${(counts.stepRows / Math.max(1, counts.steps)).toFixed(1)} rows each, ${(counts.frames / seconds).toFixed(2)} frames/s ` +
        '(target: only when the picture changes, the clock once a second)');
}

// Rounds of a settled round (the tunes over, the audio link closed after its silence, only the
// clock's text changing) against an empty page, one after the other in the same browser.
async function settledAgainstEmpty(browser, address) {
    const pid = browser.process().pid;
    const rounds = [];
    const empties = [];
    let closed = 0;
    const padless = [];
    const floors = [];
    // A settled round: the page, the tunes over, its audio context closed after the silence.
    const settle = async (options) => {
        const settled = await open(browser, address, '', { counting: true, ...options });
        await settled.page.keyboard.press('Enter');
        await settled.page.keyboard.press('Space');
        // The round's tunes suspend the context between them; settled is closed, after the silence.
        let isClosed = false;
        try {
            await waitFor(settled.session, "elephantPage.audio.context.state === 'closed'", ClosedWithinMs);
            isClosed = true;
        } catch {
            // A page that only suspends its context is measured as it is.
        }
        // Nobody at the page: after its rest it no longer listens for pads.
        try {
            await waitFor(settled.session, '!(elephantPage.gamepads && elephantPage.gamepads.listening)', PadRestWithinMs);
        } catch {
            // A page that listens for good is measured as it is.
        }
        const used = await usage(pid, settled.session);
        await settled.page.close();
        return { used, isClosed };
    };
    for (let i = 0; i < UsageRounds; i += 1) {
        const { used, isClosed } = await settle({});
        rounds.push(used);
        if (isClosed) closed += 1;
        const blank = await browser.newPage();
        await blank.goto('about:blank');
        empties.push(await usage(pid));
        await blank.close();
        padless.push((await settle({ withoutPads: true })).used);
        const least = await browser.newPage();
        await least.goto(`${address}one-cell-a-second.html`);
        floors.push(await usage(pid));
        await least.close();
    }
    // Medians over the rounds: a round now and then catches the browser's own work of the moment
    // (the profile's writes after the loads before), which a mean would spread over all.
    const middle = (list) => ({ cpu: median(list.map((u) => u.cpu)), wakeups: median(list.map((u) => u.wakeups)) });
    const round = middle(rounds);
    const empty = middle(empties);
    const without = middle(padless);
    const floor = middle(floors);
    const each = (list) => list.map((u) => `${(u.cpu * 100).toFixed(2)} %/${u.wakeups.toFixed(0)}`).join(', ');
    const against = (u) => `+${((u.cpu - empty.cpu) * 100).toFixed(2)} % of a core ` +
        `(target at most +${CpuTarget} %), +${(u.wakeups - empty.wakeups).toFixed(1)} wake-ups/s ` +
        `(target at most +${WakeupTarget})`;
    console.log(`medians of ${UsageRounds} interleaved rounds of ${CpuSeconds} s each (each round's % of a core/wake-ups a second):`);
    console.log(`  settled round (audio context closed in ${closed}): ${(round.cpu * 100).toFixed(2)} % of a core, ` +
        `${round.wakeups.toFixed(1)} wake-ups/s (${each(rounds)})`);
    console.log(`  empty page: ${(empty.cpu * 100).toFixed(2)} % of a core, ${empty.wakeups.toFixed(1)} wake-ups/s (${each(empties)})`);
    console.log(`  settled round without the page's gamepads: ${(without.cpu * 100).toFixed(2)} % of a core, ` +
        `${without.wakeups.toFixed(1)} wake-ups/s (${each(padless)})`);
    console.log(`  a bare page changing one cell of a canvas once a second: ${(floor.cpu * 100).toFixed(2)} % of a core, ` +
        `${floor.wakeups.toFixed(1)} wake-ups/s (${each(floors)})`);
    breakdown(rounds, padless, empties);
    console.log(`the bare page's one cell a second against the empty page: ${against(floor)}`);
    console.log(`settled round without the page's gamepads against the empty page: ${against(without)}`);
    console.log(`settled round against the empty page: ${against(round)}`);
}

// The page's own aspect step at a 1920x1080 page (its 4:3 box 1440x1080, the visible canvas the
// frame at 2x2): Screen.show of a whole frame and of a one-cell change, each run up to the end of
// the canvas's drawing (a one-pixel read flushes it); and, as the nearest the page can measure the
// compositor's linear step to the box, the same canvas drawn smoothed to 1440x1080, whole and the
// band a one-cell change damages.
async function aspectStep(browser, address) {
    const { page, session } = await open(browser, address);
    await page.send('Emulation.setDeviceMetricsOverride', {
        width: AspectPage.width, height: AspectPage.height, deviceScaleFactor: 1, mobile: false,
    });
    await evaluate(session, 'elephantPage.screen.fit()');
    const laidOut = await evaluate(session, `(() => {
        const box = elephantPage.screen.canvas.getBoundingClientRect();
        return { width: box.width, height: box.height, factorX: elephantPage.screen.factorX,
            factorY: elephantPage.screen.factorY };
    })()`);
    const times = await evaluate(session, `(() => {
        const screen = elephantPage.screen;
        const width = screen.source.width;
        const height = screen.source.height;
        const image = screen.sourceContext.getImageData(0, 0, width, height);
        // The page's clock counts in tenths of a millisecond: the runs are timed together.
        const timed = (context, step) => {
            const start = performance.now();
            for (let i = 0; i < ${AspectRuns}; i += 1) {
                step(i);
                context.getImageData(0, 0, 1, 1);
            }
            return (performance.now() - start) / ${AspectRuns};
        };
        // One cell (9x16) of row 13 turned over, a different column each run.
        const cellRow = 12;
        const turnCell = (i) => {
            const left = (i % 80) * 9;
            for (let y = cellRow * 16; y < (cellRow + 1) * 16; y += 1) {
                for (let x = left; x < left + 9; x += 1) {
                    const at = (y * width + x) * 4;
                    for (let c = 0; c < 3; c += 1) image.data[at + c] ^= 0xaa;
                }
            }
        };
        const full = timed(screen.context, (i) => { turnCell(i); screen.show(image, 0, height); });
        const cell = timed(screen.context, (i) => { turnCell(i); screen.show(image, cellRow * 16, 16); });
        const box = document.createElement('canvas');
        box.width = ${AspectBox.width};
        box.height = ${AspectBox.height};
        const boxContext = box.getContext('2d', { alpha: false });
        boxContext.imageSmoothingEnabled = true;
        const scaleY = box.height / screen.canvas.height;
        const linearFull = timed(boxContext, () => boxContext.drawImage(screen.canvas, 0, 0, box.width, box.height));
        const bandTop = cellRow * 16 * screen.factorY;
        const bandHeight = 16 * screen.factorY;
        const linearCell = timed(boxContext, () => boxContext.drawImage(screen.canvas, 0, bandTop, screen.canvas.width,
            bandHeight, 0, bandTop * scaleY, box.width, bandHeight * scaleY));
        return { full, cell, linearFull, linearCell };
    })()`);
    await page.close();
    console.log(`aspect step at a ${AspectPage.width}x${AspectPage.height} page (box ${laidOut.width}x${laidOut.height}, ` +
        `whole factor ${laidOut.factorX}x${laidOut.factorY}), means of ${AspectRuns} runs:`);
    console.log(`  full frame: whole-factor step ${times.full.toFixed(3)} ms + linear to the box ${times.linearFull.toFixed(3)} ms ` +
        `= ${(times.full + times.linearFull).toFixed(3)} ms (target at most ${FullFrameTargetMs} ms)`);
    console.log(`  one-cell change: whole-factor step ${times.cell.toFixed(3)} ms + linear to the box ${times.linearCell.toFixed(3)} ms ` +
        `= ${(times.cell + times.linearCell).toFixed(3)} ms (target at most ${OneCellTargetMs} ms)`);
}

// The load, key and bell figures, each in tabs of its own.
async function everyFigureButUsage(browser, address) {
    await firstFrames(browser, address);
    const { page, session } = await open(browser, address);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await waitFor(session, `(${CanvasHash}) !== 0`);
    await keyToCanvas(page, session);
    await bellAnswers(browser, address);
    await page.close();
    await aspectStep(browser, address);
}

if (!usageOnly) sizes();
const { server, url: address } = await serve(pageDir, 0,
    new Map([['/bells.led', BellTexts], ['/one-cell-a-second.html', OneCellASecond]]));
const chromium = await launchBrowser();
try {
    if (!usageOnly) await everyFigureButUsage(chromium.browser, address);
    await settledAgainstEmpty(chromium.browser, address);
} finally {
    await chromium.close();
    server.close();
}
