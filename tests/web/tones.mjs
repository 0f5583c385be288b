// What the browser tests hear: a recorder worklet put behind the page's audio link, and the
// zero crossings and pitch change of the square wave it recorded.
import { evaluate } from './browser.mjs';

// Records the first `frames` samples after the first sound that the page's audio link plays.
export const RecorderSource = `
class Recorder extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.samples = new Float32Array(options.processorOptions.frames);
        this.count = 0;
    }
    process(inputs) {
        const input = inputs[0][0];
        if (input === undefined || this.count === this.samples.length) return true;
        for (let i = 0; i < input.length && this.count < this.samples.length; i += 1) {
            if (this.count === 0 && input[i] === 0) continue;
            this.samples[this.count++] = input[i];
        }
        if (this.count === this.samples.length) this.port.postMessage(this.samples);
        return true;
    }
}
registerProcessor('test-recorder', Recorder);`;

export async function attachRecorder(session, frames) {
    await evaluate(session, `(async () => {
        const audio = elephantPage.audio;
        const url = URL.createObjectURL(new Blob([${JSON.stringify(RecorderSource)}],
            { type: 'text/javascript' }));
        await audio.context.audioWorklet.addModule(url);
        const recorder = new AudioWorkletNode(audio.context, 'test-recorder',
            { processorOptions: { frames: ${frames} } });
        audio.node.connect(recorder);
        recorder.connect(audio.context.destination);
        window.recording = new Promise((done) => {
            recorder.port.onmessage = (message) => done(Array.from(message.data));
        });
        return true;
    })()`);
}

// Rising zero crossings, linearly interpolated, in samples.
export function risingCrossings(samples) {
    const crossings = [];
    for (let i = 1; i < samples.length; i += 1) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
        }
    }
    return crossings;
}

// Where a square wave's pitch changes, in samples: between the last rising crossing of the first
// period and the next one, from the phase the first tone had reached when the second took over.
export function pitchChange(crossings) {
    const first = crossings[1] - crossings[0];
    let i = 1;
    while (Math.abs(crossings[i + 1] - crossings[i] - first) < first * 0.05) i += 1;
    const second = crossings[i + 2] - crossings[i + 1];
    const phase = (second - (crossings[i + 1] - crossings[i])) / (second - first);
    return crossings[i] + phase * first;
}

// Records the first `frames` samples after the first sound of the next audio context the page
// makes: its worklet module is added before the link's own, and the recorder put behind the link's
// node as the link connects it, so that nothing it plays goes unrecorded. window.recording
// resolves to the samples.
export async function attachRecorderToNextContext(session, frames) {
    await evaluate(session, `(() => {
        const url = URL.createObjectURL(new Blob([${JSON.stringify(RecorderSource)}],
            { type: 'text/javascript' }));
        const Base = window.AudioContext;
        window.AudioContext = class extends Base {
            constructor(options) {
                super(options);
                const worklet = this.audioWorklet;
                const add = worklet.addModule.bind(worklet);
                const recorderAdded = add(url);
                worklet.addModule = async (module) => { await recorderAdded; return add(module); };
                window.AudioContext = Base;
                window.recordedContext = this;
            }
        };
        const connect = AudioWorkletNode.prototype.connect;
        AudioWorkletNode.prototype.connect = function (target, ...rest) {
            const result = connect.call(this, target, ...rest);
            const context = this.context;
            if (context === window.recordedContext && target === context.destination) {
                AudioWorkletNode.prototype.connect = connect;
                const recorder = new AudioWorkletNode(context, 'test-recorder',
                    { processorOptions: { frames: ${frames} } });
                connect.call(this, recorder);
                connect.call(recorder, context.destination);
                window.recording = new Promise((done) => {
                    recorder.port.onmessage = (message) => done(Array.from(message.data));
                });
            }
            return result;
        };
        return true;
    })()`);
}
