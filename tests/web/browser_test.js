// The browser build played in Debian's chromium, headless, as a player would: the page loads with
// no console error, shows its frames on a 2D canvas where WebGL runs on the processor (as
// headless), the title is drawn (the canvas's pixels read back), the canvas keeps its shape in the
// window and full screen (F11), the options menu sets the sound's volumes, full screen and the
// canvas's scaling, which a reload keeps (bad stored values ignored with a warning), Return starts
// a game, the first key starts the sound (through an audio worklet, no ScriptProcessorNode) and M
// mutes it, Left moves the ship, P pauses, a score made while the browser's storage is full is
// announced on the page and kept once there is room, a score kept in one page load is in the table
// after a reload, stray and damaged stored entries neither stop the page nor are changed, a golden
// recording shown in the page matches, and so it does through WebGL asked for (its last frame the
// same pixels), WebGL asked for where the browser gives none falls back to the 2D canvas, a world
// board asked for where no score server serves the page comes back as "no server", and damaged
// pictures are named on the page. Prints the figures: time to the first frame and the time
// a frame takes (tick + copy to the canvas) as a share of a 60 Hz frame, through WebGL and through
// a 2D canvas in turn in the same run.
//
// node tests/web/browser_test.js BUILD_WEB_FOLDER [SCREENSHOT_FOLDER]
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { CdpClient } = require('./cdp_client');
const { check, run } = require('./checks');

const [site, shotFolder] = process.argv.slice(2);
const browser = process.env.ZORVANE_CHROMIUM || '/usr/bin/chromium';
const replayName = 'short-game.replay';
const frameMs60Hz = 1000 / 60;
// Generous bounds: a loaded CI machine may be slow, but a stuck page fails long before these.
const loadTimeoutMs = 30000;
const gameOverTimeoutMs = Number(process.env.ZORVANE_GAME_OVER_MS || 180000);
const replayTimeoutMs = 90000;
const soundTimeoutMs = 10000;
// Frames of play measured with each way of showing them, twice each.
const measuredFrames = 240;
// The rows of the title screen's best scores: their heading and the first game.
const scoreLineTop = 422;
const scoreLineBottom = 448;

const mimeTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.replay': 'application/octet-stream',
};

// The processor time the browser's processes have taken so far (all of them: the page's, the
// graphics', the browser's), in clock ticks, or null where there is no /proc to read it in.
function browserTicks(browserPid) {
  let stats;
  try {
    stats = fs.readdirSync('/proc').filter((name) => /^[0-9]+$/.test(name)).map((pid) => {
      try {
        // The fields after the name in parentheses: state, parent, ..., user time, system time.
        const fields = fs.readFileSync('/proc/' + pid + '/stat', 'utf8').replace(/^.*\) /, '')
          .split(' ');
        return { pid: Number(pid), parent: Number(fields[1]),
          ticks: Number(fields[11]) + Number(fields[12]) };
      } catch (e) {
        return null; // ended meanwhile
      }
    }).filter((stat) => stat !== null);
  } catch (e) {
    return null;
  }
  const family = new Set([browserPid]);
  let total = 0;
  for (let grown = true; grown;) {
    grown = false;
    for (const stat of stats) {
      if (!family.has(stat.pid) && family.has(stat.parent)) {
        family.add(stat.pid);
        grown = true;
      }
    }
  }
  for (const stat of stats) if (family.has(stat.pid)) total += stat.ticks;
  return total;
}
const ticksPerSecond = 100;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page as any static web server would serve it.
function serve(folder) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    // Under /damaged/ the same page, its packed pictures all zeros.
    const damaged = name.startsWith('/damaged/');
    if (damaged) name = name.slice('/damaged'.length);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(file)] || 'text/plain' });
    const bytes = fs.readFileSync(file);
    response.end(damaged && name.endsWith('.data') ? Buffer.alloc(bytes.length) : bytes);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  if (!site) throw new Error('usage: node browser_test.js BUILD_WEB_FOLDER [SCREENSHOT_FOLDER]');
  const server = await serve(path.resolve(site));
  const origin = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvane-chromium-'));
  const cdp = CdpClient.launch(browser, profile);
  let consoleErrors = [];
  let consoleWarnings = [];
  try {
    const page = await cdp.openPage();
    const { send, evaluate } = page;
    consoleErrors = page.errors;
    consoleWarnings = page.warnings;
    // Every page the test opens counts the ScriptProcessorNodes it makes: none is wanted.
    // A page opened with test-no-webgl in its address finds no WebGL, as a browser without it
    // would.
    await send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      if (new URLSearchParams(location.search).has('test-no-webgl')) {
        const context = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : context.call(this, kind, ...rest);
        };
      }
      window.scriptProcessorsMade = 0;
      const make = AudioContext.prototype.createScriptProcessor;
      AudioContext.prototype.createScriptProcessor = function (...args) {
        window.scriptProcessorsMade += 1;
        return make.apply(this, args);
      };
      // One pad of the standard layout, held by the test: the page reads it through the Gamepad
      // API as it would a real one.
      window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard',
        timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      Object.defineProperty(Navigator.prototype, 'getGamepads',
        { configurable: true, value: () => [window.testPad, null, null, null] });
    })()` });

    const status = () => evaluate('window.zorvane && {frames: zorvane.frames, phase: zorvane.phase,' +
      ' shipX: zorvane.shipX, paused: zorvane.paused, muted: zorvane.muted, replay: zorvane.replay,' +
      ' firstFrameMs: zorvane.firstFrameMs, mode: zorvane.mode}');
    const waitFor = async (what, test, timeoutMs) => {
      const until = Date.now() + timeoutMs;
      for (;;) {
        // While a page loads, its old document may go under an evaluation: look again.
        const now = await status().catch(() => null);
        if (now && test(now)) return now;
        if (Date.now() > until) throw new Error('timed out waiting for ' + what);
        await sleep(50);
      }
    };
    const waitFrames = async (count) => {
      const from = (await status()).frames;
      await waitFor(count + ' frames', (now) => now.frames >= from + count, loadTimeoutMs);
    };
    const keys = {
      Enter: { key: 'Enter', windowsVirtualKeyCode: 13 },
      ArrowLeft: { key: 'ArrowLeft', windowsVirtualKeyCode: 37 },
      KeyP: { key: 'p', windowsVirtualKeyCode: 80 },
      Digit4: { key: '4', windowsVirtualKeyCode: 52 },
      KeyM: { key: 'm', windowsVirtualKeyCode: 77 },
      F11: { key: 'F11', windowsVirtualKeyCode: 122 },
      ArrowDown: { key: 'ArrowDown', windowsVirtualKeyCode: 40 },
      Escape: { key: 'Escape', windowsVirtualKeyCode: 27 },
      KeyZ: { key: 'z', windowsVirtualKeyCode: 90 },
    };
    const key = (code, type) => send('Input.dispatchKeyEvent',
      { type, code, ...keys[code], nativeVirtualKeyCode: keys[code].windowsVirtualKeyCode });
    const press = async (code) => {
      await key(code, 'rawKeyDown');
      await key(code, 'keyUp');
    };
    // The canvas's pixels, summed up: the rows [top, bottom) as a hash and their count of white
    // pixels (the text; the stars are yellow or dim).
    const canvasPixels = (top, bottom) => evaluate(`(() => {
      const data = zorvane.rows(${top}, ${bottom});
      let hash = 2166136261, bright = 0;
      for (let i = 0; i < data.length; i += 4) {
        hash = Math.imul(hash ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16), 16777619);
        if (Math.min(data[i], data[i + 1], data[i + 2]) > 180) bright += 1;
      }
      return { hash: hash >>> 0, bright };
    })()`);
    const screenshot = async (name) => {
      if (!shotFolder) return;
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      fs.mkdirSync(shotFolder, { recursive: true });
      fs.writeFileSync(path.join(shotFolder, name + '.png'), Buffer.from(data, 'base64'));
    };

    // The page loads and draws its first frames.
    await send('Page.navigate', { url: origin });
    const loaded = await waitFor('the first frames', (now) => now.frames >= 30, loadTimeoutMs);
    check(loaded.phase === 'title', 'the page shows the title screen');
    const firstFrameMs = loaded.firstFrameMs;
    await screenshot('title');
    // The title's lines are bright text on the dark field, where the stars are few.
    const title = await canvasPixels(280, 330);
    const field = await canvasPixels(400, 450);
    check(title.bright > 4 * field.bright + 100, 'the title is drawn on the canvas (' +
      title.bright + ' bright pixels in its lines, ' + field.bright + ' in as many rows below)');
    // Headless, the browser runs WebGL on the processor (SwiftShader), where a 2D canvas costs less.
    const presenter = await evaluate('zorvane.presenter');
    check(presenter === '2d', 'where WebGL runs on the processor the page shows its frames on a' +
      ' 2D canvas (' + presenter + ')');
    const emptyTable = await canvasPixels(scoreLineTop, scoreLineBottom);

    // The canvas is scaled with its shape kept, in the window and full screen (F11, and F11
    // again to leave).
    const layout = () => evaluate(`(() => {
      const box = document.getElementById('game').getBoundingClientRect();
      return { width: box.width, height: box.height, windowWidth: innerWidth,
        windowHeight: innerHeight, full: document.fullscreenElement !== null };
    })()`);
    const fourByThree = (box) => Math.abs(box.width * 3 - box.height * 4) <= 4;
    const layoutOnce = async (test) => {
      for (const until = Date.now() + loadTimeoutMs; ;) {
        const now = await layout();
        if (test(now) || Date.now() > until) return now;
        await sleep(50);
      }
    };
    const windowed = await layout();
    await press('F11');
    const full = await layoutOnce((now) => now.full);
    await sleep(200); // the resize settles
    const fullSettled = await layout();
    await press('F11');
    const back = await layoutOnce((now) => !now.full);
    const fills = (box) => Math.abs(box.width - box.windowWidth) <= 1 ||
      Math.abs(box.height - box.windowHeight) <= 1;
    check(fourByThree(windowed) && fourByThree(fullSettled) && full.full && fills(fullSettled) &&
      !back.full,
      'the canvas keeps its shape in the window (' + windowed.width.toFixed(0) + ' x ' +
      windowed.height.toFixed(0) + ') and fills the screen one way in full screen (' +
      fullSettled.width.toFixed(0) + ' x ' + fullSettled.height.toFixed(0) +
      '), F11 going in and out');

    // The options menu, as a player goes through it: the volumes reach the mix, full screen the
    // page, whole-number and smooth scaling the canvas; the classic game, fire while held and a
    // key bound to fire change too. Each is kept in the browser's storage and read back after a reload, with a pad
    // binding put there directly; full screen is not kept.
    const pressMenu = async (...codes) => {
      for (const code of codes) {
        await press(code);
        await waitFrames(2);
      }
    };
    const scaling = () => evaluate(`(() => {
      const canvas = document.getElementById('game');
      const box = canvas.getBoundingClientRect();
      return { rendering: getComputedStyle(canvas).imageRendering, width: box.width,
        height: box.height, volume: zorvane.volume, musicVolume: zorvane.musicVolume,
        options: zorvane.options, full: document.fullscreenElement !== null };
    })()`);
    const scalingOnce = async (test) => {
      for (const until = Date.now() + loadTimeoutMs; ;) {
        const now = await scaling();
        if (test(now) || Date.now() > until) return now;
        await sleep(50);
      }
    };
    const defaults = await scaling();
    await pressMenu('ArrowDown', 'Enter', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowLeft',
      'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft',
      'ArrowLeft', 'ArrowDown', 'ArrowDown', 'Enter');
    const menuFull = await scalingOnce((now) => now.full);
    await pressMenu('Enter');
    const menuWindowed = await scalingOnce((now) => !now.full);
    await pressMenu('ArrowDown', 'Enter', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter',
      'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'KeyZ', 'Escape', 'Escape');
    const changed = await scalingOnce((now) => now.rendering === 'auto');
    await screenshot('options-changed');
    const wholeTimes = Math.max(1, Math.floor(Math.min(windowed.width / 800,
      windowed.height / 600)));
    // The mix's volumes are single floats.
    const near = (value, wanted) => Math.abs(value - wanted) < 1e-6;
    check(defaults.volume === 1 && defaults.musicVolume === 1 && near(changed.volume, 0.7) &&
      near(changed.musicVolume, 0.5),
      'the volume lines set the mix\'s volumes (effects ' + changed.volume.toFixed(2) +
      ', music ' + changed.musicVolume.toFixed(2) + ')');
    check(menuFull.full && !menuWindowed.full, 'the full screen line takes the page in and out' +
      ' of full screen');
    const sharp = (rendering) => rendering === 'pixelated' || rendering === 'crisp-edges';
    check(sharp(defaults.rendering) && changed.rendering === 'auto' &&
      changed.width === 800 * wholeTimes && changed.height === 600 * wholeTimes &&
      windowed.width !== changed.width,
      'smooth scaling smooths the canvas (' + defaults.rendering + ' to ' + changed.rendering +
      ') and whole-number scaling sizes it a whole multiple of the frame (' + changed.width +
      ' x ' + changed.height + ', ' + windowed.width.toFixed(0) + ' wide without)');
    const keptNow = await evaluate(`(() => {
      const kept = {};
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith('zorvane:setting:')) kept[key.slice(16)] = localStorage.getItem(key);
      }
      return kept;
    })()`);
    await evaluate("localStorage.setItem('zorvane:setting:pad', '13,14,0,6,3')");
    await send('Page.reload', {});
    await waitFor('the title after a reload', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);
    const reloaded = await scalingOnce((now) => now.rendering === 'auto');
    const wanted = { classic: true, volume: 70, musicVolume: 50, integerScale: true,
      smooth: true, fireWhileHeld: true, sendScores: false, keys: '80,79,29,40,19',
      pad: '13,14,0,6,3' };
    check(JSON.stringify(reloaded.options) === JSON.stringify(wanted) &&
      near(reloaded.volume, 0.7) && near(reloaded.musicVolume, 0.5) &&
      reloaded.rendering === 'auto' &&
      reloaded.width === changed.width && !reloaded.full && keptNow.fullscreen === undefined,
      'a reload keeps every option changed (' + JSON.stringify(keptNow) + ', read back as ' +
      JSON.stringify(reloaded.options) + '), full screen aside');

    // Settings in the storage that the game cannot use: each ignored with one warning, the
    // page started with the defaults.
    const bad = { volume: '300', music_volume: 'loud', integer_scale: 'yes', filter: 'blur',
      fire_while_held: '1', classic: 'yes', keys: '80,80,29,40,19', pad: '1,2', muted: 'maybe',
      difficulty: 'x'.repeat(100), player_name: 'lots', send_scores: 'on' };
    await evaluate(`(() => {
      const bad = ${JSON.stringify(bad)};
      for (const key in bad) localStorage.setItem('zorvane:setting:' + key, bad[key]);
    })()`);
    const warningsBefore = consoleWarnings.length;
    await send('Page.reload', {});
    await waitFor('the title after a reload', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);
    const ignored = consoleWarnings.slice(warningsBefore)
      .filter((w) => w.startsWith('Ignored the setting'));
    const fallen = await scaling();
    check(ignored.length === Object.keys(bad).length && fallen.options.volume === 100 &&
      fallen.options.keys === defaults.options.keys && fallen.options.pad ===
      defaults.options.pad && sharp(fallen.rendering) && fallen.width === windowed.width,
      'settings the game cannot use are ignored, one warning each (' + ignored.length + ' for ' +
      Object.keys(bad).length + '), and the page starts with the defaults (' +
      JSON.stringify(fallen) + ')');
    // A pad moves in the menus by its own meaning: the D-pad down and A open the options, down
    // past the classic game's line and left turn the effects' volume down a step, B goes back out.
    const padButton = { a: 0, b: 1, down: 13, left: 14 };
    const padPress = async (button) => {
      for (const pressed of [true, false]) {
        await evaluate(`(() => {
          testPad.buttons[${button}] = { pressed: ${pressed}, touched: ${pressed},
            value: ${pressed ? 1 : 0} };
          testPad.timestamp += 1;
        })()`);
        await waitFrames(3);
      }
    };
    for (const button of ['down', 'a', 'down', 'down', 'left']) {
      await padPress(padButton[button]);
    }
    await screenshot('options-by-pad');
    const byPad = { ...(await scaling()), mode: (await status()).mode };
    for (const button of ['b', 'b']) await padPress(padButton[button]);
    const padBack = await waitFor('the title after the pad\'s B', (now) => now.mode === 'title',
      loadTimeoutMs);
    check(byPad.mode === 'menu' && byPad.options.volume === 90 && near(byPad.volume, 0.9) &&
      padBack.mode === 'title',
      'a pad moves in the menus: its D-pad and A open the options, its left turns the volume' +
      ' down (to ' + byPad.options.volume + '), its B goes back');

    // The rest of the test plays with the defaults, from a fresh load.
    await evaluate(`(() => {
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith('zorvane:setting:')) localStorage.removeItem(key);
      }
    })()`);
    await send('Page.reload', {});
    await waitFor('the title after a reload', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);

    // Return starts a game.
    await press('Enter');
    const playing = await waitFor('play', (now) => now.phase === 'play', loadTimeoutMs);
    await waitFrames(30);
    await screenshot('play');
    check(playing.phase === 'play', 'Return starts a game');

    // The first key started the sound: the game's start was heard, and the music plays. M
    // silences both and brings them back.
    // The audio starts a moment after the key, and its callback asks for music a buffer at a time.
    let sound;
    for (const until = Date.now() + soundTimeoutMs; ;) {
      sound = await evaluate('({running: Module.zorvaneAudio.running(),' +
        ' effects: zorvane.effectsPlayed, music: zorvane.musicPeak,' +
        ' worklet: Module.zorvaneAudio.worklet instanceof AudioWorkletNode,' +
        ' processors: window.scriptProcessorsMade})');
      if ((sound.running && sound.effects > 0 && sound.music > 0.01) || Date.now() > until) break;
      await sleep(50);
    }
    check(sound.running && sound.effects > 0 && sound.music > 0.01, 'the first key starts the' +
      ' sound (' + sound.effects + ' effects played, the music at ' + sound.music.toFixed(2) + ')');
    check(sound.worklet && sound.processors === 0, 'the sound plays through an audio worklet,' +
      ' with no ScriptProcessorNode (' + sound.processors + ' made)');
    const gain = () => evaluate('Module.zorvaneAudio.master.gain.value');
    await press('KeyM');
    await waitFor('muting', (now) => now.muted, loadTimeoutMs);
    await waitFrames(2);
    const mutedGain = await gain();
    await press('KeyM');
    await waitFor('the sound back', (now) => !now.muted, loadTimeoutMs);
    await waitFrames(2);
    check(mutedGain === 0 && (await gain()) === 1, 'M mutes the sound and M again brings it back');

    // Left held for half a second moves the ship left, and the bottom of the screen with it.
    const shipBefore = (await status()).shipX;
    const bottomBefore = await canvasPixels(500, 600);
    await key('ArrowLeft', 'rawKeyDown');
    await waitFrames(30);
    await key('ArrowLeft', 'keyUp');
    await waitFrames(2);
    const shipAfter = (await status()).shipX;
    const bottomAfter = await canvasPixels(500, 600);
    check(shipAfter < shipBefore - 50 && bottomAfter.hash !== bottomBefore.hash,
      'Left moves the ship (x ' + shipBefore + ' to ' + shipAfter + ')');

    // P pauses: the picture holds still under the pause screen, then P lets play go on.
    await press('KeyP');
    await waitFor('the pause', (now) => now.paused, loadTimeoutMs);
    await waitFrames(5);
    const pausedOnce = await canvasPixels(0, 600);
    await waitFrames(30);
    const pausedLater = await canvasPixels(0, 600);
    await screenshot('paused');
    check(pausedOnce.hash === pausedLater.hash, 'P pauses: the frame holds still for 30 frames');
    await press('KeyP');
    await waitFor('play again', (now) => !now.paused, loadTimeoutMs);
    check(true, 'P again resumes');

    // The frame time while playing, from the page's own measures.
    const times = await evaluate('({tick: zorvane.tickMs, copy: zorvane.copyMs})');
    const perFrame = times.tick.map((tick, i) => tick + times.copy[i]).sort((a, b) => a - b);
    const meanOf = (values) => values.reduce((a, b) => a + b, 0) / values.length;
    const mean = perFrame.reduce((a, b) => a + b, 0) / perFrame.length;
    const p95 = perFrame[Math.floor(perFrame.length * 0.95)];

    // A fresh load of the page, where 4 chooses the fastest aliens, which end a game soonest.
    await send('Page.reload', {});
    await waitFor('the title after a reload', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);
    await press('Digit4');
    await waitFrames(2);
    await press('Enter');
    await waitFor('play', (now) => now.phase === 'play', loadTimeoutMs);
    // The browser's storage is filled up to its quota meanwhile, by another page of the site.
    const filled = await evaluate(`(() => {
      let count = 0;
      for (let size = 1 << 20; size >= 1; size >>= 2) {
        const chunk = 'x'.repeat(size);
        try {
          for (;;) localStorage.setItem('filler' + count++, chunk);
        } catch (e) {
          count -= 1;
        }
      }
      return count;
    })()`);
    const noticeShown = () => evaluate("document.getElementById('notice').style.display ===" +
      " 'block' ? document.getElementById('notice').textContent : ''");

    // The ship is left to the aliens, brought back by Return each time it is lost, to the end
    // of the game; the page says its score could not be kept.
    const until = Date.now() + gameOverTimeoutMs;
    let lastReturn = 0;
    for (;;) {
      const now = await status();
      if (now.phase === 'over' && (await noticeShown()) !== '') break;
      if (Date.now() > until) {
        await screenshot('game-not-over');
        throw new Error('the game did not end in time (' + JSON.stringify(now) + ')');
      }
      if (now.phase === 'play' && Date.now() - lastReturn > 1000) {
        await press('Enter');
        lastReturn = Date.now();
      }
      await sleep(100);
    }
    console.log('  the game ended ' + ((Date.now() - until + gameOverTimeoutMs) / 1000).toFixed(0) +
      ' s after the ship was left to the aliens');
    await screenshot('game-over');
    const told = await noticeShown();
    const lost = await evaluate("localStorage.getItem('zorvane:file:/data/scores') === null");
    // Room again: the page keeps the table by itself, and its words go.
    await evaluate(`(() => {
      for (let i = 0; i < ${filled}; ++i) localStorage.removeItem('filler' + i);
    })()`);
    const keptLater = await (async () => {
      for (const until = Date.now() + loadTimeoutMs; Date.now() < until; await sleep(100)) {
        const kept = await evaluate("localStorage.getItem('zorvane:file:/data/scores') !== null");
        if (kept && (await noticeShown()) === '') return true;
      }
      return false;
    })();
    check(filled > 0 && lost && /could not be kept/.test(told) && keptLater,
      'with the storage full the page says the score could not be kept (' + told + '), and' +
      ' keeps it once there is room');
    const saved = await evaluate("localStorage.getItem('zorvane:file:/data/scores')");
    // A fresh load of the page: the table read back from the browser's storage.
    await send('Page.reload', {});
    await waitFor('the title after the reload', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);
    await screenshot('title-after-reload');
    const table = await evaluate("new TextDecoder().decode(FS.readFile('/data/scores'))");
    const withScore = await canvasPixels(scoreLineTop, scoreLineBottom);
    check(table === saved && emptyTable.bright < 20 && withScore.bright > 100,
      'the score kept before the reload is in the table after it, and the title shows it (' +
      emptyTable.bright + ' then ' + withScore.bright + ' white pixels on its line)');
    const difficulty = await evaluate("localStorage.getItem('zorvane:setting:difficulty')");
    check(difficulty === 'arcade', 'the difficulty chosen is kept in the browser (' + difficulty +
      ')');

    // A golden recording shown in the page matches its checksums.
    await send('Page.navigate', { url: origin + '?replay=' + replayName });
    const replayed = await waitFor('the end of the recording', (now) => now.replay !== null &&
      now.replay !== undefined, replayTimeoutMs);
    check(replayed.replay.matched, 'the recording ' + replayName + ' matches in the page (' +
      (replayed.replay.matched ? replayed.replay.frames + ' frames'
        : 'diverged at frame ' + replayed.replay.divergedAt) + ')');
    // The same recording through WebGL, asked for: the recording's last frame is shown as the 2D
    // canvas showed it, pixel for pixel.
    await sleep(200); // a few frames past the end
    const lastFrame2d = await canvasPixels(0, 600);
    await send('Page.navigate', { url: origin + '?replay=' + replayName + '&canvas=webgl' });
    const replayedWebGL = await waitFor('the end of the recording through WebGL',
      (now) => now.replay !== null && now.replay !== undefined, replayTimeoutMs);
    await sleep(200);
    const lastFrameWebGL = await canvasPixels(0, 600);
    const webGL = await evaluate('({presenter: zorvane.presenter, renderer: zorvane.webGLRenderer})');
    check(webGL.presenter === 'webgl' && replayedWebGL.replay.matched &&
      lastFrameWebGL.hash === lastFrame2d.hash && lastFrameWebGL.bright > 100,
      'through WebGL (' + webGL.presenter + ', run by ' + webGL.renderer + ') the recording matches' +
      ' too, and its last frame is the same as on the 2D canvas (' +
      lastFrameWebGL.hash.toString(16) + ', ' + lastFrame2d.hash.toString(16) + ')');
    // WebGL asked for where the browser gives none: the page falls back to the 2D canvas.
    await send('Page.navigate', { url: origin + '?canvas=webgl&test-no-webgl' });
    await waitFor('the title without WebGL', (now) => now.frames >= 30 && now.phase === 'title',
      loadTimeoutMs);
    const fallback = await evaluate('zorvane.presenter');
    const fallbackTitle = await canvasPixels(280, 330);
    check(fallback === '2d' && fallbackTitle.bright > 100,
      'without WebGL the page shows its frames on a 2D canvas (' + fallback + ', ' +
      fallbackTitle.bright + ' bright pixels in the title\'s lines)');

    // A page no score server serves asks none, and a world board asked for comes back as "no
    // server" (which the world scores screen says).
    await evaluate('Module.zorvanePage.fetchBoard("normal")');
    let noServer = null;
    for (const until = Date.now() + loadTimeoutMs; noServer === null && Date.now() < until;) {
      noServer = await evaluate('zorvane.boards.length > 0 ? { served:' +
        ' zorvane.servedByScoreServer, board: zorvane.boards[0] } : null');
      if (noServer === null) await sleep(50);
    }
    check(noServer !== null && noServer.served === false && noServer.board.state === 'noServer' &&
      noServer.board.name === 'normal', 'a page no score server serves asks none, and a board' +
      ' asked for comes back as "no server" (' + JSON.stringify(noServer) + ')');

    // The frame's time with each way of showing it, in the same run: turn about, a game played
    // for a few seconds in each page.
    const shareOf = {};
    for (const [kind, address] of [['webgl', origin + '?canvas=webgl'], ['2d', origin +
      '?canvas=2d'], ['webgl', origin + '?canvas=webgl'], ['2d', origin + '?canvas=2d']]) {
      await send('Page.navigate', { url: address });
      await waitFor('the title', (now) => now.frames >= 30 && now.phase === 'title',
        loadTimeoutMs);
      await press('Enter');
      await waitFor('play', (now) => now.phase === 'play', loadTimeoutMs);
      const from = await evaluate('[zorvane.tickMs.length, zorvane.showMs.length]');
      const ticksBefore = browserTicks(cdp.child.pid);
      const startedAt = Date.now();
      await waitFrames(measuredFrames);
      const ticksAfter = browserTicks(cdp.child.pid);
      const seconds = (Date.now() - startedAt) / 1000;
      const shown = await evaluate(`({presenter: zorvane.presenter,
        tick: zorvane.tickMs.slice(${from[0]}), copy: zorvane.copyMs.slice(${from[0]}),
        show: zorvane.showMs.slice(${from[1]})})`);
      if (shown.presenter !== kind) throw new Error(address + ' shows through ' + shown.presenter);
      const was = shareOf[kind] || { tick: [], copy: [], show: [], ticks: 0, seconds: 0 };
      shareOf[kind] = { tick: was.tick.concat(shown.tick), copy: was.copy.concat(shown.copy),
        show: was.show.concat(shown.show),
        ticks: ticksBefore === null ? null : was.ticks + ticksAfter - ticksBefore,
        seconds: was.seconds + seconds };
    }

    check(consoleErrors.length === 0, 'no error on the console' +
      (consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''));

    // Stray and damaged entries in the browser's storage: the game starts all the same, each
    // stray one skipped with a warning, the damaged table (names outside Latin-1) set aside byte
    // for byte as the desktop sets a damaged table aside.
    const damaged = 'ŁłŃ ' + saved;
    await evaluate(`(() => {
      localStorage.setItem('zorvane:file:/data/sub/scores', 'x');
      localStorage.setItem('zorvane:file:/data/', '');
      localStorage.setItem('zorvane:file:/data/scores', ${JSON.stringify(damaged)});
    })()`);
    const errorsBefore = consoleErrors.length;
    await send('Page.navigate', { url: origin });
    await waitFor('the title with stray storage', (now) => now.frames >= 30 &&
      now.phase === 'title', loadTimeoutMs);
    const store = await evaluate(`(() => {
      const aside = Object.keys(localStorage)
        .filter((k) => k.startsWith('zorvane:file:/data/scores.bad-'));
      return { aside: aside.map((k) => localStorage.getItem(k)),
        table: localStorage.getItem('zorvane:file:/data/scores') };
    })()`);
    const skipped = consoleWarnings.filter((w) => w.startsWith('Skipped the stored entry'));
    const newErrors = consoleErrors.slice(errorsBefore);
    check(skipped.length === 2 && store.aside.includes(damaged) && store.table === null &&
      newErrors.length === 1 && newErrors[0].startsWith('warning: The score table /data/scores' +
      ' is damaged'),
      'the page starts with stray entries in its storage (' + skipped.length + ' skipped with a' +
      ' warning) and sets a damaged table aside exactly (' + store.aside.length + ' set aside)');

    // Damaged pictures end the program with its one line, shown on the page in place of the game.
    await send('Page.navigate', { url: origin + 'damaged/' });
    const shown = await (async () => {
      const until = Date.now() + loadTimeoutMs;
      for (;;) {
        const text = await evaluate("document.getElementById('error').style.display === 'block'" +
          " ? document.getElementById('error').textContent : ''").catch(() => '');
        if (text || Date.now() > until) return text;
        await sleep(50);
      }
    })();
    await screenshot('damaged');
    check(/assets\/.*\.png/.test(shown) && !shown.includes('\n'),
      'damaged pictures are named in one line on the page (' + shown + ')');
    console.log('figure: first frame drawn ' + firstFrameMs.toFixed(0) + ' ms after the page' +
      ' began to load');
    console.log('figure: a frame (tick + copy to the canvas) takes ' + mean.toFixed(2) +
      ' ms on average, ' + p95.toFixed(2) + ' ms at the 95th percentile, over ' +
      perFrame.length + ' frames: ' + (100 * mean / frameMs60Hz).toFixed(1) + '% (' +
      (100 * p95 / frameMs60Hz).toFixed(1) + '%) of a 60 Hz frame; the tick ' +
      meanOf(times.tick).toFixed(2) + ' ms, the copy ' + meanOf(times.copy).toFixed(2) + ' ms');
    for (const [kind, name] of [['webgl', 'WebGL'], ['2d', 'a 2D canvas (ImageData)']]) {
      const { tick, copy, show, ticks, seconds } = shareOf[kind];
      const frameMs = meanOf(tick) + meanOf(copy);
      console.log('figure: playing, shown through ' + name + ': a frame takes ' +
        frameMs.toFixed(2) + ' ms on average over ' + tick.length + ' frames, ' +
        (100 * frameMs / frameMs60Hz).toFixed(1) + '% of a 60 Hz frame; the tick ' +
        meanOf(tick).toFixed(2) + ' ms, the copy ' + meanOf(copy).toFixed(2) + ' ms, of which' +
        ' the canvas taking it ' + meanOf(show).toFixed(2) + ' ms' + (ticks === null ? ''
          : '; all the browser\'s processes ' + (100 * ticks / ticksPerSecond / seconds)
            .toFixed(0) + '% of a core'));
    }
  } finally {
    await cdp.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

run(main);
