// The page's picture in headless Chromium: by default a 4:3 box as large as the page allows, the
// frame enlarged on the canvas by whole factors before the browser's linear step; with square
// pixels (`?pixels=square`, or the page's toggle, remembered across a reload) the frame's own 9:5.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { evaluate, waitFor } from './browser.mjs';
import { pageFixture } from './fixture.mjs';

const Desktop = { width: 1920, height: 1080, mobile: false };
const Portrait = { width: 390, height: 844, mobile: true };
const Landscape = { width: 844, height: 390, mobile: true };

const fixture = pageFixture();

// A fresh tab on the page at this viewport (a phone's with a touch screen), once a frame is shown.
async function openPage(viewport, query = '') {
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.send('Emulation.setDeviceMetricsOverride',
        { width: viewport.width, height: viewport.height, deviceScaleFactor: 1, mobile: viewport.mobile });
    if (viewport.mobile) {
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    await page.goto(`${fixture.address}index.html${query}`);
    await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    return { page, errors };
}

// The canvas as laid out, the room the page leaves it, the touch controls' boxes and the toggle.
const Layout = `(() => {
    const canvas = document.getElementById('grid');
    const screen = elephantPage.screen;
    const box = (element) => {
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return { left, top, right, bottom, width, height };
    };
    const controls = [...document.querySelectorAll('[data-key]')].filter((e) => e.offsetParent !== null);
    return {
        canvas: box(canvas),
        room: { width: innerWidth - screen.reservedWidth(), height: innerHeight - screen.reserved() },
        controls: controls.map(box),
        rendering: getComputedStyle(canvas).imageRendering,
        background: getComputedStyle(document.body).backgroundColor,
        squareChecked: document.getElementById('square-pixels').checked,
    };
})()`;

const layoutOf = (page) => evaluate(page, Layout);
const near = (actual, expected, tolerance = 1) => Math.abs(actual - expected) <= tolerance;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Each picture's shape, at a desktop's and at a phone's viewports.
const Shapes = [
    { name: 'a desktop at 4:3', viewport: Desktop, query: '', aspect: 4 / 3, rendering: ['auto'] },
    { name: 'a desktop at square pixels', viewport: Desktop, query: '?pixels=square', aspect: 9 / 5,
        rendering: ['pixelated', 'crisp-edges'], size: { width: 1440, height: 800 } },
    { name: 'a phone in portrait at 4:3', viewport: Portrait, query: '', aspect: 4 / 3, rendering: ['auto'],
        acrossTheWidth: true },
    { name: 'a phone in landscape at 4:3', viewport: Landscape, query: '', aspect: 4 / 3, rendering: ['auto'] },
];

for (const shape of Shapes) {
    test(`on ${shape.name} the canvas's box is the picture's shape, as large as the room allows, centred on black`, async () => {
        const { page, errors } = await openPage(shape.viewport, shape.query);
        const { canvas, room, controls, rendering, background } = await layoutOf(page);
        const aspect = canvas.width / canvas.height;
        assert.ok(Math.abs(aspect / shape.aspect - 1) <= 0.01, `the canvas is ${canvas.width}x${canvas.height}`);
        assert.ok(shape.rendering.includes(rendering), `the canvas is drawn ${rendering}`);
        if (shape.size) {
            assert.deepEqual({ width: canvas.width, height: canvas.height }, shape.size);
        } else {
            assert.ok(near(canvas.width, room.width) || near(canvas.height, room.height),
                `the canvas ${canvas.width}x${canvas.height} does not fill the room ${room.width}x${room.height}`);
        }
        if (shape.acrossTheWidth) assert.ok(near(canvas.width, shape.viewport.width), `${canvas.width} wide`);
        assert.ok(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= shape.viewport.width &&
            canvas.bottom <= shape.viewport.height, `the canvas is outside the viewport: ${JSON.stringify(canvas)}`);
        if (controls.length === 0) {
            assert.ok(near(canvas.left, shape.viewport.width - canvas.right), `not centred: ${JSON.stringify(canvas)}`);
        }
        for (const control of controls) {
            assert.ok(!overlap(control, canvas), `a control lies over the picture: ${JSON.stringify(control)}`);
        }
        assert.equal(background, 'rgb(0, 0, 0)');
        assert.deepEqual(errors, []);
        await page.close();
    });
}

// Whether the visible canvas is the frame enlarged by its whole factors, every pixel of it: the
// factors, and the first pixel that differs from the frame's pixel it enlarges.
const Enlarged = `(() => {
    const screen = elephantPage.screen;
    const source = screen.source.getContext('2d').getImageData(0, 0, screen.source.width, screen.source.height);
    const canvas = document.getElementById('grid');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const factorX = canvas.width / source.width;
    const factorY = canvas.height / source.height;
    let lit = 0;
    for (let y = 0; y < canvas.height; y += 1) {
        for (let x = 0; x < canvas.width; x += 1) {
            const at = (y * canvas.width + x) * 4;
            const from = (Math.floor(y / factorY) * source.width + Math.floor(x / factorX)) * 4;
            for (let c = 0; c < 4; c += 1) {
                if (shown[at + c] !== source.data[from + c]) return { factorX, factorY, differs: { x, y } };
            }
            if (shown[at]) lit += 1;
        }
    }
    return { factorX, factorY, differs: null, lit: lit > 0 };
})()`;

test('the canvas holds the frame enlarged by the largest whole factors that fit, through a change of picture and of size', async () => {
    // At 1920x1080 the page's line of controls under the picture leaves a 4:3 box under 1440 wide.
    const cases = [
        { viewport: Desktop, query: '', factors: { x: 1, y: 2 } },
        { viewport: Desktop, query: '?pixels=square', factors: { x: 2, y: 2 } },
        { viewport: { width: 1920, height: 1440, mobile: false }, query: '', factors: { x: 2, y: 3 } },
        { viewport: Portrait, query: '', factors: { x: 1, y: 1 } },
    ];
    for (const { viewport, query, factors } of cases) {
        const { page, errors } = await openPage(viewport, query);
        const label = `${viewport.width}x${viewport.height}${query}`;
        await waitFor(page, 'performance.now() - elephantPage.screen.lastFrameAt > 300');
        let enlarged = await evaluate(page, Enlarged);
        assert.deepEqual(enlarged, { factorX: factors.x, factorY: factors.y, differs: null, lit: true }, label);
        // The round's picture, drawn over the title's in changed rows only.
        const frames = await evaluate(page, 'elephantPage.screen.frames');
        await page.keyboard.press('Space');
        await waitFor(page, `elephantPage.screen.frames > ${frames} && performance.now() - elephantPage.screen.lastFrameAt > 300`);
        enlarged = await evaluate(page, Enlarged);
        assert.equal(enlarged.differs, null, `${label} after a key`);
        // Another size: the canvas is redrawn whole at its new factors.
        await page.send('Emulation.setDeviceMetricsOverride',
            { width: 1000, height: 700, deviceScaleFactor: 1, mobile: viewport.mobile });
        await waitFor(page, `document.getElementById('grid').width === 720`);
        enlarged = await evaluate(page, Enlarged);
        assert.deepEqual({ ...enlarged, lit: true }, { factorX: 1, factorY: 1, differs: null, lit: true },
            `${label} at 1000x700`);
        assert.deepEqual(errors, []);
        await page.close();
    }
});

test('the toggle switches between 4:3 and square pixels and is remembered across a reload; the parameter wins over it', async () => {
    const { page, errors } = await openPage(Desktop);
    const shapeOf = async () => {
        const { canvas, squareChecked } = await layoutOf(page);
        return { aspect: Math.round((canvas.width / canvas.height) * 100) / 100, squareChecked };
    };
    const reload = async () => {
        await page.goto(`${fixture.address}index.html`);
        await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    };
    assert.deepEqual(await shapeOf(), { aspect: 1.33, squareChecked: false });
    await page.click('#square-pixels');
    assert.deepEqual(await shapeOf(), { aspect: 1.8, squareChecked: true });
    assert.equal(await evaluate(page, 'document.activeElement.id'), 'grid', 'the keys go on to the game');
    await reload();
    assert.deepEqual(await shapeOf(), { aspect: 1.8, squareChecked: true });
    await page.goto(`${fixture.address}index.html?pixels=4:3`);
    await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    assert.deepEqual(await shapeOf(), { aspect: 1.33, squareChecked: false });
    await reload();
    await page.click('#square-pixels');
    assert.deepEqual(await shapeOf(), { aspect: 1.33, squareChecked: false });
    await reload();
    assert.deepEqual(await shapeOf(), { aspect: 1.33, squareChecked: false });
    assert.deepEqual(errors, []);
    await page.close();
});
