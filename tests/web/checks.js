// The browser tests' checks: each says "ok:" or "FAIL:" and what it checked, in one line; run
// ends the test with a failure when a check failed or the test itself threw.
'use strict';

let failures = 0;

function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what);
  if (!ok) failures += 1;
}

function run(test) {
  test().then(() => {
    if (failures > 0) {
      console.log(failures + ' check(s) failed');
      process.exit(1);
    }
  }, (error) => {
    console.log('FAIL: ' + (error.stack || error.message || error));
    process.exit(1);
  });
}

module.exports = { check, run };
