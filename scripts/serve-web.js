#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Serves the browser build's site on 127.0.0.1 with the two headers that isolate the page, which
// a browser needs before it gives the page shared memory between threads:
//   Cross-Origin-Opener-Policy: same-origin
//   Cross-Origin-Embedder-Policy: require-corp
//   usage: serve-web.js [--port N] [--without-isolation] [SITE]   (default SITE: build-web/site)
// --without-isolation leaves the headers out, to see what a visitor of a host without them sees.
// Port 0 takes a free one. Also usable as a module: serveSite(dir, port, isolated) -> server.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function serveSite(dir, port, isolated, onListening) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (file === root || url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      const headers = { 'Cache-Control': 'no-cache' };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      if (error) {
        response.writeHead(404, headers).end('not found\n');
        return;
      }
      headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, headers).end(body);
    });
  });
  server.listen(port, '127.0.0.1', () => onListening && onListening(server.address().port));
  return server;
}

module.exports = { serveSite };

if (require.main === module) {
  const args = process.argv.slice(2);
  let port = 8080;
  let isolated = true;
  let dir = 'build-web/site';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (args[i] === '--without-isolation') isolated = false;
    else if (args[i] === '--help') {
      console.log('usage: serve-web.js [--port N] [--without-isolation] [SITE]');
      process.exit(0);
    } else dir = args[i];
  }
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
