// The page's server (hosts/web/serve.mjs) refuses what it does not serve and
// never dies of a request: bad paths, paths out of its folder, other
// methods, requests too malformed to parse; it still serves the page after.
import assert from 'node:assert/strict';
import {request} from 'node:http';
import {connect} from 'node:net';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {serve} from '../../hosts/web/serve.mjs';

function ask(port, method, path) {
  return new Promise((done, fail) => {
    const r = request({host: '127.0.0.1', port, method, path}, (response) => {
      let body = '';
      response.on('data', (c) => (body += c));
      response.on('end', () => done({status: response.statusCode, headers: response.headers, body}));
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
