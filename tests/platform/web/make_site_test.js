// SPDX-License-Identifier: MIT
// src/platform/web/make_site.js as the web build runs it, on a small page and program of its own:
// the names with their content's hash and the table that leads to them, what one changed file
// changes, the precompressed twins, and a page it cannot make a site of. Run with `node --test`.
'use strict';
const { test, after } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const maker = path.join(__dirname, '../../../src/platform/web/make_site.js');

// Every folder the tests made goes at the end, also after a failure.
const made = [];
after(() => { for (const dir of made) fs.rmSync(dir, { recursive: true, force: true }); });

function makeInputs() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'snv-site-'));
  made.push(top);
  const page = path.join(top, 'page'), program = path.join(top, 'program');
  fs.mkdirSync(page);
  fs.mkdirSync(program);
  fs.writeFileSync(path.join(page, 'index.html'),
    '<!doctype html>\n<script src="page.js"></script>\n' + '<p>the page</p>\n'.repeat(20));
  fs.writeFileSync(path.join(page, 'page.js'), 'const siteFiles = {};\n' + '// the page\n'.repeat(40));
  fs.writeFileSync(path.join(page, 'sound_worklet.js'), '// the worklet\n'.repeat(40));
  fs.writeFileSync(path.join(program, 'snorkelvisan.js'), '// the loader\n'.repeat(40));
  fs.writeFileSync(path.join(program, 'snorkelvisan.worker.js'), '// the worker\n'.repeat(40));
  fs.writeFileSync(path.join(program, 'snorkelvisan.wasm'), 'program '.repeat(1000));
  fs.writeFileSync(path.join(program, 'snorkelvisan.data'), 'the data set');
  fs.writeFileSync(path.join(top, 'poster.png'), 'the poster');
  const licences = path.join(top, 'licences');
  fs.mkdirSync(licences);
  fs.writeFileSync(path.join(licences, 'README.txt'), 'which licence covers what\n'.repeat(20));
  fs.writeFileSync(path.join(licences, 'ours.txt'), 'our licence\n');
  return { top, page, program, licences, poster: path.join(top, 'poster.png'), site: path.join(top, 'site') };
}

function make(inputs) {
  return spawnSync(process.execPath, [maker, inputs.site, inputs.page, inputs.program, inputs.poster, inputs.licences],
    { encoding: 'utf8', timeout: 60000 });
}

// A folder's files and folders by name, with their bytes.
function siteContent(dir) {
  return Object.fromEntries(fs.readdirSync(dir).map((n) => {
    const p = path.join(dir, n);
    return [n, fs.statSync(p).isDirectory() ? siteContent(p) : fs.readFileSync(p)];
  }));
}

// The table page.js holds in the site, and the name index.html gives page.js.
function readSite(site) {
  const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const pageName = /src="([^"]+)"/.exec(index)[1];
  const table = JSON.parse(/const siteFiles = (\{.*\});/.exec(fs.readFileSync(path.join(site, pageName), 'utf8'))[1]);
  return { pageName, table };
}

test('every file the page loads is named with its content hash, the page leads to each, licences keep their names',
  () => {
  const inputs = makeInputs();
  const run = make(inputs);
  assert.strictEqual(run.status, 0, run.stderr);
  const { pageName, table } = readSite(inputs.site);
  assert.match(pageName, /^page\.[0-9a-f]{16}\.js$/);
  assert.deepStrictEqual(Object.keys(table).sort(), ['poster.png', 'snorkelvisan.data', 'snorkelvisan.js',
    'snorkelvisan.wasm', 'snorkelvisan.worker.js', 'sound_worklet.js']);
  // Names of known content (sha-256's first 16 hex digits).
  assert.strictEqual(table['snorkelvisan.data'], 'snorkelvisan.98308353fe03916c.data');
  assert.strictEqual(table['poster.png'], 'poster.bc28b8e545d8ff16.png');
  assert.match(table['snorkelvisan.worker.js'], /^snorkelvisan\.worker\.[0-9a-f]{16}\.js$/);
  for (const [name, siteName] of Object.entries(table)) {
    const from = name === 'poster.png' ? inputs.poster
      : path.join(fs.existsSync(path.join(inputs.page, name)) ? inputs.page : inputs.program, name);
    assert.ok(fs.readFileSync(path.join(inputs.site, siteName)).equals(fs.readFileSync(from)), name);
  }
  const plain = fs.readdirSync(inputs.site).filter((n) => !/\.(gz|br)$/.test(n)).sort();
  assert.deepStrictEqual(plain, ['index.html', 'licences', pageName, ...Object.values(table)].sort());
  assert.deepStrictEqual(siteContent(path.join(inputs.site, 'licences')), siteContent(inputs.licences));
});

test('a changed file changes its own name and the page\'s only, and the old site goes', () => {
  const inputs = makeInputs();
  assert.strictEqual(make(inputs).status, 0);
  const before = readSite(inputs.site);
  fs.writeFileSync(path.join(inputs.program, 'snorkelvisan.wasm'), 'another program '.repeat(500));
  assert.strictEqual(make(inputs).status, 0);
  const after = readSite(inputs.site);
  assert.notStrictEqual(after.pageName, before.pageName);
  for (const name of Object.keys(before.table)) {
    if (name === 'snorkelvisan.wasm') assert.notStrictEqual(after.table[name], before.table[name]);
    else assert.strictEqual(after.table[name], before.table[name], name);
  }
  const left = fs.readdirSync(inputs.site);
  assert.ok(!left.some((n) => n.startsWith(before.table['snorkelvisan.wasm']) || n.startsWith(before.pageName)), left);
  assert.deepStrictEqual(fs.readdirSync(inputs.top).sort(), ['licences', 'page', 'poster.png', 'program', 'site']);
});

test('files that compress get a gzip and a brotli twin of the same bytes, the others none', () => {
  const inputs = makeInputs();
  assert.strictEqual(make(inputs).status, 0);
  const { pageName, table } = readSite(inputs.site);
  const cases = [
    ['index.html', true], [pageName, true], [table['snorkelvisan.wasm'], true], [table['snorkelvisan.js'], true],
    [table['sound_worklet.js'], true],
    [table['snorkelvisan.data'], false],  // 12 bytes: smaller as they are
    [table['poster.png'], false],  // compressed already
  ];
  for (const [name, twins] of cases) {
    const file = path.join(inputs.site, name);
    assert.strictEqual(fs.existsSync(file + '.gz'), twins, name);
    assert.strictEqual(fs.existsSync(file + '.br'), twins, name);
    if (!twins) continue;
    const bytes = fs.readFileSync(file);
    assert.ok(zlib.gunzipSync(fs.readFileSync(file + '.gz')).equals(bytes), name);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(file + '.br')).equals(bytes), name);
    assert.ok(fs.statSync(file + '.br').size < fs.statSync(file).size, name);
  }
});

test('inputs the site cannot be made of give one line and leave the old site as it was', () => {
  const cases = [
    ['page.js', '// no table\n', /^make_site: page.js must hold "const siteFiles = \{\};" once\n$/],
    ['page.js', 'const siteFiles = {};\nconst siteFiles = {};\n', /^make_site: page.js must hold .* once\n$/],
    ['index.html', '<script src="main.js"></script>\n', /^make_site: index.html must hold "src=\\"page.js\\"" once\n$/],
    // Found only once the new site is half written.
    ['licences/a folder/x.txt', 'not a licence\n', /^make_site: EISDIR: [^\n]*a folder[^\n]*\n$/],
  ];
  for (const [file, content, message] of cases) {
    const inputs = makeInputs();
    assert.strictEqual(make(inputs).status, 0);
    const old = siteContent(inputs.site);
    const changed = file.startsWith('licences/') ? path.join(inputs.top, file) : path.join(inputs.page, file);
    fs.mkdirSync(path.dirname(changed), { recursive: true });
    fs.writeFileSync(changed, content);
    const run = make(inputs);
    assert.strictEqual(run.status, 1, file);
    assert.match(run.stderr, message);
    assert.deepStrictEqual(siteContent(inputs.site), old, file);
    assert.deepStrictEqual(fs.readdirSync(inputs.top).sort(), ['licences', 'page', 'poster.png', 'program', 'site'],
      file);
    }
});
