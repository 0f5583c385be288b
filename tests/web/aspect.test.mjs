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

// The canvas as laid out, every control of the page that is shown (its own controls, the end's
// line, the touch controls) with whether a pointer at its centre reaches it, the room the page's
// own controls take under the picture, and the toggle.
const Layout = `(() => {
    const canvas = document.getElementById('grid');
    const box = (element) => {
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return { left, top, right, bottom, width, height };
    };
    const shown = (element) => { const { width, height } = element.getBoundingClientRect(); return width > 0 && height > 0; };
    const outer = (element) => {
        const style = getComputedStyle(element);
        return element.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    };
    const selector = '#controls, #controls label, #controls input, #notice, #end, #end button, [data-key]';
    const controls = [...document.querySelectorAll(selector)].filter(shown).map((element) => {
        const at = box(element);
        const top = document.elementFromPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2);
        const name = element.id || element.getAttribute('aria-label') || element.tagName + ' ' + element.textContent.trim();
        return { name, ...at, reached: top !== null && (element.contains(top) || top.contains(element)) };
    });
    const under = [...document.querySelectorAll('#controls, #end')].filter(shown)
        .filter((element) => element.getBoundingClientRect().top >= canvas.getBoundingClientRect().bottom)
        .reduce((sum, element) => sum + outer(element), 0);
    return {
        canvas: box(canvas),
        controls,
        under,
        rendering: getComputedStyle(canvas).imageRendering,
        background: getComputedStyle(document.body).backgroundColor,
        squareChecked: document.getElementById('square-pixels').checked,
    };
})()`;

const layoutOf = (page) => evaluate(page, Layout);
const near = (actual, expected, tolerance = 1) => Math.abs(actual - expected) <= tolerance;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// What holds for the picture and every control at a viewport: the box has the picture's shape,
// lies in the viewport, and no control lies over it or outside the viewport or under another
// element where a pointer would look for it.
function checkLayout({ canvas, controls, background }, viewport, aspect, label) {
    assert.ok(Math.abs(canvas.width / canvas.height / aspect - 1) <= 0.01,
        `${label}: the canvas is ${canvas.width}x${canvas.height}`);
    assert.ok(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= viewport.width &&
        canvas.bottom <= viewport.height, `${label}: the canvas is outside the viewport: ${JSON.stringify(canvas)}`);
    assert.ok(controls.some(({ name }) => name === 'square-pixels'), `${label}: the toggle is not shown`);
    for (const control of controls) {
        const seen = JSON.stringify({ control, canvas });
        assert.ok(!overlap(control, canvas), `${label}: ${control.name} lies over the picture: ${seen}`);
        assert.ok(control.left >= 0 && control.top >= 0 && control.right <= viewport.width &&
            control.bottom <= viewport.height, `${label}: ${control.name} is outside the viewport: ${seen}`);
        assert.ok(control.reached, `${label}: ${control.name} is covered: ${seen}`);
    }
    assert.equal(background, 'rgb(0, 0, 0)', label);
}

// Each picture's shape, as large as the page allows with its controls beside it where the black
// margin has room for them, under it where not: `box` is the exact box, centred on the page;
// `tight` the side that meets the page's edge (with, for the height, what lies under the picture);
// in landscape the touch layout keeps the page's controls beside the picture too.
const Shapes = [
    { name: 'a 1920x1080 desktop at 4:3', viewport: Desktop, query: '', aspect: 4 / 3, rendering: ['auto'],
        box: { width: 1440, height: 1080 } },
    { name: 'a 1920x1080 desktop at square pixels', viewport: Desktop, query: '?pixels=square', aspect: 9 / 5,
        rendering: ['pixelated', 'crisp-edges'], box: { width: 1440, height: 800 } },
    { name: 'a 1366x768 desktop at 4:3', viewport: { width: 1366, height: 768, mobile: false }, query: '',
        aspect: 4 / 3, rendering: ['auto'], box: { width: 1024, height: 768 } },
    { name: 'a 1024x768 desktop at 4:3', viewport: { width: 1024, height: 768, mobile: false }, query: '',
        aspect: 4 / 3, rendering: ['auto'], tight: 'height', underAtLeast: 10 },
    { name: 'a phone in portrait at 4:3', viewport: Portrait, query: '', aspect: 4 / 3, rendering: ['auto'],
        tight: 'width' },
    { name: 'a phone in landscape at 4:3', viewport: Landscape, query: '', aspect: 4 / 3, rendering: ['auto'],
        tight: 'height', nothingUnder: true },
];

for (const shape of Shapes) {
    test(`on ${shape.name} the canvas's box is the picture's shape, as large as the page allows beside its controls, centred on black`, async () => {
        const { page, errors } = await openPage(shape.viewport, shape.query);
        const layout = await layoutOf(page);
        const { canvas, under, rendering } = layout;
        const { viewport } = shape;
        checkLayout(layout, viewport, shape.aspect, shape.name);
        assert.ok(shape.rendering.includes(rendering), `the canvas is drawn ${rendering}`);
        if (shape.box) {
            assert.deepEqual({ width: canvas.width, height: canvas.height }, shape.box);
            assert.deepEqual({ left: canvas.left, top: canvas.top },
                { left: (viewport.width - shape.box.width) / 2, top: (viewport.height - shape.box.height) / 2 });
        }
        if (shape.tight === 'width') assert.ok(near(canvas.width, viewport.width), `${canvas.width} wide`);
        if (shape.tight === 'height') {
            assert.ok(near(canvas.height + under, viewport.height),
                `the canvas is ${canvas.height} high with ${under} under it in ${viewport.height}`);
        }
        if (shape.underAtLeast !== undefined) assert.ok(under >= shape.underAtLeast, `${under} under the picture`);
        if (shape.nothingUnder) assert.equal(under, 0, 'the controls under the picture take its height');
        assert.deepEqual(errors, []);
        await page.close();
    });
}

test('the end\'s line and its button take none of the picture where the margin holds them, and lie over none of it', async () => {
    const cases = [
        { viewport: Desktop, box: { width: 1440, height: 1080 } },
        { viewport: { width: 1024, height: 768, mobile: false } },
        { viewport: Landscape },
    ];
    for (const { viewport, box } of cases) {
        const label = `${viewport.width}x${viewport.height}`;
        const { page, errors } = await openPage(viewport);
        await page.keyboard.press('Enter');
        await page.keyboard.press('Space');
        await waitFor(page, 'elephantPage.screen.frames > 1');
        await page.keyboard.press('F10');
        await waitFor(page, "!document.getElementById('end').hidden");
        const layout = await layoutOf(page);
        checkLayout(layout, viewport, 4 / 3, label);
        assert.ok(layout.controls.some(({ name }) => name === 'again'), `${label}: no button to start again`);
        if (box) assert.deepEqual({ width: layout.canvas.width, height: layout.canvas.height }, box, label);
        assert.deepEqual(errors, []);
        await page.close();
    }
});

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
    // At 1920x1080 the 4:3 box is 1440x1080, its controls in the margin beside it: two across.
    const cases = [
        { viewport: Desktop, query: '', factors: { x: 2, y: 2 } },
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
