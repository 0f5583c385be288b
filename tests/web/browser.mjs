// The system's Chromium, headless, driven over the DevTools protocol through puppeteer-core (whose
// own browser downloads are never used), and what the tests ask of the page through the protocol.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const ChromiumPath = process.env.ELEPHANT_CHROMIUM ?? '/usr/bin/chromium';

// Starts Chromium with a fresh profile; close() ends it and removes the profile.
export async function launchBrowser() {
    const profile = await mkdtemp(join(tmpdir(), 'elephant-chromium-'));
    const args = [
        '--headless=new',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--no-default-browser-check',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--disable-default-apps',
        '--disable-dev-shm-usage',
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const browser = await puppeteer.launch({
        executablePath: ChromiumPath,
        ignoreDefaultArgs: true,
        args,
        pipe: true,
    });
    return {
        browser,
        async close() {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}

// Evaluates an expression in the page through Runtime.evaluate with userGesture false, so that no
// check counts as a gesture of the user (puppeteer's own evaluate does, which would let audio start
// by itself). Awaits a promise result; returns the value.
export async function evaluate(session, expression) {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
        expression,
        userGesture: false,
        returnByValue: true,
        awaitPromise: true,
    });
    if (exceptionDetails) {
        const description = exceptionDetails.exception?.description ?? exceptionDetails.text;
        throw new Error(`${expression}: ${description}`);
    }
    return result.value;
}

// Evaluates the expression until it gives a truthy value, at most timeoutMs; returns that value.
export async function waitFor(session, expression, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await evaluate(session, expression);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`not within ${timeoutMs} ms: ${expression}`);
        await new Promise((done) => setTimeout(done, 20));
    }
}

// An FNV-1a hash of the canvas's pixels from pixel row `top` down, as an expression for evaluate().
export const canvasHashFrom = (top) => `(() => {
    const canvas = document.getElementById('grid');
    const data = canvas.getContext('2d').getImageData(0, ${top}, canvas.width, canvas.height - ${top}).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 1) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
    return hash;
})()`;
export const CanvasHash = canvasHashFrom(0);

// Whether the canvas holds any pixel that is not black, as an expression for evaluate().
export const CanvasLit = `(() => {
    const canvas = document.getElementById('grid');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
})()`;
