// A small client of the DevTools protocol over a pipe (chromium --remote-debugging-pipe): the
// browser reads commands from its descriptor 3 and writes answers and events to its descriptor
// 4, each message JSON ended by a NUL byte. No WebSocket and no package from npm: node's own
// modules only, so that the test runs with the node Debian ships.
'use strict';

const { spawn } = require('child_process');

const closeTimeoutMs = 5000;
const pollMs = 100;  // how often waitFor looks again

class CdpClient {
  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.pending = Buffer.alloc(0);
    this.closed = false;
    child.stdio[4].on('data', (chunk) => this.receive(chunk));
    child.on('exit', () => {
      this.closed = true;
      for (const { reject } of this.waiting.values()) reject(new Error('the browser ended'));
      this.waiting.clear();
    });
  }

  // Starts chromium headless with a profile of its own in profileFolder.
  static launch(browser, profileFolder) {
    const args = [
      '--headless=new', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
      '--disable-gpu', '--mute-audio', '--disable-extensions', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--window-size=1024,800',
      // A container's /dev/shm is often too small for the browser's shared memory.
      '--disable-dev-shm-usage',
      '--user-data-dir=' + profileFolder, 'about:blank',
    ];
    // The sandbox needs user namespaces that a root container lacks.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(browser, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    child.stdio[2].on('data', () => {}); // the browser's own chatter
    return new CdpClient(child);
  }

  receive(chunk) {
    this.pending = Buffer.concat([this.pending, chunk]);
    for (let end = this.pending.indexOf(0); end >= 0; end = this.pending.indexOf(0)) {
      const message = JSON.parse(this.pending.subarray(0, end).toString('utf8'));
      this.pending = this.pending.subarray(end + 1);
      if (message.id !== undefined) {
        const call = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (!call) continue;
        if (message.error) call.reject(new Error(call.method + ': ' + message.error.message));
        else call.resolve(message.result);
      } else {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  // Sends a command (to a page's session when sessionId is given) and resolves to its result.
  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error('the browser ended'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls listener with every event: { method, params, sessionId }.
  on(listener) {
    this.listeners.push(listener);
  }

  // Opens a blank page and attaches to it. Returns the page: send (a command to it), evaluate (an
  // expression's value, awaited), waitFor (polls an expression until test passes on its value),
  // and the page's console errors (errors, exceptions, failed loads) and warnings as they come;
  // onWarning, when given, takes each warning instead.
  async openPage(onWarning = undefined) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = { errors: [], warnings: [] };
    page.send = (method, params) => this.send(method, params, sessionId);
    const text = (args) => args.map((a) => a.value ?? a.description).join(' ');
    this.on(({ method, params, sessionId: from }) => {
      if (from !== sessionId) return;
      if (method === 'Runtime.consoleAPICalled' && params.type === 'warning') {
        if (onWarning) onWarning(text(params.args));
        else page.warnings.push(text(params.args));
      } else if (method === 'Runtime.consoleAPICalled' && params.type === 'error') {
        page.errors.push(text(params.args));
      } else if (method === 'Runtime.exceptionThrown') {
        page.errors.push(params.exceptionDetails.exception?.description ||
          params.exceptionDetails.text);
      } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
        page.errors.push(params.entry.text + ' ' + (params.entry.url || ''));
      }
    });
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    page.evaluate = async (expression) => {
      const { result, exceptionDetails } = await page.send('Runtime.evaluate',
        { expression, returnByValue: true, awaitPromise: true });
      if (exceptionDetails) throw new Error(expression + ': ' + exceptionDetails.text);
      return result.value;
    };
    // A page that is loading may not answer: its old document may go under an evaluation.
    page.waitFor = async (what, expression, test, timeoutMs) => {
      const until = Date.now() + timeoutMs;
      for (;;) {
        const now = await page.evaluate(expression).catch(() => undefined);
        if (now !== undefined && test(now)) return now;
        if (Date.now() > until) throw new Error('timed out waiting for ' + what);
        await new Promise((resolve) => setTimeout(resolve, pollMs));
      }
    };
    return page;
  }

  // Asks the browser to close and resolves once it has ended (killing it if it does not within
  // a few seconds), so that its profile can be removed.
  close() {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return Promise.resolve();
    const ended = new Promise((resolve) => this.child.once('exit', resolve));
    const kill = setTimeout(() => this.child.kill('SIGKILL'), closeTimeoutMs);
    this.send('Browser.close').catch(() => {});
    return ended.then(() => clearTimeout(kill));
  }
}

module.exports = { CdpClient };
