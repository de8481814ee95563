#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page's pictures against its sound, for page_sync.sh: plays the page in a browser (its sound
// goes to the sound server of PULSE_SERVER, whose monitor page_sync.sh records), and notes every
// change of the canvas at the page's animation frames with the moment on this machine's monotonic
// clock, in snv_sync_screen_watch's format, for snv_sync_beat_offsets.
//   usage: page_sync.js [--browser chromium|firefox] SITE OUT.txt SECONDS
'use strict';
const fs = require('fs');
const { serveSite } = require('../../../scripts/serve-web.js');
const { Browser, FirefoxBrowser, kViewport, startPage, clickStart } = require('./page_test.js');
const { sleep, takeBrowserOption } = require('./browser_common.js');

// In the page: at each animation frame (after the page's own drawing, which asked for its frame
// first), a hash of a band across the middle of the canvas; a change is kept with the wall-clock
// time of that frame.
const kWatch = `(() => {
  const c = document.getElementById('screen');
  const g = c.getContext('2d');
  window.snvChanges = [];
  let last = null;
  const look = (frameTime) => {
    const d = g.getImageData(0, c.height >> 1, c.width, 4).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 8) { h ^= d[i] | (d[i + 1] << 8) | (d[i + 2] << 16); h = Math.imul(h, 16777619); }
    const at = performance.timeOrigin + frameTime;
    if (h !== last) window.snvChanges.push([at, h >>> 0]);
    last = h;
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  return true;
})()`;

async function main() {
  const args = process.argv.slice(2);
  const browserName = takeBrowserOption(args);
  const [site, out, seconds] = args;
  if (!site || !out || !(Number(seconds) > 0)) {
    console.error('usage: page_sync.js [--browser chromium|firefox] SITE OUT.txt SECONDS');
    process.exit(64);
  }
  const server = await new Promise((resolve) => {
    const s = serveSite(site, 0, true, (port) => resolve({ s, url: `http://127.0.0.1:${port}/` }));
  });
  const browser = browserName === 'firefox' ? new FirefoxBrowser(kViewport) : new Browser();
  let status = 0;
  try {
    const page = await startPage(browser, server.url);
    await clickStart(page);
    await page.waitFor('typeof Module !== "undefined" && Module.snvRunning', 10000, 'the program to run');
    await page.eval(kWatch);
    await sleep(Number(seconds) * 1000);
    const changes = await page.eval('window.snvChanges');
    // The page's wall-clock milliseconds on this machine's monotonic clock, as node sees both now.
    const monoMinusWallNs = process.hrtime.bigint() - BigInt(Date.now()) * 1000000n;
    // Each change is timed by the frame that first holds it, which is when the page drew it.
    const lines = changes.map(([at, h]) =>
      `${BigInt(Math.round(at * 1e6)) + monoMinusWallNs} ${h.toString(16).padStart(16, '0')} 0`);
    fs.writeFileSync(out, lines.join('\n') + `\nlooks ${changes.length} longest-gap-ns 0\n`);
    if (page.errors.length) console.log('page errors: ' + page.errors.slice(0, 3).join(' | '));
  } catch (e) {
    console.log('FAIL ' + e.message);
    status = 1;
  } finally {
    await browser.close();
    server.s.close();
  }
  process.exit(status);
}

main();
