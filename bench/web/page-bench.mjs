// Benchmark of the web page in the system's headless Chromium; prints each figure beside its
// target. Run by hand (scripts/web-bench.sh), never as a test. Usage: node page-bench.mjs PAGE_DIR
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CanvasHash, evaluate, launchBrowser, waitFor } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
    console.error('usage: node page-bench.mjs PAGE_DIR');
    process.exit(2);
}
const Loads = 10;
const Presses = 200;
const CpuSeconds = 10;
// Settled rounds and empty pages measured in turn, and the targets of the difference between them.
const UsageRounds = 5;
const SettleMs = 2000;
const CpuTarget = 0.2;
const WakeupTarget = 5;
const Probes = 200;
// The packed texts with the title's lines 1 to 21 made of 255 bell codes each: twenty minutes of
// bells that the program waits through, a key waiting meanwhile.
const PackedTexts = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'elephant.led'));
const BellTexts = Buffer.from([...Array(21).fill('\x07'.repeat(255)),
    ...PackedTexts.toString('latin1').split('\r\n').slice(21)].join('\r\n'), 'latin1');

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

// The browser and each of its child processes so far, by process id: CPU seconds, and wake-ups (the
// context switches of all their threads, each a sleep that ended or a thread taken off the core).
function browserUsage(rootPid) {
    const parents = new Map();
    const times = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parents.set(Number(entry), Number(fields[1]));
            times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
        } catch {
            // gone meanwhile
        }
    }
    const usages = new Map();
    for (const [pid, time] of times) {
        for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
            if (p !== rootPid) continue;
            usages.set(pid, { cpuSeconds: time / 100, switches: threadSwitches(pid) });
            break;
        }
    }
    return usages;
}

function threadSwitches(pid) {
    let switches = 0;
    let tasks = [];
    try {
        tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
        return 0;
    }
    for (const task of tasks) {
        try {
            const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
            for (const match of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)$/gm)) {
                switches += Number(match[1]);
            }
        } catch {
            // gone meanwhile
        }
    }
    return switches;
}

// Share of one core and wake-ups a second of the whole browser over CpuSeconds: what each process
// used meanwhile (all of it for one started meanwhile), so that a tab's process that ended before
// takes nothing off. It begins once the processes of a closed tab have had time to go.
async function usage(rootPid) {
    await new Promise((done) => setTimeout(done, SettleMs));
    const before = browserUsage(rootPid);
    await new Promise((done) => setTimeout(done, CpuSeconds * 1000));
    let cpuSeconds = 0;
    let switches = 0;
    for (const [pid, now] of browserUsage(rootPid)) {
        const then = before.get(pid) ?? { cpuSeconds: 0, switches: 0 };
        cpuSeconds += now.cpuSeconds - then.cpuSeconds;
        switches += now.switches - then.switches;
    }
    return { cpu: cpuSeconds / CpuSeconds, wakeups: switches / CpuSeconds };
}

async function open(browser, address, query = '') {
    const page = await browser.newPage();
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

sizes();
const { server, url: address } = await serve(pageDir, 0, new Map([['/bells.led', BellTexts]]));
const chromium = await launchBrowser();
try {
    await firstFrames(chromium.browser, address);

    const { page, session } = await open(chromium.browser, address);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await waitFor(session, `(${CanvasHash}) !== 0`);
    await keyToCanvas(page, session);
    await bellAnswers(chromium.browser, address);

    await page.close();

    // Rounds of a settled round (the tunes over, the audio link closed after its silence, only the
    // clock's text changing) against an empty page, one after the other in the same browser.
    const pid = chromium.browser.process().pid;
    const rounds = [];
    const empties = [];
    let closed = 0;
    for (let i = 0; i < UsageRounds; i += 1) {
        const settled = await open(chromium.browser, address);
        await settled.page.keyboard.press('Enter');
        await settled.page.keyboard.press('Space');
        await waitFor(settled.session, "elephantPage.audio.context.state !== 'running'", 30000);
        try {
            await waitFor(settled.session, "elephantPage.audio.context.state === 'closed'", 10000);
            closed += 1;
        } catch {
            // A page that only suspends its context is measured as it is.
        }
        rounds.push(await usage(pid));
        await settled.page.close();
        const blank = await chromium.browser.newPage();
        await blank.goto('about:blank');
        empties.push(await usage(pid));
        await blank.close();
    }
    const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
    const round = { cpu: mean(rounds.map((u) => u.cpu)), wakeups: mean(rounds.map((u) => u.wakeups)) };
    const empty = { cpu: mean(empties.map((u) => u.cpu)), wakeups: mean(empties.map((u) => u.wakeups)) };
    const each = (list) => list.map((u) => `${(u.cpu * 100).toFixed(2)} %/${u.wakeups.toFixed(0)}`).join(', ');
    console.log(`settled round over ${UsageRounds} rounds of ${CpuSeconds} s (audio context closed in ${closed}): ` +
        `${(round.cpu * 100).toFixed(2)} % of a core, ${round.wakeups.toFixed(1)} wake-ups/s (${each(rounds)})`);
    console.log(`empty page, interleaved: ${(empty.cpu * 100).toFixed(2)} % of a core, ` +
        `${empty.wakeups.toFixed(1)} wake-ups/s (${each(empties)})`);
    console.log(`settled round against the empty page: +${((round.cpu - empty.cpu) * 100).toFixed(2)} % of a core ` +
        `(target at most +${CpuTarget} %), +${(round.wakeups - empty.wakeups).toFixed(1)} wake-ups/s ` +
        `(target at most +${WakeupTarget})`);
} finally {
    await chromium.close();
    server.close();
}
