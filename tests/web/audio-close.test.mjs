// The page's audio context after the tunes: closed after the silence the other hosts close their
// device after, and made anew by the next tone, whose first note plays whole.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { evaluate, waitFor } from './browser.mjs';
import { attachRecorderToNextContext, risingCrossings } from './tones.mjs';
import { pageFixture } from './fixture.mjs';

// The silence after which a host closes its sound device (ToneOutput::CloseAfterSilenceNs).
const CloseAfterSilenceMs = 2000;
// The first tone of the tunes: G of octave 0 for 436 fast ticks of 2048 timer clocks.
const TimerClockHz = 1193180;
const FirstToneHz = TimerClockHz / 12175;
const FirstToneMs = (436 * 2048 * 1000) / TimerClockHz;

const fixture = pageFixture();

async function openPage() {
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${fixture.address}index.html`);
    const session = await page.createCDPSession();
    await waitFor(session, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    return { page, session, errors };
}

// The runs of samples of one sign: [first sample, count] each.
function halfPeriods(samples) {
    const runs = [];
    let start = 0;
    for (let i = 1; i <= samples.length; i += 1) {
        if (i === samples.length || Math.sign(samples[i]) !== Math.sign(samples[i - 1])) {
            runs.push([start, i - start]);
            start = i;
        }
    }
    return runs;
}

async function pressBreak(page) {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
}

test('the audio context is closed 2 s after the tunes fall silent, and the next tunes make a new one that plays the first note whole', async () => {
    const { page, session, errors } = await openPage();
    await page.keyboard.press('Enter');
    await waitFor(session, "elephantPage.audio.context.state === 'running' && elephantPage.audio.pushed > 0");
    const silencedAt = await evaluate(session, 'performance.now()');
    await pressBreak(page);
    // Suspended at once, closed only once the silence has lasted.
    await waitFor(session, "elephantPage.audio.context.state === 'suspended'", 4000);
    const closedAt = await waitFor(session,
        "elephantPage.audio.context.state === 'closed' && performance.now()", CloseAfterSilenceMs + 20000);
    assert.ok(closedAt - silencedAt >= CloseAfterSilenceMs - 50,
        `closed ${(closedAt - silencedAt).toFixed(0)} ms after the break`);
    assert.equal(await evaluate(session, 'elephantPage.audio.node'), null);

    // The round, then the title again: its tunes come in a new context, without another gesture
    // than those the page has had.
    await attachRecorderToNextContext(session, 48000);
    await page.keyboard.press('Space');
    await waitFor(session, 'elephantPage.program.settled');
    assert.equal(await evaluate(session, 'elephantPage.audio.contexts'), 1, 'a round has no tune');
    await page.keyboard.press('F1');
    await waitFor(session, "window.recording !== undefined");
    const samples = await evaluate(session, 'window.recording');
    assert.equal(await evaluate(session, 'elephantPage.audio.contexts'), 2);
    assert.equal(await evaluate(session, 'elephantPage.audio.context === window.recordedContext'), true);
    assert.equal(await evaluate(session, 'elephantPage.audio.context.state'), 'running');
    const rate = await evaluate(session, 'elephantPage.audio.context.sampleRate');
    const crossings = risingCrossings(samples.slice(0, rate / 2));
    const hz = ((crossings.length - 1) * rate) / (crossings[crossings.length - 1] - crossings[0]);
    assert.ok(Math.abs(hz - FirstToneHz) / FirstToneHz < 0.01, `${hz} Hz`);
    // The new context's wave goes on from the phase the silenced one had reached, so its first
    // half period is a part of one: the note's end is found from the half periods of the square
    // wave, every one G's up to 1 ms before the end and none of them G's from 1 ms after it on.
    const half = rate / FirstToneHz / 2;
    const end = (FirstToneMs * rate) / 1000;
    const margin = rate / 1000;
    for (const [start, count] of halfPeriods(samples).slice(1)) {
        const isG = Math.abs(count - half) < 1.5;
        if (start + count < end - margin) assert.ok(isG, `a half period of ${count} samples at ${start}: the G cut short`);
        if (start > end + margin) assert.ok(!isG, `a half period of G at ${start}: the G played on past ${end}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});
