#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Makes the browser build's site from the linked program, the page and its poster:
//   usage: make_site.js OUT PAGE_DIR PROGRAM_DIR POSTER_PNG LICENCE_DIR
// Every file the page loads gets its content's hash in its name (snorkelvisan.0123456789abcdef.wasm),
// so that a browser never mixes files of two builds and may keep each for good; only index.html
// keeps its name, and it names page.js by its hashed name, whose table (`siteFiles`) names the rest.
// Each file that compresses is also written precompressed (FILE.gz, and FILE.br where this node
// can make brotli) for the server to send to clients that accept it. The licence texts of
// LICENCE_DIR go into OUT/licences as they are, under their own names, for people to read.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { promisify } = require('util');
const zlib = require('zlib');

// PNG is compressed already.
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.txt']);

function hashedName(name, bytes) {
  const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
  const ext = path.extname(name);
  return `${name.slice(0, name.length - ext.length)}.${hash}${ext}`;
}

// `text` with `from` replaced by `to`, which must occur exactly once in it.
function replaceOnce(text, from, to, where) {
  const at = text.indexOf(from);
  if (at < 0 || text.indexOf(from, at + 1) >= 0)
    throw new Error(`${where} must hold ${JSON.stringify(from)} once`);
  return text.slice(0, at) + to + text.slice(at + from.length);
}

// Brotli at its highest quality takes seconds for the wasm and the data package: they are
// compressed at once, on node's worker threads.
const brotli = typeof zlib.brotliCompress === 'function' ? promisify(zlib.brotliCompress) : null;

async function compressed(bytes, ext) {
  const twins = [['.gz', zlib.gzipSync(bytes, { level: 9 })]];
  if (brotli) {
    twins.push(['.br', await brotli(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_MODE]: ext === '.wasm' || ext === '.data'
        ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } })]);
  }
  return twins.filter(([, twin]) => twin.length < bytes.length);
}

async function makeSite(out, pageDir, programDir, poster, licenceDir) {
  const leaves = new Map();  // name -> bytes
  for (const name of fs.readdirSync(programDir)) leaves.set(name, fs.readFileSync(path.join(programDir, name)));
  for (const name of fs.readdirSync(pageDir)) {
    if (name !== 'index.html' && name !== 'page.js') leaves.set(name, fs.readFileSync(path.join(pageDir, name)));
  }
  leaves.set('poster.png', fs.readFileSync(poster));

  const siteFiles = {};
  const files = new Map();  // name in the site -> bytes
  for (const [name, bytes] of leaves) {
    siteFiles[name] = hashedName(name, bytes);
    files.set(siteFiles[name], bytes);
  }
  const sortedTable = Object.fromEntries(Object.keys(siteFiles).sort().map((k) => [k, siteFiles[k]]));
  const pageScript = replaceOnce(fs.readFileSync(path.join(pageDir, 'page.js'), 'utf8'), 'const siteFiles = {};',
    `const siteFiles = ${JSON.stringify(sortedTable)};`, 'page.js');
  const pageName = hashedName('page.js', pageScript);
  files.set(pageName, Buffer.from(pageScript));
  const index = replaceOnce(fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8'), 'src="page.js"',
    `src="${pageName}"`, 'index.html');
  files.set('index.html', Buffer.from(index));

  // Written beside the old site and then put in its place, so the old one is whole until then;
  // a site that could not be written whole is not left behind.
  const fresh = `${out}.new-${process.pid}`;
  fs.rmSync(fresh, { recursive: true, force: true });
  fs.mkdirSync(fresh, { recursive: true });
  try {
    await Promise.all([...files].map(async ([name, bytes]) => {
      fs.writeFileSync(path.join(fresh, name), bytes);
      const ext = path.extname(name);
      if (!compressible.has(ext)) return;
      for (const [suffix, twin] of await compressed(bytes, ext)) {
        fs.writeFileSync(path.join(fresh, name + suffix), twin);
      }
    }));
    fs.mkdirSync(path.join(fresh, 'licences'));
    for (const name of fs.readdirSync(licenceDir)) {
      fs.copyFileSync(path.join(licenceDir, name), path.join(fresh, 'licences', name));
    }
  } catch (e) {
    fs.rmSync(fresh, { recursive: true, force: true });
    throw e;
  }
  const old = `${out}.old-${process.pid}`;
  if (fs.existsSync(out)) fs.renameSync(out, old);
  fs.renameSync(fresh, out);
  fs.rmSync(old, { recursive: true, force: true });
}

module.exports = { makeSite };

if (require.main === module) {
  const [out, pageDir, programDir, poster, licenceDir] = process.argv.slice(2);
  if (!licenceDir) {
    console.error('usage: make_site.js OUT PAGE_DIR PROGRAM_DIR POSTER_PNG LICENCE_DIR');
    process.exit(2);
  }
  makeSite(out, pageDir, programDir, poster, licenceDir).catch((e) => {
    console.error(`make_site: ${e.message}`);
    process.exit(1);
  });
}
