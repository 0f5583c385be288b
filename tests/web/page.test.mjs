// The page in headless Chromium: the first gesture, keys reaching the game, the texts, the end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import {
    CanvasHash, CanvasLit, evaluate, waitFor,
} from './browser.mjs';
import { expectPicture } from './pictures.mjs';
import { attachRecorder, pitchChange, risingCrossings } from './tones.mjs';
import { serve } from './serve.mjs';
import { pageFixture, PackedTextsFile, PageDir } from './fixture.mjs';

const PackedTexts = readFileSync(PackedTextsFile);
// The packed texts with another first title line, and a file too short for the game.
const OtherTexts = Buffer.concat([Buffer.from('Another title\r\n'),
    PackedTexts.subarray(PackedTexts.indexOf('\n') + 1)]);
const ShortTexts = Buffer.from('one\r\ntwo\r\nthree\r\n');
const MiB = 1024 * 1024;
// The packed texts with the title lines 1 to `lines` made of `bells` bell codes each.
function bellTexts(lines, bells) {
    const rest = PackedTexts.toString('latin1').split('\r\n').slice(lines);
    return Buffer.from([...Array(lines).fill('\x07'.repeat(bells)), ...rest].join('\r\n'), 'latin1');
}
// NUL bytes are no part of a line: 32 MiB of them and then other texts read as the other texts; a
// record of them alone is a first line that is empty and no second line.
const LongTexts = Buffer.concat([Buffer.alloc(32 * MiB), OtherTexts]);
const NulTexts = Buffer.alloc(128);

// Every path the page's server was asked for.
const requests = [];
const fixture = pageFixture({
    pictures: true,
    extra: [['/other.led', OtherTexts], ['/short.led', ShortTexts], ['/long.led', LongTexts],
        ['/nul.led', NulTexts], ['/bells.led', bellTexts(21, 255)], ['/few-bells.led', bellTexts(1, 245)]],
    options: { requests },
});

// A fresh tab on the page, with a protocol session for gesture-free checks.
async function openPage(query = '') {
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${fixture.address}index.html${query}`);
    const session = await page.createCDPSession();
    await waitFor(session, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    return { page, session, errors };
}

// The picture once it has settled (no frame for a while).
async function settledPicture(session, hash = CanvasHash) {
    await waitFor(session, 'performance.now() - elephantPage.screen.lastFrameAt > 300');
    return evaluate(session, hash);
}

// Presses the key and waits until the picture has changed from `before` and settled.
async function pressAndSettle(page, session, key, before, hash = CanvasHash) {
    await page.keyboard.press(key);
    await waitFor(session, `(${hash}) !== ${before}`);
    return settledPicture(session, hash);
}

// Waits until the canvas shows the picture `name`, the round's clock left out when asked.
const expectFrame = (session, name, { withoutClock = false } = {}, timeoutMs = 10000) =>
    expectPicture(session, name, withoutClock ? fixture.pictures.manifest.clock : null, timeoutMs);

// Presses the key and waits until the program says its screen has settled.
async function pressSettled(page, session, key) {
    await page.keyboard.press(key);
    await waitFor(session, 'elephantPage.program.settled');
}

const StepKeys = new Map([['U', 'ArrowUp'], ['D', 'ArrowDown'], ['L', 'ArrowLeft'], ['R', 'ArrowRight']]);

// What of the page lies over the canvas: the topmost element at each of 9 × 9 points spread over
// it that is not the canvas, and the page's visible text that asks for a key or a click.
const OverThePicture = `(() => {
    const canvas = document.getElementById('grid');
    const box = canvas.getBoundingClientRect();
    const over = [];
    for (let i = 0; i < 9; i += 1) {
        for (let j = 0; j < 9; j += 1) {
            const x = box.left + ((i + 0.5) * box.width) / 9;
            const y = box.top + ((j + 0.5) * box.height) / 9;
            const top = document.elementFromPoint(x, y);
            if (top !== canvas) over.push(top ? top.id || top.tagName : 'nothing');
        }
    }
    const prompts = document.body.innerText.split('\\n').filter((line) => /press|click|key/i.test(line));
    return { over: [...new Set(over)], prompts };
})()`;

test('the title\'s own prompt is the page\'s only one and nothing lies over the picture; Enter starts the audio, Space a round', async () => {
    const { page, session, errors } = await openPage();
    assert.deepEqual(await evaluate(session, OverThePicture), { over: [], prompts: [] });
    assert.equal(await evaluate(session, "document.getElementById('end').hidden"), true);
    assert.equal(await evaluate(session, 'elephantPage.audio.context.state'), 'suspended');
    assert.equal(await evaluate(session, CanvasLit), true);
    await expectFrame(session, 'title');
    const title = await settledPicture(session);

    await page.keyboard.press('Enter');
    await waitFor(session, "elephantPage.audio.context.state === 'running'");
    assert.equal(await evaluate(session, CanvasHash), title, 'Enter is no key of the title');
    await expectFrame(session, 'title');
    assert.deepEqual(await evaluate(session, OverThePicture), { over: [], prompts: [] });

    await page.keyboard.press('Space');
    await waitFor(session, `(${CanvasHash}) !== ${title}`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('the page declares its icon: the browser asks for it and never for /favicon.ico', async () => {
    const { page, errors } = await openPage();
    const asked = () => requests.some((path) => path === '/elephant.png' || path === '/favicon.ico');
    const deadline = Date.now() + 20000;
    while (!asked() && Date.now() < deadline) await new Promise((done) => setTimeout(done, 20));
    assert.ok(requests.includes('/elephant.png'), `asked for: ${requests.join(' ')}`);
    assert.ok(!requests.includes('/favicon.ico'), `asked for: ${requests.join(' ')}`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('F10 ends the game, the page keeps its last screen and starts it again', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await waitFor(session, 'elephantPage.screen.frames > 1');
    await page.keyboard.press('F10');
    await waitFor(session, "!document.getElementById('end').hidden");
    assert.equal(await evaluate(session, 'elephantPage.endStatus'), 0);
    // The screen cleared, the line ended and the cursor shown: the page keeps that last screen.
    await expectFrame(session, 'ended', {}, 1000);
    const last = await evaluate(session, CanvasHash);

    await page.click('#again');
    await waitFor(session, "document.getElementById('end').hidden");
    await waitFor(session, `(${CanvasHash}) !== ${last}`);
    assert.deepEqual(errors, []);
    await page.close();
});


test('other texts from a page parameter or the file picker take the place of the packed ones', async () => {
    const packed = await openPage();
    const packedTitle = await settledPicture(packed.session);
    await packed.page.close();

    const other = await openPage('?texts=other.led');
    assert.notEqual(await settledPicture(other.session), packedTitle);
    await other.page.close();

    // A file the game cannot read to its end ends it at start-up, as on disk.
    const short = await openPage('?texts=short.led');
    await waitFor(short.session, "!document.getElementById('end').hidden");
    await short.page.close();

    // Texts that cannot be fetched leave the packed ones, and the page says so.
    const missing = await openPage('?texts=missing.led');
    assert.equal(await settledPicture(missing.session), packedTitle);
    assert.match(await evaluate(missing.session, "document.getElementById('notice').textContent"),
        /Could not load/);
    await missing.page.close();

    const picked = await openPage();
    const folder = mkdtempSync(join(tmpdir(), 'elephant-texts-'));
    writeFileSync(join(folder, 'picked.led'), OtherTexts);
    const input = await picked.page.$('#texts');
    await input.uploadFile(join(folder, 'picked.led'));
    await waitFor(picked.session, "/picked.led/.test(document.getElementById('notice').textContent)");
    await waitFor(picked.session, `(${CanvasHash}) !== ${packedTitle}`);
    assert.equal(await settledPicture(picked.session), await (async () => {
        const again = await openPage('?texts=other.led');
        const picture = await settledPicture(again.session);
        await again.page.close();
        return picture;
    })());
    rmSync(folder, { recursive: true, force: true });
    assert.deepEqual([...packed.errors, ...other.errors, ...picked.errors], []);
    await picked.page.close();
});

// The settled title of the page opened with the query, closed again.
async function titleOf(query) {
    const { page, session, errors } = await openPage(query);
    const picture = await settledPicture(session);
    assert.deepEqual(errors, []);
    await page.close();
    return picture;
}

// The last screen and the status of a page that ends at start-up.
async function endOf(open) {
    const { page, session, errors } = await open();
    await waitFor(session, "!document.getElementById('end').hidden", 60000);
    const end = { picture: await evaluate(session, CanvasHash), status: await evaluate(session, 'elephantPage.endStatus') };
    assert.deepEqual(errors, []);
    await page.close();
    return end;
}

test('?texts= takes only a relative path beside the page: any other address leaves the packed texts', async () => {
    // Another origin that lets every page read its texts.
    const elsewhereRequests = [];
    const { server: elsewhere, url: elsewhereAddress } = await serve(PageDir, 0,
        new Map([['/other.led', OtherTexts]]),
        { requests: elsewhereRequests, headers: { 'Access-Control-Allow-Origin': '*' } });
    try {
        const packedTitle = await titleOf('');
        assert.notEqual(await titleOf('?texts=other.led'), packedTitle);
        const otherOrigin = new URL(elsewhereAddress);
        const refused = [
            `${elsewhereAddress}other.led`,
            `//${otherOrigin.host}/other.led`,
            `\\\\${otherOrigin.host}/other.led`,
            `/\\${otherOrigin.host}/other.led`,
            `data:text/plain;base64,${OtherTexts.toString('base64')}`,
            'javascript:1',
            `${fixture.address}other.led`,
            '/other.led',
            '../other.led',
            'expected/../other.led',
            './other.led',
            '%2e%2e/other.led',
            '..%2fother.led',
            '..\\other.led',
            'other.led?',
            'other.led#x',
            ' other.led',
        ];
        for (const wanted of refused) {
            const { page, session, errors } = await openPage(`?texts=${encodeURIComponent(wanted)}`);
            assert.equal(await settledPicture(session), packedTitle, wanted);
            assert.match(await evaluate(session, "document.getElementById('notice').textContent"),
                /takes only a relative path/, wanted);
            assert.deepEqual(errors, []);
            await page.close();
        }
        assert.deepEqual(elsewhereRequests, []);
    } finally {
        elsewhere.close();
    }
});

test('texts files of any size are read as the line rules take them: 32 MiB by ?texts=, 300 MiB by the picker', async () => {
    const otherTitle = await titleOf('?texts=other.led');
    assert.equal(await titleOf('?texts=long.led'), otherTitle);

    // 300 MiB of NUL bytes, alone and before the other texts, as sparse files.
    const folder = mkdtempSync(join(tmpdir(), 'elephant-texts-'));
    const huge = (name, tail) => {
        const path = join(folder, name);
        const file = openSync(path, 'w');
        writeSync(file, tail.length > 0 ? tail : Buffer.alloc(1), 0, Math.max(tail.length, 1), 300 * MiB);
        closeSync(file);
        return path;
    };
    const picked = async (path) => {
        const opened = await openPage();
        await (await opened.page.$('#texts')).uploadFile(path);
        await waitFor(opened.session,
            `document.getElementById('notice').textContent.includes(${JSON.stringify(basename(path))})`);
        return opened;
    };
    try {
        const hugeOther = await picked(huge('huge-other.led', OtherTexts));
        await waitFor(hugeOther.session, `(${CanvasHash}) === ${otherTitle}`, 60000);
        assert.deepEqual(hugeOther.errors, []);
        await hugeOther.page.close();

        // Nothing but NUL bytes: an empty first line and no second, the report a record of them gives.
        const expected = await endOf(() => openPage('?texts=nul.led'));
        assert.deepEqual(await endOf(() => picked(huge('huge-nul.led', Buffer.alloc(0)))), expected);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

// The first gestures: a key, which also reaches the game (Space starts the round at once), or a
// click or a touch, which only starts the sound; each starts the tunes from their first note.
const FirstGestures = [
    { name: 'Enter', give: (page) => page.keyboard.press('Enter'), picture: 'title' },
    { name: 'Space', give: (page) => page.keyboard.press('Space'), picture: 'round' },
    { name: 'a click', give: (page) => page.click('#grid'), picture: 'title' },
    { name: 'a touch', give: (page) => page.tap('#grid'), picture: 'title' },
];

for (const gesture of FirstGestures) {
    test(`${gesture.name} as the first gesture starts the tunes from their first note and shows the ${gesture.picture}`, async () => {
        const { page, session, errors } = await openPage();
        await expectFrame(session, 'title');
        await waitFor(session, 'elephantPage.audio.node !== null');
        await attachRecorder(session, 48000);
        await gesture.give(page);
        await expectFrame(session, gesture.picture, { withoutClock: true });
        const samples = await evaluate(session, 'window.recording');
        const rate = await evaluate(session, 'elephantPage.audio.context.sampleRate');
        assert.equal(await evaluate(session, 'elephantPage.audio.context.state'), 'running');
        // The G that opens the first tune, from its first sample.
        const crossings = risingCrossings(samples.slice(0, rate / 2));
        const hz = ((crossings.length - 1) * rate) / (crossings[crossings.length - 1] - crossings[0]);
        assert.ok(Math.abs(hz - 1193180 / 12175) < 1, `${hz} Hz`);
        if (gesture.picture === 'title') {
            // A click or a key other than Space is nothing to the title; Space starts the round then.
            await page.keyboard.press('Space');
            await expectFrame(session, 'round', { withoutClock: true });
        }
        // The tunes play on into the round: its samples are still pushed.
        const pushed = await evaluate(session, 'elephantPage.audio.pushed');
        await waitFor(session, `elephantPage.audio.pushed > ${pushed}`);
        assert.deepEqual(errors, []);
        await page.close();
    });
}

test('the first key starts the tunes: the first tone is G of octave 0, 98 Hz, for 436 fast ticks', async () => {
    const { page, session, errors } = await openPage();
    await waitFor(session, 'elephantPage.audio.node !== null');
    await attachRecorder(session, 48000);
    await page.keyboard.press('Enter');
    const samples = await evaluate(session, 'window.recording');
    const rate = await evaluate(session, 'elephantPage.audio.context.sampleRate');
    // The first half second is all G (it sounds for about 0.748 s).
    const crossings = risingCrossings(samples.slice(0, rate / 2));
    const periods = crossings.length - 1;
    const hz = (periods * rate) / (crossings[periods] - crossings[0]);
    const expected = 1193180 / 12175;
    assert.ok(Math.abs(hz - expected) / expected < 0.01, `${hz} Hz`);
    // The G sounds from the first sample for 436 × 2048 timer clocks, then the C takes over.
    const length = (pitchChange(risingCrossings(samples)) * 1000) / rate;
    const expectedLength = (436 * 2048 * 1000) / 1193180;
    assert.ok(Math.abs(length - expectedLength) < 1, `${length} ms`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('Ctrl-C silences the music at once and the audio link rests', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await waitFor(session, "elephantPage.audio.context.state === 'running' && elephantPage.audio.pushed > 0");
    const pushed = await evaluate(session, 'elephantPage.audio.pushed');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    // The tunes would sound for 9.35 s; their samples stop at once and the context is suspended.
    await waitFor(session, "elephantPage.audio.context.state === 'suspended'", 4000);
    const after = await evaluate(session, 'elephantPage.audio.pushed');
    assert.ok(after - pushed < 48000, `${after - pushed} samples pushed after the break`);
    assert.deepEqual(errors, []);
    await page.close();
});

// A probe of the tab through the protocol, answered only when the page's thread is free: how long
// it took, in ms. A tab whose program never yields does not answer at all.
const ProbeBoundMs = 5000;
async function probe(session) {
    const start = Date.now();
    await evaluate(session, '1', ProbeBoundMs);
    return Date.now() - start;
}

// Probes the tab until the condition holds; the slowest answer, in ms.
async function probeUntil(session, condition, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    let slowest = 0;
    while (!(await evaluate(session, condition, ProbeBoundMs))) {
        if (Date.now() > deadline) throw new Error(`not within ${timeoutMs} ms: ${condition}`);
        slowest = Math.max(slowest, await probe(session));
        await new Promise((done) => setTimeout(done, 10));
    }
    return slowest;
}

test('a title of bells keeps the tab answering after keys: Ctrl-C ends it with the report, F10 ends after it', async (t) => {
    // 21 lines of 255 bells ring for twenty minutes, a key waiting all the while; Ctrl-C ends them.
    const bells = await openPage('?texts=bells.led');
    await bells.page.keyboard.press('Enter');
    await waitFor(bells.session, "elephantPage.audio.context.state === 'running'");
    await bells.page.keyboard.press('ArrowLeft');
    const pushed = await evaluate(bells.session, 'elephantPage.audio.pushed');
    const rate = await evaluate(bells.session, 'elephantPage.audio.context.sampleRate');
    // Two seconds of bells and tunes, the tab probed all the while.
    let slowest = await probeUntil(bells.session, `elephantPage.audio.pushed > ${pushed + 2 * rate}`);
    const ringing = await evaluate(bells.session, CanvasHash);
    await bells.page.keyboard.down('Control');
    await bells.page.keyboard.press('KeyC');
    await bells.page.keyboard.up('Control');
    await waitFor(bells.session, "!document.getElementById('end').hidden", 10000);
    assert.notEqual(await evaluate(bells.session, CanvasHash), ringing, 'the break leaves its report');
    assert.deepEqual(bells.errors, []);
    await bells.page.close();

    // A title of bells that fills the note queue past its end: keys while it waits for room, then
    // the title stands, Space starts the round and F10 ends it.
    const few = await openPage('?texts=few-bells.led');
    await few.page.keyboard.press('Enter');
    await few.page.keyboard.press('ArrowLeft');
    slowest = Math.max(slowest, await probeUntil(few.session, 'elephantPage.program.settled'));
    await few.page.keyboard.press('Space');
    await few.page.keyboard.press('F10');
    await waitFor(few.session, "!document.getElementById('end').hidden", 10000);
    assert.equal(await evaluate(few.session, 'elephantPage.endStatus'), 0);
    assert.deepEqual(few.errors, []);
    await few.page.close();
    t.diagnostic(`slowest answer of the tab while bells rang: ${slowest} ms`);
});

test('a page busy for 100 ms at a time cuts no note', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await waitFor(session, "elephantPage.audio.context.state === 'running' && elephantPage.audio.pushed > 0");
    for (let i = 0; i < 8; i += 1) {
        await evaluate(session, '(() => { const t = performance.now(); while (performance.now() - t < 100); })()');
        await evaluate(session, 'new Promise((done) => setTimeout(done, 150))');
    }
    assert.equal(await evaluate(session, 'elephantPage.audio.underruns'), 0);
    assert.deepEqual(errors, []);
    await page.close();
});

test('the round, the herder\'s steps, F4 and F1 are the pictures of the screens the rules give', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await expectFrame(session, 'round', { withoutClock: true });
    await pressSettled(page, session, 'ArrowLeft');
    await expectFrame(session, 'stepped', { withoutClock: true }, 1000);
    await page.keyboard.press('F4');
    await expectFrame(session, 'round', { withoutClock: true });
    // Elephant 3 herded into the pen, each key after the passes of the one before have settled.
    for (const step of fixture.pictures.manifest.script) await pressSettled(page, session, StepKeys.get(step));
    await expectFrame(session, 'herded', { withoutClock: true }, 1000);
    await page.keyboard.press('F1');
    await expectFrame(session, 'title');
    assert.deepEqual(errors, []);
    await page.close();
});

test('a settled round draws a frame only when its clock shows another second', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await pressSettled(page, session, 'Space');
    await evaluate(session, `(() => {
        window.frameTimes = [];
        const show = elephantPage.screen.show.bind(elephantPage.screen);
        elephantPage.screen.show = (...args) => { frameTimes.push(performance.now()); show(...args); };
        return true;
    })()`);
    const times = await waitFor(session, 'frameTimes.length >= 3 && frameTimes', 5000);
    for (let i = 1; i < times.length; i += 1) {
        assert.ok(times[i] - times[i - 1] > 500, `frames ${times[i] - times[i - 1]} ms apart`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test('a settled round\'s program is never woken before the deadline it waits for', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await pressSettled(page, session, 'Space');
    // Each wait's deadline beside the page's clock when it returned; no key comes meanwhile, so
    // only the deadline ends a wait. The page's clock is coarsened to a tenth of a millisecond.
    await evaluate(session, `(() => {
        window.waits = [];
        const program = elephantPage.program;
        const wait = program.wait.bind(program);
        program.wait = (deadlineMs) => wait(deadlineMs).then(() => {
            waits.push({ deadlineMs, wokeMs: performance.now() });
        });
        return true;
    })()`);
    const waits = await waitFor(session, 'waits.length >= 10 && waits', 20000);
    for (const { deadlineMs, wokeMs } of waits) {
        assert.ok(wokeMs >= deadlineMs - 0.1, `woken ${(deadlineMs - wokeMs).toFixed(3)} ms before its deadline`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test('F2 and F3 end as a missing sibling program does: the report stays on the screen', async () => {
    for (const key of ['F2', 'F3']) {
        const { page, session, errors } = await openPage();
        const title = await settledPicture(session);
        await page.keyboard.press('Enter');
        const round = await pressAndSettle(page, session, 'Space', title);
        await page.keyboard.press(key);
        await waitFor(session, "!document.getElementById('end').hidden");
        assert.notEqual(await evaluate(session, CanvasHash), round, `${key} leaves its report`);
        assert.deepEqual(errors, []);
        await page.close();
    }
});
