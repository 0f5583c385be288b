// The pictures the page's canvas must show, drawn by the page's own rasterizer from the end-to-end
// tests' models of the screen (tests/web/WebPictures.cpp, built for Node with the page), and the
// in-page comparison of the canvas with one of them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { evaluate, waitFor } from './browser.mjs';

export const PicturePath = '/expected/';

// Runs the tool on the texts file; resolves to { manifest, files }, files a Map from the path the
// page fetches a picture at to its bytes.
export function drawPictures(tool, textsFile) {
    const folder = mkdtempSync(join(tmpdir(), 'elephant-pictures-'));
    try {
        execFileSync(process.execPath, [tool, textsFile, folder], { stdio: ['ignore', 'inherit', 'inherit'] });
        const manifest = JSON.parse(readFileSync(join(folder, 'pictures.json'), 'utf8'));
        const files = new Map();
        for (const name of readdirSync(folder)) {
            if (name.endsWith('.rgba')) files.set(`${PicturePath}${name}`, readFileSync(join(folder, name)));
        }
        return { manifest, files };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// An expression for evaluate(): how the frame the program drew (the page's 720x400 source
// picture, before it is enlarged) differs from the picture `name`, leaving out the
// rectangle `ignored` ({x, y, width, height}) when given: the count of differing pixels and the
// first of them, { count: 0 } when they agree. The picture is fetched once per page.
export function pictureDifference(name, ignored = null) {
    return `(async () => {
        window.expectedPictures = window.expectedPictures ?? new Map();
        if (!expectedPictures.has(${JSON.stringify(name)})) {
            const response = await fetch(${JSON.stringify(`${PicturePath}${name}.rgba`)});
            expectedPictures.set(${JSON.stringify(name)}, new Uint8Array(await response.arrayBuffer()));
        }
        const expected = expectedPictures.get(${JSON.stringify(name)});
        const canvas = elephantPage.screen.source;
        const actual = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        if (actual.length !== expected.length) return { count: -1, size: actual.length };
        const ignored = ${JSON.stringify(ignored)};
        let count = 0;
        let first = null;
        for (let i = 0; i < actual.length; i += 4) {
            const x = (i / 4) % canvas.width;
            const y = Math.floor(i / 4 / canvas.width);
            if (ignored && x >= ignored.x && x < ignored.x + ignored.width &&
                y >= ignored.y && y < ignored.y + ignored.height) continue;
            if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] ||
                actual[i + 2] !== expected[i + 2] || actual[i + 3] !== expected[i + 3]) {
                count += 1;
                if (first === null) first = { x, y, actual: Array.from(actual.subarray(i, i + 4)),
                    expected: Array.from(expected.subarray(i, i + 4)) };
            }
        }
        return { count, first };
    })()`;
}

// Waits until the page's frame is the picture `name` (the rectangle `ignored` left out when given),
// failing with how they differ.
export async function expectPicture(session, name, ignored = null, timeoutMs = 10000) {
    const difference = pictureDifference(name, ignored);
    try {
        await waitFor(session, `${difference}.then((d) => d.count === 0)`, timeoutMs);
    } catch {
        assert.fail(`the canvas is not the picture ${name}: ${JSON.stringify(await evaluate(session, difference))}`);
    }
}
