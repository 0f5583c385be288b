// The page in headless Chromium: the gate, the first gesture, keys reaching the game, the end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CanvasHash, CanvasLit, evaluate, launchBrowser, waitFor } from './browser.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const PageDir = process.env.ELEPHANT_WEB_PAGE ?? join(here, '..', '..', 'build', 'web', 'page');

let chromium;
let server;
let address;

before(async () => {
    ({ server, url: address } = await serve(PageDir));
    chromium = await launchBrowser();
});

after(async () => {
    await chromium?.close();
    server?.close();
});

// A fresh tab on the page, with a protocol session for gesture-free checks.
async function openPage(query = '') {
    const page = await chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${address}index.html${query}`);
    const session = await page.createCDPSession();
    await waitFor(session, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    return { page, session, errors };
}

test('the title shows behind the gate, the first key starts the audio, Space starts a round', async () => {
    const { page, session, errors } = await openPage();
    assert.equal(await evaluate(session, "document.getElementById('gate').hidden"), false);
    assert.equal(await evaluate(session, 'elephantPage.audio.context.state'), 'suspended');
    assert.equal(await evaluate(session, CanvasLit), true);
    // The title waits for its own drain and settles; its picture is the one the gate shows.
    await waitFor(session, `performance.now() - elephantPage.screen.lastFrameAt > 300`);
    const title = await evaluate(session, CanvasHash);

    await page.keyboard.press('Enter');
    await waitFor(session, "document.getElementById('gate').hidden");
    await waitFor(session, "elephantPage.audio.context.state === 'running'");
    assert.equal(await evaluate(session, CanvasHash), title, 'the gesture is no key of the game');

    await page.keyboard.press('Space');
    await waitFor(session, `(${CanvasHash}) !== ${title}`);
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
    const last = await evaluate(session, CanvasHash);

    await page.click('#again');
    await waitFor(session, "document.getElementById('end').hidden");
    await waitFor(session, `(${CanvasHash}) !== ${last}`);
    assert.deepEqual(errors, []);
    await page.close();
});
