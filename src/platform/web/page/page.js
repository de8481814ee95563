// SPDX-License-Identifier: MIT
// The page around the demo: loads the program (or says why it cannot), starts it on the visitor's
// click (browsers allow sound only after a gesture), draws what the program's presenter hands out
// at every animation frame, passes key presses in as USB HID usages, and offers full screen.
'use strict';

// The site's files by the names the page and the loader ask for; the site maker fills it with
// their names there, which hold their content's hash. Served from the page's folder, it is empty.
const siteFiles = {};
function siteFile(name) { return siteFiles[name] || name; }

const canvas = document.getElementById('screen');
const overlay = document.getElementById('overlay');
const message = document.getElementById('message');
const startButton = document.getElementById('start');
const fullScreenButton = document.getElementById('fullscreen');
const statusLine = document.getElementById('status');
const context2d = canvas.getContext('2d', { alpha: false });

// What the tests and a curious visitor can read: when the visitor clicked, how the program ended
// (`ended` resolves with its status, so that a benchmark can wait without looking), and the run's
// trace (as text) when the address asked for it with "?trace".
let announceEnd;
window.snv = {
  clickedAt: null, endedWith: null, ended: new Promise((resolve) => { announceEnd = resolve; }), trace: null,
};
const traceAsked = new URLSearchParams(location.search).has('trace');

function say(html) {
  message.innerHTML = html;
  overlay.hidden = false;
}

// KeyboardEvent.code to USB HID keyboard usages (page 07h), the key table's language.
const usages = (() => {
  const u = {};
  'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').forEach((c, i) => { u['Key' + c] = 0x04 + i; });
  '1234567890'.split('').forEach((c, i) => { u['Digit' + c] = 0x1E + i; });
  Object.assign(u, {
    Enter: 0x28, Escape: 0x29, Backspace: 0x2A, Tab: 0x2B, Space: 0x2C, Minus: 0x2D, Equal: 0x2E,
    BracketLeft: 0x2F, BracketRight: 0x30, Backslash: 0x31, Semicolon: 0x33, Quote: 0x34,
    Backquote: 0x35, Comma: 0x36, Period: 0x37, Slash: 0x38, CapsLock: 0x39,
    PrintScreen: 0x46, ScrollLock: 0x47, Pause: 0x48, Insert: 0x49, Home: 0x4A, PageUp: 0x4B,
    Delete: 0x4C, End: 0x4D, PageDown: 0x4E, ArrowRight: 0x4F, ArrowLeft: 0x50, ArrowDown: 0x51,
    ArrowUp: 0x52, NumLock: 0x53, NumpadDivide: 0x54, NumpadMultiply: 0x55, NumpadSubtract: 0x56,
    NumpadAdd: 0x57, NumpadEnter: 0x58, NumpadDecimal: 0x63, IntlBackslash: 0x64,
    ControlLeft: 0xE0, ShiftLeft: 0xE1, AltLeft: 0xE2, MetaLeft: 0xE3,
    ControlRight: 0xE4, ShiftRight: 0xE5, AltRight: 0xE6, MetaRight: 0xE7,
  });
  for (let i = 1; i <= 12; ++i) u['F' + i] = 0x3A + i - 1;
  '123456789'.split('').forEach((c, i) => { u['Numpad' + c] = 0x59 + i; });
  u.Numpad0 = 0x62;
  return u;
})();

// The one character a key event types, as a code point; 0 for named keys ("Enter", "F5").
function typedCharacter(key) {
  if (!key) return 0;
  const c = key.codePointAt(0);
  return key.length === (c > 0xFFFF ? 2 : 1) ? c : 0;
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}
fullScreenButton.addEventListener('click', () => { toggleFullScreen(); canvas.focus(); });
canvas.addEventListener('dblclick', toggleFullScreen);

const kKeyTaken = 1, kKeyFullScreen = 2;
window.addEventListener('keydown', (e) => {
  if (!window.Module || !Module.snvRunning) return;
  const usage = usages[e.code] || 0;
  const typed = typedCharacter(e.key);
  const layout = typed ? String.fromCodePoint(typed).toLowerCase().codePointAt(0) : 0;
  const numLock = e.getModifierState ? e.getModifierState('NumLock') : false;
  const result = Module._webPageKeyDown(usage, layout, typed, e.ctrlKey, e.altKey, numLock);
  if (result === kKeyFullScreen) {
    e.preventDefault();
    if (!e.repeat) toggleFullScreen();
  } else if (result === kKeyTaken && !e.metaKey) {
    e.preventDefault();  // Space would scroll, Backspace go back, Tab move the focus ...
  }
});

// The canvas is the whole window in device pixels; the program's presenter letterboxes its 4:3
// picture in it with the window's scaler. Very large screens are drawn at most this wide.
const kMaxCanvasWidth = 3840;
let image = null;
function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  let w = Math.max(1, Math.round(canvas.clientWidth * ratio));
  let h = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (w > kMaxCanvasWidth) { h = Math.round(h * kMaxCanvasWidth / w); w = kMaxCanvasWidth; }
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    image = null;
  }
}

// Until the click the canvas shows the demo's title picture as a poster, scaled as the program
// scales its screen: up by whole numbers, then fitted smoothly into the largest 4:3 rectangle.
const poster = new Image();
let posterShown = true;
function drawPoster() {
  if (!posterShown || !poster.complete || !poster.naturalWidth) return;
  fitCanvas();
  const w = canvas.width, h = canvas.height;
  const pw = Math.min(w, Math.round(h * 4 / 3)), ph = Math.min(h, Math.round(w * 3 / 4));
  const k = Math.max(1, Math.ceil(Math.max(pw / poster.naturalWidth, ph / poster.naturalHeight)));
  const large = document.createElement('canvas');
  large.width = poster.naturalWidth * k;
  large.height = poster.naturalHeight * k;
  const g = large.getContext('2d');
  g.imageSmoothingEnabled = false;
  g.drawImage(poster, 0, 0, large.width, large.height);
  context2d.fillStyle = '#000';
  context2d.fillRect(0, 0, w, h);
  context2d.imageSmoothingEnabled = true;
  context2d.imageSmoothingQuality = 'high';
  context2d.drawImage(large, Math.floor((w - pw) / 2), Math.floor((h - ph) / 2), pw, ph);
}
poster.addEventListener('load', drawPoster);
window.addEventListener('resize', drawPoster);
poster.src = siteFile('poster.png');

// --- When the sound is heard and when the canvas is shown ----------------------------------------
// The program releases each note so that its picture comes on the first animation frame after the
// note is heard (audio_engine.cpp). The page tells it both clocks, in the sound's shared words:
// which ring frame is heard when, when frames are shown, and for which frame it last took a picture.

// The animation frames' times: their spacing measured over a run of frames at the start, then
// their phase from one frame after each picture drawn (and every half second), which costs the
// browser nothing beside the frames it makes anyway.
const kFramesMeasured = 30;
const kFrameSampleMs = 500;
const frames = { base: 0, last: 0, interval: 0, sampledAt: -Infinity, measuring: false };

function measureFrames() {
  if (frames.measuring) return;
  frames.measuring = true;
  frames.interval = 0;
  let first = null, count = 0;
  const step = (t) => {
    if (first === null) first = t;
    if (++count <= kFramesMeasured) { requestAnimationFrame(step); return; }
    frames.interval = (t - first) / kFramesMeasured;
    frames.base = frames.last = t;
    frames.measuring = false;
  };
  requestAnimationFrame(step);
}

function noteFrame(t) {
  if (!frames.interval) return;
  const k = Math.round((t - frames.base) / frames.interval);
  // A frame off the grid: the display's rate has changed (another screen), or frames were skipped
  // at a phase of their own. Measured again.
  if (Math.abs(t - frames.base - k * frames.interval) > frames.interval / 3) { measureFrames(); return; }
  if (k > 0) frames.interval = (t - frames.base) / k;  // the longer the baseline, the finer
  frames.last = t;
}

function sampleFrame(now) {
  frames.sampledAt = now;
  requestAnimationFrame(noteFrame);
}

// The first frame shown at `t` or later.
function frameAtOrAfter(t) {
  return frames.last + Math.ceil((t - frames.last) / frames.interval) * frames.interval;
}

// The sound's clock: the context frame heard at a moment of the page's clock. Where the browser's
// getOutputTimestamp() is sound (Chromium's is within a millisecond here), it is taken. Firefox's
// says that what is rendered is heard at once, so there it is the worklet's rendering as the
// program smooths it (audio_engine.cpp), less the output's latency and the base latency, which
// Firefox gives as 0 while what it renders at a time (a few quanta) is heard later still: measured
// here against a sound server's sink, 4.5 to 7.9 ms more than its outputLatency over four runs.
const kRenderedAheadMs = 6;
const kSmoothedStaleMs = 200;
const us = (ms) => Math.round(ms * 1000) | 0;  // the page's clock as the shared words hold it
const sound = { words: null, offsets: [], latencyFrames: -1 };

// The context frame rendered at `now`: the program's smoothed count, else the worklet's own.
function contextFrameRendered(words, rate, now) {
  for (let tries = 0; tries < 4; ++tries) {
    const serial = Atomics.load(words, 16);
    if (serial === 0 || serial & 1) break;
    const frame = Atomics.load(words, 17), atUs = Atomics.load(words, 18);
    if (Atomics.load(words, 16) !== serial) continue;
    const sinceMs = ((us(now) - atUs) | 0) / 1000;
    if (sinceMs < kSmoothedStaleMs) return frame + (sinceMs * rate) / 1000;
    break;
  }
  return Atomics.load(words, 8);
}

function contextFrameHeard(audio, words, now) {
  const rate = audio.sampleRate;
  const rendered = contextFrameRendered(words, rate, now);
  const outputFrames = (audio.outputLatency || 0) * rate;
  const heard = rendered - outputFrames - (Math.max(audio.baseLatency || 0, kRenderedAheadMs / 1000) * rate);
  const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
  if (stamp && stamp.performanceTime > 0) {
    const stamped = (stamp.contextTime + (now - stamp.performanceTime) / 1000) * rate;
    if (rendered - stamped >= Math.max(rate / 1000, outputFrames / 2))
      return { heard: stamped, renderedNow: rendered, stamp };
  }
  return { heard, renderedNow: rendered, stamp: null };
}

// The ring frame of a context frame: the worklet says from which context frame each mapping holds.
// A context frame before the earliest mapping known played none of the ring: the ring's first
// frame of that mapping is what comes next.
function ringFrameOf(words, contextFrame) {
  const offset = Atomics.load(words, 6), since = Atomics.load(words, 7);
  const last = sound.offsets[sound.offsets.length - 1];
  if (!last || last.offset !== offset || last.since !== since) {
    sound.offsets.push({ offset, since });
    if (sound.offsets.length > 16) sound.offsets.shift();
  }
  const c = Math.round(contextFrame);
  for (let i = sound.offsets.length - 1; i >= 0; --i)
    if (((c - sound.offsets[i].since) | 0) >= 0) return (c - sound.offsets[i].offset) | 0;
  return (sound.offsets[0].since - sound.offsets[0].offset) | 0;
}

const kTakeLeadMs = 3;  // a picture drawn this long before a frame's time is on that frame
const kTakeLateMs = 2;  // a take this late after a frame's time is counted for the next frame

// Hands the program both clocks; `takenFor` is the frame this take's picture is on. Returns what
// the page reckoned, or null before the sound plays.
function tellClocks(now, takenFor) {
  const audio = Module.snvAudio, words = Module.snvSoundWords;
  // Until the worklet has played, nothing of the ring is heard (the program's own reckoning holds).
  if (!audio || !words || audio.state !== 'running' || Atomics.load(words, 8) === 0) return null;
  if (sound.words !== words) Object.assign(sound, { words, offsets: [], latencyFrames: -1 });
  const { heard, renderedNow, stamp } = contextFrameHeard(audio, words, now);
  const serial = Atomics.load(words, 9);
  Atomics.store(words, 9, (serial + 1) | 0);
  Atomics.store(words, 10, ringFrameOf(words, heard));
  Atomics.store(words, 11, us(now));
  Atomics.store(words, 12, us(frames.last));
  Atomics.store(words, 13, frames.interval ? us(frames.interval) : 0);
  Atomics.store(words, 14, us(takenFor));
  Atomics.store(words, 15, us(kTakeLeadMs));
  Atomics.store(words, 9, (serial + 2) | 0);
  // The latency the program's trace gives, in whole milliseconds, changed when it moves by two.
  const latency = Math.round((renderedNow - heard) / audio.sampleRate * 1000) * audio.sampleRate / 1000;
  if (Math.abs(latency - sound.latencyFrames) >= (2 * audio.sampleRate) / 1000) {
    sound.latencyFrames = latency;
    Atomics.store(words, 4, Math.round(latency));
  }
  return { outputLatency: audio.outputLatency, baseLatency: audio.baseLatency, stamped: stamp !== null,
    latencyMs: ((renderedNow - heard) * 1000) / audio.sampleRate };
}

// The presenter is asked for a picture once a frame, a few milliseconds before the frame is shown,
// and the canvas is drawn only when it hands one out. Until the frames' times are known, every few
// milliseconds. An animation-frame loop would make the browser build a frame at every refresh
// even when nothing changed, which costs more than the whole demo.
const kPresentPollMs = 5;
function present() {
  const now = performance.now();
  const takenFor = frames.interval ? frameAtOrAfter(now - kTakeLateMs) : now;
  const reckoned = tellClocks(now, takenFor);
  fitCanvas();
  const w = canvas.width, h = canvas.height;
  const pixels = Module._webPagePresent(w, h);
  let drew = false;
  if (pixels) {
    // Only the rows that changed are copied and drawn.
    const fresh = !image;
    if (fresh) image = context2d.createImageData(w, h);
    const top = fresh ? 0 : Module._webPageDirtyTop();
    const rows = fresh ? h : Module._webPageDirtyHeight();
    if (rows > 0) {
      const from = pixels + top * w * 4;
      image.data.set(HEAPU8.subarray(from, from + rows * w * 4), top * w * 4);
      context2d.putImageData(image, 0, 0, 0, top, w, rows);
      sampleFrame(now);
      drew = true;
    }
  }
  // What the page reckoned at each take, for the sync measurement (tests/platform/web/page_sync.js)
  // when it asks for it with an array in window.snv.clockLog.
  if (reckoned && Array.isArray(window.snv.clockLog))
    window.snv.clockLog.push({ now, takenFor, frame: frames.last, interval: frames.interval, drew, ...reckoned });
  if (now - frames.sampledAt > kFrameSampleMs) sampleFrame(now);
  const wait = frames.interval ? takenFor + frames.interval - kTakeLeadMs - performance.now() : kPresentPollMs;
  setTimeout(present, Math.max(0, wait));
}

// An audio context with the sound worklet loaded, at `rate`. The click prepares one at the rate of
// the default sound set-up (SB16, 44.1 kHz), so that the usual start does not wait for it; the
// program replaces it when MSE.CFG selects a device of another rate. Made in the click, it may
// play in every browser.
function prepareAudio(rate) {
  Module.snvAudio = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
  Module.snvWorklet = Module.snvAudio.audioWorklet.addModule(siteFile('sound_worklet.js'));
  Module.snvAudio.resume();
}

function start() {
  window.snv.clickedAt = performance.now();
  try { prepareAudio(44100); } catch (e) { console.warn('snorkelvisan: no audio context: ' + e.message); }
  overlay.hidden = true;
  posterShown = false;
  context2d.fillStyle = '#000';
  context2d.fillRect(0, 0, canvas.width, canvas.height);
  Module.snvRunning = true;
  if (traceAsked) Module._webPageAskTrace();
  Module._webPageStart();
  measureFrames();
  present();  // from the click on; before it the poster stays behind the start dialog
  canvas.tabIndex = 0;
  canvas.focus();
}

function load() {
  // The program's waits block on threads that share memory, which a browser gives a page only when
  // its server isolates it (the two headers below); without them nothing could run.
  if (typeof SharedArrayBuffer === 'undefined' || !window.crossOriginIsolated) {
    say('This page cannot run here: its server did not send the headers<br>' +
        '<code>Cross-Origin-Opener-Policy: same-origin</code><br>' +
        '<code>Cross-Origin-Embedder-Policy: require-corp</code><br>' +
        'that a browser needs before it lets the demo share memory between its threads. ' +
        'Serve the site with them (<code>make serve-web</code> does).');
    fullScreenButton.hidden = true;
    return;
  }
  window.Module = {
    snvRunning: false,
    snvPrepareAudio: prepareAudio,
    locateFile: (name, prefix) => prefix + siteFile(name),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { statusLine.textContent = text; },
    snvReady: () => {
      statusLine.textContent = '';
      say('A small DOS demo: pictures that count to ten in time with its music.<br>It plays sound. ' +
          'Any key ends the scenes; F11 or Alt+Enter for full screen.');
      startButton.hidden = false;
      startButton.focus();
    },
    snvTrace: (bytes) => {
      window.snv.trace = new TextDecoder().decode(bytes);
      window.snv.traceUrl = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    },
    snvEnded: (status) => {
      window.snv.endedWith = status;
      announceEnd(status);
      Module.snvRunning = false;
      statusLine.textContent = status === 0 ? 'The end. Reload the page to watch again.'
                                            : 'The demo ended with status ' + status + '.';
      // The trace the address asked for, as a download.
      if (window.snv.traceUrl) {
        const link = document.createElement('a');
        link.href = window.snv.traceUrl;
        link.download = 'snorkelvisan.trace';
        link.id = 'trace';
        link.textContent = 'Download the trace';
        statusLine.append(' ', link);
      }
    },
    onAbort: (what) => say('The demo stopped: ' + what),
  };
  startButton.addEventListener('click', start);
  const script = document.createElement('script');
  script.src = siteFile('snorkelvisan.js');
  script.onerror = () => say('The program snorkelvisan.js could not be loaded.');
  document.body.appendChild(script);
}

load();
