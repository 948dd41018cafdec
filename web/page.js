// The page around the game (zorvane.js): the canvas each frame is copied to, full screen, the
// sound (started by the first key or click, as browsers require), the browser's storage for the
// score table and the settings, a fatal error shown in place of the game, and the figures the
// browser test reads (window.zorvane).
'use strict';

(function () {
  const canvas = document.getElementById('game');
  const context = canvas.getContext('2d', { alpha: false });
  const errorBox = document.getElementById('error');
  const screen = document.getElementById('screen');
  const params = new URLSearchParams(location.search);
  const replayName = params.get('replay');
  // Saved files and settings live under these keys of localStorage, written at once, so that a
  // tab closed right after a save loses nothing.
  const fileKey = 'zorvane:file:';
  const settingKey = 'zorvane:setting:';
  const scoresFolder = '/data';
  const musicBufferSamples = 2048;

  const status = {
    firstFrameMs: null, // from the start of the page's load (the navigation)
    frames: 0,
    tickMs: [],
    copyMs: [],
    replay: null, // { matched, divergedAt, frames } once a shown recording ended
    effectsPlayed: 0,
    musicPeak: 0, // the loudest music sample made so far, 1 full scale
    errors: [],
  };
  window.zorvane = status;

  function showError(text) {
    errorBox.textContent = text;
    errorBox.style.display = 'block';
  }

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }
  document.getElementById('full').addEventListener('click', toggleFullScreen);

  // Web Audio: the effects, each an AudioBuffer played on demand, and the music from the game's
  // sequencer through a processor node; both under one gain that M sets to 0.
  const audio = {
    context: null,
    rate: 0,
    effects: [],
    master: null,
    running() {
      return this.context !== null && this.context.state === 'running';
    },
    start() {
      if (this.context !== null) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      this.context = new AudioContext();
      this.rate = this.context.sampleRate;
      this.master = this.context.createGain();
      this.master.connect(this.context.destination);
      const music = this.context.createScriptProcessor(musicBufferSamples, 0, 1);
      music.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        const at = Module._zorvaneMusicFill(out.length) >> 2;
        out.set(Module.HEAPF32.subarray(at, at + out.length));
        for (let i = 0; i < out.length; ++i) {
          status.musicPeak = Math.max(status.musicPeak, Math.abs(out[i]));
        }
      };
      music.connect(this.master);
      this.context.resume();
    },
    keepEffect(effect, samples) {
      const buffer = this.context.createBuffer(1, Math.max(1, samples.length), this.rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      this.effects[effect] = buffer;
    },
    play(effect) {
      status.effectsPlayed += 1;
      const source = this.context.createBufferSource();
      source.buffer = this.effects[effect];
      source.connect(this.master);
      source.start();
    },
    mute(muted) {
      this.master.gain.value = muted ? 0 : 1;
    },
    pause(paused) {
      // A paused game holds its sounds where they are and lets them go on after.
      if (paused) this.context.suspend();
      else this.context.resume();
    },
  };

  function startAudio() {
    if (replayName === null) audio.start();
  }
  window.addEventListener('keydown', (event) => {
    startAudio();
    if (event.code === 'F11') {
      event.preventDefault();
      toggleFullScreen();
    }
  });
  window.addEventListener('pointerdown', () => {
    startAudio();
    canvas.focus();
  });

  let lastError = '';
  window.Module = {
    canvas: canvas,
    zorvaneAudio: audio,
    print: (line) => console.log(line),
    printErr: (line) => {
      lastError = line;
      status.errors.push(line);
      console.error(line);
    },
    // The program gave up (a fatal error): its last line is shown in place of the game.
    quit: (code, toThrow) => {
      if (code !== 0) showError(lastError || 'The game stopped with status ' + code);
      throw toThrow;
    },
    onAbort: (what) => showError('The game stopped: ' + what),
    preRun: [
      () => {
        FS.mkdir(scoresFolder);
        const store = storage();
        if (store !== null) {
          for (let i = 0; i < store.length; ++i) {
            const key = store.key(i);
            if (!key.startsWith(fileKey)) continue;
            const path = key.slice(fileKey.length);
            if (!path.startsWith(scoresFolder + '/')) continue;
            const text = store.getItem(key);
            const bytes = new Uint8Array(text.length);
            for (let j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j) & 0xff;
            FS.writeFile(path, bytes);
          }
        }
        if (replayName !== null) {
          addRunDependency('replay');
          fetch('replays/' + encodeURIComponent(replayName))
            .then((response) => {
              if (!response.ok) throw new Error('Cannot read the recording ' + replayName);
              return response.arrayBuffer();
            })
            .then((bytes) => {
              FS.writeFile('/replay', new Uint8Array(bytes));
              removeRunDependency('replay');
            })
            .catch((error) => showError(String(error.message || error)));
        }
      },
    ],
    zorvanePage: {
      showFrame(rgba, width, height) {
        context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer,
          rgba.byteOffset, width * height * 4), width, height), 0, 0);
        status.frames += 1;
        if (status.firstFrameMs === null) {
          status.firstFrameMs = performance.now();
        }
      },
      state(phase, shipX, paused, muted) {
        status.phase = ['title', 'play', 'over'][phase];
        status.shipX = shipX;
        status.paused = !!paused;
        status.muted = !!muted;
      },
      frameTimes(tickMs, copyMs) {
        status.tickMs.push(tickMs);
        status.copyMs.push(copyMs);
      },
      keepFile(path) {
        const store = storage();
        if (store === null) return;
        const bytes = FS.readFile(path);
        let text = '';
        for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
        try {
          store.setItem(fileKey + path, text);
        } catch (e) {
          console.warn('Cannot keep ' + path + ' in the browser: ' + e);
        }
      },
      keepSetting(key, value) {
        const store = storage();
        if (store === null) return;
        try {
          store.setItem(settingKey + key, value);
        } catch (e) {
          console.warn('Cannot keep the setting ' + key + ' in the browser: ' + e);
        }
      },
      setting(key) {
        const store = storage();
        return store === null ? null : store.getItem(settingKey + key);
      },
      replayEnded(matched, divergedAt, frames) {
        status.replay = { matched: matched !== 0, divergedAt: divergedAt, frames: frames };
        console.log(matched ? 'Replay ' + replayName + ' matched: ' + frames + ' frames'
          : 'Replay diverged at frame ' + divergedAt);
      },
    },
  };
  canvas.focus();
})();
