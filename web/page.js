// The page around the game (zorvane.js): the canvas each frame is shown on, full screen, the
// sound (started by the first key or click, as browsers require), the browser's storage for the
// score table and the settings, the score server that serves the page (score_sending.js: the
// finished games sent, the world boards fetched), a fatal error shown in place of the game, and
// the figures the browser test reads (window.zorvane).
'use strict';

(function () {
  const errorBox = document.getElementById('error');
  const screen = document.getElementById('screen');
  const params = new URLSearchParams(location.search);
  const replayName = params.get('replay');
  // A number is a game on the score server that serves this page under /play/ (its boards'
  // "watch" link); any other name one of the recordings beside the page.
  const serverGame = replayName !== null && /^[0-9]{1,18}$/.test(replayName);
  const replayAddress = serverGame ? '../api/v1/games/' + replayName + '/replay'
    : 'replays/' + encodeURIComponent(replayName);
  const replayTitle = serverGame ? 'game ' + replayName : replayName;
  // Saved files and settings live under these keys of localStorage, written at once, so that a
  // tab closed right after a save loses nothing.
  const fileKey = 'zorvane:file:';
  const settingKey = 'zorvane:setting:';
  const scoresFolder = '/data';
  const musicBufferSamples = 2048; // the ScriptProcessorNode's buffer, where it is used

  // A score server serves the page under /play/ and its API beside it, at /api/v1/. Whether it
  // does is asked once, while the program loads, and only of a page under /play/ (elsewhere the
  // question would be a failed request on every load): its main waits for the answer (a run
  // dependency), which comes at once, or within serverProbeMs from an origin that does not answer.
  const sending = window.zorvaneScoreSending;
  const apiBase = new URL('../api/v1/', location.href).href;
  const serverProbeMs = 3000;
  const underPlay = /^https?:$/.test(location.protocol) && location.pathname.startsWith('/play/');
  const serverProbe = replayName === null && underPlay
    ? sending.servedByScoreServer((url, options) => fetch(url, options), apiBase, serverProbeMs)
    : Promise.resolve(false);

  // The canvas shows each frame through WebGL where a graphics card runs it: one texture of the
  // frame's size, updated in place from the program's memory (texSubImage2D, no copy of the
  // page's own), its bytes the frame's words as they are (blue, green, red, alpha), put in order
  // by the shader, and drawn as one quad the canvas's size; the page's style scales the canvas
  // (sharp or smooth) on the graphics card. Where WebGL is missing, or run by the processor (a
  // browser without a graphics card, as headless: there it costs about twice the processor's
  // time of a 2D canvas), a 2D canvas takes the frame as red, green, blue, alpha bytes
  // (ImageData). ?canvas=webgl or ?canvas=2d in the address asks for one, to compare the two.
  // Both read back the rows shown, for the page's test.
  const vertexShader = `
    attribute vec2 corner;
    varying vec2 at;
    void main() {
      at = vec2(corner.x, 1.0 - corner.y);
      gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    }`;
  // Half floats place 800 texels with little to spare: high precision wherever the card has it.
  const fragmentShader = `
    #ifdef GL_FRAGMENT_PRECISION_HIGH
    precision highp float;
    #else
    precision mediump float;
    #endif
    uniform sampler2D frame;
    varying vec2 at;
    void main() {
      gl_FragColor = vec4(texture2D(frame, at).bgr, 1.0);
    }`;

  function canvas2d(canvas) {
    const context = canvas.getContext('2d', { alpha: false });
    return {
      kind: '2d',
      takesFrameWords: false,
      show(rgba, width, height) {
        context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
          width * height * 4), width, height), 0, 0);
      },
      rows(top, bottom) {
        return context.getImageData(0, top, canvas.width, bottom - top).data;
      },
    };
  }

  // The names WebGL gives renderers that run on the processor.
  const softwareRenderers = /SwiftShader|llvmpipe|softpipe|Software/i;

  // null where the browser gives no WebGL, it cannot run the shaders, or (unless asked for by
  // name) the processor runs it.
  let webGLTaken = false;
  let webGLRenderer = '';
  function canvasWebGL(canvas, askedFor) {
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false,
      stencil: false, premultipliedAlpha: false, preserveDrawingBuffer: false,
      failIfMajorPerformanceCaveat: !askedFor });
    if (gl === null) return null;
    webGLTaken = true;
    const names = gl.getExtension('WEBGL_debug_renderer_info');
    webGLRenderer = String(gl.getParameter(names ? names.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    if (!askedFor && softwareRenderers.test(webGLRenderer)) return null;
    let width = 0;
    let height = 0;
    let ready = false;
    // The texture, shaders and quad; again after the context was lost and given back.
    function prepare() {
      const program = gl.createProgram();
      for (const [type, text] of [[gl.VERTEX_SHADER, vertexShader],
        [gl.FRAGMENT_SHADER, fragmentShader]]) {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, text);
        gl.compileShader(shader);
        gl.attachShader(program, shader);
      }
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
      const corner = gl.getAttribLocation(program, 'corner');
      gl.enableVertexAttribArray(corner);
      gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      // The canvas is the frame's size: texels land on pixels one to one.
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      width = 0;
      height = 0;
      return true;
    }
    if (!prepare()) return null;
    ready = true;
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault(); // so that the browser gives it back
      ready = false;
    });
    canvas.addEventListener('webglcontextrestored', () => {
      ready = prepare();
    });
    return {
      kind: 'webgl',
      takesFrameWords: true,
      show(words, frameWidth, frameHeight) {
        if (!ready) return;
        if (frameWidth !== width || frameHeight !== height) {
          width = frameWidth;
          height = frameHeight;
          gl.viewport(0, 0, width, height);
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
            words);
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
            words);
        }
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
      // The shown rows as RGBA bytes, top first: drawn again from the texture and read at once,
      // as the canvas keeps no picture after it was shown.
      rows(top, bottom) {
        const count = bottom - top;
        const bytes = new Uint8Array(width * count * 4);
        if (!ready || width === 0) return bytes;
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        gl.readPixels(0, height - bottom, width, count, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
        const rowBytes = width * 4;
        const flipped = new Uint8Array(bytes.length);
        for (let row = 0; row < count; ++row) {
          flipped.set(bytes.subarray((count - 1 - row) * rowBytes, (count - row) * rowBytes),
            row * rowBytes);
        }
        return flipped;
      },
    };
  }

  // A canvas that gave WebGL a context cannot give a 2D one: the 2D canvas is a fresh copy.
  let canvas = document.getElementById('game');
  const canvasAskedFor = params.get('canvas');
  let presenter = canvasAskedFor === '2d' ? null : canvasWebGL(canvas, canvasAskedFor === 'webgl');
  if (presenter === null) {
    if (webGLTaken) {
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
    }
    presenter = canvas2d(canvas);
  }

  const status = {
    firstFrameMs: null, // from the start of the page's load (the navigation)
    frames: 0,
    tickMs: [],
    copyMs: [],
    showMs: [], // of each frame's copy, the time the canvas took it (ImageData, or the texture)
    presenter: presenter.kind, // 'webgl', or '2d' for the 2D canvas
    webGLRenderer: webGLRenderer, // what runs WebGL, where the page asked for it
    rows: (top, bottom) => presenter.rows(top, bottom),
    replay: null, // { matched, divergedAt, frames } once a shown recording ended
    effectsPlayed: 0,
    musicPeak: 0, // the loudest music sample made so far, 1 full scale
    volume: 1, // the effects' and the music's volumes in the mix, 0 to 1
    musicVolume: 1,
    integerScale: false, // the canvas's scaling as the options have it
    smooth: false,
    options: null, // the game's options as it keeps them
    mode: null, // what the session is doing: "title", "menu", "play"...
    errors: [],
    servedByScoreServer: null, // once the page has asked
    gamesKept: 0, // finished games put in the outbox in this page load
    worldRanks: [], // the server's entries for the games sent: { board, rank, name, score, wave }
    boards: [], // the world boards handed to the game
  };
  window.zorvane = status;

  function showError(text) {
    errorBox.textContent = text;
    errorBox.style.display = 'block';
    if (replayName !== null) showWatching('Cannot watch ' + replayTitle, 'diverged');
  }

  // A shown recording's line under the canvas, in place of the keys, and the page's title:
  // what is shown and, at its end, whether it matched.
  function showWatching(text, outcome) {
    const line = document.getElementById('watching');
    line.textContent = text;
    line.className = outcome;
    line.hidden = false;
    document.getElementById('keys').hidden = true;
    document.title = text + ' - Zorvane';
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

  // The score server's side: the outbox and the sender (made once sending is first on, with the
  // player's token), the answers handed to the game.
  const warn = (line) => console.warn(line);
  const outbox = new sending.Outbox(storage, warn);
  let sender = null;
  const randomBytes = (count) => crypto.getRandomValues(new Uint8Array(count));
  function keptToken() {
    const store = storage();
    const token = store === null ? null : store.getItem(sending.tokenKey);
    return token !== null && /^[0-9a-f]{32}$/.test(token) ? token : null;
  }
  function setSending(on) {
    if (!status.servedByScoreServer) return;
    if (!on) {
      if (sender !== null) sender.stop();
      return;
    }
    if (sender === null) {
      const store = storage();
      const token = store === null ? null : sending.playerToken(store, randomBytes, warn);
      if (token === null) {
        if (store === null) warn('The browser keeps no storage for this page: no score is sent');
        return;
      }
      sender = new sending.ScoreSender({ outbox, fetch: (url, options) => fetch(url, options),
        gamesUrl: apiBase + 'games', token, warn, onEntry: showWorldRank });
    }
    sender.start();
  }
  function showWorldRank(board, entry) {
    status.worldRanks.push({ board, ...entry });
    Module.ccall('zorvaneWorldRank', null, ['string', 'number', 'string', 'number', 'number'],
      [board, entry.rank, entry.name, entry.score, entry.wave]);
  }
  // The page's numbers for the board's state (WorldBoardBuilder's).
  const boardStates = { offline: 1, noServer: 2, shown: 3 };
  function showBoard(board) {
    status.boards.push(board);
    Module.ccall('zorvaneBoardStart', null, ['string', 'number', 'number'],
      [board.name, boardStates[board.state], board.count || 0]);
    const entries = (board.best || []).map((entry) => [0, entry]);
    if (board.mine) entries.push([1, board.mine]);
    for (const [mine, entry] of entries) {
      Module.ccall('zorvaneBoardEntry', null, ['number', 'number', 'string', 'number', 'number'],
        [mine, entry.rank, entry.name, entry.score, entry.wave]);
    }
    Module.ccall('zorvaneBoardShow', null, [], []);
  }
  function fetchBoard(name) {
    // Never within the game's step: the board comes back between frames.
    if (!status.servedByScoreServer) {
      setTimeout(() => showBoard({ name, state: 'noServer' }), 0);
      return;
    }
    sending.fetchWorldBoard((url, options) => fetch(url, options), apiBase, keptToken(), name)
      .then(showBoard);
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
        addRunDependency('score-server');
        serverProbe.then((served) => {
          status.servedByScoreServer = served;
          removeRunDependency('score-server');
        });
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
          showWatching('Watching ' + replayTitle, '');
          fetch(replayAddress)
            .then((response) => {
              if (!response.ok) {
                throw new Error('Cannot read the recording of ' + replayTitle + ' (' +
                  response.status + ' ' + response.statusText + ')');
              }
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
      takesFrameWords() {
        return presenter.takesFrameWords;
      },
      showFrame(bytes, width, height) {
        const start = performance.now();
        presenter.show(bytes, width, height);
        status.showMs.push(performance.now() - start);
        status.frames += 1;
        if (status.firstFrameMs === null) {
          status.firstFrameMs = performance.now();
        }
      },
      state(phase, shipX, paused, muted, mode) {
        status.phase = ['title', 'play', 'over'][phase];
        status.mode = mode;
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
      options(classic, volume, musicVolume, integerScale, smooth, fireWhileHeld, sendScores, keys,
        pad) {
        status.options = { classic: !!classic, volume: volume, musicVolume: musicVolume,
          integerScale: !!integerScale, smooth: !!smooth, fireWhileHeld: !!fireWhileHeld,
          sendScores: !!sendScores, keys: keys, pad: pad };
      },
      servedByScoreServer() {
        return status.servedByScoreServer === true;
      },
      sendScores(on) {
        setSending(!!on);
      },
      // A finished game: kept in the outbox before anything is sent.
      sendGame(name, bytes) {
        if (!outbox.add(name, bytes)) return;
        status.gamesKept += 1;
        if (sender !== null) sender.wake();
      },
      fetchBoard: fetchBoard,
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
        const outcome = matched ? 'Replay of ' + replayTitle + ' matched: ' + frames +
          ' frames, every checksum' : 'Replay of ' + replayTitle + ' diverged at frame ' +
          divergedAt;
        console.log(outcome);
        showWatching(outcome, matched ? 'matched' : 'diverged');
      },
    },
  };
  canvas.focus();
})();
