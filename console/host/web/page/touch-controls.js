// The page's on-screen controls for a touch screen: a direction pad for the four arrows and buttons
// for Space, F1, F4, F10 and Ctrl-C, outside the text screen's picture. They are shown where the
// pointer is coarse or once a touch arrives. A button gives the key events the keyboard gives, on
// the canvas, so that they take the page's one way to the game (its key listener, the key map and
// the key table); an arrow held down repeats as a key held down does, at the keyboard's usual
// repeat. The layout: the picture across the width and the controls under it in portrait, the pad
// and the buttons on either side of the picture in landscape.
'use strict';

(() => {
    // A key held down repeats after this long, then this often: the PC keyboard's own repeat, half
    // a second, then 10.9 a second, as a gamepad's held direction repeats (console/keys/PadRepeat).
    const RepeatDelayMs = 500;
    const RepeatIntervalMs = 1000 / 10.9;

    // The key events each control gives, as the keyboard gives them: key, code and location, and
    // whether Ctrl is held.
    const Control = { key: 'Control', code: 'ControlLeft', location: 1 };
    const KeyC = { key: 'c', code: 'KeyC' };
    const Keys = new Map([
        ['ArrowUp', [{ key: 'ArrowUp', code: 'ArrowUp' }]],
        ['ArrowDown', [{ key: 'ArrowDown', code: 'ArrowDown' }]],
        ['ArrowLeft', [{ key: 'ArrowLeft', code: 'ArrowLeft' }]],
        ['ArrowRight', [{ key: 'ArrowRight', code: 'ArrowRight' }]],
        ['Space', [{ key: ' ', code: 'Space' }]],
        ['F1', [{ key: 'F1', code: 'F1' }]],
        ['F4', [{ key: 'F4', code: 'F4' }]],
        ['F10', [{ key: 'F10', code: 'F10' }]],
        // Ctrl held, C pressed and let go, Ctrl let go: the keyboard's order.
        ['Ctrl+C', [Control, KeyC]],
    ]);

    // The pad's arrows, in the 3 × 3 grid's cells (row, column), and what they show.
    const PadKeys = [
        { name: 'ArrowUp', label: '\u25b2', row: 1, column: 2 },
        { name: 'ArrowLeft', label: '\u25c0', row: 2, column: 1 },
        { name: 'ArrowRight', label: '\u25b6', row: 2, column: 3 },
        { name: 'ArrowDown', label: '\u25bc', row: 3, column: 2 },
    ];
    // The buttons, named as the game's own lines name them: "Press the space bar to start" and
    // "F1 title screen    F4 new round    F10 quit"; Ctrl-C silences the tunes.
    const ButtonKeys = [
        { name: 'Space', key: 'space bar', label: 'start' },
        { name: 'F1', key: 'F1', label: 'title screen' },
        { name: 'F4', key: 'F4', label: 'new round' },
        { name: 'F10', key: 'F10', label: 'quit' },
        { name: 'Ctrl+C', key: 'Ctrl-C', label: 'silence' },
    ];

    class TouchControls {
        constructor(target) {
            this.target = target;
            this.onLayout = () => {};
            this.repeatDelayMs = RepeatDelayMs;
            this.repeatIntervalMs = RepeatIntervalMs;
            this.repeatTimer = 0;
            this.repeating = null;
            // The control each pointer holds down, by pointer id.
            this.held = new Map();
            this.pad = this.build('touch-pad', 'Arrows', PadKeys, (key, element) => {
                element.textContent = key.label;
                element.style.gridRow = String(key.row);
                element.style.gridColumn = String(key.column);
            });
            this.buttons = this.build('touch-keys', 'Keys', ButtonKeys, (key, element) => {
                const name = document.createElement('b');
                name.textContent = key.key;
                element.append(name, ' ', key.label);
            });
            this.shown = false;
            const coarse = window.matchMedia('(pointer: coarse)');
            if (coarse.matches) this.show();
            coarse.addEventListener('change', () => coarse.matches && this.show());
            window.addEventListener('touchstart', () => this.show(), { capture: true, passive: true });
            // Nothing of the page scrolls, zooms or selects under a finger, nor opens a menu.
            window.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
            for (const group of [this.pad, this.buttons]) {
                group.addEventListener('contextmenu', (event) => event.preventDefault());
                group.addEventListener('pointerdown', (event) => this.down(event, group));
                group.addEventListener('pointermove', (event) => this.move(event, group));
                group.addEventListener('pointerup', (event) => this.up(event));
                group.addEventListener('pointercancel', (event) => this.up(event));
            }
        }

        build(id, label, keys, fill) {
            const group = document.createElement('div');
            group.id = id;
            group.setAttribute('role', 'group');
            group.setAttribute('aria-label', label);
            group.hidden = true;
            for (const key of keys) {
                const element = document.createElement('button');
                element.type = 'button';
                // Never focused: the keyboard's keys still go to the game after a touch.
                element.tabIndex = -1;
                element.dataset.key = key.name;
                element.setAttribute('aria-label', key.name);
                fill(key, element);
                group.append(element);
            }
            document.body.append(group);
            return group;
        }

        show() {
            if (this.shown) return;
            this.shown = true;
            document.documentElement.classList.add('touch');
            this.pad.hidden = false;
            this.buttons.hidden = false;
            this.onLayout();
        }

        // The room the controls take beside or under the picture, in CSS pixels.
        reserved() {
            if (!this.shown) return { width: 0, height: 0 };
            const pad = outerSize(this.pad);
            const buttons = outerSize(this.buttons);
            if (window.matchMedia('(orientation: portrait)').matches) {
                return { width: 0, height: Math.max(pad.height, buttons.height) };
            }
            return { width: pad.width + buttons.width, height: 0 };
        }

        // The control under the pointer, if it belongs to the group.
        controlAt(event, group) {
            const element = document.elementFromPoint(event.clientX, event.clientY);
            const control = element && element.closest('[data-key]');
            return control && group.contains(control) ? control.dataset.key : null;
        }

        down(event, group) {
            if (event.pointerType === 'mouse' && event.button !== 0) return;
            // No focus, no mouse events after it, no selection.
            event.preventDefault();
            const name = this.controlAt(event, group);
            if (name === null) return;
            this.release(event.pointerId);
            this.held.set(event.pointerId, name);
            this.press(name, group === this.pad);
        }

        // A finger that slides across the pad goes from one arrow to the next.
        move(event, group) {
            if (group !== this.pad || !this.held.has(event.pointerId)) return;
            const name = this.controlAt(event, group);
            if (name === null || name === this.held.get(event.pointerId)) return;
            this.release(event.pointerId);
            this.held.set(event.pointerId, name);
            this.press(name, true);
        }

        up(event) { this.release(event.pointerId); }

        press(name, repeats) {
            const events = Keys.get(name);
            let ctrl = false;
            for (const init of events) {
                ctrl = ctrl || init === Control;
                this.send('keydown', init, ctrl, false);
            }
            this.stopRepeat();
            if (!repeats) return;
            // As on a keyboard, the key pressed last is the one that repeats.
            const last = events[events.length - 1];
            this.repeating = name;
            this.repeatTimer = setTimeout(() => {
                this.repeatTimer = setInterval(() => this.send('keydown', last, false, true),
                    this.repeatIntervalMs);
            }, this.repeatDelayMs);
        }

        release(pointerId) {
            const name = this.held.get(pointerId);
            if (name === undefined) return;
            this.held.delete(pointerId);
            if (this.repeating === name) this.stopRepeat();
            const events = Keys.get(name);
            const ctrl = events.includes(Control);
            for (const init of [...events].reverse()) this.send('keyup', init, ctrl && init !== Control, false);
        }

        stopRepeat() {
            clearTimeout(this.repeatTimer);
            clearInterval(this.repeatTimer);
            this.repeatTimer = 0;
            this.repeating = null;
        }

        send(type, init, ctrlKey, repeat) {
            this.target.dispatchEvent(new KeyboardEvent(type, {
                key: init.key, code: init.code, location: init.location ?? 0, ctrlKey, repeat,
                bubbles: true, cancelable: true, composed: true,
            }));
        }
    }

    function outerSize(element) {
        const box = element.getBoundingClientRect();
        const style = window.getComputedStyle(element);
        return {
            width: box.width + parseFloat(style.marginLeft) + parseFloat(style.marginRight),
            height: box.height + parseFloat(style.marginTop) + parseFloat(style.marginBottom),
        };
    }

    window.ElephantTouchControls = TouchControls;
})();
