// The page's server (hosts/web/serve.mjs) refuses what it does not serve and
// never dies of a request: bad paths, paths out of its folder, other
// methods, requests too malformed to parse; it still serves the page after.
// It names each file's type, and listens on the address it is given, only
// there, refusing one that is not an address of this machine. Text goes
// compressed as the browser accepts it.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {request} from 'node:http';
import {connect} from 'node:net';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {networkInterfaces, tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {chooseEncoding, serve} from '../../hosts/web/serve.mjs';
import {ROOT} from './velmor.mjs';

function ask(port, method, path, host = '127.0.0.1', headers = {}) {
  return new Promise((done, fail) => {
    const r = request({host, port, method, path, headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => {
        const bytes = Buffer.concat(chunks);
        done({status: response.statusCode, headers: response.headers, body: bytes.toString('latin1'), bytes});
      });
    });
    r.on('error', fail);
    r.end();
  });
}

function raw(port, bytes) {
  return new Promise((done, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.end(bytes));
    let answer = '';
    socket.on('data', (c) => (answer += c));
    socket.on('end', () => done(answer));
    socket.on('error', fail);
  });
}

test('the server refuses what it does not serve, and serves on', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-serve-'));
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>Velmor</title>');
  const {server} = await serve(dir);
  const port = server.address().port;
  try {
    const cases = [
      ['GET', '/', 200], ['HEAD', '/', 200], ['GET', '/index.html', 200], ['GET', '/missing.js', 404],
      ['GET', '/%', 400], ['GET', '/%E0%A4%A', 400], ['GET', '/a%00b', 400],
      ['GET', '/..%2f..%2fetc%2fpasswd', 403],
      ['GET', '/%2e%2e/%2e%2e/etc/passwd', 404],  // the URL's own dots resolve at its root: inside the folder
      ['POST', '/', 405], ['PUT', '/index.html', 405], ['DELETE', '/index.html', 405], ['OPTIONS', '/', 405],
    ];
    for (const [method, path, status] of cases) {
      const r = await ask(port, method, path);
      assert.equal(r.status, status, `${method} ${path}`);
      if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD', `${method} ${path}: Allow`);
      if (method === 'HEAD') assert.equal(r.body, '', 'HEAD has no body');
    }
    assert.match(await raw(port, 'GARBAGE\r\n\r\n'), /^HTTP\/1\.1 400/);
    const page = await ask(port, 'GET', '/');
    assert.equal(page.status, 200, 'still serving after the bad requests');
    assert.match(page.body, /Velmor/);
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  } finally {
    server.close();
  }
});

test('each file is served with its type', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-serve-'));
  const types = [['index.html', 'text/html; charset=utf-8'], ['velmor.js', 'text/javascript; charset=utf-8'],
    ['velmor.css', 'text/css; charset=utf-8'], ['velmor.webmanifest', 'application/manifest+json'],
    ['velmor-192.png', 'image/png'], ['service-worker.js', 'text/javascript; charset=utf-8'],
    ['other.bin', 'application/octet-stream']];
  for (const [name] of types) writeFileSync(join(dir, name), 'x');
  const {server} = await serve(dir);
  try {
    for (const [name, type] of types) {
      const r = await ask(server.address().port, 'GET', '/' + name);
      assert.equal(r.headers['content-type'], type, name);
    }
  } finally {
    server.close();
  }
});

// Whether a connection to host:port is taken (true) or refused (false).
function reaches(host, port) {
  return new Promise((done) => {
    const socket = connect(port, host, () => {
      socket.destroy();
      done(true);
    });
    socket.on('error', () => done(false));
  });
}

// Two loopback addresses (Linux answers all of 127.0.0.0/8): a server on one is not on the other.
test('the server listens on the address it is given and no other', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-serve-'));
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>Velmor</title>');
  for (const [host, other] of [['127.0.0.1', '127.0.0.2'], ['127.0.0.2', '127.0.0.1']]) {
    const {server, url} = await serve(dir, 0, host);
    try {
      const port = server.address().port;
      assert.equal(url, `http://${host}:${port}/`);
      assert.equal((await ask(port, 'GET', '/', host)).status, 200, `served on ${host}`);
      assert.equal(await reaches(other, port), false, `also listening on ${other}`);
    } finally {
      server.close();
    }
  }
});

// Runs `node serve.mjs ARGS` until it prints its address or ends:
// {code (null while it runs), out, err, stop()}.
function serveCommand(args) {
  return new Promise((done) => {
    const child = spawn(process.execPath, [join(ROOT, 'hosts/web/serve.mjs'), ...args]);
    let out = '', err = '';
    const stop = () => child.kill();
    child.stdout.on('data', (c) => {
      out += c;
      if (/served on/.test(out)) done({code: null, out, err, stop});
    });
    child.stderr.on('data', (c) => (err += c));
    child.on('exit', (code) => done({code, out, err, stop}));
  });
}

// An IPv4 address that no interface of this machine has, from a block kept for documentation.
function foreignAddress() {
  const own = new Set(Object.values(networkInterfaces()).flat().map((a) => a.address));
  for (let i = 1; i < 255; i++) if (!own.has(`198.51.100.${i}`)) return `198.51.100.${i}`;
  throw new Error('every address tried is this machine\'s');
}

test('serve.mjs --host: serves on the address given, and refuses a bad one in plain words', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-serve-'));
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>Velmor</title>');
  const good = await serveCommand(['--host', '127.0.0.1', dir, '0']);
  try {
    assert.equal(good.code, null, good.err);
    const [, host, port] = good.out.match(/http:\/\/([\d.]+):(\d+)\//);
    assert.equal(host, '127.0.0.1');
    assert.equal((await ask(Number(port), 'GET', '/')).status, 200);
  } finally {
    good.stop();
  }
  const foreign = foreignAddress();
  const cases = [  // arguments, exit status, what stderr says
    [['--host', 'nonsense', dir, '0'], 2, /--host wants an IP address of this machine .*not 'nonsense'/],
    [['--host', '300.1.2.3', dir, '0'], 2, /not '300\.1\.2\.3'/],
    [['--host=', dir, '0'], 2, /not ''/],
    [[dir, '0', '--host'], 2, /not nothing/],
    [['--host', foreign, dir, '0'], 1, new RegExp(`${foreign.replaceAll('.', '\\.')} is not an address of this machine`)],
  ];
  for (const [args, code, words] of cases) {
    const run = await serveCommand(args);
    run.stop();
    assert.equal(run.code, code, `${args.join(' ')}: ${run.out}${run.err}`);
    assert.match(run.err, words, args.join(' '));
  }
});

test('the Accept-Encoding header picks Brotli, else gzip, else none', () => {
  const cases = [
    ['gzip, deflate, br', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip'], ['identity', null],
    ['', null], [undefined, null], ['*', 'br'], ['gzip;q=0, br;q=0', null], ['GZIP', 'gzip'],
    ['deflate, gzip;q=0.5', 'gzip'], ['br;q=0, *;q=0.1', 'gzip'], ['gzip;q=x', null],
  ];
  for (const [header, want] of cases) assert.equal(chooseEncoding(header), want, String(header));
});

test('text goes compressed when the browser accepts it, the same bytes once unpacked; pictures as they are', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-serve-'));
  const script = 'const velmor = ' + JSON.stringify('the chaos game '.repeat(400)) + ';\n';
  writeFileSync(join(dir, 'velmor.js'), script);
  writeFileSync(join(dir, 'velmor-32.png'), Buffer.from([0x89, 0x50, 0x4E, 0x47, 1, 2, 3]));
  const {server} = await serve(dir);
  const port = server.address().port;
  try {
    const cases = [  // accepted, file, the encoding sent, unpack
      ['gzip, deflate, br', '/velmor.js', 'br', brotliDecompressSync],
      ['gzip', '/velmor.js', 'gzip', gunzipSync],
      ['', '/velmor.js', undefined, (b) => b],
      ['gzip, br', '/velmor-32.png', undefined, (b) => b],
    ];
    for (const [accepted, path, encoding, unpack] of cases) {
      const r = await ask(port, 'GET', path, '127.0.0.1', {'Accept-Encoding': accepted});
      const what = `${path} accepting '${accepted}'`;
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      assert.equal(Number(r.headers['content-length']), r.bytes.length, `${what}: Content-Length`);
      if (path.endsWith('.js')) {
        assert.equal(r.headers.vary, 'Accept-Encoding', what);
        assert.equal(unpack(r.bytes).toString(), script, `${what}: the body`);
        if (encoding) assert.ok(r.bytes.length < script.length / 4, `${what}: ${r.bytes.length} bytes of ${script.length}`);
      }
    }
    // A new version of the file is packed anew.
    const newer = script.replace('chaos', 'order') + '// longer\n';
    writeFileSync(join(dir, 'velmor.js'), newer);
    const r = await ask(port, 'GET', '/velmor.js', '127.0.0.1', {'Accept-Encoding': 'br'});
    assert.equal(brotliDecompressSync(r.bytes).toString(), newer);
  } finally {
    server.close();
  }
});
