// The page installable and playable offline: its manifest and icons, its service worker's cache,
// a load and a round with the network gone, and a new build taking the old one's place.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CanvasHash, evaluate, waitFor } from './browser.mjs';
import { serve } from './serve.mjs';
import { pageFixture, PageDir, SourceDir } from './fixture.mjs';

const PackedTexts = readFileSync(join(SourceDir, 'elephant.led'));
const OtherTexts = Buffer.concat([Buffer.from('Another title\r\n'),
    PackedTexts.subarray(PackedTexts.indexOf('\n') + 1)]);

const fixture = pageFixture({ serving: false });

// Serves a folder; stop() ends the server and every connection it has open: the network gone.
async function serveFolder(folder) {
    const requests = [];
    const { server, url } = await serve(folder, 0, new Map([['/other.led', OtherTexts]]), { requests });
    return {
        url,
        requests,
        stop() {
            server.close();
            server.closeAllConnections();
        },
    };
}

// Evaluates until the expression is truthy, through the page's loads (an evaluation that a
// navigation cut off counts as not yet).
async function waitThroughLoads(session, expression, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await evaluate(session, expression).catch(() => null);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`not within ${timeoutMs} ms: ${expression}`);
        await new Promise((done) => setTimeout(done, 50));
    }
}

const Started = 'window.elephantPage && elephantPage.screen.frames > 0';
const ControlledAndCached = `navigator.serviceWorker.controller !== null && (async () => {
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length > 0 && names[0];
})()`;
const Notice = "document.getElementById('notice').textContent";

// The PNG's width and height, from its header.
function pngSize(bytes) {
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest names the game, shows it full screen on black and lists the icon in sizes the files have', async () => {
    const site = await serveFolder(PageDir);
    const page = await fixture.chromium.browser.newPage();
    await page.goto(`${site.url}index.html`);
    const { url, errors, data } = await page.send('Page.getAppManifest');
    assert.equal(url, `${site.url}elephant.webmanifest`);
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Elephant');
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
    assert.equal(manifest.theme_color, '#000000');
    assert.equal(manifest.background_color, '#000000');
    const sizes = [];
    for (const icon of manifest.icons) {
        const bytes = Buffer.from(await (await fetch(new URL(icon.src, url))).arrayBuffer());
        assert.equal(pngSize(bytes), icon.sizes, icon.src);
        sizes.push(icon.sizes);
    }
    for (const size of ['192x192', '512x512']) assert.ok(sizes.includes(size), `no ${size} icon`);
    await page.close();
    site.stop();
});

test('after one visit the page loads with the network gone: the title is drawn and Space starts a round', async (t) => {
    const site = await serveFolder(PageDir);
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${site.url}index.html`);
    await waitFor(page, Started);
    const cacheName = await waitFor(page, ControlledAndCached);
    const title = await waitFor(page, `performance.now() - elephantPage.screen.lastFrameAt > 300 && (${CanvasHash})`);
    // Controlled, a `?texts=` file still comes from the network.
    await page.goto(`${site.url}index.html?texts=other.led`);
    await waitFor(page, `${Notice} === 'Texts from other.led'`);

    site.stop();
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions',
        { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const asked = site.requests.length;
    await page.goto(`${site.url}index.html`);
    await waitFor(page, Started);
    const offlineTitle = await waitFor(page,
        `performance.now() - elephantPage.screen.lastFrameAt > 300 && (${CanvasHash})`);
    assert.equal(offlineTitle, title, 'the title as online');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await waitFor(page, `(${CanvasHash}) !== ${title}`);
    // Without the network a `?texts=` file cannot come: the packed texts play, and the page says so.
    await page.goto(`${site.url}index.html?texts=other.led`);
    await waitFor(page, Started);
    assert.match(await evaluate(page, Notice), /Could not load other\.led/);
    assert.equal(site.requests.length, asked, 'nothing reached the server');
    assert.equal(await evaluate(page, '(async () => (await caches.keys()).join())()'), cacheName);
    t.diagnostic(`offline: the page loaded from ${cacheName}, the title drawn, Space started a round`);
    assert.deepEqual(errors, []);
    await page.close();
});

// Writes the folder's service worker anew as the build does, over its files as they are now.
function rehash(folder) {
    const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
    const files = JSON.parse(worker.match(/const PageFiles = (\[.*\]);/)[1].replaceAll("'", '"'));
    const version = worker.match(/const CacheName = 'elephant-([^-']+)-/)[1];
    execFileSync('cmake', [`-DPageDir=${folder}`, `-DFiles=${files.join(',')}`, `-DVersion=${version}`,
        `-DTemplate=${join(SourceDir, 'console/host/web/page/sw.js.in')}`, `-DOutput=${join(folder, 'sw.js')}`,
        '-P', join(SourceDir, 'cmake/WebPageCache.cmake')]);
    return readFileSync(join(folder, 'sw.js'), 'utf8').match(/const CacheName = '([^']+)'/)[1];
}

test('a new build replaces the cached one at the next visit, and its worker deletes the old cache', async (t) => {
    const folder = mkdtempSync(join(tmpdir(), 'elephant-page-'));
    try {
        cpSync(PageDir, folder, { recursive: true });
        const site = await serveFolder(folder);
        const page = await fixture.chromium.browser.newPage();
        await page.goto(`${site.url}index.html`);
        await waitFor(page, Started);
        const oldCache = await waitFor(page, ControlledAndCached);
        assert.equal(rehash(folder), oldCache, 'the same files, the same cache');

        // Another build: a page file changed, and with it the hash in the worker.
        const index = join(folder, 'index.html');
        writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Elephant</title>',
            '<title>Elephant, the next build</title>'));
        const newCache = rehash(folder);
        assert.notEqual(newCache, oldCache);
        await page.goto(`${site.url}index.html`);
        await waitThroughLoads(page, `document.title === 'Elephant, the next build' && (${Started})`);
        assert.equal(await waitThroughLoads(page,
            `(async () => { const names = await caches.keys(); return names.length === 1 && names[0]; })()`),
        newCache);
        t.diagnostic(`replaced: ${oldCache} by ${newCache}`);
        await page.close();
        site.stop();
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});
