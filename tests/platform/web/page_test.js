#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page in a real browser (Debian's chromium, headless), driven over the DevTools protocol on
// a pipe, no npm packages: served with the isolation headers, it loads with no console error,
// waits for a click, shows the first counting pictures on their beats (canvas pixels against the
// pictures through their palettes, at the page's reckoning of the sound heard), a key ends the
// scenes, the closing picture and then the credits follow (the console text against the desktop
// run's), and the worklet has played sound at the device's rate. Served without the headers, the
// page says what it needs instead of starting.
//   usage: page_test.js SITE DATA NATIVE_DUMP_OUTPUT [SCREENSHOT_DIR]
// NATIVE_DUMP_OUTPUT is snv_virtual_run_dump's output for a run with a key in the camp scene (its
// beat times and its console text). The browser is `chromium` on PATH, or SNV_CHROMIUM.
//   page_test.js --whole-run [--poll-ms N] SITE   instead plays the whole demo and prints the browser's
// CPU share (with --poll-ms, looking at the page every N ms meanwhile).
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serveSite } = require('../../../scripts/serve-web.js');
const { FirefoxBrowser } = require('./firefox_bidi.js');
const { PageWaits, endBrowser, sleep, takeBrowserOption } = require('./browser_common.js');

const kViewport = { width: 960, height: 720 };

// --- The browser over the DevTools pipe ----------------------------------------------------------

function findChromium() {
  if (process.env.SNV_CHROMIUM) return process.env.SNV_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (install it with scripts/install-web-deps.sh, or set SNV_CHROMIUM)');
}

class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'snv-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + this.profile, '--remote-debugging-pipe',
      `--window-size=${kViewport.width},${kViewport.height}`, 'about:blank'];
    // Chromium's sandbox refuses to run as root; as anyone else it stays on.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.process = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.process.stderr.on('data', (d) => { this.stderr += d; });
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.process.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject, method } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(`${method}: ${message.error.message}`));
          else resolve(message.result);
        } else if (message.method) {
          for (const l of this.listeners) l(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.process.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }

  on(listener) { this.listeners.push(listener); }

  async openPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  // Ends the browser (asked to close, so that its helper processes end with it; killed if it does
  // not) and, once it has gone (it writes its profile until then), removes the profile.
  async close() {
    await endBrowser(this.process, this.profile, () => this.send('Browser.close'));
  }
}

class Page extends PageWaits {
  constructor(browser, sessionId) {
    super();
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];
    this.console = [];
    this.responses = new Map();  // request id -> { url, status, encoding, bytes on the wire }
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Network.responseReceived') {
        const { url, status, headers } = m.params.response;
        const encoding = Object.entries(headers).find(([k]) => k.toLowerCase() === 'content-encoding');
        this.responses.set(m.params.requestId, { url, status, encoding: encoding ? encoding[1] : null, bytes: 0 });
      } else if (m.method === 'Network.loadingFinished' && this.responses.has(m.params.requestId)) {
        this.responses.get(m.params.requestId).bytes = m.params.encodedDataLength;
      } else if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        if (m.params.type === 'error' || m.params.type === 'assert') this.errors.push('console.error: ' + text);
        else this.console.push(text);
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.errors.push('exception: ' + ((d.exception && d.exception.description) || d.text));
      } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
        this.errors.push('log: ' + m.params.entry.text + (m.params.entry.url ? ' ' + m.params.entry.url : ''));
      }
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async start(url, watchNetwork) {
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
    if (watchNetwork) await this.send('Network.enable');
    await this.send('Emulation.setDeviceMetricsOverride',
      { width: kViewport.width, height: kViewport.height, deviceScaleFactor: 1, mobile: false });
    await this.send('Page.navigate', { url });
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text} (${expression.slice(0, 60)})`);
    return r.result.value;
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  async pressSpace() {
    const key = { code: 'Space', key: ' ', windowsVirtualKeyCode: 32, nativeVirtualKeyCode: 32 };
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyDown', text: ' ' }, key));
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, key));
  }

  async screenshot(file) {
    if (!file) return;
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

// --- What the canvas should show -----------------------------------------------------------------

// A picture file: a 10-byte header, 768 bytes of 6-bit palette, 64000 colour indices.
function readPicture(file) {
  const bytes = fs.readFileSync(file);
  const palette = bytes.subarray(10, 778);
  const pixels = bytes.subarray(778, 778 + 64000);
  const to8 = (v) => (v & 63) * 4 + ((v & 63) >> 4);
  return { pixels, colour: (i) => [to8(palette[3 * i]), to8(palette[3 * i + 1]), to8(palette[3 * i + 2])] };
}

// Points of the picture whose 3x3 neighbourhood has one colour, so the scaled canvas shows that
// colour at the point's centre whatever the scaler blends at pixel edges; spread over the picture
// and over its colours (a deterministic pick, the same every run).
function samplePoints(picture, count) {
  const points = [];
  const seenColours = new Set();
  let state = 12345;
  for (let tries = 0; points.length < count && tries < 200000; ++tries) {
    state = (state * 1103515245 + 12345) >>> 0;
    const x = 1 + (state >>> 8) % 318;
    const y = 1 + (state >>> 4) % 198;
    const c = picture.pixels[y * 320 + x];
    let uniform = true;
    for (let dy = -1; dy <= 1 && uniform; ++dy)
      for (let dx = -1; dx <= 1; ++dx) if (picture.pixels[(y + dy) * 320 + x + dx] !== c) { uniform = false; break; }
    if (!uniform) continue;
    if (seenColours.has(c) && tries < 100000 && points.length > count / 2) continue;
    seenColours.add(c);
    points.push({ x, y, rgb: picture.colour(c) });
  }
  return points;
}

// The canvas position of the centre of VGA pixel (x, y): the picture is the largest 4:3 rectangle
// that fits the canvas, centred.
function canvasPoint(p, width, height) {
  let w, h;
  if (width * 3 >= height * 4) { h = height; w = Math.floor((height * 8 + 3) / 6); } else { w = width; h = Math.floor((width * 6 + 4) / 8); }
  const left = Math.floor((width - w) / 2), top = Math.floor((height - h) / 2);
  return [left + Math.floor((p.x + 0.5) * w / 320), top + Math.floor((p.y + 0.5) * h / 200)];
}

// One look at the page: the canvas's colours at the given VGA points, the frames of the song heard
// by then as the page reckons it (the ring frame heard at a moment it hands the program, in words
// 10 and 11 of the sound's shared block, carried on at the rate) and the page's clock.
function lookExpression(points) {
  return `(() => {
    const c = document.getElementById('screen');
    const g = c.getContext('2d');
    const pts = ${JSON.stringify(points.map((p) => [p.x, p.y]))};
    const canvasPoint = ${canvasPoint.toString()};
    // The sound heard as the canvas is read: nothing draws on the canvas within this function,
    // while the read itself takes Firefox some milliseconds in which the worklet plays on.
    const now = performance.now(), words = Module.snvSoundWords;
    let heard = null;
    if (words && Atomics.load(words, 9)) {
      const sinceMs = (((Math.round(now * 1000) | 0) - Atomics.load(words, 11)) | 0) / 1000;
      heard = ((Atomics.load(words, 10) - Module._webSoundSongStartFrame()) | 0) +
        sinceMs * Module.snvAudio.sampleRate / 1000;
    }
    // One read of the whole canvas: Firefox takes as long for a read of one pixel.
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = pts.map(([x, y]) => {
      const [cx, cy] = canvasPoint({ x, y }, c.width, c.height);
      const i = 4 * (cy * c.width + cx);
      return [d[i], d[i + 1], d[i + 2]];
    });
    return { colours, heard, now };
  })()`;
}

function showsPicture(look, points) {
  return points.every((p, i) => p.rgb.every((v, k) => Math.abs(v - look.colours[i][k]) <= 2));
}

// The first look that shows the picture at `points` within timeoutMs, or null.
async function waitForPicture(page, points, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const look = await page.eval(lookExpression(points));
    if (showsPicture(look, points)) return look;
    await sleep(20);
  }
  return null;
}

// --- The run of the page -------------------------------------------------------------------------

// The song times (ms from the start of mixing) of the desktop run's notes on the counted channel,
// and its console text.
function readNativeRun(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  let mixingAt = null;
  const beats = [];
  let consoleText = '';
  for (const line of lines) {
    const m = /^trace (\d+\.\d+) (.*)$/.exec(line);
    if (!m) continue;
    const t = Number(m[1]);
    if (m[2].startsWith('engine beginMixing')) mixingAt = t;
    else if (m[2].startsWith('note 4 ') && mixingAt !== null) beats.push(t - mixingAt);
    else if (m[2].startsWith('console "')) consoleText += JSON.parse(m[2].slice('console '.length));
  }
  return { beats, consoleLines: consoleText.split('\n').map((s) => s.trim()).filter((s) => s) };
}

function check(ok, what, failures) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function startPage(browser, url, watchNetwork = false) {
  const page = await browser.openPage();
  await page.start(url, watchNetwork);
  await page.waitFor(`(() => { const b = document.getElementById('start'); return b && !b.hidden; })()`, 30000,
    'the start button');
  return page;
}

async function clickStart(page) {
  const box = await page.eval(`(() => { const r = document.getElementById('start').getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  await page.click(box[0], box[1]);
}

async function testIsolatedPage(browser, url, data, native, shots, failures) {
  const en = readPicture(path.join(data, 'EN.sci'));
  const interlude = readPicture(path.join(data, 'a.sci'));
  const closing = readPicture(path.join(data, 'inrbild.sci'));
  const enPoints = samplePoints(en, 40), aPoints = samplePoints(interlude, 40), closingPoints = samplePoints(closing, 40);

  const page = await startPage(browser, url, true);
  // The title picture (the closing one) is the poster behind the start button.
  check(await waitForPicture(page, closingPoints, 5000) !== null,
    'before the click the canvas shows the title picture (inrbild.sci) as a poster', failures);
  await page.screenshot(shots && path.join(shots, 'page-before-click.png'));
  const before = await page.eval(`({ text: document.getElementById('message').textContent,
    started: Module.snvRunning, played: Module._webSoundPlayedFrames() })`);
  check(/sound/i.test(before.text) && !before.started && before.played === 0,
    'before the click the page says it plays sound and waits, and nothing plays', failures);
  checkSiteFiles(page, url, failures);
  // The start screen links the licences of what the program holds.
  const licences = await page.eval(`(async () => {
    const texts = {};
    for (const name of ['README.txt', 'snorkelvisan.txt', 'libopenmpt.txt', 'emscripten.txt']) {
      const r = await fetch(new URL(name, document.getElementById('licences').href));
      texts[name] = r.ok ? (await r.text()).slice(0, 2000) : '';
    }
    return texts;
  })()`);
  check(/MIT licence/.test(licences['README.txt']) && /^MIT License/.test(licences['snorkelvisan.txt']) &&
        /OpenMPT/.test(licences['libopenmpt.txt']) && /emscripten/i.test(licences['emscripten.txt']),
  'the start screen links the licences: ours, libopenmpt\'s and emscripten\'s runtime\'s', failures);

  await clickStart(page);
  const clickedAt = await page.eval('window.snv.clickedAt');

  // The first two showings: EN on the first beat, the interlude on the second.
  const seen = { en: null, interlude: null, lastEnBeforeInterlude: null };
  const deadline = Date.now() + 15000;
  // Both pictures' points in one look, so that looks come as often as one read of the canvas allows.
  const bothPoints = enPoints.concat(aPoints);
  while (Date.now() < deadline && !seen.interlude) {
    const look = await page.eval(lookExpression(bothPoints));
    const lookEn = { ...look, colours: look.colours.slice(0, enPoints.length) };
    const lookA = { ...look, colours: look.colours.slice(enPoints.length) };
    if (showsPicture(lookEn, enPoints)) {
      if (!seen.en) seen.en = lookEn;
      seen.lastEnBeforeInterlude = lookEn;
    }
    if (seen.en && showsPicture(lookA, aPoints)) seen.interlude = lookA;
    await sleep(5);
  }
  const rate = await page.eval('Module.snvAudio ? Module.snvAudio.sampleRate : 0');
  // The page's reckoning of the sound; page_sync.sh holds the pictures against the sound itself.
  const latencyMs = await page.eval('1000 * Atomics.load(Module.snvSoundWords, 4) / Module.snvAudio.sampleRate');
  const msOf = (look) => (look.heard * 1000) / rate;
  check(seen.en !== null, 'the first counting picture (EN.sci through its palette) is on the canvas', failures);
  check(seen.interlude !== null, 'the second showing (a.sci through its palette) follows it', failures);
  if (seen.en && seen.interlude) {
    const [beat1, beat2] = native.beats;
    // A note is shown on the first animation frame after it is heard (16.7 ms at most); the page
    // is looked at every few milliseconds. The canvas is drawn 3 ms before the frame that shows
    // it, and a note may be released 1 ms before it is heard. The page's reckoning of the sound may
    // move by up to a frame between a note's release and the look when the machine is busy
    // (Firefox's, from the worklet's rendering: a.sci seen 12.8 ms before its beat on two busy
    // cores). How close the pictures come to the sound itself is page_sync.sh's measure.
    const late = 50, early = 17;
    const firstMs = msOf(seen.en), secondMs = msOf(seen.interlude), lastEnMs = msOf(seen.lastEnBeforeInterlude);
    check(firstMs >= beat1 - early && firstMs <= beat1 + late,
      `EN.sci is first seen at ${firstMs.toFixed(1)} ms of sound heard as the page reckons, ` +
      `its beat at ${beat1.toFixed(1)} ms`, failures);
    check(secondMs >= beat2 - early && secondMs <= beat2 + late && lastEnMs <= beat2 + late,
      `a.sci is first seen at ${secondMs.toFixed(1)} ms of sound, its beat at ${beat2.toFixed(1)} ms ` +
      `(EN.sci last seen at ${lastEnMs.toFixed(1)} ms)`, failures);
    console.log(`     click to first picture: at most ${(seen.en.now - clickedAt).toFixed(0)} ms; ` +
                `the page reckons ${latencyMs.toFixed(1)} ms from rendering to hearing`);
  }
  await page.screenshot(shots && path.join(shots, 'page-counting.png'));

  // A key ends the scenes; the closing picture, then the credits. After a second and a half of
  // sound, so that the sound check below has something to look at.
  await page.waitFor(`Module._webSoundPlayedFrames() > 1.5 * ${rate}`, 10000, 'a second and a half of sound');
  await page.pressSpace();
  const keyAt = await page.eval('performance.now()');
  const closingLook = await waitForPicture(page, closingPoints, 10000);
  check(closingLook !== null && closingLook.now - keyAt < 2000,
    `after a key the closing picture (inrbild.sci) is on the canvas` +
    (closingLook ? ` ${(closingLook.now - keyAt).toFixed(0)} ms later` : ''), failures);
  await page.screenshot(shots && path.join(shots, 'page-closing.png'));

  const ended = await page.waitFor('window.snv.endedWith !== null ? { status: window.snv.endedWith, now: performance.now() } : null',
    10000, 'the end of the program').catch(() => null);
  check(ended !== null && ended.status === 0, 'the program ends with status 0', failures);
  if (ended && closingLook)
    check(ended.now - closingLook.now >= 2900, `the closing picture stays ${(ended.now - closingLook.now).toFixed(0)} ms (3000)`,
      failures);
  await sleep(300);
  const missing = native.consoleLines.filter((line) => !page.console.some((c) => c.includes(line)));
  check(native.consoleLines.length > 3 && missing.length === 0,
    `the credits (${native.consoleLines.length} lines of the desktop run) are printed` +
    (missing.length ? `; missing: ${JSON.stringify(missing.slice(0, 3))}` : ''), failures);
  // The text screen: black, with light grey glyphs in the top rows where the credits are.
  const text = await page.eval(`(() => {
    const c = document.getElementById('screen'); const d = c.getContext('2d').getImageData(0, 0, c.width, c.height / 3).data;
    let grey = 0, other = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0) continue;
      if (Math.abs(d[i] - d[i + 1]) < 8 && Math.abs(d[i + 1] - d[i + 2]) < 8) ++grey; else ++other;
    }
    return { grey, other };
  })()`);
  check(text.grey > 2000 && text.other === 0, `the canvas shows the text screen (${text.grey} grey pixels of glyphs, ` +
    `${text.other} coloured)`, failures);
  await page.screenshot(shots && path.join(shots, 'page-credits.png'));

  const sound = await page.eval(`({ played: Module._webSoundPlayedFrames(), peak: Module._webSoundPeak() })`);
  check(rate === 44100, `the audio context runs at the device's rate from MSE.CFG (${rate} Hz, SB16: 44100)`, failures);
  check(sound.played > rate && sound.peak > 1000,
    `the audio worklet played ${sound.played} frames, peak ${sound.peak}`, failures);
  check(page.errors.length === 0, 'no console error' + (page.errors.length ? ': ' + page.errors.slice(0, 3).join(' | ') : ''),
    failures);
}

// What the page fetched from the site: every file but the page itself under a name with its
// content's hash, the scripts, the wasm and the data package compressed.
function checkSiteFiles(page, url, failures) {
  const fetched = [...page.responses.values()].filter((r) => r.url.startsWith(url));
  const names = fetched.map((r) => new URL(r.url).pathname.slice(1));
  const unhashed = names.filter((n) => n !== '' && !/\.[0-9a-f]{16}\.[a-z]+$/.test(n));
  const uncompressed = fetched.filter((r) => /\.(js|wasm|data)$/.test(r.url) && !['gzip', 'br'].includes(r.encoding));
  const bytes = fetched.reduce((sum, r) => sum + r.bytes, 0);
  check(names.some((n) => n.endsWith('.wasm')) && names.some((n) => n.endsWith('.data')) && unhashed.length === 0 &&
        uncompressed.length === 0 && fetched.every((r) => r.status === 200),
  `the page fetched ${fetched.length} files, ${(bytes / 1e6).toFixed(2)} MB on the wire, each under its content's ` +
  `hash and compressed (${[...new Set(fetched.map((r) => r.encoding || 'identity'))].join(', ')})` +
  (unhashed.length ? `; not hashed: ${unhashed}` : '') +
  (uncompressed.length ? `; not compressed: ${uncompressed.map((r) => r.url)}` : ''), failures);
}

// The page with "?trace": the run's trace is offered as a download at the end. It is kept in
// SHOTS/page.trace, where run_web_tests.sh holds it against the headless run.
async function testTracedPage(browser, url, shots, failures) {
  const page = await startPage(browser, url + '?trace');
  await clickStart(page);
  // The key after four seconds of sound: the page releases each note on its frame grid, up to a
  // frame before it is heard, so the comparison's clock, fitted through the cue notes before the
  // key, needs a dozen of them to come within 1 % of the headless run's (five: up to 1.3 % off).
  const rate = 44100;
  await page.waitFor(`Module._webSoundPlayedFrames() > 4 * ${rate}`, 20000, 'four seconds of sound');
  await page.pressSpace();
  await page.waitFor('window.snv.endedWith !== null', 15000, 'the end of the traced run');
  const got = await page.eval(`({ trace: window.snv.trace, link: (() => { const a = document.getElementById('trace');
    return a ? { download: a.download, href: a.href } : null; })() })`);
  const lines = got.trace ? got.trace.split('\n').filter((l) => l) : [];
  check(lines.length > 100 && /^\d+\.\d{3} exit 0$/.test(lines[lines.length - 1]),
    `with ?trace the page traces the run (${lines.length} lines, the last "${lines[lines.length - 1]}")`, failures);
  check(lines.some((l) => / keypress 32 0$/.test(l)) && lines.some((l) => / show main [0-9a-f]{8}$/.test(l)) &&
    lines.some((l) => / latency \d+\.\d{3}$/.test(l)), 'the trace holds the key, the frames shown and the latency',
    failures);
  check(got.link !== null && got.link.download === 'snorkelvisan.trace' && got.link.href.startsWith('blob:'),
    'the trace is offered as a download at the end', failures);
  if (shots && got.trace) fs.writeFileSync(path.join(shots, 'page.trace'), got.trace);
}

async function testPageWithoutHeaders(browser, url, shots, failures) {
  const page = await browser.openPage();
  await page.start(url);
  const shown = await page.waitFor(`(() => { const m = document.getElementById('message');
      return m && /Cross-Origin-Opener-Policy/.test(m.textContent) ? m.textContent : null; })()`, 15000,
    'the message about the headers').catch(() => null);
  const loaded = await page.eval(`({ program: typeof window.Module !== 'undefined',
    visible: !document.getElementById('overlay').hidden })`);
  check(shown !== null && loaded.visible && !loaded.program,
    'served without the headers, the page says which it needs and does not load the program', failures);
  await page.screenshot(shots && path.join(shots, 'page-without-headers.png'));
}

// The browser's processes (chromium and its children) by /proc: CPU seconds used so far.
function browserCpuSeconds(rootPid) {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const children = {};
  const stats = {};
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const s = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      stats[pid] = Number(f[11]) + Number(f[12]);
      (children[f[1]] = children[f[1]] || []).push(pid);
    } catch (e) { /* ended */ }
  }
  let total = 0;
  const walk = (pid) => { total += stats[pid] || 0; (children[pid] || []).forEach(walk); };
  walk(String(rootPid));
  return total / ticks;
}

// The whole run measured from the click to the program's end. The page is not looked at in
// between: the end arrives through one awaited promise, since every look over DevTools wakes the
// page and adds its own CPU to the figure. With pollMs the end is found by looking every pollMs
// instead, to compare what looking costs.
async function wholeRun(browser, url, pollMs) {
  const page = await startPage(browser, url);
  const cpu0 = browserCpuSeconds(browser.process.pid);
  const t0 = Date.now();
  await clickStart(page);
  if (pollMs) await page.waitFor('window.snv.endedWith !== null', 300000, 'the end of the whole run', pollMs);
  else await Promise.race([page.eval('window.snv.ended'),
    sleep(300000).then(() => { throw new Error('timed out after 300 s waiting for the end of the whole run'); })]);
  const wall = (Date.now() - t0) / 1000;
  const cpu = browserCpuSeconds(browser.process.pid) - cpu0;
  console.log(`whole run in the page${pollMs ? `, looked at every ${pollMs} ms` : ''}: ${wall.toFixed(1)} s, ` +
              `the browser's processes used ${cpu.toFixed(1)} s of CPU ` +
              `(${(100 * cpu / wall).toFixed(1)} % of one core)` +
              (page.errors.length ? `; errors: ${page.errors}` : ''));
}

async function main() {
  const args = process.argv.slice(2);
  const browserName = takeBrowserOption(args);
  const whole = args[0] === '--whole-run';
  if (whole) args.shift();
  let pollMs = 0;
  if (whole && args[0] === '--poll-ms') {
    pollMs = Number(args[1]);
    args.splice(0, 2);
  }
  const [site, data, nativeFile, shots] = args;
  if (!site || (!whole && (!data || !nativeFile)) || !(pollMs >= 0) || !['chromium', 'firefox'].includes(browserName)) {
    console.error('usage: page_test.js [--browser chromium|firefox] SITE DATA NATIVE_DUMP_OUTPUT [SCREENSHOT_DIR] | ' +
                  '[--browser chromium|firefox] --whole-run [--poll-ms N] SITE');
    process.exit(64);
  }
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const listen = (isolated) => new Promise((resolve) => {
    const server = serveSite(site, 0, isolated, (port) => resolve({ server, url: `http://127.0.0.1:${port}/` }));
  });
  const isolated = await listen(true);
  const plain = await listen(false);
  const browser = browserName === 'firefox' ? new FirefoxBrowser(kViewport) : new Browser();
  const failures = [];
  let stalled = false;
  try {
    if (whole) {
      await wholeRun(browser, isolated.url, pollMs);
    } else {
      await testIsolatedPage(browser, isolated.url, data, readNativeRun(nativeFile), shots, failures);
      await testTracedPage(browser, isolated.url, shots, failures);
      await testPageWithoutHeaders(browser, plain.url, shots, failures);
    }
  } catch (e) {
    stalled = e.browserStalled === true && failures.length === 0;
    failures.push(e.message);
    console.log('FAIL ' + e.message);
    if (browser.stderr) console.log(browser.stderr.split('\n').slice(-5).join('\n'));
  } finally {
    await browser.close();
    isolated.server.close();
    plain.server.close();
  }
  // 75 (a temporary failure) when nothing failed but the browser stopped answering a command.
  process.exit(stalled ? 75 : failures.length ? 1 : 0);
}

// page_sync.js drives the page with the same browsers.
if (require.main === module) main();
else module.exports = { Browser, FirefoxBrowser, kViewport, startPage, clickStart };
