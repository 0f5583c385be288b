// The audio link's player, on the audio thread: plays the samples the program pushes, in order and
// each exactly once. Out of samples it plays silence and waits for more, so a late top-up delays the
// tune instead of skipping any of it. It reports how many samples it has taken (played, or dropped
// by a flush) and at which frame of the context, so that the page knows how much is still queued.
'use strict';

const ReportEveryQuanta = 8;

class ToneQueue extends AudioWorkletProcessor {
    constructor() {
        super();
        this.chunks = [];
        this.head = 0; // samples of chunks[0] already played
        this.taken = 0;
        this.quanta = 0;
        this.wasPlaying = false;
        this.port.onmessage = (message) => this.receive(message.data);
    }

    receive(message) {
        if (message.samples) {
            this.chunks.push(message.samples);
        } else if (message.flush) {
            for (const chunk of this.chunks) this.taken += chunk.length;
            this.taken -= this.head;
            this.chunks = [];
            this.head = 0;
            this.report(0);
        }
    }

    process(inputs, outputs) {
        const out = outputs[0][0];
        let written = 0;
        while (written < out.length && this.chunks.length > 0) {
            const chunk = this.chunks[0];
            const count = Math.min(out.length - written, chunk.length - this.head);
            out.set(chunk.subarray(this.head, this.head + count), written);
            written += count;
            this.head += count;
            if (this.head === chunk.length) {
                this.chunks.shift();
                this.head = 0;
            }
        }
        this.taken += written;
        if (written < out.length) out.fill(0, written);
        const playing = this.chunks.length > 0;
        this.quanta += 1;
        if ((playing && this.quanta % ReportEveryQuanta === 0) || playing !== this.wasPlaying) {
            this.report(out.length);
        }
        this.wasPlaying = playing;
        return true;
    }

    // frames: how far this quantum has moved the context's clock.
    report(frames) {
        this.port.postMessage({
            taken: this.taken,
            frame: currentFrame + frames,
            playing: this.chunks.length > 0,
        });
    }
}

registerProcessor('elephant-tone-queue', ToneQueue);
