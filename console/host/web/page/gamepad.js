// The page's gamepads, through the browser's Gamepad API: each control of the standard layout
// that the game knows (the d-pad, A, B, Back, Start, the left stick) handed to the program as it
// changes, by the numbers of the game's own gamepad table, which says what each one means. The
// browser tells no change, so the pads are looked at, at most 60 times a second, and only while
// one is connected.
//
// To tell of a pad's coming the browser itself reads the machine's pads many times a second for
// as long as a page listens (Chromium: 250 times), pad or no pad. So the page listens only while
// it is in use: from its start, and again at once after any key, touch, pointer's move or click,
// wheel, or the page coming back into view or focus; it stops after RestMs without any of these
// while no pad is connected, and whenever the page is hidden (whatever a pad held is then let go).
(() => {
    'use strict';

    // The standard layout's buttons by the game's gamepad controls (Up, Down, Left, Right, A, B,
    // Back, Start: 0 to 7).
    const Buttons = [[12, 0], [13, 1], [14, 2], [15, 3], [0, 4], [1, 5], [8, 6], [9, 7]];
    // The left stick's axes and the numbers the program takes them by.
    const Axes = [[0, 8], [1, 9]];
    const AxisScale = 32767;
    // A stick at rest trembles; smaller moves than this are not handed over.
    const AxisStep = 1024;
    const LookMs = Math.ceil(1000 / 60);
    const RestMs = 60000;
    // What shows that somebody is at the page.
    const UseEvents = ['keydown', 'pointerdown', 'pointermove', 'touchstart', 'wheel', 'focus'];

    class Gamepads {
        // send(control, value, pressed) hands one change to the program.
        // restMs: how long the page goes unused before it stops listening for pads.
        constructor(send, restMs = RestMs) {
            this.send = send;
            this.seen = new Map();
            this.timer = null;
            this.looks = 0;
            this.restMs = restMs;
            this.listening = false;
            this.usedAt = 0;
            this.restTimer = null;
            this.padsAtRest = false;
            this.onPad = () => this.watch();
            for (const type of UseEvents) {
                window.addEventListener(type, () => this.inUse(), { capture: true, passive: true });
            }
            document.addEventListener('visibilitychange', () => {
                if (document.hidden) this.rest(); else this.inUse();
            });
            this.inUse();
        }

        // Somebody is at the page: listen for pads from now until RestMs without use.
        inUse() {
            if (document.hidden) return;
            this.usedAt = performance.now();
            if (!this.listening) {
                this.listening = true;
                window.addEventListener('gamepadconnected', this.onPad);
                window.addEventListener('gamepaddisconnected', this.onPad);
                // Pads connected when the page last stopped are looked at again at once; the pads
                // are not asked for otherwise, since asking too sets the browser reading them.
                if (this.padsAtRest) this.watch();
            }
            if (this.restTimer === null) this.restTimer = setTimeout(() => this.restIfUnused(), this.restMs);
        }

        restIfUnused() {
            this.restTimer = null;
            // A connected pad is a player at the page.
            if (this.seen.size > 0) this.usedAt = performance.now();
            const unusedMs = performance.now() - this.usedAt;
            if (unusedMs < this.restMs) {
                this.restTimer = setTimeout(() => this.restIfUnused(), Math.max(1, this.restMs - unusedMs));
                return;
            }
            this.rest();
        }

        // No more listening or looking until the page is used again; held controls let go.
        rest() {
            clearTimeout(this.restTimer);
            this.restTimer = null;
            clearTimeout(this.timer);
            this.timer = null;
            this.padsAtRest = this.seen.size > 0;
            for (const index of Array.from(this.seen.keys())) this.forget(index);
            if (!this.listening) return;
            this.listening = false;
            window.removeEventListener('gamepadconnected', this.onPad);
            window.removeEventListener('gamepaddisconnected', this.onPad);
        }

        pads() {
            if (!navigator.getGamepads) return [];
            return Array.from(navigator.getGamepads()).filter((pad) => pad && pad.connected);
        }

        // Looks at the pads again soon while any is connected; stops when none is.
        watch() {
            if (this.timer !== null) return;
            this.look();
        }

        look() {
            this.timer = null;
            this.looks += 1;
            const pads = this.pads();
            const present = new Set();
            for (const pad of pads) {
                present.add(pad.index);
                this.compare(pad);
            }
            for (const index of Array.from(this.seen.keys())) {
                if (!present.has(index)) this.forget(index);
            }
            if (pads.length > 0) this.timer = setTimeout(() => this.look(), LookMs);
        }

        compare(pad) {
            let last = this.seen.get(pad.index);
            if (last === undefined) {
                last = { buttons: new Map(), axes: new Map() };
                this.seen.set(pad.index, last);
            }
            for (const [button, control] of Buttons) {
                const pressed = button < pad.buttons.length && pad.buttons[button].pressed;
                if (pressed === (last.buttons.get(control) || false)) continue;
                last.buttons.set(control, pressed);
                this.send(control, 0, pressed);
            }
            for (const [axis, control] of Axes) {
                const raw = axis < pad.axes.length ? pad.axes[axis] : 0;
                const value = Math.max(-AxisScale - 1, Math.min(AxisScale, Math.round(raw * AxisScale)));
                const before = last.axes.get(control) || 0;
                if (Math.abs(value - before) < AxisStep && !(value === 0 && before !== 0)) continue;
                last.axes.set(control, value);
                this.send(control, value, false);
            }
        }

        // A pad gone: what it held is let go.
        forget(index) {
            const last = this.seen.get(index);
            this.seen.delete(index);
            for (const [control, pressed] of last.buttons) if (pressed) this.send(control, 0, false);
            for (const [control, value] of last.axes) if (value !== 0) this.send(control, 0, false);
        }
    }

    window.ElephantGamepads = Gamepads;
})();
