// The page's gamepads in headless Chromium, which has no gamepad of its own: a fake standard pad
// behind navigator.getGamepads, put in before the page's scripts run, and its connection told by
// the browser's own events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { evaluate, waitFor } from './browser.mjs';
import { expectPicture, pictureDifference } from './pictures.mjs';
import { pageFixture } from './fixture.mjs';


// The standard layout's buttons the game knows, and the left stick's vertical axis.
const Button = { A: 0, B: 1, Back: 8, Start: 9, Up: 12, Down: 13, Left: 14, Right: 15 };
const StepButtons = new Map([['U', Button.Up], ['D', Button.Down], ['L', Button.Left], ['R', Button.Right]]);

// A pad of the standard layout that the test moves; getGamepads lists it while it is plugged in.
const FakePad = `(() => {
    const pad = {
        index: 0, id: 'fake pad', connected: true, mapping: 'standard', timestamp: 0,
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        axes: [0, 0, 0, 0],
    };
    window.fakePad = {
        pad,
        plugged: false,
        asked: 0,
        plug(plugged) {
            this.plugged = plugged;
            const event = new Event(plugged ? 'gamepadconnected' : 'gamepaddisconnected');
            event.gamepad = pad;
            window.dispatchEvent(event);
        },
        set(button, pressed) { pad.buttons[button] = { pressed, touched: pressed, value: pressed ? 1 : 0 }; },
    };
    // The pad listeners the page holds, as the browser would count them to decide on reading pads.
    window.padListeners = 0;
    const add = window.addEventListener.bind(window);
    const remove = window.removeEventListener.bind(window);
    const watched = new Set();
    window.addEventListener = (type, listener, options) => {
        if (type === 'gamepadconnected' && !watched.has(listener)) { watched.add(listener); window.padListeners += 1; }
        add(type, listener, options);
    };
    window.removeEventListener = (type, listener, options) => {
        if (type === 'gamepadconnected' && watched.delete(listener)) window.padListeners -= 1;
        remove(type, listener, options);
    };
    navigator.getGamepads = () => {
        window.fakePad.asked += 1;
        return window.fakePad.plugged ? [pad, null, null, null] : [null, null, null, null];
    };
})()`;

const fixture = pageFixture({ pictures: true });

async function openPage() {
    const page = await fixture.chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: FakePad });
    await page.goto(`${fixture.address}index.html`);
    await waitFor(page, 'window.elephantPage && window.elephantPage.screen.frames > 0');
    return { page, errors };
}

// The frame is the picture `name`, the round's clock left out.
const expectRound = (page, name, timeoutMs) =>
    expectPicture(page, name, fixture.pictures.manifest.clock, timeoutMs);

// The pad's button pressed until the page has looked at it, then let go, and the screen settled.
async function tap(page, button) {
    await evaluate(page, `(() => { window.askedBefore = fakePad.asked; fakePad.set(${button}, true); return true; })()`);
    await waitFor(page, 'fakePad.asked > askedBefore + 1');
    await evaluate(page, `(() => { window.askedBefore = fakePad.asked; fakePad.set(${button}, false); return true; })()`);
    await waitFor(page, 'fakePad.asked > askedBefore + 1 && elephantPage.program.settled');
}

test('a pad plugged in while the page runs plays a round: A, the d-pad, Start and Back are Space, the arrows, F4 and F1', async () => {
    const { page, errors } = await openPage();
    await evaluate(page, 'fakePad.plug(true), true');
    await tap(page, Button.A);
    await expectRound(page, 'round');
    await tap(page, Button.Left);
    await expectRound(page, 'stepped', 1000);
    await tap(page, Button.Start);
    await expectRound(page, 'round');
    for (const step of fixture.pictures.manifest.script) await tap(page, StepButtons.get(step));
    await expectRound(page, 'herded', 1000);
    await tap(page, Button.Back);
    await expectRound(page, 'title');
    assert.deepEqual(errors, []);
    await page.close();
});

test('a d-pad direction or the stick held repeats as a held key: the herder goes on past its first step', async () => {
    for (const hold of ['d-pad', 'stick']) {
        const { page, errors } = await openPage();
        await evaluate(page, 'fakePad.plug(true), true');
        await tap(page, Button.A);
        await expectRound(page, 'round');
        const press = hold === 'd-pad' ? `fakePad.set(${Button.Left}, true)` : 'fakePad.pad.axes[0] = -0.9';
        await evaluate(page, `(() => { ${press}; window.heldAt = performance.now(); return true; })()`);
        await waitFor(page, 'performance.now() - heldAt > 1500');
        const release = hold === 'd-pad' ? `fakePad.set(${Button.Left}, false)` : 'fakePad.pad.axes[0] = 0';
        await evaluate(page, `(() => { ${release}; window.askedBefore = fakePad.asked; return true; })()`);
        await waitFor(page, 'fakePad.asked > askedBefore + 1 && elephantPage.program.settled');
        const difference = pictureDifference('stepped', fixture.pictures.manifest.clock);
        const { count } = await evaluate(page, difference);
        assert.ok(count > 0, `${hold}: held for 1.5 s, the herder took one step only`);
        assert.deepEqual(errors, []);
        await page.close();
    }
});

test('B is Ctrl-C: it silences the music at once', async () => {
    const { page, errors } = await openPage();
    await page.keyboard.press('Enter');
    await waitFor(page, "elephantPage.audio.context.state === 'running' && elephantPage.audio.pushed > 0");
    await evaluate(page, 'fakePad.plug(true), true');
    await evaluate(page, `fakePad.set(${Button.B}, true), true`);
    await waitFor(page, "elephantPage.audio.context.state === 'suspended'", 4000);
    assert.deepEqual(errors, []);
    await page.close();
});

test('the page looks at the pads only while one is connected, at most 60 times a second', async () => {
    const { page, errors } = await openPage();
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await evaluate(page, 'fakePad.asked'), 0, 'looked with no pad connected');
    await evaluate(page, '(() => { fakePad.plug(true); window.pluggedAt = performance.now(); return true; })()');
    await waitFor(page, 'performance.now() - pluggedAt > 2000');
    const { asked, seconds } = await evaluate(page, '({ asked: fakePad.asked, seconds: (performance.now() - pluggedAt) / 1000 })');
    assert.ok(asked > 0, 'never looked at the connected pad');
    assert.ok(asked <= 60 * seconds + 1, `${asked} looks in ${seconds} s`);
    await evaluate(page, 'fakePad.plug(false), true');
    await new Promise((done) => setTimeout(done, 200));
    const unplugged = await evaluate(page, 'fakePad.asked');
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await evaluate(page, 'fakePad.asked'), unplugged, 'looked on after the pad went');
    assert.deepEqual(errors, []);
    await page.close();
});

// The page hidden or back in view, as the browser tells it.
async function showPage(page, shown) {
    await evaluate(page, `(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${!shown} });
        document.dispatchEvent(new Event('visibilitychange'));
        return true;
    })()`);
}

test('the page stops listening for pads when nobody uses it and no pad is connected, and starts again at the first use', async () => {
    const { page, errors } = await openPage();
    // The page's own listener, and a second set of pads that rests after 300 ms unused.
    await evaluate(page, `(() => {
        window.sent = [];
        window.resting = new ElephantGamepads((control, value, pressed) => sent.push([control, value, pressed]), 300);
        return true;
    })()`);
    assert.equal(await evaluate(page, 'padListeners'), 2, 'a new set of pads listens from its start');
    await waitFor(page, 'padListeners === 1', 10000);
    assert.equal(await evaluate(page, 'fakePad.asked'), 0, 'asked for the pads while none was connected');
    // A pointer's move is a use.
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 10, y: 10 });
    assert.equal(await evaluate(page, 'padListeners'), 2, 'the first use did not start the listening at once');
    // A connected pad holds it: its held button stays held past the rest.
    await evaluate(page, `fakePad.plug(true), fakePad.set(${Button.A}, true), true`);
    await waitFor(page, 'sent.some(([control, , pressed]) => control === 4 && pressed)');
    await evaluate(page, 'window.heldAt = performance.now(), true');
    await waitFor(page, 'performance.now() - heldAt > 1200');
    assert.equal(await evaluate(page, 'padListeners'), 2, 'stopped listening while a pad was connected');
    // Hidden, the page rests at once and what the pad held is let go.
    await showPage(page, false);
    assert.equal(await evaluate(page, 'padListeners'), 0, 'listened on while hidden');
    assert.deepEqual(await evaluate(page, 'sent.at(-1)'), [4, 0, false], 'the held button was not let go');
    const asked = await evaluate(page, 'fakePad.asked');
    await evaluate(page, 'window.hiddenAt = performance.now(), true');
    await waitFor(page, 'performance.now() - hiddenAt > 200');
    assert.equal(await evaluate(page, 'fakePad.asked'), asked, 'looked at the pads while hidden');
    // Back in view, the pad connected before is looked at again.
    await showPage(page, true);
    assert.equal(await evaluate(page, 'padListeners'), 2, 'not listening again when back in view');
    await waitFor(page, 'sent.at(-1)[0] === 4 && sent.at(-1)[2] === true');
    assert.deepEqual(errors, []);
    await page.close();
});
