#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Serves the browser build's site on 127.0.0.1 with the two headers that isolate the page, which
// a browser needs before it gives the page shared memory between threads:
//   Cross-Origin-Opener-Policy: same-origin
//   Cross-Origin-Embedder-Policy: require-corp
//   usage: serve-web.js [--port N] [--without-isolation] [SITE]   (default SITE: build-web/site)
// --without-isolation leaves the headers out, to see what a visitor of a host without them sees.
// Port 0 takes a free one. Also usable as a module: serveSite(dir, port, isolated) -> server.
//
// Any page in the visitor's browser can send requests to 127.0.0.1, so the server takes whatever
// arrives: a request it cannot read gets 400 and the server goes on, only regular files inside the
// site are served (no symlink leads out of it), and files are streamed at the pace the client
// reads them, so clients that stop reading cost no memory. A file's precompressed twin (FILE.br,
// FILE.gz, made with the site) is sent to clients that accept its encoding.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const { pipeline } = require('stream');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// The precompressed twins, in the order they are preferred at equal weight.
const encodings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

// Names with a content hash (NAME.0123456789abcdef.EXT, as the site is made) never change their
// content, so browsers may keep them; every other name is checked again at each visit.
const contentHashed = /\.[0-9a-f]{16}\.[^./]+$/;

// The encodings an Accept-Encoding header allows, by weight ("br;q=0.5, gzip", "*", "gzip;q=0").
function acceptedEncodings(header) {
  const weights = new Map();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    // A weight that is not a number drops the entry.
    let weight = 1;
    for (const p of params) {
      const [key, value] = p.split('=').map((t) => t.trim());
      if (key === 'q') weight = Number(value);
    }
    if (!Number.isNaN(weight)) weights.set(name.trim(), weight);
  }
  const weightOf = (name) => (weights.has(name) ? weights.get(name) : weights.get('*') || 0);
  return encodings.filter((e) => weightOf(e.name) > 0)
    .sort((a, b) => weightOf(b.name) - weightOf(a.name));
}

// The decoded path of a request target, or null when it cannot be one: origin form ("/a/b?q") or
// absolute form ("http://host/a/b"), valid percent-escapes, no NUL byte.
function requestPath(target) {
  let raw;
  if (target.startsWith('/')) {
    raw = target.split(/[?#]/, 1)[0];
  } else if (/^https?:\/\//i.test(target)) {
    try { raw = new URL(target).pathname; } catch (e) { return null; }
  } else {
    return null;
  }
  let decoded;
  try { decoded = decodeURIComponent(raw); } catch (e) { return null; }
  return decoded.includes('\0') ? null : decoded;
}

// Opens NAME (resolved through every symlink) when it is a regular file inside the site whose
// real path is `realRoot`; calls back with { fd, size } or with the status that answers it.
// O_NONBLOCK keeps a FIFO planted in the site from holding a thread until someone writes to it.
function openInside(realRoot, name, callback) {
  fs.realpath(name, (error, real) => {
    if (error) return callback(error.code === 'EACCES' ? 403 : 404);
    if (!real.startsWith(realRoot + path.sep)) return callback(403);
    fs.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK, (openError, fd) => {
      if (openError) return callback(openError.code === 'EACCES' ? 403 : 404);
      fs.fstat(fd, (statError, stat) => {
        if (statError || !stat.isFile()) {
          fs.close(fd, () => {});
          return callback(statError ? 500 : 404);
        }
        callback(null, { fd, size: stat.size });
      });
    });
  });
}

// The precompressed twin of FILE the client accepts first, else FILE itself.
function openBest(realRoot, file, accepted, callback) {
  const tryNext = (i) => {
    if (i === accepted.length) {
      openInside(realRoot, file, (status, opened) => callback(status, opened, null));
      return;
    }
    openInside(realRoot, file + accepted[i].suffix, (status, opened) => {
      if (status) tryNext(i + 1);
      else callback(null, opened, accepted[i].name);
    });
  };
  tryNext(0);
}

const reasons = { 400: 'bad request', 403: 'forbidden', 404: 'not found', 405: 'method not allowed', 500: 'error' };

function serveSite(dir, port, isolated, onListening) {
  const root = path.resolve(dir);
  const realRoot = fs.realpathSync(root);
  const isolation = isolated
    ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};

  const fail = (response, status, extra = {}) => {
    const body = reasons[status] + '\n';
    response.writeHead(status, Object.assign({ 'Content-Type': 'text/plain; charset=utf-8',
      'Content-Length': Buffer.byteLength(body), 'Cache-Control': 'no-cache' }, isolation, extra));
    response.end(body);
  };

  const server = http.createServer((request, response) => {
    try {
      answer(request, response);
    } catch (error) {
      // A fault of ours ends this request only.
      console.error(`serve-web: ${request.url}: ${error.message}`);
      if (!response.headersSent) fail(response, 500);
      else response.destroy();
    }
  });

  const answer = (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      fail(response, 405, { Allow: 'GET, HEAD' });
      return;
    }
    const wanted = requestPath(request.url);
    if (wanted === null) {
      fail(response, 400);
      return;
    }
    let file = path.join(root, wanted);
    if (file !== root && !file.startsWith(root + path.sep)) {
      fail(response, 403);
      return;
    }
    if (file === root || wanted.endsWith('/')) file = path.join(file, 'index.html');
    const accepted = acceptedEncodings(request.headers['accept-encoding']);
    openBest(realRoot, file, accepted, (status, opened, encoding) => {
      if (status) {
        fail(response, status);
        return;
      }
      const headers = Object.assign({
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': opened.size,
        'Cache-Control': contentHashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        Vary: 'Accept-Encoding',
      }, isolation);
      if (encoding) headers['Content-Encoding'] = encoding;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') {
        fs.close(opened.fd, () => {});
        response.end();
        return;
      }
      // The file goes out as the client takes it; a client that goes away ends the reading.
      pipeline(fs.createReadStream(null, { fd: opened.fd }), response, () => {});
    });
  };
  // What node's parser cannot read (a bad request line, bad header bytes) is answered here, so that
  // this answer carries the isolation headers too.
  server.on('clientError', (error, socket) => {
    if (!socket.writable || error.code === 'ECONNRESET') {
      socket.destroy();
      return;
    }
    const status = error.code === 'HPE_HEADER_OVERFLOW' ? 431 : error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? 408 : 400;
    const lines = [`HTTP/1.1 ${status} ${http.STATUS_CODES[status]}`, 'Content-Length: 0', 'Connection: close'];
    for (const [k, v] of Object.entries(isolation)) lines.push(`${k}: ${v}`);
    socket.end(lines.join('\r\n') + '\r\n\r\n');
  });
  server.listen(port, '127.0.0.1', () => onListening && onListening(server.address().port));
  return server;
}

module.exports = { serveSite };

const usage = 'usage: serve-web.js [--port N] [--without-isolation] [SITE]';

// One line for what cannot be served, and the usage status.
function refuse(what) {
  console.error(`serve-web: ${what} (${usage})`);
  process.exit(2);
}

if (require.main === module) {
  const args = process.argv.slice(2);
  let port = 8080;
  let isolated = true;
  let dir = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') {
      const value = args[++i];
      if (value === undefined || !/^[0-9]{1,5}$/.test(value) || Number(value) > 65535)
        refuse(value === undefined ? '--port needs a number' : `--port takes 0 to 65535, not '${value}'`);
      port = Number(value);
    } else if (args[i] === '--without-isolation') {
      isolated = false;
    } else if (args[i] === '--help') {
      console.log(usage);
      process.exit(0);
    } else if (args[i].startsWith('-')) {
      refuse(`unknown option '${args[i]}'`);
    } else if (dir !== null) {
      refuse(`one site only, not '${dir}' and '${args[i]}'`);
    } else {
      dir = args[i];
    }
  }
  dir = dir === null ? 'build-web/site' : dir;
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve-web: no site in ${dir} (make web builds it)`);
    process.exit(1);
  }
  const server = serveSite(dir, port, isolated, (p) => {
    console.log(`Serving ${dir} at http://127.0.0.1:${p}/` + (isolated ? '' : ' WITHOUT the isolation headers') +
                ' (Ctrl-C ends)');
  });
  server.on('error', (e) => { console.error(`serve-web: ${e.message}`); process.exit(1); });
}
