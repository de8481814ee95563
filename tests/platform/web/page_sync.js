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

// In the page: at each animation frame, a hash of a band across the middle of the canvas; a change
// is kept with that frame's time (performance.now()'s clock), the time of the first frame that
// shows it. The page draws between frames, so what a frame's callback reads is what that frame
// shows.
const kWatch = `(() => {
  const c = document.getElementById('screen');
  const g = c.getContext('2d');
  window.snvChanges = [];
  let last = null;
  const look = (frameTime) => {
    const d = g.getImageData(0, c.height >> 1, c.width, 4).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 8) { h ^= d[i] | (d[i + 1] << 8) | (d[i + 2] << 16); h = Math.imul(h, 16777619); }
    if (h !== last) window.snvChanges.push([frameTime, h >>> 0]);
    last = h;
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  return true;
})()`;

function spread(values, digits = 1) {
  if (!values.length) return 'none';
  const sorted = [...values].sort((a, b) => a - b);
  const f = (v) => v.toFixed(digits);
  return `median ${f(sorted[sorted.length >> 1])}, ${f(sorted[0])} to ${f(sorted[sorted.length - 1])}`;
}

// What the page believed at its takes (page.js notes them in window.snv.clockLog): its clock of the
// sound and the browser's figures, its animation frames, and when it drew each picture against the
// frame that showed it.
function describeReckoning(log, changes) {
  if (!log.length) { console.log('the page noted no reckoning'); return; }
  const stamped = log.filter((e) => e.stamped).length;
  const clock = stamped === log.length ? "the browser's getOutputTimestamp()"
    : stamped === 0 ? 'the rendering, less outputLatency and what Firefox leaves out of it'
      : `mixed (${stamped} of ${log.length} takes stamped)`;
  console.log(`the page's clock of the sound: ${clock}; ` +
    `outputLatency ${spread(log.map((e) => 1000 * (e.outputLatency || 0)))} ms, baseLatency ` +
    `${spread(log.map((e) => 1000 * (e.baseLatency || 0)))} ms; from rendering to hearing it reckoned ` +
    `${spread(log.map((e) => e.latencyMs))} ms`);
  const framed = log.filter((e) => e.interval > 0);
  console.log(`animation frames every ${spread(framed.map((e) => e.interval), 3)} ms; the takes came ` +
    `${spread(framed.map((e) => e.takenFor - e.now))} ms before their frame, over ${framed.length} takes`);
  const draws = log.filter((e) => e.drew);
  const shown = changes.map(([frameTime]) => {
    const drawn = draws.filter((e) => e.now <= frameTime).pop();
    return drawn ? frameTime - drawn.now : null;
  }).filter((v) => v !== null);
  console.log(`each new picture was drawn ${spread(shown)} ms before the frame that first showed it`);
}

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
    await page.eval('window.snv.clockLog = []');
    await clickStart(page);
    await page.waitFor('typeof Module !== "undefined" && Module.snvRunning', 10000, 'the program to run');
    await page.eval(kWatch);
    await sleep(Number(seconds) * 1000);
    const changes = await page.eval('window.snvChanges');
    // The page's clock on this machine's monotonic clock: the reading of the quickest of a few
    // round trips, taken halfway through it.
    let best = null;
    for (let i = 0; i < 30; ++i) {
      const before = process.hrtime.bigint();
      const pageMs = await page.eval('performance.now()');
      const after = process.hrtime.bigint();
      if (!best || after - before < best.trip) best = { trip: after - before, monoNs: (before + after) / 2n, pageMs };
    }
    const monoMinusPageNs = best.monoNs - BigInt(Math.round(best.pageMs * 1e6));
    console.log(`the page's clock set against this machine's within ${(Number(best.trip) / 2e6).toFixed(2)} ms`);
    const lines = changes.map(([at, h]) =>
      `${BigInt(Math.round(at * 1e6)) + monoMinusPageNs} ${h.toString(16).padStart(16, '0')} 0`);
    fs.writeFileSync(out, lines.join('\n') + `\nlooks ${changes.length} longest-gap-ns 0\n`);
    describeReckoning(await page.eval('window.snv.clockLog'), changes);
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
