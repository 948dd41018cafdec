// Watching a ranked game in Debian's chromium, headless, as a visitor of a score server would:
// the real zorvane-server on the loopback (a free port, a database of its own, the browser build
// under /play/) ranks a few finished games sent a moment before; its boards' page lists them,
// and a "watch" link clicked on it plays that game's recording in the browser build to its end,
// every checksum matched, the outcome shown under the canvas, with no error on the console. A
// game the server does not hold is said in one line on the page.
//
// node tests/web/watch_test.js BUILD_WEB_FOLDER SERVER MAKE_FINISHED_GAMES [SCREENSHOT_FOLDER]
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { CdpClient } = require('./cdp_client');
const { check, run } = require('./checks');
const { startServer, stopServer } = require('./score_server');

const [site, serverProgram, gameMaker, shotFolder] = process.argv.slice(2);
const browser = process.env.ZORVANE_CHROMIUM || '/usr/bin/chromium';
const gamesSent = 3;
// Generous bounds: a loaded CI machine may be slow, but a stuck page fails long before these.
const loadTimeoutMs = 30000;
// A finished game of the maker's lasts a few seconds of play, shown in real time.
const replayTimeoutMs = 60000;


// Sends a recording as the game does; resolves to the status and the answer's JSON.
function submit(origin, bytes, name, token) {
  return new Promise((resolve, reject) => {
    const request = http.request(origin + '/api/v1/games', {
      method: 'POST',
      headers: { 'X-Player-Name': name, 'X-Player-Token': token,
        'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length },
    }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, entry: JSON.parse(body) }));
    });
    request.on('error', reject);
    request.end(bytes);
  });
}

async function main() {
  if (!gameMaker) {
    throw new Error('usage: node watch_test.js BUILD_WEB_FOLDER SERVER MAKE_FINISHED_GAMES' +
      ' [SCREENSHOT_FOLDER]');
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvane-watch-'));
  const profile = path.join(scratch, 'profile');
  let server = null;
  let cdp = null;
  let consoleErrors = [];
  try {
    const games = path.join(scratch, 'games');
    fs.mkdirSync(games);
    execFileSync(gameMaker, [games, String(gamesSent)]);
    server = await startServer(serverProgram, site, path.join(scratch, 'boards.sqlite'));
    const origin = server.origin;

    // A few finished games sent, each by its own player.
    const entries = [];
    for (let i = 0; i < gamesSent; ++i) {
      const bytes = fs.readFileSync(path.join(games, 'game-' + i + '.replay'));
      const token = (i + 1).toString(16).padStart(32, '0');
      const { status, entry } = await submit(origin, bytes, 'W' + i, token);
      check(status === 201, 'game ' + i + ' is ranked (' + status + ' ' + JSON.stringify(entry) +
        ')');
      entries.push(entry);
    }

    fs.mkdirSync(profile);
    cdp = CdpClient.launch(browser, profile);
    const page = await cdp.openPage();
    const { send, evaluate, waitFor } = page;
    consoleErrors = page.errors;
    // A click of the mouse in the middle of the element the expression finds.
    const click = async (element) => {
      const box = await evaluate(`(() => {
        const box = (${element}).getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      })()`);
      for (const type of ['mousePressed', 'mouseReleased']) {
        await send('Input.dispatchMouseEvent',
          { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
      }
    };
    const screenshot = async (name) => {
      if (!shotFolder) return;
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      fs.mkdirSync(shotFolder, { recursive: true });
      fs.writeFileSync(path.join(shotFolder, name + '.png'), Buffer.from(data, 'base64'));
    };

    // The boards' page, on its arcade tab: the games just sent, best first.
    await send('Page.navigate', { url: origin + '/' });
    await waitFor('the boards\' tabs', 'document.querySelectorAll("nav button").length',
      (count) => count > 0, loadTimeoutMs);
    await click('[...document.querySelectorAll("nav button")].find((b) => b.textContent ===' +
      ' "arcade")');
    const rowsOf = `[...document.querySelectorAll('#entries tr')].map((row) =>
      [...row.cells].map((cell) => cell.textContent))`;
    const rows = await waitFor('the arcade board\'s entries', rowsOf,
      (now) => now.length === gamesSent, loadTimeoutMs);
    await screenshot('boards');
    // Best first, a tie to the earlier submission (the lower id).
    const wanted = entries.slice().sort((a, b) => b.score - a.score || a.id - b.id)
      .map((entry, i) => [String(i + 1), entry.name, String(entry.score), String(entry.wave),
        String(entry.seconds), entry.date, 'watch']);
    check(JSON.stringify(rows) === JSON.stringify(wanted),
      'the boards\' page lists the games just sent (' + rows.map((row) => row.slice(0, 3)
        .join(' ')).join(', ') + ')');

    // The first entry's "watch": the game's page under /play/ plays its recording to its end.
    const watched = entries.find((entry) => entry.name === rows[0][1]);
    await click('document.querySelector("#entries tr a")');
    await waitFor('the game\'s page', 'location.pathname + location.search',
      (now) => now === '/play/?replay=' + watched.id, loadTimeoutMs);
    const outcome = await waitFor('the end of the recording',
      '({ replay: window.zorvane && zorvane.replay, line: document.getElementById("watching")' +
      '.textContent, title: document.title, error: document.getElementById("error")' +
      '.textContent })', (now) => now.replay || now.error, replayTimeoutMs);
    await screenshot('watch');
    check(outcome.replay && outcome.replay.matched && outcome.replay.frames > 0,
      'the watch link plays game ' + watched.id + ' to its end, every checksum matched (' +
      JSON.stringify(outcome.replay || outcome.error) + ')');
    check(/matched/.test(outcome.line) && /matched/.test(outcome.title),
      'the page says it matched under the canvas (' + outcome.line + ') and in its title');
    check(consoleErrors.length === 0, 'no error on the console' +
      (consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''));

    // A game the server does not hold: one line on the page, in place of the game.
    const missing = entries.reduce((most, entry) => Math.max(most, entry.id), 0) + 1000;
    await send('Page.navigate', { url: origin + '/play/?replay=' + missing });
    const told = await waitFor('the page\'s word on a missing game',
      '({ error: document.getElementById("error").style.display === "block" ?' +
      ' document.getElementById("error").textContent : "", line: document' +
      '.getElementById("watching").textContent })', (now) => now.error !== '', loadTimeoutMs);
    await screenshot('missing');
    check(/404/.test(told.error) && !told.error.includes('\n') && /Cannot watch/.test(told.line),
      'a game the server does not hold is said in one line (' + told.error + ')');
  } finally {
    if (cdp !== null) await cdp.close();
    if (server !== null) await stopServer(server);
    fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

run(main);
