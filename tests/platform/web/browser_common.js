// SPDX-License-Identifier: MIT
// What the page tests' two browser drivers share (page_test.js's Chromium, firefox_bidi.js).
'use strict';
const fs = require('fs');

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Ends a browser (asked to close by `askToClose`, so that its helper processes end with it; killed
// if it does not) and, once it has gone (it writes its profile until then), removes the profile.
async function endBrowser(child, profile, askToClose) {
  const gone = new Promise((resolve) => {
    if (!child || child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', resolve);
  });
  askToClose().catch(() => {});
  const closed = await Promise.race([gone.then(() => true), sleep(5000).then(() => false)]);
  if (!closed) {
    try { child.kill('SIGKILL'); } catch (e) { /* gone */ }
    await Promise.race([gone, sleep(2000)]);
  }
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.log(`note: the browser profile ${profile} could not be removed: ${e.message}`);
  }
}

// A page's waits on top of its driver's eval().
class PageWaits {
  async waitFor(expression, timeoutMs, what, pollMs = 20) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await sleep(pollMs);
    }
  }
}

// Takes "--browser NAME" from the front of a test's arguments: the browser to drive, Chromium
// when none is named.
function takeBrowserOption(args) {
  if (args[0] !== '--browser') return 'chromium';
  const name = args[1];
  args.splice(0, 2);
  return name;
}

module.exports = { PageWaits, endBrowser, sleep, takeBrowserOption };
