// The page on a touch screen in headless Chromium, at a phone's viewport in portrait and in
// landscape: its on-screen controls outside the picture, each a key of the game as the keyboard's,
// the pad held down repeating, and a page that neither scrolls nor zooms under a finger.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { evaluate, waitFor } from './browser.mjs';
import { expectPicture } from './pictures.mjs';
import { pageFixture } from './fixture.mjs';


const Viewports = [
    { name: 'portrait', width: 390, height: 844 },
    { name: 'landscape', width: 844, height: 390 },
];
const Controls = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'F1', 'F4', 'F10', 'Ctrl+C'];
const PadControls = Controls.slice(0, 4);
const StepKeys = new Map([['U', 'ArrowUp'], ['D', 'ArrowDown'], ['L', 'ArrowLeft'], ['R', 'ArrowRight']]);

const fixture = pageFixture({ pictures: true });

// A fresh tab on the page (square pixels, for the pixel-exact pictures), as a phone of this
// viewport with a touch screen shows it, or as a desktop's window when no viewport is given.
async function openPage(viewport = null) {
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (viewport) {
        await page.send('Emulation.setDeviceMetricsOverride',
            { width: viewport.width, height: viewport.height, deviceScaleFactor: 1, mobile: true });
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    await page.goto(`${fixture.address}index.html?pixels=square`);
    await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    // What the program is handed, key events and breaks, in order.
    await evaluate(page, `(() => {
        window.handed = [];
        const program = elephantPage.program;
        const key = program.key.bind(program);
        program.key = (event, pressed) => { key(event, pressed); handed.push(program.keys[program.keys.length - 1]); };
        const pressBreak = program.pressBreak.bind(program);
        program.pressBreak = () => { handed.push('break'); pressBreak(); };
        return true;
    })()`);
    return { page, errors };
}

// The box of an element, in the viewport's CSS pixels, as it is laid out (nothing scrolled to it).
function boxOf(page, selector) {
    return evaluate(page, `(() => {
        const element = document.querySelector(${JSON.stringify(selector)});
        if (element === null) return null;
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return { left, top, right, bottom, width, height, shown: element.offsetParent !== null };
    })()`);
}

const controlSelector = (name) => `[aria-label="${name}"]`;

async function touch(page, type, points) {
    await page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

// A finger put down on the control, and lifted.
async function holdControl(page, name) {
    const box = await boxOf(page, controlSelector(name));
    assert.ok(box && box.shown, `no control ${name}`);
    await touch(page, 'touchStart', [{ x: box.left + box.width / 2, y: box.top + box.height / 2 }]);
}
const lift = (page) => touch(page, 'touchEnd', []);
async function tapControl(page, name) {
    await holdControl(page, name);
    await lift(page);
}

// The frame is the picture `name`, the round's clock left out.
const expectRound = (page, name, timeoutMs) =>
    expectPicture(page, name, fixture.pictures.manifest.clock, timeoutMs);

// Whether the boxes overlap.
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

for (const viewport of Viewports) {
    test(`in ${viewport.name} (${viewport.width}x${viewport.height}) the controls are there, large enough and outside the picture, and the page does not scroll`, async () => {
        const { page, errors } = await openPage(viewport);
        const canvas = await boxOf(page, '#grid');
        const boxes = new Map();
        for (const name of Controls) {
            const box = await boxOf(page, controlSelector(name));
            assert.ok(box && box.shown, `no control ${name}`);
            assert.ok(box.width >= 44 && box.height >= 44, `${name} is ${box.width}x${box.height}`);
            assert.ok(box.left >= 0 && box.top >= 0 && box.right <= viewport.width && box.bottom <= viewport.height,
                `${name} is outside the viewport: ${JSON.stringify(box)}`);
            assert.ok(!overlap(box, canvas), `${name} lies over the picture: ${JSON.stringify({ box, canvas })}`);
            boxes.set(name, box);
        }
        assert.ok(canvas.left >= 0 && canvas.top >= 0 &&
            canvas.right <= viewport.width && canvas.bottom <= viewport.height,
            `the picture is outside the viewport: ${JSON.stringify(canvas)}`);
        if (viewport.name === 'portrait') {
            assert.ok(Math.abs(canvas.width - viewport.width) <= 1, `the picture is ${canvas.width} wide`);
            for (const [name, box] of boxes) assert.ok(box.top >= canvas.bottom, `${name} is not under the picture`);
        } else {
            for (const name of PadControls) {
                assert.ok(boxes.get(name).right <= canvas.left, `${name} is not left of the picture`);
            }
            for (const name of Controls.slice(4)) {
                assert.ok(boxes.get(name).left >= canvas.right, `${name} is not right of the picture`);
            }
        }
        // The labels the game's own lines give the keys.
        assert.deepEqual(await evaluate(page, `${JSON.stringify(Controls.slice(4))}.map((name) =>
            document.querySelector('[aria-label="' + name + '"]').textContent)`),
        ['space bar start', 'F1 title screen', 'F4 new round', 'F10 quit', 'Ctrl-C silence']);

        // A swipe over the picture, one from the pad up the page and a pinch that spreads over the
        // picture: no scroll, no zoom, no selection.
        const still = `({ x: window.scrollX, y: window.scrollY, scale: visualViewport.scale,
            overflows: document.documentElement.scrollHeight > innerHeight ||
                document.documentElement.scrollWidth > innerWidth,
            selected: String(getSelection()) })`;
        const unmoved = { x: 0, y: 0, scale: 1, overflows: false, selected: '' };
        assert.deepEqual(await evaluate(page, still), unmoved);
        const pad = boxes.get('ArrowDown');
        const centre = { x: canvas.left + canvas.width / 2, y: canvas.top + canvas.height / 2 };
        const along = (from, to, i) => ({ ...from, x: from.x + ((to.x - from.x) * i) / 8, y: from.y + ((to.y - from.y) * i) / 8 });
        const gestures = [
            [[{ x: canvas.left + 20, y: canvas.bottom - 10 }, { x: canvas.right - 20, y: canvas.top + 10 }]],
            [[{ x: pad.left + 5, y: pad.top + 5 }, { x: pad.left + 5, y: 2 }]],
            [[{ x: centre.x - 10, y: centre.y, id: 0 }, { x: centre.x - 90, y: centre.y }],
                [{ x: centre.x + 10, y: centre.y, id: 1 }, { x: centre.x + 90, y: centre.y }]],
        ];
        for (const fingers of gestures) {
            await touch(page, 'touchStart', fingers.map(([from]) => from));
            for (let i = 1; i <= 8; i += 1) await touch(page, 'touchMove', fingers.map(([from, to]) => along(from, to, i)));
            await lift(page);
            assert.deepEqual(await evaluate(page, still), unmoved);
        }
        assert.deepEqual(errors, []);
        await page.close();
    });

    test(`in ${viewport.name} each control reaches the game as its key: the round, a step, the herding, F4, F1, Ctrl-C and F10 are the pictures the keyboard gives`, async () => {
        // The same round played on the keyboard and on the controls, key for key.
        const played = [];
        for (const by of ['keyboard', 'controls']) {
            const { page, errors } = await openPage(viewport);
            // A tap is one key here however slowly the machine gives its touches.
            await evaluate(page, 'elephantPage.touch.repeatDelayMs = 1e9');
            const give = by === 'keyboard' ? (name) => (name === 'Ctrl+C' ? ctrlC(page) : page.keyboard.press(name))
                : (name) => tapControl(page, name);
            const giveSettled = async (name) => {
                await give(name);
                await waitFor(page, 'elephantPage.program.settled');
            };
            await expectRound(page, 'title');
            // The first touch starts the sound, and is Space besides.
            await give('Space');
            await expectRound(page, 'round');
            await waitFor(page, "elephantPage.audio.context.state === 'running'");
            await giveSettled('ArrowLeft');
            await expectRound(page, 'stepped', 1000);
            await give('F4');
            await expectRound(page, 'round');
            for (const step of fixture.pictures.manifest.script) await giveSettled(StepKeys.get(step));
            await expectRound(page, 'herded', 1000);
            await give('F1');
            await expectRound(page, 'title');
            // The title's tunes sound; Ctrl-C silences them.
            const pushed = await evaluate(page, 'elephantPage.audio.pushed');
            await waitFor(page, `elephantPage.audio.pushed > ${pushed} && elephantPage.audio.context.state === 'running'`);
            await give('Ctrl+C');
            await waitFor(page, "elephantPage.audio.context.state === 'suspended'", 4000);
            await give('Space');
            await expectRound(page, 'round');
            await give('F10');
            await waitFor(page, "!document.getElementById('end').hidden");
            await expectRound(page, 'ended', 1000);
            assert.equal(await evaluate(page, 'elephantPage.endStatus'), 0);
            played.push(await evaluate(page, 'handed'));
            assert.deepEqual(errors, []);
            await page.close();
        }
        assert.deepEqual(played[1], played[0]);
    });
}

async function ctrlC(page) {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
}

test('an arrow of the pad held down repeats as a key held down, and stops when the finger lifts', async () => {
    const { page, errors } = await openPage(Viewports[0]);
    await tapControl(page, 'Space');
    await expectRound(page, 'round');
    await waitFor(page, 'elephantPage.program.settled');
    await evaluate(page, `(() => {
        window.seen = [];
        window.addEventListener('keydown', (event) => seen.push(event.repeat), true);
        return handed.length = 0;
    })()`);
    await holdControl(page, 'ArrowRight');
    await waitFor(page, 'handed.length >= 6');
    await lift(page);
    const usage = 0x4f;
    await waitFor(page, `handed.some((key) => key.pressed === 0 && key.usage === ${usage})`);
    const handed = await evaluate(page, 'handed');
    const presses = handed.filter((key) => key.pressed === 1);
    assert.ok(presses.length >= 6, JSON.stringify(handed));
    assert.ok(presses.every((key) => key.usage === usage), JSON.stringify(handed));
    // Only the last event is the release, as on a keyboard.
    assert.deepEqual(handed.map((key) => key.pressed), [...Array(handed.length - 1).fill(1), 0]);
    const seen = await evaluate(page, 'seen');
    assert.deepEqual(seen, [false, ...Array(seen.length - 1).fill(true)]);
    assert.equal(await evaluate(page, 'elephantPage.touch.repeating'), null);
    assert.deepEqual(errors, []);
    await page.close();
});

test('on a desktop the controls are hidden until a touch arrives; then they lie beside the picture', async () => {
    const { page, errors } = await openPage();
    for (const name of Controls) assert.equal((await boxOf(page, controlSelector(name))).shown, false, name);
    await page.tap('#grid');
    await waitFor(page, `document.querySelector('[aria-label="Space"]').offsetParent !== null`);
    const canvas = await boxOf(page, '#grid');
    for (const name of Controls) {
        const box = await boxOf(page, controlSelector(name));
        assert.ok(box.shown && !overlap(box, canvas), `${name}: ${JSON.stringify({ box, canvas })}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});
