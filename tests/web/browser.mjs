// The system's Chromium, headless, driven over its DevTools protocol through the pipe it opens on
// descriptors 3 and 4 (--remote-debugging-pipe: one JSON message per NUL-ended record, so no
// WebSocket and no package beyond Node's own modules), and what the tests ask of a page through
// the protocol: navigation, keys, clicks and touches as a user's input, files for a file input,
// evaluation that is no gesture, and the page's uncaught errors.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const ChromiumPath = process.env.ELEPHANT_CHROMIUM ?? '/usr/bin/chromium';

// An answer that has not come within this long fails its request: a tab that hangs fails the test
// that asked rather than holding the whole run.
const AnswerTimeoutMs = 60000;
const CloseTimeoutMs = 10000;
const Nul = 0;

// The protocol's messages on the browser's pipe: requests by id, events to the listeners of the
// session (the browser's own has none).
class Connection {
    constructor(child) {
        this.child = child;
        this.toBrowser = child.stdio[3];
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Map();
        this.closed = null;
        this.chunks = [];
        child.stdio[4].on('data', (chunk) => this.receive(chunk));
        // A write after the browser has gone surfaces as a failed request, not as a crash.
        this.toBrowser.on('error', () => {});
        child.on('exit', (code, signal) => this.fail(new Error(`Chromium exited (${signal ?? code})`)));
        child.on('error', (error) => this.fail(error));
    }

    receive(chunk) {
        let start = 0;
        for (let end = chunk.indexOf(Nul); end !== -1; end = chunk.indexOf(Nul, start)) {
            this.chunks.push(chunk.subarray(start, end));
            const text = Buffer.concat(this.chunks).toString('utf8');
            this.chunks = [];
            start = end + 1;
            this.dispatch(JSON.parse(text));
        }
        if (start < chunk.length) this.chunks.push(chunk.subarray(start));
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const request = this.pending.get(message.id);
            if (request === undefined) return;
            this.pending.delete(message.id);
            clearTimeout(request.timer);
            if (message.error) {
                request.reject(new Error(`${request.method}: ${message.error.message}`));
            } else {
                request.resolve(message.result);
            }
            return;
        }
        for (const listener of this.listeners.get(message.sessionId) ?? []) {
            listener(message.method, message.params);
        }
    }

    fail(error) {
        this.closed = error;
        for (const request of this.pending.values()) {
            clearTimeout(request.timer);
            request.reject(error);
        }
        this.pending.clear();
    }

    send(method, params = {}, sessionId = undefined, timeoutMs = AnswerTimeoutMs) {
        if (this.closed) return Promise.reject(this.closed);
        const id = this.nextId;
        this.nextId += 1;
        const message = { id, method, params };
        if (sessionId !== undefined) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method}: no answer within ${timeoutMs} ms`));
            }, timeoutMs);
            this.pending.set(id, { method, resolve, reject, timer });
            this.toBrowser.write(`${JSON.stringify(message)}\0`);
        });
    }

    listen(sessionId, listener) {
        if (!this.listeners.has(sessionId)) this.listeners.set(sessionId, []);
        this.listeners.get(sessionId).push(listener);
    }

    forget(sessionId) { this.listeners.delete(sessionId); }
}

// The protocol's modifier bits of Input.dispatchKeyEvent and Input.dispatchMouseEvent.
const ModifierBit = { Alt: 1, Control: 2, Meta: 4, Shift: 8 };

// The keys the tests press, as a US keyboard gives them: the event's key, code, the Windows key
// code the browser's events carry, and the text typed.
const KeyDefinitions = new Map([
    ['Enter', { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' }],
    ['Space', { key: ' ', code: 'Space', keyCode: 32, text: ' ' }],
    ['Escape', { key: 'Escape', code: 'Escape', keyCode: 27 }],
    ['ArrowLeft', { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 }],
    ['ArrowUp', { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 }],
    ['ArrowRight', { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 }],
    ['ArrowDown', { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 }],
    ['Control', { key: 'Control', code: 'ControlLeft', keyCode: 17, location: 1 }],
    ['Shift', { key: 'Shift', code: 'ShiftLeft', keyCode: 16, location: 1 }],
    ['Alt', { key: 'Alt', code: 'AltLeft', keyCode: 18, location: 1 }],
]);
for (let i = 1; i <= 12; i += 1) KeyDefinitions.set(`F${i}`, { key: `F${i}`, code: `F${i}`, keyCode: 111 + i });
for (let i = 0; i < 26; i += 1) {
    const letter = String.fromCharCode(97 + i);
    KeyDefinitions.set(`Key${letter.toUpperCase()}`,
        { key: letter, code: `Key${letter.toUpperCase()}`, keyCode: 65 + i, text: letter });
}

// Keys pressed through Input.dispatchKeyEvent, with the modifiers held by down() until up().
class Keyboard {
    constructor(page) {
        this.page = page;
        this.modifiers = 0;
    }

    definition(name) {
        const definition = KeyDefinitions.get(name);
        if (definition === undefined) throw new Error(`no key definition for ${name}`);
        return definition;
    }

    async down(name) {
        const { key, code, keyCode, text = '', location = 0 } = this.definition(name);
        this.modifiers |= ModifierBit[key] ?? 0;
        // With Ctrl, Alt or Meta held a key types nothing (Shift alone still types).
        const typed = this.modifiers & ~ModifierBit.Shift ? '' : text;
        await this.page.send('Input.dispatchKeyEvent', {
            type: typed ? 'keyDown' : 'rawKeyDown',
            modifiers: this.modifiers,
            windowsVirtualKeyCode: keyCode,
            code,
            key,
            text: typed,
            unmodifiedText: typed,
            location,
            isKeypad: location === 3,
        });
    }

    async up(name) {
        const { key, code, keyCode, location = 0 } = this.definition(name);
        this.modifiers &= ~(ModifierBit[key] ?? 0);
        await this.page.send('Input.dispatchKeyEvent', {
            type: 'keyUp', modifiers: this.modifiers, windowsVirtualKeyCode: keyCode, code, key, location,
        });
    }

    async press(name) {
        await this.down(name);
        await this.up(name);
    }
}

// An element of the page, held by the protocol's object id.
class ElementHandle {
    constructor(page, objectId) {
        this.page = page;
        this.objectId = objectId;
    }

    // Gives a file input these files, as choosing them in the browser's dialog does.
    async uploadFile(...paths) {
        await this.page.send('DOM.setFileInputFiles', { objectId: this.objectId, files: paths });
    }
}

// One tab, attached through its own flat session.
class Page {
    constructor(connection, targetId, sessionId) {
        this.connection = connection;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.keyboard = new Keyboard(this);
        this.errorListeners = [];
        this.eventWaiters = [];
        connection.listen(sessionId, (method, params) => this.onEvent(method, params));
    }

    static async open(connection) {
        const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(connection, targetId, sessionId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        return page;
    }

    send(method, params = {}, timeoutMs = AnswerTimeoutMs) {
        return this.connection.send(method, params, this.sessionId, timeoutMs);
    }

    onEvent(method, params) {
        if (method === 'Runtime.exceptionThrown') {
            const details = params.exceptionDetails;
            const error = new Error(details.exception?.description ?? details.text);
            for (const listener of this.errorListeners) listener(error);
        }
        this.eventWaiters = this.eventWaiters.filter((waiter) => {
            if (waiter.method !== method) return true;
            waiter.done(params);
            return false;
        });
    }

    // 'pageerror': an exception the page did not catch, a rejected promise nobody handled too.
    on(name, listener) {
        if (name !== 'pageerror') throw new Error(`no such page event: ${name}`);
        this.errorListeners.push(listener);
    }

    nextEvent(method) {
        return new Promise((done) => this.eventWaiters.push({ method, done }));
    }

    // Navigates and waits for the page's load event.
    async goto(url) {
        const loaded = this.nextEvent('Page.loadEventFired');
        const { errorText } = await this.send('Page.navigate', { url });
        if (errorText) throw new Error(`${url}: ${errorText}`);
        await loaded;
    }

    // The protocol session for checks; the page's own, whose evaluations are no gestures.
    createCDPSession() { return this; }

    async $(selector) {
        const { result } = await this.send('Runtime.evaluate',
            { expression: `document.querySelector(${JSON.stringify(selector)})` });
        if (result.subtype === 'null' || result.objectId === undefined) return null;
        return new ElementHandle(this, result.objectId);
    }

    // The middle of the element's box, in the viewport's CSS pixels.
    async centreOf(selector) {
        const centre = await evaluate(this, `(() => {
            const element = document.querySelector(${JSON.stringify(selector)});
            if (element === null) return null;
            element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
            const box = element.getBoundingClientRect();
            return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
        })()`);
        if (centre === null) throw new Error(`no element ${selector}`);
        return centre;
    }

    // A left click at the middle of the element, as the mouse gives it.
    async click(selector) {
        const { x, y } = await this.centreOf(selector);
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await this.send('Input.dispatchMouseEvent',
            { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
        await this.send('Input.dispatchMouseEvent',
            { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
    }

    // A tap at the middle of the element, as a touch screen gives it.
    async tap(selector) {
        const { x, y } = await this.centreOf(selector);
        await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
        await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }

    async close() {
        this.connection.forget(this.sessionId);
        await this.connection.send('Target.closeTarget', { targetId: this.targetId });
    }
}

// The browser: its process and the tabs opened in it.
class Browser {
    constructor(child, connection) {
        this.child = child;
        this.connection = connection;
    }

    newPage() { return Page.open(this.connection); }

    process() { return this.child; }

    async close() {
        if (this.child.exitCode !== null || this.child.signalCode !== null) return;
        const exited = new Promise((done) => this.child.once('exit', done));
        this.connection.send('Browser.close').catch(() => {});
        const timer = setTimeout(() => this.child.kill('SIGKILL'), CloseTimeoutMs);
        await exited;
        clearTimeout(timer);
    }
}

// Starts Chromium with a fresh profile; close() ends it and removes the profile.
export async function launchBrowser() {
    const profile = await mkdtemp(join(tmpdir(), 'elephant-chromium-'));
    const args = [
        '--headless=new',
        '--remote-debugging-pipe',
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
    // Descriptor 3 is what the browser reads, 4 what it writes; its own output is noise here.
    const child = spawn(ChromiumPath, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    const connection = new Connection(child);
    const browser = new Browser(child, connection);
    try {
        await connection.send('Browser.getVersion');
    } catch (error) {
        await browser.close();
        await rm(profile, { recursive: true, force: true });
        throw error;
    }
    return {
        browser,
        async close() {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}

// Evaluates an expression in the page through Runtime.evaluate with userGesture false, so that no
// check counts as a gesture of the user (which would let audio start by itself). Awaits a promise
// result; returns the value.
export async function evaluate(session, expression, timeoutMs = AnswerTimeoutMs) {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
        expression,
        userGesture: false,
        returnByValue: true,
        awaitPromise: true,
    }, timeoutMs);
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

// An FNV-1a hash of the picture's pixels (the frame as the program drew it, before the page
// enlarges it) from pixel row `top` down, as an expression for evaluate().
export const canvasHashFrom = (top) => `(() => {
    const canvas = elephantPage.screen.source;
    const data = canvas.getContext('2d').getImageData(0, ${top}, canvas.width, canvas.height - ${top}).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 1) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
    return hash;
})()`;
export const CanvasHash = canvasHashFrom(0);

// Whether the picture holds any pixel that is not black, as an expression for evaluate().
export const CanvasLit = `(() => {
    const canvas = elephantPage.screen.source;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
})()`;
