// SPDX-License-Identifier: MIT
// The sound device's output: plays the ring of 16-bit stereo frames that the program's render
// thread fills in the shared memory, counting the frames it takes so that the program knows what
// has been heard. Words of the shared block (audio_engine.cpp): 0 state, 1 frames written, 2 frames
// taken, 3 skip-to frame, 4 latency, 5 peak, 6 the context's frame of ring frame 0, 7 the context's
// frame from which word 6 holds, 8 the context's frames rendered (the page times the sound by
// them), then the page's and the program's clocks; the ring follows at byte 80.
class SnvSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.words = null;
    this.port.onmessage = (e) => {
      const { memory, shared, ringFrames } = e.data;
      this.words = new Int32Array(memory, shared, 20);
      this.ring = new Int16Array(memory, shared + 80, ringFrames * 2);
      this.ringFrames = ringFrames;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const words = this.words;
    if (!words) return true;
    let read = Atomics.load(words, 2);
    const written = Atomics.load(words, 1);
    // Sound dropped by the program (the song halted): jump over it, never past what is written.
    const skip = Atomics.load(words, 3);
    const skipAhead = (skip - read) | 0;
    if (skipAhead > 0 && skipAhead <= ((written - read) | 0)) read = skip;
    const available = Math.max(0, (written - read) | 0);
    const n = Math.min(left.length, available);
    let peak = 0;
    for (let i = 0; i < n; ++i) {
      const at = ((read + i) >>> 0) % this.ringFrames * 2;
      const l = this.ring[at], r = this.ring[at + 1];
      left[i] = l / 32768;
      right[i] = r / 32768;
      peak = Math.max(peak, Math.abs(l), Math.abs(r));
    }
    for (let i = n; i < left.length; ++i) left[i] = right[i] = 0;
    // Which context frame plays which ring frame: it moves when the ring is skipped or runs dry.
    const contextMinusRing = (currentFrame - read) | 0;
    if (contextMinusRing !== Atomics.load(words, 6)) {
      Atomics.store(words, 7, currentFrame | 0);
      Atomics.store(words, 6, contextMinusRing);
    }
    Atomics.store(words, 8, (currentFrame + left.length) | 0);
    Atomics.store(words, 2, (read + n) | 0);
    if (peak > Atomics.load(words, 5)) Atomics.store(words, 5, peak);
    return true;
  }
}

registerProcessor('snv-sound', SnvSound);
