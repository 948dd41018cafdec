// The page's side of the score server (the page's own server, when it serves it under /play/):
// the player's token, the outbox of finished games kept in the browser's storage, the sender that
// posts them in the order played, and the world boards fetched and checked. Plain functions and
// classes over what the page hands in (storage, fetch, timers), so that node tests them with fakes
// (tests/web/score_sending_test.js); the page (page.js) finds them as window.zorvaneScoreSending.
'use strict';

(function (exports) {
  // Keys of their own in the browser's storage, apart from the settings' and the files'.
  const outboxKey = 'zorvane:outbox:';
  const tokenKey = 'zorvane:player_token';
  // The outbox's bounds: past either, a new game is not kept (the older ones go first), so that
  // a server gone for months cannot take the storage's room from the score table and settings.
  const maxWaitingGames = 50;
  const maxWaitingChars = 2 * 1024 * 1024;
  // What the server takes at most, as the desktop's outbox.
  const maxRecordingBytes = 2 * 1024 * 1024;
  const maxNameLength = 16;
  // The waits after a failure, as the desktop's sender: twice as long each time, up to 5 minutes.
  const firstWaitMs = 2000;
  const longestWaitMs = 5 * 60 * 1000;
  // A server that takes the connection and never answers gives up its try after this.
  const answerTimeoutMs = 30000;
  // A world board's best entries shown, and the bounds of an entry's numbers.
  const bestShown = 10;
  const largestRank = Number.MAX_SAFE_INTEGER;
  const largestWave = 1000000;
  const serverName = /^[A-Z0-9 ]{1,3}$/;

  function toBase64(bytes) {
    let binary = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(binary);
  }

  // Throws on text that is not base64.
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The player's token: 32 hex digits kept in the storage, made of 128 random bits the first time
  // it is wanted (a damaged one replaced, with one warning). null when it cannot be kept: a token
  // that changed at every load would make each game another player's.
  function playerToken(store, randomBytes, warn) {
    try {
      const kept = store.getItem(tokenKey);
      if (kept !== null && /^[0-9a-f]{32}$/.test(kept)) return kept;
      if (kept !== null) {
        warn('The player token kept in this browser is damaged: a new one is made');
      }
      const token = Array.from(randomBytes(16), (b) => b.toString(16).padStart(2, '0')).join('');
      store.setItem(tokenKey, token);
      return token;
    } catch (e) {
      warn('Cannot keep the player token in this browser (' + (e.message || e) +
        '): no score is sent');
      return null;
    }
  }

  // The finished games waiting for the server, one storage key a game, numbered in the order
  // played: {"name": ..., "recording": base64}. storage() gives the storage or null.
  class Outbox {
    constructor(storage, warn) {
      this.storage = storage;
      this.warn = warn;
    }

    // The games waiting, oldest first: [{ key, number, chars }].
    waiting() {
      const store = this.storage();
      const games = [];
      if (store === null) return games;
      for (let i = 0; i < store.length; ++i) {
        const key = store.key(i);
        const found = key !== null && /^zorvane:outbox:([0-9]{1,15})$/.exec(key);
        if (!found) continue;
        const value = store.getItem(key);
        games.push({ key, number: Number(found[1]), chars: value === null ? 0 : value.length });
      }
      return games.sort((a, b) => a.number - b.number);
    }

    // Keeps a finished game before anything is sent; false, with one warning, when it cannot.
    add(name, bytes) {
      const store = this.storage();
      if (store === null) {
        this.warn('Cannot keep the finished game for the score server: the browser keeps no' +
          ' storage for this page');
        return false;
      }
      const games = this.waiting();
      const value = JSON.stringify({ name, recording: toBase64(bytes) });
      const chars = games.reduce((sum, game) => sum + game.chars, 0);
      if (games.length >= maxWaitingGames || chars + value.length > maxWaitingChars) {
        this.warn('The outbox for the score server is full (' + games.length + ' games): the' +
          ' game just finished is not kept');
        return false;
      }
      const number = games.length === 0 ? 1 : games[games.length - 1].number + 1;
      try {
        store.setItem(outboxKey + number, value);
        return true;
      } catch (e) {
        this.warn('Cannot keep the finished game for the score server: ' +
          (e.name === 'QuotaExceededError' ? 'the browser\'s storage is full' : e.message || e));
        return false;
      }
    }

    // A waiting game's { name, bytes }, or null when it is damaged (then removed, with one
    // warning: it never will be read, and would hold up every game behind it).
    read(game) {
      const store = this.storage();
      if (store === null) return null;
      const value = store.getItem(game.key);
      let read = null;
      try {
        const parsed = JSON.parse(value);
        const name = parsed && parsed.name;
        if (typeof name !== 'string' || !/^[ -~]+$/.test(name) || name.length > maxNameLength ||
            typeof parsed.recording !== 'string') {
          throw new Error('not a game');
        }
        const bytes = fromBase64(parsed.recording);
        if (bytes.length === 0 || bytes.length > maxRecordingBytes) throw new Error('not a game');
        read = { name, bytes };
      } catch (e) {
        this.warn('Dropped the damaged game ' + game.key + ' from the outbox');
        this.remove(game);
      }
      return read;
    }

    remove(game) {
      const store = this.storage();
      try {
        if (store !== null) store.removeItem(game.key);
      } catch (e) {
        this.warn('Cannot remove ' + game.key + ' from the outbox: ' + (e.message || e));
      }
    }
  }

  // How long the server asked to be left alone (Retry-After: seconds or a date), 0 when it did not.
  function retryAfterMs(header, nowMs) {
    if (header === null || header === undefined) return 0;
    const text = String(header).trim();
    if (/^[0-9]{1,9}$/.test(text)) return Number(text) * 1000;
    const date = Date.parse(text);
    return Number.isNaN(date) ? 0 : Math.max(0, date - nowMs);
  }

  class RetryWait {
    constructor() {
      this.nextMs = firstWaitMs;
    }

    // The wait after a failure; the server's own wish (0 when none) is kept, within the bound.
    afterFailure(askedMs) {
      const wait = Math.max(askedMs, this.nextMs);
      this.nextMs = Math.min(this.nextMs * 2, longestWaitMs);
      return Math.min(wait, longestWaitMs);
    }

    afterSuccess() {
      this.nextMs = firstWaitMs;
    }
  }

  function isCount(value, largest) {
    return Number.isSafeInteger(value) && value >= 0 && value <= largest;
  }

  // A server's entry as the world scores show it, or null when it is not one.
  function worldEntry(entry) {
    if (entry === null || typeof entry !== 'object') return null;
    const { rank, name, score, wave } = entry;
    if (!isCount(rank, largestRank) || rank < 1 || typeof name !== 'string' ||
        !serverName.test(name) || !isCount(score, Number.MAX_SAFE_INTEGER) ||
        !isCount(wave, largestWave)) {
      return null;
    }
    return { rank, name, score, wave };
  }

  // The board from the server's answers (the best, and the player's around-me or null for none),
  // or null when they are not a board.
  function worldBoard(name, best, around) {
    if (best === null || typeof best !== 'object' || !Array.isArray(best.entries) ||
        !isCount(best.count, Number.MAX_SAFE_INTEGER)) {
      return null;
    }
    const entries = best.entries.slice(0, bestShown).map(worldEntry);
    if (entries.includes(null)) return null;
    let mine = null;
    if (around !== null) {
      const at = around && around.mine;
      mine = Array.isArray(around.entries) && Number.isSafeInteger(at) && at >= 0 &&
        at < around.entries.length ? worldEntry(around.entries[at]) : null;
      if (mine === null) return null;
    }
    return { name, state: 'shown', best: entries, mine, count: best.count };
  }

  // fetch with a bound on the wait for the answer; the caller's signal stops it too.
  function fetchBounded(fetch, url, options, timeoutMs, stopped) {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    if (stopped) stopped.addEventListener('abort', () => controller.abort(), { once: true });
    return fetch(url, { ...options, signal: controller.signal, cache: 'no-store' })
      .finally(() => clearTimeout(timer));
  }

  // One board from the server at apiBase (".../api/v1/"): resolves to the board, or to
  // { name, state: 'offline' } when the server cannot be reached or answers something else.
  // Without a token there is no entry of the player's to look for.
  async function fetchWorldBoard(fetch, apiBase, token, name) {
    const address = apiBase + 'boards/' + encodeURIComponent(name);
    const json = async (response) => (response.ok ? response.json() : null);
    try {
      const [best, around] = await Promise.all([
        fetchBounded(fetch, address + '?limit=' + bestShown, {}, answerTimeoutMs).then(json),
        token === null ? Promise.resolve(null)
          : fetchBounded(fetch, address + '/around-me', { headers: { 'X-Player-Token': token } },
            answerTimeoutMs).then((response) => (response.status === 404 ? null
            : response.ok ? response.json() : Promise.reject(new Error('around-me ' +
              response.status)))),
      ]);
      const board = worldBoard(name, best, around);
      if (board !== null) return board;
    } catch (e) {
      // Unreachable, or not JSON: offline below.
    }
    return { name, state: 'offline' };
  }

  // Sends the outbox's games to gamesUrl, oldest first, one at a time, while it runs. A game
  // leaves the outbox once the server has it (2xx: its entry goes to onEntry) or refused it for
  // good (4xx but 429: one warning naming it); on a network error, 429 or 5xx it stays and is
  // tried again after a growing wait (the server's Retry-After honoured).
  class ScoreSender {
    constructor({ outbox, fetch, gamesUrl, token, warn, onEntry, setTimer, clearTimer, now }) {
      Object.assign(this, { outbox, fetch, gamesUrl, token, warn, onEntry });
      this.setTimer = setTimer || ((f, ms) => setTimeout(f, ms));
      this.clearTimer = clearTimer || ((t) => clearTimeout(t));
      this.now = now || (() => Date.now());
      this.retry = new RetryWait();
      this.running = false;
      this.busy = false;
      this.timer = null;
      this.stopped = null; // aborts a try under way when sending is turned off
      this.lastWaitMs = -1; // the wait chosen after the last try, for the tests
    }

    start() {
      if (this.running) return;
      this.running = true;
      this.stopped = new AbortController();
      this.wake();
    }

    // Gives up a try under way; the outbox keeps what is not yet sent.
    stop() {
      this.running = false;
      if (this.stopped !== null) this.stopped.abort();
      if (this.timer !== null) this.clearTimer(this.timer);
      this.timer = null;
    }

    // A game was added (or sending turned on): try now, unless a try is under way or waiting
    // out a failure.
    wake() {
      if (!this.running || this.busy || (this.timer !== null && this.lastWaitMs > 0)) return;
      if (this.timer !== null) this.clearTimer(this.timer);
      this.timer = null;
      this.next();
    }

    async next() {
      this.busy = true;
      let wait = -1;
      try {
        wait = await this.sendOldest();
      } finally {
        this.busy = false;
      }
      this.lastWaitMs = wait;
      if (!this.running || wait < 0) return;
      this.timer = this.setTimer(() => {
        this.timer = null;
        if (this.running) this.next();
      }, wait);
    }

    // One try at the oldest game: the wait before the next try, 0 for at once, -1 when nothing
    // is waiting.
    async sendOldest() {
      const games = this.outbox.waiting();
      if (games.length === 0) return -1;
      const oldest = games[0];
      const game = this.outbox.read(oldest);
      if (game === null) return 0;
      let response;
      try {
        response = await fetchBounded(this.fetch, this.gamesUrl, {
          method: 'POST',
          headers: { 'Content-Type': 'application/octet-stream', 'X-Player-Name': game.name,
            'X-Player-Token': this.token },
          body: game.bytes,
        }, answerTimeoutMs, this.stopped && this.stopped.signal);
      } catch (e) {
        // Given up by stop(): the game waits for sending to be on again.
        if (this.stopped && this.stopped.signal.aborted) return -1;
        return this.retry.afterFailure(0);
      }
      const status = response.status;
      const final = status >= 400 && status < 500 && status !== 429;
      if (!response.ok && !final) {
        return this.retry.afterFailure(retryAfterMs(response.headers.get('Retry-After'),
          this.now()));
      }
      const body = await response.text().catch(() => '');
      if (final) {
        let reason = body;
        try {
          reason = JSON.parse(body).error || body;
        } catch (e) {
          // Not JSON: the body as it is.
        }
        this.warn('The score server refused the game ' + oldest.key + ' (' + status + '): ' +
          String(reason).split('\n')[0].slice(0, 160));
      }
      this.outbox.remove(oldest);
      this.retry.afterSuccess();
      if (!final) {
        let answer = null;
        try {
          answer = JSON.parse(body);
        } catch (e) {
          // No entry to show.
        }
        const entry = worldEntry(answer);
        if (entry !== null && typeof answer.board === 'string' && answer.board.length <= 64) {
          this.onEntry(answer.board, entry);
        }
      }
      return 0;
    }
  }

  // Whether the page is served by a score server: its own origin's API answers a board (decided
  // once, at the page's start).
  async function servedByScoreServer(fetch, apiBase, timeoutMs) {
    try {
      const response = await fetchBounded(fetch, apiBase + 'boards/normal?limit=1', {},
        timeoutMs);
      if (!response.ok) return false;
      const board = await response.json();
      return board !== null && typeof board === 'object' && Array.isArray(board.entries);
    } catch (e) {
      return false;
    }
  }

  Object.assign(exports, {
    outboxKey, tokenKey, maxWaitingGames, maxWaitingChars, firstWaitMs, longestWaitMs,
    playerToken, Outbox, RetryWait, retryAfterMs, worldEntry, worldBoard, fetchWorldBoard,
    ScoreSender, servedByScoreServer, toBase64, fromBase64,
  });
})(typeof module !== 'undefined' && module.exports ? module.exports
  : (window.zorvaneScoreSending = {}));
