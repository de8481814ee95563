// SPDX-License-Identifier: MIT
// scripts/serve-web.js as `make serve-web` runs it, on a free port of 127.0.0.1, against a small
// site of its own: requests it cannot read, files outside the site, the isolation headers on
// every answer, its command line, the precompressed twins by Accept-Encoding, and clients that
// stop reading a large file. Run with `node --test`.
'use strict';
const { test, after } = require('node:test');
const assert = require('node:assert');
const { spawn, spawnSync, execFileSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const server = path.join(__dirname, '../../../scripts/serve-web.js');

// Every folder the tests made goes at the end, also after a failure.
const made = [];
after(() => { for (const dir of made) fs.rmSync(dir, { recursive: true, force: true }); });

// A site with an index, a script with both twins, a wasm with a gzip twin only, an 8 MB file, and
// what must not be served: symlinks out of it, a FIFO, a folder.
function makeSite() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'snv-serve-'));
  made.push(top);
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(top, 'secret.txt'), 'secret\n');
  fs.writeFileSync(path.join(site, 'index.html'), '<p>index</p>\n');
  const script = Buffer.from('console.log("a script that compresses well");\n'.repeat(50));
  fs.writeFileSync(path.join(site, 'page.0123456789abcdef.js'), script);
  fs.writeFileSync(path.join(site, 'page.0123456789abcdef.js.gz'), zlib.gzipSync(script));
  fs.writeFileSync(path.join(site, 'page.0123456789abcdef.js.br'), zlib.brotliCompressSync(script));
  const wasm = Buffer.alloc(4000, 7);
  fs.writeFileSync(path.join(site, 'program.wasm'), wasm);
  fs.writeFileSync(path.join(site, 'program.wasm.gz'), zlib.gzipSync(wasm));
  const large = Buffer.alloc(8 << 20);
  for (let i = 0; i < large.length; i += 4) large.writeUInt32LE((i * 2654435761) >>> 0, i);
  fs.writeFileSync(path.join(site, 'large.data'), large);
  fs.writeFileSync(path.join(site, 'sub', 'inside.txt'), 'inside\n');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'out.txt'));
  fs.symlinkSync(top, path.join(site, 'outdir'));
  fs.symlinkSync(path.join(site, 'sub', 'inside.txt'), path.join(site, 'link-inside.txt'));
  // A compressed twin that leads out of the site is not taken either.
  fs.writeFileSync(path.join(site, 'twin.js'), 'twin\n');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'twin.js.gz'));
  execFileSync('mkfifo', [path.join(site, 'fifo.txt')]);
  return { top, site, script, wasm, large };
}

// The server as a child process on a free port; resolves once it listens.
function startServer(site, ...options) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [server, '--port', '0', ...options, site],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened: ${out}`)));
  });
}

function stop(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) return resolve();
    child.once('exit', resolve);
    child.kill();
  });
}

// Runs `body(port, site)` against a server on a fresh site, then ends both.
async function withServer(options, body) {
  const site = makeSite();
  const { child, port } = await startServer(site.site, ...options);
  try {
    await body(port, site, child);
  } finally {
    await stop(child);
  }
}

// One request as raw bytes, the whole answer back: status, headers (lower case), body.
function rawRequest(port, bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', reject);
    socket.on('end', () => {
      const answer = Buffer.concat(chunks);
      const end = answer.indexOf('\r\n\r\n');
      if (end < 0) return resolve({ status: 0, headers: {}, body: answer });
      const [statusLine, ...lines] = answer.subarray(0, end).toString('latin1').split('\r\n');
      const headers = {};
      for (const l of lines) headers[l.slice(0, l.indexOf(':')).toLowerCase()] = l.slice(l.indexOf(':') + 1).trim();
      resolve({ status: Number(statusLine.split(' ')[1]), headers, body: answer.subarray(end + 4) });
    });
    socket.write(bytes);
  });
}

function get(port, target, extraHeaders = '', method = 'GET') {
  return rawRequest(port,
    `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n${extraHeaders}Connection: close\r\n\r\n`);
}

function assertIsolated(answer, what) {
  assert.strictEqual(answer.headers['cross-origin-opener-policy'], 'same-origin', what);
  assert.strictEqual(answer.headers['cross-origin-embedder-policy'], 'require-corp', what);
}

test('a request it cannot read gets 400 with the isolation headers, and it goes on', { timeout: 60000 }, async () => {
  await withServer([], async (port) => {
    const cases = [
      'GET /%00 HTTP/1.1\r\n', 'GET /% HTTP/1.1\r\n', 'GET /%zz HTTP/1.1\r\n', 'GET /%E0%A4%A HTTP/1.1\r\n',
      'GET /a%00/../index.html HTTP/1.1\r\n', 'GET index.html HTTP/1.1\r\n',
      // These two node's own parser refuses before a handler sees them.
      'GET /\x01 HTTP/1.1\r\n', 'BLAH\r\n',
    ];
    for (const start of cases) {
      const answer = await rawRequest(port, start + 'Host: 127.0.0.1\r\nConnection: close\r\n\r\n');
      assert.strictEqual(answer.status, 400, JSON.stringify(start));
      assertIsolated(answer, JSON.stringify(start));
      const after = await get(port, '/');
      assert.strictEqual(after.status, 200, `the server answers after ${JSON.stringify(start)}`);
      assert.strictEqual(after.body.toString(), '<p>index</p>\n');
    }
  });
});

test('only regular files inside the site are served, every answer isolated', { timeout: 60000 }, async () => {
  await withServer([], async (port) => {
    const cases = [
      ['/', 200, '<p>index</p>\n'],
      ['/sub/inside.txt', 200, 'inside\n'],
      ['/link-inside.txt', 200, 'inside\n'],
      ['/out.txt', 403, null],
      ['/outdir/secret.txt', 403, null],
      ['/../secret.txt', 403, null],
      ['/%2e%2e/secret.txt', 403, null],
      ['/sub/..%2f..%2fsecret.txt', 403, null],
      ['/fifo.txt', 404, null],
      ['/sub', 404, null],
      ['/missing.js', 404, null],
      ['/twin.js', 200, 'twin\n'],
    ];
    for (const [target, status, body] of cases) {
      const answer = await get(port, target, 'Accept-Encoding: gzip\r\n');
      assert.strictEqual(answer.status, status, target);
      assertIsolated(answer, target);
      if (body !== null) assert.strictEqual(answer.body.toString(), body, target);
      else assert.ok(!answer.body.toString().includes('secret'), target);
    }
    const post = await get(port, '/', '', 'POST');
    assert.strictEqual(post.status, 405);
    assert.strictEqual(post.headers.allow, 'GET, HEAD');
    assertIsolated(post, 'POST');
  });
});

test('without isolation the headers are left out', { timeout: 60000 }, async () => {
  await withServer(['--without-isolation'], async (port) => {
    for (const target of ['/', '/missing', '/%zz']) {
      const answer = await get(port, target);
      assert.strictEqual(answer.headers['cross-origin-opener-policy'], undefined, target);
      assert.strictEqual(answer.headers['cross-origin-embedder-policy'], undefined, target);
    }
  });
});

test('a bad command line gives one line and status 2', { timeout: 60000 }, () => {
  const { site } = makeSite();
  const cases = [
    [['--port', 'abc', site], "--port takes 0 to 65535, not 'abc'"],
    [['--port', '70000', site], "--port takes 0 to 65535, not '70000'"],
    [['--port', '-1', site], "--port takes 0 to 65535, not '-1'"],
    [['--port'], '--port needs a number'],
    [['--bogus', site], "unknown option '--bogus'"],
    [[site, site], 'one site only'],
  ];
  for (const [args, text] of cases) {
    const run = spawnSync(process.execPath, [server, ...args], { encoding: 'utf8', timeout: 10000 });
    assert.strictEqual(run.status, 2, args.join(' '));
    const lines = run.stderr.trim().split('\n');
    assert.strictEqual(lines.length, 1, `${args.join(' ')}: ${run.stderr}`);
    assert.ok(lines[0].startsWith('serve-web: ') && lines[0].includes(text), `${args.join(' ')}: ${run.stderr}`);
  }
});

test('clients get the precompressed twin their Accept-Encoding allows', { timeout: 60000 }, async () => {
  await withServer([], async (port, { script, wasm }) => {
    const js = '/page.0123456789abcdef.js';
    const cases = [
      [js, null, null],
      [js, 'gzip', 'gzip'],
      [js, 'gzip, deflate, br', 'br'],
      [js, 'br;q=0.5, gzip', 'gzip'],
      [js, 'br;q=0, gzip;q=0', null],
      [js, 'gzip;q=oops', null],
      [js, '*', 'br'],
      [js, '*, br;q=0', 'gzip'],
      [js, 'identity', null],
      ['/program.wasm', 'br', null],
      ['/program.wasm', 'br, gzip', 'gzip'],
    ];
    for (const [target, accept, encoding] of cases) {
      const answer = await get(port, target, accept === null ? '' : `Accept-Encoding: ${accept}\r\n`);
      const what = `${target} with ${accept}`;
      assert.strictEqual(answer.status, 200, what);
      assert.strictEqual(answer.headers['content-encoding'], encoding || undefined, what);
      assert.strictEqual(answer.headers.vary, 'Accept-Encoding', what);
      assert.strictEqual(Number(answer.headers['content-length']), answer.body.length, what);
      const body = encoding === 'br' ? zlib.brotliDecompressSync(answer.body)
        : encoding === 'gzip' ? zlib.gunzipSync(answer.body) : answer.body;
      assert.ok(body.equals(target === js ? script : wasm), what);
      assert.strictEqual(answer.headers['content-type'],
        target === js ? 'text/javascript; charset=utf-8' : 'application/wasm', what);
    }
    // A name with its content's hash may be kept for good; the page that names it may not.
    assert.strictEqual((await get(port, js)).headers['cache-control'], 'public, max-age=31536000, immutable');
    assert.strictEqual((await get(port, '/program.wasm')).headers['cache-control'], 'no-cache');
    assert.strictEqual((await get(port, '/')).headers['cache-control'], 'no-cache');
    const head = await get(port, js, 'Accept-Encoding: gzip\r\n', 'HEAD');
    assert.strictEqual(head.status, 200);
    assert.strictEqual(Number(head.headers['content-length']), zlib.gzipSync(script).length);
    assert.strictEqual(head.body.length, 0);
  });
});

function residentKilobytes(pid) {
  const m = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Number(m[1]);
}

// 400 clients ask for the 8 MB file and do not read. The server reads a file only as fast as its
// client takes it, so each connection holds a few buffers whatever the file's size: 75 to 110 MB
// for the 400 here, as much for a 32 MB file (26 MB for 400 that ask for a 13-byte file), against
// 3.2 GB when whole files were read. Clients that then read get the whole file, and the files of
// those that go away are closed.
test('clients that stop reading a large file do not grow the server', { timeout: 60000 }, async () => {
  const sockets = [];
  await withServer([], async (port, { large }, child) => {
    await get(port, '/');
    const openFiles = () => fs.readdirSync(`/proc/${child.pid}/fd`).length;
    const filesBefore = openFiles();
    const before = residentKilobytes(child.pid);
    let peak = before;
    for (let i = 0; i < 400; ++i) {
      const socket = net.connect(port, '127.0.0.1');
      socket.pause();
      socket.write('GET /large.data HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n');
      sockets.push(socket);
    }
    for (let t = 0; t < 30; ++t) {
      await new Promise((r) => setTimeout(r, 100));
      peak = Math.max(peak, residentKilobytes(child.pid));
    }
    const grown = (peak - before) / 1024;
    console.log(`# the server's resident memory: ${(before / 1024).toFixed(1)} MB, ` +
                `${(peak / 1024).toFixed(1)} MB at most with 400 clients not reading 8 MB (+${grown.toFixed(1)} MB)`);
    assert.ok(grown < 256, `the server grew by ${grown.toFixed(0)} MB`);

    const readers = sockets.slice(0, 3).map((socket) => new Promise((resolve) => {
      const chunks = [];
      socket.on('data', (d) => chunks.push(d));
      socket.on('end', () => resolve(Buffer.concat(chunks)));
      socket.resume();
    }));
    for (const answer of await Promise.all(readers)) {
      const body = answer.subarray(answer.indexOf('\r\n\r\n') + 4);
      assert.ok(body.equals(large), `a reader got ${body.length} bytes of ${large.length}`);
    }
    for (const s of sockets) s.destroy();
    for (let t = 0; t < 50 && openFiles() > filesBefore; ++t) await new Promise((r) => setTimeout(r, 100));
    // Not more than before: the first request's kept-alive connection may have timed out meanwhile.
    assert.ok(openFiles() <= filesBefore,
      `the server closes what it opened for clients that went away: ${openFiles()} open, ${filesBefore} before`);
  }).finally(() => { for (const s of sockets) s.destroy(); });
});
