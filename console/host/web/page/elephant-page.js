// The page's side of the web host. It starts the program (elephant.js and elephant.wasm, built from
// the game's sources) and answers what the program's host asks through Module.elephantPage: the wait
// that resumes on a key or at a deadline, the key events in host-neutral terms (USB HID usage,
// modifiers, the character typed), the frame put on the canvas, the audio link fed with the tone
// renderer's samples, the texts file read a piece at a time, and the end. It also starts the sound
// with the first gesture, fits the canvas to the window, and starts the game again after an end,
// with the packed texts or another file of them.
'use strict';

(() => {
    const FrameWidth = 720;
    const FrameHeight = 400;
    const Modifier = { Shift: 1, Ctrl: 2, Alt: 4, Meta: 8, Pad: 16 };
    const AudioState = { Locked: 0, Ready: 1, Unavailable: 2 };
    const SampleRate = 48000;
    const WorkletName = 'elephant-tone-queue';
    const WorkletUrl = 'tone-worklet.js';
    const TextsFile = '/elephant.led';
    // A file of texts is read a piece of this size at a time, however large it is.
    const TextsPieceSize = 4 * 1024 * 1024;
    // What `?texts=` may name: a relative path beside the page, whose segments are letters, digits
    // and . _ ~ - and start with none of the dots (so neither . nor .. either); no scheme, no host,
    // no leading slash, no backslash, no percent escape, no query.
    const TextsPathPattern = /^[A-Za-z0-9_~-][A-Za-z0-9._~-]*(\/[A-Za-z0-9_~-][A-Za-z0-9._~-]*)*$/;

    // USB HID keyboard usages (page 7), the host-neutral key codes, by KeyboardEvent.code.
    const UsageByCode = new Map([
        ['Enter', 0x28], ['Escape', 0x29], ['Backspace', 0x2a], ['Tab', 0x2b], ['Space', 0x2c],
        ['Minus', 0x2d], ['Equal', 0x2e], ['BracketLeft', 0x2f], ['BracketRight', 0x30],
        ['Backslash', 0x31], ['IntlHash', 0x32], ['Semicolon', 0x33], ['Quote', 0x34],
        ['Backquote', 0x35], ['Comma', 0x36], ['Period', 0x37], ['Slash', 0x38],
        ['CapsLock', 0x39], ['PrintScreen', 0x46], ['ScrollLock', 0x47], ['Pause', 0x48],
        ['Insert', 0x49], ['Home', 0x4a], ['PageUp', 0x4b], ['Delete', 0x4c], ['End', 0x4d],
        ['PageDown', 0x4e], ['ArrowRight', 0x4f], ['ArrowLeft', 0x50], ['ArrowDown', 0x51],
        ['ArrowUp', 0x52], ['NumLock', 0x53], ['NumpadDivide', 0x54], ['NumpadMultiply', 0x55],
        ['NumpadSubtract', 0x56], ['NumpadAdd', 0x57], ['NumpadEnter', 0x58],
        ['Numpad0', 0x62], ['NumpadDecimal', 0x63], ['IntlBackslash', 0x64],
        ['ContextMenu', 0x65], ['NumpadEqual', 0x67], ['IntlRo', 0x87], ['IntlYen', 0x89],
        ['ControlLeft', 0xe0], ['ShiftLeft', 0xe1], ['AltLeft', 0xe2], ['MetaLeft', 0xe3],
        ['ControlRight', 0xe4], ['ShiftRight', 0xe5], ['AltRight', 0xe6], ['MetaRight', 0xe7],
    ]);
    for (let i = 0; i < 26; i += 1) UsageByCode.set(`Key${String.fromCharCode(65 + i)}`, 0x04 + i);
    for (let i = 1; i <= 9; i += 1) UsageByCode.set(`Digit${i}`, 0x1d + i);
    UsageByCode.set('Digit0', 0x27);
    for (let i = 1; i <= 12; i += 1) UsageByCode.set(`F${i}`, 0x39 + i);
    for (let i = 13; i <= 24; i += 1) UsageByCode.set(`F${i}`, 0x5b + i);
    for (let i = 1; i <= 9; i += 1) UsageByCode.set(`Numpad${i}`, 0x58 + i);

    // The keypad's keys without NumLock name the key they stand for; so does a key without a code.
    const UsageByKey = new Map([
        ['ArrowUp', 0x52], ['ArrowDown', 0x51], ['ArrowLeft', 0x50], ['ArrowRight', 0x4f],
        ['Home', 0x4a], ['End', 0x4d], ['PageUp', 0x4b], ['PageDown', 0x4e], ['Insert', 0x49],
        ['Delete', 0x4c], ['Enter', 0x28], ['Escape', 0x29], ['Backspace', 0x2a], ['Tab', 0x2b],
    ]);
    for (let i = 1; i <= 12; i += 1) UsageByKey.set(`F${i}`, 0x39 + i);

    const LoneModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock']);

    function usageOf(event) {
        if (event.code === '' || event.code.startsWith('Numpad')) {
            const named = UsageByKey.get(event.key);
            if (named !== undefined) return named;
        }
        return UsageByCode.get(event.code) ?? 0;
    }

    function modifiersOf(event) {
        // A character typed with AltGr is the character, not Ctrl and Alt.
        const altGraph = event.getModifierState && event.getModifierState('AltGraph');
        return (event.shiftKey ? Modifier.Shift : 0) |
            (event.ctrlKey && !altGraph ? Modifier.Ctrl : 0) |
            (event.altKey && !altGraph ? Modifier.Alt : 0) |
            (event.metaKey ? Modifier.Meta : 0);
    }

    function codePointOf(event) {
        const characters = Array.from(event.key);
        return characters.length === 1 ? characters[0].codePointAt(0) : 0;
    }

    // Ctrl-C and Ctrl-Break: the break, never a key.
    function isBreak(event) {
        if (!event.ctrlKey || event.altKey) return false;
        return event.key === 'c' || event.key === 'C' || event.key === 'Cancel' ||
            event.code === 'Pause';
    }

    // The address `?texts=` names, on the page's own origin and under the page's folder; null for
    // anything else: another origin, a data: or javascript: address, a way out of the folder.
    function textsAddress(wanted) {
        if (!TextsPathPattern.test(wanted)) return null;
        const address = new URL(wanted, window.location.href);
        const folder = new URL('.', window.location.href);
        if (address.origin !== window.location.origin || !address.pathname.startsWith(folder.pathname)) {
            return null;
        }
        return address;
    }

    // The texts the program reads as the one file of its working folder: bytes on hand (the packed
    // texts) or a Blob (a picked file, a fetched one), read a piece at a time as the program asks,
    // so that a file of any size is never copied whole, neither here nor into the program.
    class Texts {
        constructor(source) {
            this.blob = source instanceof Blob ? source : null;
            this.length = this.blob ? this.blob.size : source.length;
            this.piece = this.blob ? null : source;
            this.pieceStart = 0;
        }

        size() { return this.length; }

        // Copies what is on hand from offset on into target: the count, 0 at the end, -1 when the
        // piece holding offset must be read first.
        copy(offset, target) {
            if (offset >= this.length) return 0;
            const piece = this.piece;
            if (piece === null || offset < this.pieceStart || offset >= this.pieceStart + piece.length) {
                return -1;
            }
            const from = offset - this.pieceStart;
            const count = Math.min(target.length, piece.length - from);
            target.set(piece.subarray(from, from + count));
            return count;
        }

        // Reads the piece holding offset; false when the file cannot be read (gone meanwhile).
        async load(offset) {
            if (this.blob === null) return false;
            const start = Math.floor(offset / TextsPieceSize) * TextsPieceSize;
            try {
                const bytes = await this.blob.slice(start, start + TextsPieceSize).arrayBuffer();
                this.piece = new Uint8Array(bytes);
                this.pieceStart = start;
                return true;
            } catch (error) {
                console.warn('Texts unreadable:', error);
                return false;
            }
        }
    }

    // The WebAudio side of the tone output: a worklet that plays what is pushed, the context
    // suspended whenever nothing is left to play, and closed when the program says the link has
    // been silent long enough. The next push after that makes a new context (the page has had its
    // gesture, so it may start) and holds the samples until its worklet is there, none dropped.
    class AudioLink {
        constructor() {
            this.status = AudioState.Locked;
            this.context = null;
            this.node = null;
            this.gestured = false;
            this.onReady = () => {};
            this.pushed = 0;
            this.taken = 0;
            this.takenFrame = 0;
            this.playing = false;
            this.idleAsked = true;
            this.underruns = 0;
            // Pushed while the new context's worklet is being added: posted once it is there.
            this.held = [];
            this.live = null;
            // Contexts made so far, the first one included.
            this.contexts = 0;
        }

        async prepare() {
            if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') {
                this.status = AudioState.Unavailable;
                return;
            }
            if (!(await this.open())) return;
            if (this.gestured) this.ready();
        }

        // Makes the context and its worklet; resolves to false (and the link unavailable) when it
        // cannot. The context is this.live until it is closed.
        open() {
            let context;
            try {
                context = new AudioContext({ sampleRate: SampleRate, latencyHint: 'interactive' });
            } catch (error) {
                console.warn('No audio:', error);
                this.status = AudioState.Unavailable;
                return Promise.resolve(false);
            }
            this.context = context;
            this.live = context;
            this.contexts += 1;
            this.pushed = 0;
            this.taken = 0;
            this.takenFrame = 0;
            this.playing = false;
            return (async () => {
                try {
                    await context.audioWorklet.addModule(WorkletUrl);
                    // Closed again before its worklet came: nothing more to do.
                    if (this.live !== context) return false;
                    const node = new AudioWorkletNode(context, WorkletName, {
                        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
                    });
                    node.port.onmessage = (message) => this.report(message.data);
                    node.connect(context.destination);
                    this.node = node;
                } catch (error) {
                    console.warn('No audio:', error);
                    this.status = AudioState.Unavailable;
                    return false;
                }
                for (const samples of this.held) this.node.port.postMessage({ samples }, [samples.buffer]);
                this.held = [];
                return true;
            })();
        }

        // Inside the first gesture's handler, where the browser lets the context start.
        unlock() {
            if (this.gestured) return;
            this.gestured = true;
            if (this.context) this.resume();
            if (this.node) this.ready();
        }

        ready() {
            if (this.status !== AudioState.Locked) return;
            this.status = AudioState.Ready;
            this.rest();
            this.onReady();
        }

        state() { return this.status; }
        sampleRate() { return this.context ? this.context.sampleRate : 0; }

        // Pushed and not yet played: the last report, moved on by the context's clock since.
        queued() {
            let taken = this.taken;
            if (this.playing && this.context.state === 'running') {
                const frame = Math.round(this.context.currentTime * this.context.sampleRate);
                taken += Math.max(0, frame - this.takenFrame);
            }
            return Math.max(0, this.pushed - Math.min(taken, this.pushed));
        }

        push(samples) {
            if (this.live === null) this.open();
            // Counted before the transfer, which leaves the array empty.
            this.pushed += samples.length;
            if (this.node === null) {
                this.held.push(samples);
            } else {
                this.node.port.postMessage({ samples }, [samples.buffer]);
            }
            this.idleAsked = false;
            if (this.context.state === 'suspended') this.resume();
        }

        flush() {
            this.held = [];
            if (this.node) this.node.port.postMessage({ flush: true });
            this.taken = this.pushed;
            this.playing = false;
        }

        idle() {
            this.idleAsked = true;
            if (this.queued() === 0) this.rest();
        }

        rest() {
            if (this.context && this.context.state === 'running') {
                this.context.suspend().catch(() => {});
            }
        }

        // A context closed before it started leaves its resume unanswered: nothing to do then.
        resume() {
            this.context.resume().catch(() => {});
        }

        // The context goes with its worklet and all it had queued; the closed one stays in
        // this.context (its state 'closed') until the next push makes another.
        close() {
            if (this.live === null) return;
            this.live = null;
            if (this.node) {
                this.node.port.onmessage = null;
                this.node.disconnect();
            }
            this.node = null;
            this.held = [];
            this.playing = false;
            this.taken = this.pushed;
            this.context.close().catch((error) => console.warn('Audio not closed:', error));
        }

        report({ taken, frame, playing }) {
            if (taken >= this.taken) {
                this.taken = taken;
                this.takenFrame = frame;
            }
            if (this.playing && !playing && !this.idleAsked) this.underruns += 1;
            this.playing = playing;
            if (!playing && this.idleAsked) this.rest();
        }
    }

    // An element's height with its margins, in CSS pixels; none while it is hidden.
    function outerHeight(element) {
        if (element.hidden) return 0;
        const style = window.getComputedStyle(element);
        return element.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }

    // The narrowest black margin beside the picture that holds the page's own controls, in CSS
    // pixels: the toggle, the picker and the notice stacked in a column of small text.
    const BesideMinWidth = 120;

    // Where the page's own controls go (the pixels toggle, the texts picker, the notice and the
    // end's line): never over the picture, and taking none of its height where there is room
    // beside it. On a page wider than the picture they lie in a corner of the black margin (the
    // root's class controls-beside, the margin's width in --margin); on a 4:3 or taller page
    // they go under it. With the touch controls shown, the page's grid places them: under
    // everything in portrait, under the pad beside the picture in landscape.
    class ControlsPlace {
        constructor(parts, touch) {
            this.parts = parts;
            this.touch = touch;
        }

        // What the touch controls take beside and under the picture, in CSS pixels.
        touchRoom() {
            return this.touch ? this.touch.reserved() : { width: 0, height: 0 };
        }

        // The room the picture has with the controls beside it, in CSS pixels: none, when they
        // can only go under it.
        besideRoom() {
            const touch = this.touchRoom();
            if (this.touch && this.touch.shown) {
                if (touch.height > 0) return null;
                return { width: window.innerWidth - touch.width, height: window.innerHeight };
            }
            return { width: window.innerWidth, height: window.innerHeight };
        }

        // The room the picture has with the controls under it.
        underRoom() {
            const touch = this.touchRoom();
            const under = this.parts.reduce((sum, part) => sum + outerHeight(part), 0);
            return { width: window.innerWidth - touch.width, height: window.innerHeight - touch.height - under };
        }

        // Whether a picture this wide (CSS pixels) leaves the margins the controls need beside it;
        // the touch layouts keep to their grid, which has the pad's column for them.
        holdsBeside(boxWidth) {
            if (this.touch && this.touch.shown) return true;
            return (window.innerWidth - boxWidth) / 2 >= BesideMinWidth;
        }

        // The controls laid beside a picture this wide, or under it.
        place(beside, boxWidth) {
            const root = document.documentElement;
            const margin = beside ? Math.floor((window.innerWidth - boxWidth) / 2) : 0;
            root.classList.toggle('controls-beside', beside && !(this.touch && this.touch.shown));
            root.style.setProperty('--margin', `${margin}px`);
        }
    }

    // The picture's two shapes: the 4:3 of the PC's monitor the text screen was drawn for, or the
    // frame's own square pixels (9:5). `?pixels=square` or `?pixels=4:3` chooses for the visit;
    // otherwise the page's toggle does, remembered in the page's storage.
    const PixelsParameter = 'pixels';
    const PixelsStorageKey = 'elephant.pixels';
    const SquarePixels = 'square';
    const AspectPixels = '4:3';
    const AspectWidth = 4;
    const AspectHeight = 3;

    function remembered() {
        try {
            return window.localStorage.getItem(PixelsStorageKey);
        } catch {
            // Storage refused (a private window, a file: page): the default.
            return null;
        }
    }

    function remember(pixels) {
        try {
            window.localStorage.setItem(PixelsStorageKey, pixels);
        } catch {
            // Not remembered; the toggle still holds for this visit.
        }
    }

    function squarePixelsWanted() {
        const asked = new URLSearchParams(window.location.search).get(PixelsParameter);
        const wanted = asked === SquarePixels || asked === AspectPixels ? asked : remembered();
        return wanted === SquarePixels;
    }

    // The picture, as large as the page allows with its controls placed (ControlsPlace): beside
    // it where the margins hold them, otherwise under it. The program's frames go into a
    // hidden canvas of the frame's own size (`source`, what the tests compare); the visible one
    // holds it enlarged by the largest whole factor on each axis that fits (nearest neighbour,
    // redrawn only where a frame changed), and is laid out as the 4:3 box, the browser bringing it
    // to that size with its linear filter ("sharp bilinear"): the strokes stay crisp and a pixel
    // only blends with its neighbour along their shared edge. With square pixels the box is the
    // whole-factor picture itself (9:5), never smoothed.
    class Screen {
        constructor(canvas, toggle, place) {
            this.canvas = canvas;
            this.context = canvas.getContext('2d', { alpha: false });
            this.source = document.createElement('canvas');
            this.source.width = FrameWidth;
            this.source.height = FrameHeight;
            this.sourceContext = this.source.getContext('2d', { alpha: false });
            this.factorX = 0;
            this.factorY = 0;
            this.toggle = toggle;
            this.square = squarePixelsWanted();
            this.place = place;
            this.frames = 0;
            this.firstFrameAt = 0;
            this.lastFrameAt = 0;
            if (toggle) {
                toggle.checked = this.square;
                // The game's keys go on to the game once the picture is chosen.
                toggle.addEventListener('change', () => {
                    this.choose(toggle.checked);
                    canvas.focus();
                });
            }
            window.addEventListener('resize', () => this.fit());
            this.fit();
        }

        // The toggle's choice, remembered for the next visit.
        choose(square) {
            this.square = square;
            remember(square ? SquarePixels : AspectPixels);
            this.fit();
        }

        // The picture's box in device pixels for a room in CSS pixels.
        boxFor(room) {
            const ratio = window.devicePixelRatio || 1;
            const width = Math.max(1, room.width) * ratio;
            const height = Math.max(1, room.height) * ratio;
            if (this.square) {
                // Whole device pixels per frame pixel where it fits.
                let scale = Math.min(width / FrameWidth, height / FrameHeight);
                if (scale >= 1) scale = Math.floor(scale);
                return { width: FrameWidth * scale, height: FrameHeight * scale };
            }
            // The largest 4:3 box, in whole device pixels.
            const boxWidth = Math.max(1, Math.floor(Math.min(width, (height * AspectWidth) / AspectHeight)));
            return {
                width: boxWidth,
                height: Math.max(1, Math.min(Math.floor(height), Math.round((boxWidth * AspectHeight) / AspectWidth))),
            };
        }

        fit() {
            const ratio = window.devicePixelRatio || 1;
            // The whole page's height where the controls fit beside the picture, else what they
            // leave under it.
            const beside = this.place.besideRoom();
            let box = beside ? this.boxFor(beside) : null;
            const besideFits = box !== null && this.place.holdsBeside(box.width / ratio);
            this.place.place(besideFits, box ? box.width / ratio : 0);
            if (!besideFits) box = this.boxFor(this.place.underRoom());
            this.canvas.classList.toggle('square-pixels', this.square);
            this.canvas.style.width = `${box.width / ratio}px`;
            this.canvas.style.height = `${box.height / ratio}px`;
            this.enlargeBy(Math.max(1, Math.floor(box.width / FrameWidth)),
                Math.max(1, Math.floor(box.height / FrameHeight)));
        }

        // The visible canvas at these whole factors, redrawn whole from the frame when they change.
        enlargeBy(factorX, factorY) {
            if (factorX === this.factorX && factorY === this.factorY) return;
            this.factorX = factorX;
            this.factorY = factorY;
            this.canvas.width = FrameWidth * factorX;
            this.canvas.height = FrameHeight * factorY;
            // A canvas given a new size forgets its settings.
            this.context.imageSmoothingEnabled = false;
            this.enlarge(0, FrameHeight);
        }

        enlarge(firstRow, rowCount) {
            this.context.drawImage(this.source, 0, firstRow, FrameWidth, rowCount,
                0, firstRow * this.factorY, FrameWidth * this.factorX, rowCount * this.factorY);
        }

        show(image, firstRow, rowCount) {
            this.sourceContext.putImageData(image, 0, 0, 0, firstRow, FrameWidth, rowCount);
            this.enlarge(firstRow, rowCount);
            this.frames += 1;
            this.lastFrameAt = performance.now();
            if (this.firstFrameAt === 0) this.firstFrameAt = this.lastFrameAt;
        }
    }

    // One run of the program: its module instance, its key queue, its wait and its texts.
    class Program {
        constructor(page, texts) {
            this.page = page;
            this.keys = [];
            this.breakPending = false;
            this.woken = false;
            this.resume = null;
            this.timer = 0;
            this.stopped = false;
            // A wake-up that is due at once still comes as a task of its own, after what the
            // browser has waiting (input, frames, the protocol), never as a promise's microtask.
            this.soon = new MessageChannel();
            this.soon.port1.onmessage = () => this.wake();
            this.texts = texts ? new Texts(texts) : null;
            this.image = null;
            // True once the program has told that its screen settled after the last key event.
            this.settled = false;
            const link = page.audio;
            const self = this;
            // What the program's host calls; see console/host/web/WebPage.cpp.
            this.module = {
                elephantPage: {
                    wait: (deadlineMs) => this.wait(deadlineMs),
                    keyWaiting: () => (this.keys.length > 0 ? 1 : 0),
                    takeKey: (pointer) => this.takeKey(pointer),
                    takeBreak: () => this.takeBreak(),
                    settled: () => { this.settled = true; },
                    showFrame: (pointer, width, height, firstRow, rowCount) =>
                        this.showFrame(pointer, width, height, firstRow, rowCount),
                    audio: {
                        state: () => link.state(),
                        sampleRate: () => link.sampleRate(),
                        queued: () => link.queued(),
                        push: (pointer, count) =>
                            link.push(self.module.HEAPF32.slice(pointer >> 2, (pointer >> 2) + count)),
                        flush: () => link.flush(),
                        idle: () => link.idle(),
                        close: () => link.close(),
                    },
                    texts: {
                        size: () => self.texts.size(),
                        copy: (offset, pointer, count) =>
                            self.texts.copy(offset, self.module.HEAPU8.subarray(pointer, pointer + count)),
                        load: (offset) => self.texts.load(offset),
                    },
                    ended: (status) => page.ended(this, status),
                },
                // Without another file the packed texts are the ones read.
                onRuntimeInitialized() {
                    if (self.texts === null) self.texts = new Texts(self.module.FS.readFile(TextsFile));
                },
                print: (text) => console.log(text),
                printErr: (text) => console.error(text),
            };
            createElephant(this.module);
        }

        // Every wait returns to the browser first, a wait that is due at once too: the program
        // looks at its keys, its break and its notes itself before it waits, so a key it is not
        // taking yet (bells still ringing) must not hold it in a loop of waits that never yield.
        wait(deadlineMs) {
            // A program that has been replaced stays asleep for good.
            if (this.stopped) return new Promise(() => {});
            return new Promise((resolve) => {
                this.resume = resolve;
                if (this.woken) {
                    // Woken while it was not waiting (a key while the texts were read).
                    this.woken = false;
                    this.soon.port2.postMessage(null);
                } else {
                    // The browser takes whole milliseconds and drops the fraction, which would wake
                    // the program just before its deadline, to find nothing due and wait again.
                    this.timer = setTimeout(() => this.wake(), Math.max(0, Math.ceil(deadlineMs - performance.now())));
                }
            });
        }

        wake() {
            if (this.resume === null) {
                this.woken = true;
                return;
            }
            clearTimeout(this.timer);
            const resume = this.resume;
            this.resume = null;
            resume();
        }

        stop() {
            this.stopped = true;
            clearTimeout(this.timer);
            this.resume = null;
            this.soon.port1.close();
        }

        key(event, pressed) {
            this.settled = false;
            this.keys.push({
                usage: usageOf(event),
                modifiers: modifiersOf(event),
                codePoint: pressed ? codePointOf(event) : 0,
                pressed: pressed ? 1 : 0,
            });
            this.wake();
        }

        // A gamepad's control, in the gamepad table's numbers.
        pad(control, value, pressed) {
            this.settled = false;
            this.keys.push({ usage: control, modifiers: Modifier.Pad, codePoint: value, pressed: pressed ? 1 : 0 });
            this.wake();
        }

        pressBreak() {
            this.breakPending = true;
            this.wake();
        }

        takeKey(pointer) {
            const event = this.keys.shift();
            if (event === undefined) return 0;
            const heap = this.module.HEAP32;
            const at = pointer >> 2;
            heap[at] = event.usage;
            heap[at + 1] = event.modifiers;
            heap[at + 2] = event.codePoint;
            heap[at + 3] = event.pressed;
            return 1;
        }

        takeBreak() {
            const pending = this.breakPending;
            this.breakPending = false;
            return pending ? 1 : 0;
        }

        showFrame(pointer, width, height, firstRow, rowCount) {
            const memory = this.module.HEAPU8.buffer;
            if (this.image === null || this.imageMemory !== memory || this.imagePointer !== pointer) {
                const bytes = new Uint8ClampedArray(memory, pointer, width * height * 4);
                this.image = new ImageData(bytes, width, height);
                this.imageMemory = memory;
                this.imagePointer = pointer;
            }
            this.page.screen.show(this.image, firstRow, rowCount);
        }
    }

    // The page: the first gesture, the keys, the texts, the end and the start again.
    class Page {
        constructor() {
            this.end = document.getElementById('end');
            this.again = document.getElementById('again');
            this.picker = document.getElementById('texts');
            this.notice = document.getElementById('notice');
            const controls = document.getElementById('controls');
            const grid = document.getElementById('grid');
            // The on-screen controls of a touch screen give their keys on the canvas, as the keyboard.
            this.touch = window.ElephantTouchControls ? new window.ElephantTouchControls(grid) : null;
            this.controlsPlace = new ControlsPlace([controls, this.end], this.touch);
            this.screen = new Screen(grid, document.getElementById('square-pixels'), this.controlsPlace);
            if (this.touch) this.touch.onLayout = () => this.screen.fit();
            this.audio = new AudioLink();
            this.audio.onReady = () => this.program && this.program.wake();
            this.texts = null;
            this.program = null;
            this.running = false;

            window.addEventListener('keydown', (event) => this.onKey(event, true), true);
            window.addEventListener('keyup', (event) => this.onKey(event, false), true);
            // A click or a touch anywhere starts the sound, and is nothing to the game. A touch
            // counts as a gesture only once it ends, a mouse button already when it is pressed.
            window.addEventListener('pointerdown', () => this.onGesture(), true);
            window.addEventListener('pointerup', () => this.onGesture(), true);
            this.again.addEventListener('click', () => {
                this.onGesture();
                this.start();
            });
            this.picker.addEventListener('change', () => this.loadPicked());
            if (window.ElephantGamepads) {
                this.gamepads = new window.ElephantGamepads((control, value, pressed) => {
                    if (this.running && this.program) this.program.pad(control, value, pressed);
                });
            }
        }

        async open() {
            this.audio.prepare();
            const wanted = new URLSearchParams(window.location.search).get('texts');
            if (wanted !== null) await this.fetchTexts(wanted);
            this.screen.canvas.focus();
            this.start();
        }

        start() {
            if (this.program) {
                this.program.stop();
                // The samples the replaced program had queued go with it.
                if (this.audio.node) {
                    this.audio.flush();
                    this.audio.idle();
                }
            }
            this.end.hidden = true;
            this.running = true;
            this.program = new Program(this, this.texts);
            this.screen.fit();
            this.screen.canvas.focus();
        }

        // The texts `?texts=` names: only a file beside the page, on its own origin, through no
        // redirect; any other address is refused unread (and not shown), so that no link can make
        // the page show texts of someone else's choosing. Other files come through the picker.
        async fetchTexts(wanted) {
            const address = textsAddress(wanted);
            if (address === null) {
                this.notice.textContent = 'The texts parameter takes only a relative path beside the page; ' +
                    'the packed texts are used. Other files can be chosen here.';
                return;
            }
            try {
                const response = await fetch(address, { mode: 'same-origin', redirect: 'error' });
                if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
                this.texts = await response.blob();
                this.notice.textContent = `Texts from ${wanted}`;
            } catch (error) {
                this.notice.textContent = `Could not load ${wanted} (${error.message}); the packed texts are used.`;
            }
        }

        // The picked file is read a piece at a time as the program asks, never whole.
        loadPicked() {
            const file = this.picker.files[0];
            if (!file) return;
            this.texts = file;
            this.notice.textContent = `Texts from ${file.name}`;
            this.picker.blur();
            this.start();
        }

        // The first gesture starts the audio link, and with it the title's tunes from their first
        // note. An event the browser does not count as a gesture (a touch that has not ended yet)
        // leaves the link as it is.
        onGesture() {
            if (this.audio.gestured) return;
            if (navigator.userActivation && !navigator.userActivation.isActive) return;
            this.audio.unlock();
            if (this.program) this.program.wake();
        }

        onKey(event, pressed) {
            // The page's own controls keep their keys, and so does the browser once the game ended.
            if (!this.running || event.target instanceof HTMLInputElement ||
                event.target instanceof HTMLButtonElement) {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
            // The first key that the browser counts as a gesture (not Escape, not a lone
            // modifier) starts the sound, and goes on to the game as every key does.
            if (pressed && event.key !== 'Escape' && !LoneModifiers.has(event.key)) this.onGesture();
            if (pressed && isBreak(event)) {
                this.program.pressBreak();
                return;
            }
            this.program.key(event, pressed);
        }

        ended(program, status) {
            if (program !== this.program) return;
            this.running = false;
            this.end.hidden = false;
            this.screen.fit();
            this.again.focus();
            this.endStatus = status;
        }
    }

    const page = new Page();
    window.elephantPage = page;
    page.open();
})();
