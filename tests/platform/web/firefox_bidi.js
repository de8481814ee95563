// SPDX-License-Identifier: MIT
// Debian's firefox-esr, headless, driven over WebDriver BiDi (a WebSocket to /session; no
// geckodriver): the same browser and page calls as page_test.js's Chromium, for its checks.
// Needs node's WebSocket (node 20: --experimental-websocket) and, for the page's AudioContext to
// run, a sound server (PULSE_SERVER). Every command has a time limit: a browser that stops
// answering fails the test instead of hanging it.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const kCommandMs = 30000;

const { PageWaits, endBrowser, sleep } = require('./browser_common.js');

function findFirefox() {
  if (process.env.SNV_FIREFOX) return process.env.SNV_FIREFOX;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['firefox-esr', 'firefox']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no firefox-esr on PATH (install it with scripts/install-web-deps.sh, or set SNV_FIREFOX)');
}

// A port nobody listens on now (the browser takes it a moment later).
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A fresh profile that keeps the browser off the network: no updates, telemetry, safe-browsing
// lists, captive-portal or connectivity probes, remote settings or start pages.
const kUserPrefs = {
  'app.update.auto': false,
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage': 'about:blank',
  'browser.startup.page': 0,
  'browser.newtabpage.enabled': false,
  'browser.region.network.url': '',
  'browser.search.update': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'extensions.update.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'geo.provider.network.url': '',
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'media.autoplay.default': 0,
};

class FirefoxBrowser {
  // Starts the browser; `ready` resolves once the BiDi session is open.
  constructor(viewport) {
    this.viewport = viewport;
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'snv-firefox-'));
    fs.writeFileSync(path.join(this.profile, 'user.js'),
      Object.entries(kUserPrefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n') + '\n');
    this.stderr = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.ready = this.launch();
  }

  async launch() {
    const port = await freePort();
    this.process = spawn(findFirefox(), ['--headless', '--no-remote', '--profile', this.profile,
      `--remote-debugging-port=${port}`, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
    this.process.stderr.on('data', (d) => { this.stderr += d; });
    const deadline = Date.now() + kCommandMs;
    while (!/WebDriver BiDi listening/.test(this.stderr)) {
      if (this.process.exitCode !== null) throw new Error('firefox ended at its start: ' + this.stderr.slice(-300));
      if (Date.now() > deadline) throw new Error('firefox did not open its remote port: ' + this.stderr.slice(-300));
      await sleep(50);
    }
    this.socket = new WebSocket(`ws://127.0.0.1:${port}/session`);
    await new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error('the BiDi WebSocket did not open'));
    });
    this.socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.id !== undefined && this.waiting.has(message.id)) {
        const { resolve, reject, method, timer } = this.waiting.get(message.id);
        clearTimeout(timer);
        this.waiting.delete(message.id);
        if (message.type === 'error') reject(new Error(`${method}: ${message.error}: ${message.message}`));
        else resolve(message.result);
      } else if (message.type === 'event') {
        for (const l of this.listeners) l(message);
      }
    };
    await this.send('session.new', { capabilities: {} });
    await this.send('session.subscribe', { events: ['log.entryAdded', 'network.responseCompleted'] });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        // Marked, so that a test can tell a browser that stopped answering from a failed check.
        reject(Object.assign(new Error(`${method}: no answer from firefox within ${kCommandMs} ms`),
          { browserStalled: true }));
      }, kCommandMs);
      this.waiting.set(id, { resolve, reject, method, timer });
    });
  }

  on(listener) { this.listeners.push(listener); }

  async openPage() {
    await this.ready;
    const { context } = await this.send('browsingContext.create', { type: 'tab' });
    await this.send('browsingContext.setViewport', { context, viewport: this.viewport });
    return new FirefoxPage(this, context);
  }

  async close() {
    await endBrowser(this.process, this.profile,
      () => (this.socket && this.socket.readyState === 1 ? this.send('browser.close') : Promise.resolve()));
    if (this.socket) this.socket.close();
  }
}

class FirefoxPage extends PageWaits {
  constructor(browser, context) {
    super();
    this.browser = browser;
    this.context = context;
    this.errors = [];
    this.console = [];
    this.responses = new Map();
    browser.on((m) => {
      const p = m.params;
      if (m.method === 'log.entryAdded' && p.source && p.source.context === context) {
        if (p.type === 'javascript') this.errors.push('exception: ' + p.text);
        else if (p.level === 'error') this.errors.push('console.error: ' + p.text);
        else this.console.push(p.text);
      } else if (m.method === 'network.responseCompleted' && p.context === context) {
        const header = (name) => {
          const h = p.response.headers.find((x) => x.name.toLowerCase() === name);
          return h ? h.value.value : null;
        };
        this.responses.set(p.request.request, { url: p.response.url, status: p.response.status,
          encoding: header('content-encoding'), bytes: p.response.bytesReceived || 0 });
      }
    });
  }

  async start(url) {
    await this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'none' });
  }

  // BiDi hands values back typed; the page's own JSON is simpler to take.
  async eval(expression) {
    const r = await this.browser.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context }, awaitPromise: true, resultOwnership: 'none' });
    if (r.type === 'exception')
      throw new Error(`in the page: ${r.exceptionDetails.text} (${expression.slice(0, 60)})`);
    return r.result.type === 'string' ? JSON.parse(r.result.value) : undefined;
  }

  async click(x, y) {
    await this.browser.send('input.performActions', { context: this.context, actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
  }

  async pressSpace() {
    await this.browser.send('input.performActions', { context: this.context, actions: [{
      type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: ' ' }, { type: 'keyUp', value: ' ' }] }] });
  }

  async screenshot(file) {
    if (!file) return;
    const { data } = await this.browser.send('browsingContext.captureScreenshot', { context: this.context });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

module.exports = { FirefoxBrowser };
