// The page's score sending (web/score_sending.js) under node, over a storage, a fetch and timers
// of the test's: the outbox keeps games in the order played within its bounds and drops a damaged
// one; the sender settles each answer as the desktop's does (2xx and final refusals leave the
// outbox, the rest stay and wait longer each time, Retry-After honoured) and never sends a game
// ahead of an older one; the token is made once and kept; world boards from the server's answers
// are checked, garbage and an unreachable server giving "offline".
//
// node tests/web/score_sending_test.js
'use strict';

const path = require('path');
const sending = require(path.join(__dirname, '../../web/score_sending.js'));

const { check, run } = require(path.join(__dirname, 'checks.js'));

// localStorage's behaviour: string values, keys by index, a quota in characters.
class FakeStorage {
  constructor(quotaChars = Infinity) {
    this.items = new Map();
    this.quotaChars = quotaChars;
  }

  get length() {
    return this.items.size;
  }

  key(i) {
    return [...this.items.keys()][i] ?? null;
  }

  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }

  setItem(key, value) {
    let used = String(value).length + key.length;
    for (const [k, v] of this.items) if (k !== key) used += k.length + v.length;
    if (used > this.quotaChars) {
      const error = new Error('quota');
      error.name = 'QuotaExceededError';
      throw error;
    }
    this.items.set(key, String(value));
  }

  removeItem(key) {
    this.items.delete(key);
  }
}

// A fetch that answers each call with the next of answers: { status, body, retryAfter } or
// 'network' for a failed request; it notes every request.
function fakeFetch(answers) {
  const requests = [];
  const fetch = (url, options = {}) => {
    requests.push({ url, ...options });
    const answer = answers.length > 0 ? answers.shift() : { status: 500, body: '' };
    if (answer === 'network') return Promise.reject(new TypeError('Failed to fetch'));
    const body = typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body);
    return Promise.resolve({
      status: answer.status,
      ok: answer.status >= 200 && answer.status < 300,
      headers: { get: (name) => (name === 'Retry-After' ? answer.retryAfter ?? null : null) },
      text: () => Promise.resolve(body),
      json: () => Promise.resolve().then(() => JSON.parse(body)),
    });
  };
  return { fetch, requests };
}

const entry = (name, rank) => ({ id: 7, board: 'arcade', rank, name, score: 1230, wave: 2,
  seconds: 40, date: '2026-12-13' });
const game = (n) => new Uint8Array([n, 0, 255, 128, n]);

function outboxWith(store, ...names) {
  const warnings = [];
  const outbox = new sending.Outbox(() => store, (line) => warnings.push(line));
  for (const [i, name] of names.entries()) outbox.add(name, game(i + 1));
  return { outbox, warnings };
}

function senderOver(outbox, answers, warnings) {
  const { fetch, requests } = fakeFetch(answers);
  const entries = [];
  const sender = new sending.ScoreSender({ outbox, fetch, gamesUrl: 'http://s/api/v1/games',
    token: 'ab'.repeat(16), warn: (line) => warnings.push(line),
    onEntry: (board, got) => entries.push({ board, ...got }), now: () => 0 });
  return { sender, requests, entries };
}

async function outboxCases() {
  // Kept in order, numbered on after the newest, read back byte for byte.
  const store = new FakeStorage();
  const { outbox, warnings } = outboxWith(store, 'ANN', 'BOB', 'CAT');
  outbox.remove(outbox.waiting()[1]);
  outbox.add('DAN', game(9));
  const names = outbox.waiting().map((g) => outbox.read(g).name);
  const bytes = outbox.read(outbox.waiting()[2]).bytes;
  check(JSON.stringify(names) === '["ANN","CAT","DAN"]' && bytes.join() === game(9).join() &&
    warnings.length === 0, 'the outbox keeps games in the order played, byte for byte (' +
    names + ')');

  // Full by count: the older games are kept, the new one refused with one warning.
  const many = outboxWith(new FakeStorage(), ...Array(sending.maxWaitingGames).fill('A'));
  const added = many.outbox.add('NEW', game(1));
  check(!added && many.outbox.waiting().length === sending.maxWaitingGames &&
    many.warnings.length === 1 && /full/.test(many.warnings[0]),
  'past ' + sending.maxWaitingGames + ' games a new game is not kept (' + many.warnings[0] + ')');

  // Full by size, and a storage whose quota is reached: one warning each, nothing kept.
  const large = outboxWith(new FakeStorage());
  const huge = new Uint8Array(sending.maxWaitingChars);
  const tooLarge = large.outbox.add('BIG', huge);
  const quota = outboxWith(new FakeStorage(200));
  const overQuota = quota.outbox.add('Q', new Uint8Array(400));
  check(!tooLarge && large.warnings.length === 1 && !overQuota && quota.warnings.length === 1 &&
    /storage is full/.test(quota.warnings[0]) && quota.outbox.waiting().length === 0,
  'a game past the outbox\'s size or the storage\'s quota is not kept, one warning each (' +
    quota.warnings[0] + ')');

  // No storage at all: a warning, never a throw.
  const none = new sending.Outbox(() => null, (line) => none.said.push(line));
  none.said = [];
  check(!none.add('X', game(1)) && none.said.length === 1 && none.waiting().length === 0,
    'without a storage a game is not kept, with one warning');

  // Damaged entries are dropped one by one with a warning naming each; the good one goes on.
  const damaged = new FakeStorage();
  const cases = ['{', '{"name":"A","recording":"@@@"}', '{"name":"A","recording":""}',
    '{"name":"\u00e9","recording":"AAAA"}', '{"recording":"AAAA"}', 'null'];
  cases.forEach((value, i) => damaged.setItem(sending.outboxKey + (i + 1), value));
  damaged.setItem('zorvane:setting:volume', '50');
  const kept = outboxWith(damaged);
  kept.outbox.add('OK', game(3));
  const { sender, requests } = senderOver(kept.outbox, [{ status: 201, body: entry('OK', 1) }],
    kept.warnings);
  while ((await sender.sendOldest()) >= 0);
  check(requests.length === 1 && requests[0].headers['X-Player-Name'] === 'OK' &&
    kept.warnings.length === cases.length && kept.warnings.every((w) => /Dropped.*outbox:/
      .test(w)) && damaged.getItem('zorvane:setting:volume') === '50' &&
    kept.outbox.waiting().length === 0,
  'damaged games are dropped with a warning each, the good one behind them sent (' +
    kept.warnings.length + ' warnings)');
}

async function senderCases() {
  // One answer each: whether the game leaves the outbox, the wait chosen, what is warned.
  const table = [
    { answer: { status: 201, body: entry('ANN', 3) }, leaves: true, wait: 0, rank: 3 },
    { answer: { status: 200, body: entry('ANN', 5) }, leaves: true, wait: 0, rank: 5 },
    { answer: { status: 400, body: { error: 'bad name' } }, leaves: true, wait: 0,
      warned: /refused the game zorvane:outbox:1 \(400\): bad name/ },
    { answer: { status: 409, body: entry('ANN', 1) }, leaves: true, wait: 0, warned: /409/ },
    { answer: { status: 422, body: 'not json\nsecond line' }, leaves: true, wait: 0,
      warned: /\(422\): not json$/ },
    { answer: { status: 201, body: 'garbage' }, leaves: true, wait: 0 },
    { answer: { status: 429, body: '', retryAfter: '120' }, leaves: false, wait: 120000 },
    { answer: { status: 503, body: '', retryAfter: '99999' }, leaves: false,
      wait: sending.longestWaitMs },
    { answer: { status: 500, body: '' }, leaves: false, wait: sending.firstWaitMs },
    { answer: 'network', leaves: false, wait: sending.firstWaitMs },
  ];
  for (const { answer, leaves, wait, rank, warned } of table) {
    const { outbox, warnings } = outboxWith(new FakeStorage(), 'ANN');
    const { sender, requests, entries } = senderOver(outbox, [answer], warnings);
    const waited = await sender.sendOldest();
    const sent = requests[0];
    const what = answer === 'network' ? 'a network error' : String(answer.status);
    check(sent.method === 'POST' && sent.url === 'http://s/api/v1/games' &&
      sent.headers['X-Player-Token'] === 'ab'.repeat(16) &&
      Buffer.from(sent.body).equals(Buffer.from(game(1))) &&
      (outbox.waiting().length === 0) === leaves && waited === wait &&
      (rank ? entries.length === 1 && entries[0].rank === rank && entries[0].board === 'arcade'
        : entries.length === 0) &&
      (warned ? warnings.length === 1 && warned.test(warnings[0]) : warnings.length === 0),
    what + ': the game ' + (leaves ? 'leaves' : 'stays in') + ' the outbox, next try in ' +
      waited + ' ms' + (warnings.length ? ' (' + warnings[0] + ')' : ''));
  }

  // Failures wait twice as long each time up to the bound; a success starts again.
  const wait = new sending.RetryWait();
  const waits = Array.from({ length: 10 }, () => wait.afterFailure(0));
  wait.afterSuccess();
  check(waits.join() === '2000,4000,8000,16000,32000,64000,128000,256000,300000,300000' &&
    wait.afterFailure(0) === sending.firstWaitMs,
  'the waits grow twice as long to 5 minutes and start again after a success (' + waits + ')');
  check(sending.retryAfterMs('30', 0) === 30000 &&
    sending.retryAfterMs('Thu, 01 Jan 1970 00:01:00 GMT', 0) === 60000 &&
    sending.retryAfterMs('soon', 0) === 0 && sending.retryAfterMs(null, 0) === 0,
  'Retry-After is read as seconds or as a date');
}

// The sender running over timers of the test's: games go strictly oldest first, a failure holds
// every game behind it, a wake does not cut a failure's wait short, and stopping ends the tries.
async function runningCases() {
  const timers = [];
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  const { outbox, warnings } = outboxWith(new FakeStorage(), 'ANN', 'BOB');
  const { fetch, requests } = fakeFetch([{ status: 503, body: '', retryAfter: '10' },
    { status: 201, body: entry('ANN', 1) }, { status: 201, body: entry('BOB', 2) },
    'network']);
  const entries = [];
  const sender = new sending.ScoreSender({ outbox, fetch, gamesUrl: 'g', token: 't',
    warn: (line) => warnings.push(line), onEntry: (board, got) => entries.push(got.name),
    setTimer: (f, ms) => timers.push({ f, ms }) && timers.length, clearTimer: () => {},
    now: () => 0 });
  sender.start();
  await settle();
  sender.wake(); // a game added meanwhile: the server's wish is still honoured
  await settle();
  const afterFailure = requests.length;
  const firstWait = timers[0] && timers[0].ms;
  while (timers.length > 0) {
    timers.shift().f();
    for (let i = 0; i < 5; ++i) await settle();
  }
  const order = requests.map((r) => r.headers['X-Player-Name']).join();
  outbox.add('CAT', game(3));
  sender.stop();
  sender.wake();
  await settle();
  check(afterFailure === 1 && firstWait === 10000 && order === 'ANN,ANN,BOB' &&
    entries.join() === 'ANN,BOB' && requests.length === 3 && outbox.waiting().length === 1,
  'the sender sends oldest first, waits out a refusal (' + firstWait + ' ms) before anything' +
    ' else, and sends nothing once stopped (' + order + ')');
}

async function tokenCases() {
  const store = new FakeStorage();
  const warnings = [];
  let calls = 0;
  const random = (n) => {
    calls += 1;
    return Uint8Array.from({ length: n }, (_, i) => i * 17);
  };
  const first = sending.playerToken(store, random, (w) => warnings.push(w));
  const again = sending.playerToken(store, random, (w) => warnings.push(w));
  store.setItem(sending.tokenKey, 'not a token');
  const replaced = sending.playerToken(store, random, (w) => warnings.push(w));
  const full = new FakeStorage(0);
  const none = sending.playerToken(full, random, (w) => warnings.push(w));
  check(/^[0-9a-f]{32}$/.test(first) && again === first && calls === 3 && replaced === first &&
    store.getItem(sending.tokenKey) === first && none === null && warnings.length === 2 &&
    /damaged/.test(warnings[0]) && /no score is sent/.test(warnings[1]),
  'the token is 32 hex digits made once and kept, a damaged one replaced, none where it cannot' +
    ' be kept (' + warnings.join(' | ') + ')');
}

async function boardCases() {
  const best = { board: 'arcade', count: 12, entries: [entry('ANN', 1), entry('BOB', 2)] };
  const around = { board: 'arcade', mine: 1, count: 12, entries: [entry('ANN', 1),
    entry('ME', 2)] };
  const table = [
    { what: 'best and mine', answers: [{ status: 200, body: best }, { status: 200, body: around }],
      token: 't', state: 'shown', mine: 'ME', count: 12, best: 'ANN,BOB' },
    { what: 'no entry of mine (404)', answers: [{ status: 200, body: best },
      { status: 404, body: { error: 'none' } }], token: 't', state: 'shown', mine: null,
    count: 12, best: 'ANN,BOB' },
    { what: 'no token: no around-me asked', answers: [{ status: 200, body: best }], token: null,
      state: 'shown', mine: null, count: 12, best: 'ANN,BOB', requests: 1 },
    { what: 'an empty board', answers: [{ status: 200, body: { entries: [], count: 0 } }],
      token: null, state: 'shown', mine: null, count: 0, best: '' },
    { what: 'unreachable', answers: ['network', 'network'], token: 't', state: 'offline' },
    { what: 'a 500', answers: [{ status: 500, body: '' }, { status: 404, body: '' }], token: 't',
      state: 'offline' },
    { what: 'not JSON', answers: [{ status: 200, body: '<html>' }], token: null,
      state: 'offline' },
    { what: 'a bad rank', answers: [{ status: 200, body: { count: 1, entries: [{ rank: 0,
      name: 'A', score: 1, wave: 1 }] } }], token: null, state: 'offline' },
    { what: 'a name no board holds', answers: [{ status: 200, body: { count: 1, entries: [
      entry('LONG', 1)] } }], token: null, state: 'offline' },
    { what: 'a score past exact numbers', answers: [{ status: 200, body: { count: 1,
      entries: [{ rank: 1, name: 'A', score: 2 ** 60, wave: 1 }] } }], token: null,
    state: 'offline' },
    { what: 'mine out of the entries', answers: [{ status: 200, body: best },
      { status: 200, body: { ...around, mine: 5 } }], token: 't', state: 'offline' },
    { what: 'no count', answers: [{ status: 200, body: { entries: [] } }], token: null,
      state: 'offline' },
  ];
  for (const c of table) {
    const { fetch, requests } = fakeFetch(c.answers.slice());
    const board = await sending.fetchWorldBoard(fetch, 'http://s/api/v1/', c.token, 'daily x');
    const ok = board.name === 'daily x' && board.state === c.state &&
      (c.state !== 'shown' || (board.count === c.count &&
        board.best.map((e) => e.name).join() === c.best &&
        (board.mine ? board.mine.name : null) === c.mine)) &&
      (c.requests === undefined || requests.length === c.requests) &&
      requests[0].url === 'http://s/api/v1/boards/daily%20x?limit=10' &&
      (c.token === null || (requests[1].url.endsWith('/boards/daily%20x/around-me') &&
        requests[1].headers['X-Player-Token'] === c.token));
    check(ok, 'a board with ' + c.what + ': ' + board.state);
  }
  const probe = async (answers) => sending.servedByScoreServer(fakeFetch(answers).fetch,
    'http://s/api/v1/', 1000);
  const found = await probe([{ status: 200, body: { entries: [], count: 0 } }]);
  const missing = await probe([{ status: 404, body: '' }]);
  const page = await probe([{ status: 200, body: '<html>' }]);
  const down = await probe(['network']);
  check(found && !missing && !page && !down, 'a page is served by a score server only where its' +
    ' API answers a board');
}

run(async () => {
  await outboxCases();
  await senderCases();
  await runningCases();
  await tokenCases();
  await boardCases();
});
