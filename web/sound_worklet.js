// The page's sound on the audio thread: plays the mix the main thread made (page.js fills it from
// the game's mix a chunk at a time) from a ring, and silence when the ring runs dry.
'use strict';

class ZorvaneSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // Room for about a second at any rate the page may run at, far more than it keeps ahead.
    this.ring = new Float32Array(options.processorOptions.ringSamples);
    this.readAt = 0;
    this.held = 0;
    this.port.onmessage = (event) => {
      const chunk = event.data;
      const room = this.ring.length - this.held;
      const count = Math.min(chunk.length, room);
      let writeAt = (this.readAt + this.held) % this.ring.length;
      for (let i = 0; i < count; ++i) {
        this.ring[writeAt] = chunk[i];
        writeAt = writeAt + 1 === this.ring.length ? 0 : writeAt + 1;
      }
      this.held += count;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const count = Math.min(out.length, this.held);
    for (let i = 0; i < count; ++i) {
      out[i] = this.ring[this.readAt];
      this.readAt = this.readAt + 1 === this.ring.length ? 0 : this.readAt + 1;
    }
    out.fill(0, count);
    this.held -= count;
    return true;
  }
}

registerProcessor('zorvane-sound', ZorvaneSound);
