// The real zorvane-server for the browser tests: started on the loopback with a database of the
// test's and the browser build as its web root, and stopped cleanly (TERM, then its exit awaited).
'use strict';

const path = require('path');
const { spawn } = require('child_process');

// Generous: a loaded CI machine may be slow, but a server that cannot start fails long before.
const startTimeoutMs = 10000;

// Starts the server listening on listen (a free port by default); resolves to { child, origin }
// once it says where it listens.
function startServer(serverProgram, site, database, listen = '127.0.0.1:0', extra = []) {
  const child = spawn(serverProgram, ['--listen', listen, '--database', database,
    '--web-root', path.resolve(site), ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + said)),
      startTimeoutMs);
    const read = (chunk) => {
      said += chunk;
      const found = /listening on (http:\/\/127\.0\.0\.1:[0-9]+)/.exec(said);
      if (found) {
        clearTimeout(timer);
        resolve({ child, origin: found[1] });
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('the server ended (' + code + '): ' + said));
    });
  });
}

function stopServer(server) {
  if (server.child.exitCode !== null || server.child.signalCode !== null) {
    return Promise.resolve();
  }
  const ended = new Promise((resolve) => server.child.once('exit', resolve));
  server.child.kill('SIGTERM');
  return ended;
}

module.exports = { startServer, stopServer };
