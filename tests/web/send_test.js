// Sending scores from the browser build, in Debian's chromium, headless, as a player would: the
// real zorvane-server on the loopback serves the page under /play/, which finds it and shows
// "send scores" in the options; turned on there with the keys, the setting and a player token are
// kept in the browser's storage; an arcade game played to its end with a typed name reaches the
// server's board, its entry comes back to the game, and the boards' page lists it; a game that
// ends while the server is stopped waits in the outbox (in the storage) and arrives once the
// server is started again on the same boards, and so does one left in the outbox of a page closed,
// when the page is loaded again. The world scores screen, opened with the keys, gets its boards,
// with the player's own entry. No error on the console but the refused connections while the
// server was stopped and the 404 of a board with no entry of the player's.
//
// node tests/web/send_test.js BUILD_WEB_FOLDER SERVER [SCREENSHOT_FOLDER]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { CdpClient } = require('./cdp_client');
const { check, run } = require('./checks');
const { startServer, stopServer } = require('./score_server');

const [site, serverProgram, shotFolder] = process.argv.slice(2);
const browser = process.env.ZORVANE_CHROMIUM || '/usr/bin/chromium';
// Generous bounds: a loaded CI machine may be slow, but a stuck page fails long before these.
const loadTimeoutMs = 30000;
const gameOverTimeoutMs = 180000;
const arrivalTimeoutMs = 60000;
// The server's limits are for strangers; the test sends from one address in quick turns.
const serverLimits = ['--per-minute', '1000', '--per-day', '1000'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const keys = {
  Enter: { key: 'Enter', windowsVirtualKeyCode: 13 },
  Escape: { key: 'Escape', windowsVirtualKeyCode: 27 },
  ArrowDown: { key: 'ArrowDown', windowsVirtualKeyCode: 40 },
  ArrowUp: { key: 'ArrowUp', windowsVirtualKeyCode: 38 },
  Digit4: { key: '4', windowsVirtualKeyCode: 52 },
};
for (const letter of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') {
  keys['Key' + letter] = { key: letter.toLowerCase(), windowsVirtualKeyCode: letter.charCodeAt(0) };
}

async function main() {
  if (!serverProgram) {
    throw new Error('usage: node send_test.js BUILD_WEB_FOLDER SERVER [SCREENSHOT_FOLDER]');
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvane-send-'));
  const database = path.join(scratch, 'boards.sqlite');
  const profile = path.join(scratch, 'profile');
  fs.mkdirSync(profile);
  let server = null;
  let cdp = null;
  let consoleErrors = [];
  try {
    server = await startServer(serverProgram, site, database, '127.0.0.1:0', serverLimits);
    const origin = server.origin;
    cdp = CdpClient.launch(browser, profile);
    const page = await cdp.openPage(
      (warning) => console.log('  the page warned: ' + warning));
    const { send, evaluate, waitFor } = page;
    consoleErrors = page.errors;
    const status = '({ mode: zorvane.mode, phase: zorvane.phase, frames: zorvane.frames,' +
      ' served: zorvane.servedByScoreServer, options: zorvane.options, kept: zorvane.gamesKept,' +
      ' ranks: zorvane.worldRanks })';
    const key = (code, type) => send('Input.dispatchKeyEvent',
      { type, code, ...keys[code], nativeVirtualKeyCode: keys[code].windowsVirtualKeyCode });
    // Each key pressed and released, two frames apart as a player's are.
    const press = async (...codes) => {
      for (const code of codes) {
        await key(code, 'rawKeyDown');
        await key(code, 'keyUp');
        await sleep(60);
      }
    };
    const screenshot = async (name) => {
      if (!shotFolder) return;
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      fs.mkdirSync(shotFolder, { recursive: true });
      fs.writeFileSync(path.join(shotFolder, name + '.png'), Buffer.from(data, 'base64'));
    };
    const stored = () => evaluate(`(() => {
      const kept = {};
      for (const key of Object.keys(localStorage)) kept[key] = localStorage.getItem(key);
      return kept;
    })()`);
    // Back on the title with its menu on "start": a key the game does not use ends the
    // demonstration that a title left alone for a while shows.
    const toTitle = async () => {
      for (const until = Date.now() + loadTimeoutMs; ;) {
        const now = await evaluate(status).catch(() => null);
        if (now !== null && now.mode === 'title') return;
        if (Date.now() > until) throw new Error('no title (' + JSON.stringify(now) + ')');
        if (now !== null && now.mode === 'demonstration') await press('KeyX');
        await sleep(100);
      }
    };
    const waiting = (kept) => Object.keys(kept).filter((k) => k.startsWith('zorvane:outbox:'));
    const board = async () => {
      const response = await fetch(origin + '/api/v1/boards/arcade');
      return (await response.json()).entries.map((entry) => entry.name);
    };
    const waitForBoard = async (name) => {
      for (const until = Date.now() + arrivalTimeoutMs; Date.now() < until; await sleep(250)) {
        if ((await board().catch(() => [])).includes(name)) return true;
      }
      return false;
    };

    // The page under /play/ finds its score server: "send scores" is in the options, off.
    await send('Page.navigate', { url: origin + '/play/' });
    const loaded = await waitFor('the title', status, (now) => now.frames >= 30 &&
      now.mode === 'title', loadTimeoutMs);
    check(loaded.served === true && loaded.options.sendScores === false,
      'the page served by the score server knows it (' + loaded.served + '), sending off');

    // Arcade (4), then the options, up past "back" and "controls" to "send scores", turned on.
    await press('Digit4', 'ArrowDown', 'Enter');
    await waitFor('the options', status, (now) => now.mode === 'menu', loadTimeoutMs);
    await press('ArrowUp', 'ArrowUp', 'ArrowUp', 'Enter');
    const on = await waitFor('send scores on', status, (now) => now.options.sendScores,
      loadTimeoutMs).catch(() => null);
    await screenshot('send-scores-on');
    await press('Escape', 'Escape');
    await waitFor('the title again', status, (now) => now.mode === 'title', loadTimeoutMs);
    const keptOn = await stored();
    const token = keptOn['zorvane:player_token'];
    check(on !== null && keptOn['zorvane:setting:send_scores'] === 'true' &&
      /^[0-9a-f]{32}$/.test(token || '') && !Object.entries(keptOn).some(([k, v]) =>
      k.startsWith('zorvane:setting:') && v.includes(token)),
    'send scores turned on in the options is kept, with a player token of 32 hex digits kept' +
      ' apart from the settings');

    // A reload reads the setting back: sending on from the start, the title menu on "start".
    await send('Page.reload', {});
    const reloaded = await waitFor('the title after a reload', status, (now) => now.frames >= 30 &&
      now.mode === 'title', loadTimeoutMs);
    check(reloaded.options.sendScores === true, 'a reload keeps sending on');

    // From the title, or the end of the last game: Return starts a game; the ship is left to
    // the aliens, brought back by Return each time it is lost, to the end of the game; then the
    // name is typed and confirmed.
    const playAndName = async (letters) => {
      const started = Date.now();
      for (let played = false, lastPress = 0; ;) {
        const mode = await evaluate('zorvane.mode');
        if (played && mode === 'naming') break;
        if (mode === 'play') played = true;
        if (Date.now() - started > gameOverTimeoutMs) {
          await screenshot('game-not-over');
          throw new Error('the game did not end in time (' + mode + ')');
        }
        const wanted = played ? mode === 'play' : mode !== 'play';
        if (wanted && Date.now() - lastPress > 1000) {
          await press(mode === 'menu' ? 'Escape' : 'Enter');
          lastPress = Date.now();
        }
        await sleep(100);
      }
      await press(...[...letters].map((letter) => 'Key' + letter), 'Enter');
      console.log('  the game ended ' + ((Date.now() - started) / 1000).toFixed(0) +
        ' s after it started; named ' + letters);
    };

    await playAndName('WEB');
    const ranked = await waitFor('the server\'s answer', status, (now) => now.ranks.length === 1,
      arrivalTimeoutMs).catch(() => null);
    const onBoard = await board();
    const afterFirst = await stored();
    await screenshot('sent');
    check(ranked !== null && ranked.ranks[0].name === 'WEB' && ranked.ranks[0].board ===
      'arcade' && ranked.ranks[0].rank === 1 && onBoard.includes('WEB') &&
      waiting(afterFirst).length === 0,
    'a game played to its end reaches the server\'s arcade board as WEB, its entry comes back' +
      ' to the game (' + JSON.stringify(ranked && ranked.ranks[0]) + '), the outbox empty');

    // The server stopped: the next game waits in the outbox, and arrives once it is back.
    await stopServer(server);
    server = null;
    await playAndName('OFF');
    await waitFor('the game kept', status, (now) => now.kept === 2, loadTimeoutMs);
    await sleep(1000);
    const whileDown = waiting(await stored());
    const held = whileDown.length === 1 &&
      JSON.parse((await stored())[whileDown[0]]).name === 'OFF';
    server = await startServer(serverProgram, site, database, origin.replace('http://', ''),
      serverLimits);
    const arrived = await waitForBoard('OFF');
    const afterSecond = await stored();
    check(held && arrived && waiting(afterSecond).length === 0,
      'a game ended while the server was stopped waits in the outbox (' + whileDown.join() +
      ') and arrives once the server is back');

    // A page closed with a game in its outbox: the next page loaded sends it at once.
    await stopServer(server);
    server = null;
    await playAndName('GON');
    await waitFor('the game kept', status, (now) => now.kept === 3, loadTimeoutMs);
    const leftWaiting = waiting(await stored());
    await send('Page.navigate', { url: 'about:blank' });
    server = await startServer(serverProgram, site, database, origin.replace('http://', ''),
      serverLimits);
    const onBoardBefore = (await board()).includes('GON');
    await send('Page.navigate', { url: origin + '/play/' });
    const sentAtLoad = await waitForBoard('GON');
    const loadedRanks = await waitFor('the answer at load', status, (now) => now.ranks.length ===
      1, arrivalTimeoutMs).catch(() => null);
    check(leftWaiting.length === 1 && !onBoardBefore && sentAtLoad && loadedRanks !== null &&
      loadedRanks.ranks[0].name === 'GON' && waiting(await stored()).length === 0,
    'a page closed with a game in its outbox (' + leftWaiting.join() + ') sends it when the' +
      ' page is loaded again');

    // The world scores screen, opened from the title with the keys (down past "start",
    // "options", "high scores" and "daily challenge"): the page fetches its boards, the arcade
    // one with the player's own entry, and today's daily board, empty.
    await toTitle();
    await press('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
    const fetched = await waitFor('the world boards', 'zorvane.boards', (boards) =>
      boards.length >= 2, loadTimeoutMs).catch(() => []);
    await sleep(200); // the screen drawn with them
    await screenshot('world-scores');
    const arcade = fetched.find((one) => one.name === 'arcade') || {};
    const daily = fetched.find((one) => /^daily-[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(one.name)) || {};
    check(arcade.state === 'shown' && arcade.count === 3 && arcade.best.map((e) => e.name)
      .join() === 'WEB,OFF,GON' && arcade.mine && arcade.mine.name === 'WEB' &&
      arcade.mine.rank === 1 && daily.state === 'shown' && daily.count === 0 && !daily.mine,
    'the world scores screen gets the arcade board with the player\'s own entry and today\'s' +
      ' daily board (' + JSON.stringify(fetched) + ')');

    // The boards' page lists them, as a visitor sees it.
    await send('Page.navigate', { url: origin + '/' });
    await waitFor('the boards\' tabs', 'document.querySelectorAll("nav button").length',
      (count) => count > 0, loadTimeoutMs);
    await evaluate('[...document.querySelectorAll("nav button")].find((b) => b.textContent ===' +
      ' "arcade").click()');
    const names = await waitFor('the arcade board\'s entries', `[...document.querySelectorAll(
      '#entries tr')].map((row) => row.cells[1].textContent)`, (now) => now.length >= 3,
    loadTimeoutMs).catch(() => []);
    await screenshot('boards');
    check(['WEB', 'OFF', 'GON'].every((name) => names.includes(name)), 'the boards\' page lists' +
      ' the games sent from the browser (' + names.join(', ') + ')');

    // Refused connections while the server was stopped, and the server's 404 for a board the
    // player has no entry on, are the browser's word on the network.
    const errors = consoleErrors.filter((line) => !/ERR_CONNECTION_REFUSED/.test(line) &&
      !/status of 404.*\/around-me$/.test(line));
    check(errors.length === 0, 'no other error on the console' +
      (errors.length ? ': ' + errors.join(' | ') : ''));
  } finally {
    if (cdp !== null) await cdp.close();
    if (server !== null) await stopServer(server);
    fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

run(main);
