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
  const musicBufferSamples = 2048; // the ScriptProcessorNode's buffer, where it is used

  const status = {
    firstFrameMs: null, // from the start of the page's load (the navigation)
    frames: 0,
    tickMs: [],
    copyMs: [],
    replay: null, // { matched, divergedAt, frames } once a shown recording ended
    effectsPlayed: 0,
    musicPeak: 0, // the loudest music sample made so far, 1 full scale
    volume: 1, // the effects' and the music's volumes in the mix, 0 to 1
    musicVolume: 1,
    integerScale: false, // the canvas's scaling as the options have it
    smooth: false,
    options: null, // the game's options as it keeps them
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

  // A stored file's path, or null for a key that names no file the game keeps: only plain names
  // straight inside the scores' folder are restored.
  function storedPath(key) {
    const path = key.slice(fileKey.length);
    const name = path.slice(scoresFolder.length + 1);
    const plain = /^[A-Za-z0-9._-]+$/.test(name) && name !== '.' && name !== '..';
    return path.startsWith(scoresFolder + '/') && plain ? path : null;
  }

  // A file is stored as its text when it is UTF-8 (the score table always is), else in base64
  // behind a mark: either way it reads back byte for byte.
  const base64Mark = 'base64:';
  function storedText(bytes) {
    try {
      const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      if (!text.startsWith(base64Mark)) return text;
    } catch (e) {
      // Not UTF-8: stored in base64 below.
    }
    let binary = '';
    for (let i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    return base64Mark + btoa(binary);
  }
  function storedBytes(text) {
    if (!text.startsWith(base64Mark)) return new TextEncoder().encode(text);
    const binary = atob(text.slice(base64Mark.length));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // What could not be written to the browser's storage yet (a full quota, storage turned off),
  // in the order it was kept: tried again, in order, at every save. null removes the key.
  const unkept = new Map();
  const notice = document.getElementById('notice');
  const keepAgainMs = 5000;
  let keepAgain = null;
  function keepInStorage(key, value) {
    if (key !== null) {
      unkept.delete(key);
      unkept.set(key, value);
    }
    const store = storage();
    for (const [pending, text] of unkept) {
      try {
        if (store === null) throw new Error('the browser keeps no storage for this page');
        if (text === null) store.removeItem(pending);
        else store.setItem(pending, text);
        unkept.delete(pending);
      } catch (e) {
        console.warn('Cannot keep ' + pending + ' in the browser: ' + e);
        notice.textContent = 'Your scores and settings could not be kept in this browser (' +
          (e.name === 'QuotaExceededError' ? 'its storage is full' : e.message) +
          '). The game keeps trying.';
        notice.style.display = 'block';
        // Room may come back (another tab's data cleared) before the game saves again.
        if (keepAgain === null) {
          keepAgain = setTimeout(() => {
            keepAgain = null;
            keepInStorage(null, null);
          }, keepAgainMs);
        }
        return;
      }
    }
    notice.style.display = 'none';
  }

  // The game's option follows the page: whichever way the page went in or out of full screen
  // (F11, the button, Escape, the menu), or a request the browser refused.
  function tellFullScreen() {
    if (typeof Module._zorvaneFullScreenNow === 'function') {
      Module._zorvaneFullScreenNow(document.fullscreenElement ? 1 : 0);
    }
  }
  function setFullScreen(on) {
    if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(tellFullScreen);
    } else if (on && !document.fullscreenElement) {
      if (screen.requestFullscreen) screen.requestFullscreen().catch(tellFullScreen);
      else tellFullScreen();
    }
    canvas.focus();
  }
  function toggleFullScreen() {
    setFullScreen(!document.fullscreenElement);
  }
  document.getElementById('full').addEventListener('click', toggleFullScreen);

  // The canvas's scaling: sharp pixels or smoothed, and with whole-number scaling the largest
  // whole multiple of the frame that fits (at least the frame itself), else as the page's style
  // fits it.
  const frameWidth = 800;
  const frameHeight = 600;
  function scaleCanvas() {
    // Sharp pixels are the style sheet's own.
    canvas.style.imageRendering = status.smooth ? 'auto' : '';
    if (!status.integerScale) {
      canvas.style.width = '';
      return;
    }
    const times = Math.max(1, Math.floor(Math.min(screen.clientWidth / frameWidth,
      screen.clientHeight / frameHeight)));
    canvas.style.width = frameWidth * times + 'px';
  }
  window.addEventListener('resize', scaleCanvas);
  document.addEventListener('fullscreenchange', () => {
    scaleCanvas();
    tellFullScreen();
  });

  // Web Audio: the whole mix, made by the game a chunk at a time on this thread and played by an
  // audio worklet (sound_worklet.js) from its ring, kept a little ahead of what the speakers
  // have played; under one gain that M sets to 0. A page served where the browser gives no audio
  // worklet (plain http away from this machine) plays it through a ScriptProcessorNode instead.
  const fillChunkSamples = 512;
  const aheadSeconds = 0.06; // kept ahead of the speakers: about as much as a display frame or two
  const ringSeconds = 1;
  const fillEveryMs = 10;
  const audio = {
    context: null,
    rate: 0,
    master: null,
    worklet: null, // the AudioWorkletNode once its module is loaded
    processor: null, // or the ScriptProcessorNode without one
    sent: 0, // samples handed to the worklet since it started
    startedAt: 0, // the context's time then
    running() {
      return this.context !== null && this.context.state === 'running' &&
        (this.worklet !== null || this.processor !== null);
    },
    // The next count samples of the game's mix, noted for the page's figures.
    fill(count) {
      const at = Module._zorvaneMusicFill(count) >> 2;
      const samples = Module.HEAPF32.slice(at, at + count);
      for (let i = 0; i < count; ++i) {
        status.musicPeak = Math.max(status.musicPeak, Math.abs(samples[i]));
      }
      return samples;
    },
    // Tops the worklet's ring up to aheadSeconds past what has played.
    topUp() {
      if (this.worklet === null || this.context.state !== 'running') return;
      const played = (this.context.currentTime - this.startedAt) * this.rate;
      // A ring that ran dry (a hidden tab's slow timers) starts again from now.
      if (this.sent < played) this.sent = played;
      while (this.sent - played < aheadSeconds * this.rate) {
        const samples = this.fill(fillChunkSamples);
        this.worklet.port.postMessage(samples, [samples.buffer]);
        this.sent += fillChunkSamples;
      }
    },
    start() {
      if (this.context !== null) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      this.context = new AudioContext();
      this.rate = this.context.sampleRate;
      this.master = this.context.createGain();
      this.master.connect(this.context.destination);
      if (!this.context.audioWorklet) {
        this.startProcessor();
      } else {
        this.context.audioWorklet.addModule('sound_worklet.js').then(() => {
          this.worklet = new AudioWorkletNode(this.context, 'zorvane-sound', {
            numberOfInputs: 0, outputChannelCount: [1],
            processorOptions: { ringSamples: Math.ceil(ringSeconds * this.rate) },
          });
          this.worklet.connect(this.master);
          this.startedAt = this.context.currentTime;
          this.sent = 0;
          this.topUp();
          setInterval(() => this.topUp(), fillEveryMs);
        }).catch((error) => console.warn('The sound cannot start: ' + error));
      }
      this.context.resume();
    },
    startProcessor() {
      this.processor = this.context.createScriptProcessor(musicBufferSamples, 0, 1);
      this.processor.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        out.set(this.fill(out.length));
      };
      this.processor.connect(this.master);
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
        for (let i = 0; store !== null && i < store.length; ++i) {
          const key = store.key(i);
          if (!key.startsWith(fileKey)) continue;
          // One entry that cannot be restored is left where it is; the game starts without it.
          const path = storedPath(key);
          try {
            if (path === null) throw new Error('no file the game keeps');
            FS.writeFile(path, storedBytes(store.getItem(key)));
          } catch (e) {
            console.warn('Skipped the stored entry ' + key + ': ' + (e.message || e));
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
      // Mirrors the folder's files in the browser's storage: each one kept, and the key of one
      // no longer there (a damaged table moved aside) removed.
      keepFolder(folder) {
        const here = new Set();
        for (const name of FS.readdir(folder)) {
          const path = folder + '/' + name;
          if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) continue;
          here.add(fileKey + path);
          keepInStorage(fileKey + path, storedText(FS.readFile(path)));
        }
        const store = storage();
        const gone = [];
        for (let i = 0; store !== null && i < store.length; ++i) {
          const key = store.key(i);
          const path = key.startsWith(fileKey) ? storedPath(key) : null;
          if (path !== null && path.startsWith(folder + '/') && !here.has(key)) gone.push(key);
        }
        for (const key of gone) keepInStorage(key, null);
      },
      setFullScreen: setFullScreen,
      setScaling(integerScale, smooth) {
        status.integerScale = !!integerScale;
        status.smooth = !!smooth;
        scaleCanvas();
      },
      options(classic, volume, musicVolume, integerScale, smooth, fireWhileHeld, keys, pad) {
        status.options = { classic: !!classic, volume: volume, musicVolume: musicVolume,
          integerScale: !!integerScale, smooth: !!smooth, fireWhileHeld: !!fireWhileHeld,
          keys: keys, pad: pad };
      },
      volumes(effects, music) {
        status.volume = effects;
        status.musicVolume = music;
      },
      keepSetting(key, value) {
        keepInStorage(settingKey + key, value);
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
