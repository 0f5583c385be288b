// What the page's browser tests share: where the emscripten build puts the page and its picture
// tool, the shipped texts, and a test file's served page with one Chromium for all of its tests.
import { after, before } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { drawPictures } from './pictures.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const SourceDir = join(here, '..', '..');
// The emscripten build tree: the page in page/, the picture tool in tools/.
export const BuildDir = process.env.ELEPHANT_WEB_BUILD ?? join(SourceDir, 'build', 'web');
export const PageDir = join(BuildDir, 'page');
export const PictureTool = join(BuildDir, 'tools', 'elephant_web_pictures.js');
export const PackedTextsFile = join(SourceDir, 'elephant.led');

// Before the file's tests, Chromium and, unless serving is false, the page served on a free port
// with the extra paths (a list of path and bytes), and with pictures the expected pictures drawn
// and served too; after them both end. The object returned holds chromium, server, address and
// pictures while the tests run.
export function pageFixture({ serving = true, pictures = false, extra = [], options = {} } = {}) {
    const fixture = { chromium: null, server: null, address: null, pictures: null };
    before(async () => {
        const served = new Map(extra);
        if (pictures) {
            fixture.pictures = drawPictures(PictureTool, PackedTextsFile);
            for (const [path, bytes] of fixture.pictures.files) served.set(path, bytes);
        }
        if (serving) {
            ({ server: fixture.server, url: fixture.address } = await serve(PageDir, 0, served, options));
        }
        fixture.chromium = await launchBrowser();
    });
    after(async () => {
        await fixture.chromium?.close();
        fixture.server?.close();
    });
    return fixture;
}
