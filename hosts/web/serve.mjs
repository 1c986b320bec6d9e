// A static file server for the built site: what scripts/web runs, and what
// the browser tests and benchmark start in-process. It listens on 127.0.0.1
// unless given another address of this machine (for a phone on the same
// network: a trusted network only, it has no access control). Text files
// (the page, its script, style and manifest) go compressed when the browser
// accepts it: Brotli, else gzip, each made once a file version.
//   node serve.mjs [--host ADDR] DIR [PORT]   serves DIR on http://ADDR:PORT/
//                                             (127.0.0.1, 8080; port 0 picks a free one)
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {isIP} from 'node:net';
import {networkInterfaces} from 'node:os';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants as zlib, gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.webmanifest', '.json', '.svg']);
const ENCODERS = {
  br: (body) => brotliCompressSync(body, {params: {[zlib.BROTLI_PARAM_QUALITY]: 9}}),
  gzip: (body) => gzipSync(body, {level: 9}),
};

// The encoding to send for an Accept-Encoding header: br or gzip (in that
// order of preference) when it accepts one with a weight above 0, else null.
export function chooseEncoding(header) {
  const weights = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const weight = q === undefined ? 1 : Number(q.slice(2));
    weights.set(name, Number.isFinite(weight) ? weight : 0);
  }
  for (const name of ['br', 'gzip']) {
    const weight = weights.has(name) ? weights.get(name) : weights.get('*');
    if (weight > 0) return name;
  }
  return null;
}

// Compressed bodies by file, for the version (size and time) they were made from.
const packed = new Map();
async function encoded(file, body, encoding) {
  const {size, mtimeMs} = await stat(file);
  let entry = packed.get(file);
  if (!entry || entry.size !== size || entry.mtimeMs !== mtimeMs) {
    entry = {size, mtimeMs};
    packed.set(file, entry);
  }
  entry[encoding] ??= ENCODERS[encoding](body);
  return entry[encoding];
}

// An address as a URL's host: IPv6 in brackets.
const urlHost = (host) => (isIP(host) === 6 ? `[${host}]` : host);

function refuse(response, status, text, headers = {}) {
  response.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8', ...headers}).end(text + '\n');
}

// The file a request names inside `root`, or the status that refuses it:
// a path that does not decode (400), or one that leaves the folder (403).
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return 400;
  }
  if (path.includes('\0')) return 400;
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  return file !== root && file.startsWith(root + sep) ? file : 403;
}

// Starts serving `dir` on `host` (an IP address of this machine); resolves to
// {server, url} once it listens. It serves files only: other methods than
// GET and HEAD are refused (405), and no request, however malformed, ends
// the server.
export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        refuse(response, 405, 'only GET and HEAD', {Allow: 'GET, HEAD'});
        return;
      }
      const file = fileFor(root, request.url);
      if (file === 400) return refuse(response, 400, 'bad request');
      if (file === 403) return refuse(response, 403, 'forbidden');
      let body;
      try {
        body = await readFile(file);
      } catch {
        return refuse(response, 404, 'not found');
      }
      const headers = {'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
      if (COMPRESSIBLE.has(extname(file))) {
        headers.Vary = 'Accept-Encoding';
        const encoding = chooseEncoding(request.headers['accept-encoding']);
        if (encoding) {
          body = await encoded(file, body, encoding);
          headers['Content-Encoding'] = encoding;
        }
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      if (!response.headersSent) refuse(response, 500, 'server error');
      else response.destroy();
    }
  });
  server.on('clientError', (error, socket) => {  // a request too malformed to parse
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done({server, url: `http://${urlHost(host)}:${server.address().port}/`}));
  });
}

// The addresses a phone on the network can use when the server listens on all of them.
function reachableUrls(host, port) {
  if (host !== '0.0.0.0' && host !== '::') return [];
  return Object.values(networkInterfaces()).flat()
    .filter((a) => !a.internal && (host === '::' || a.family === 'IPv4'))
    .map((a) => `http://${urlHost(a.address)}:${port}/`);
}

function commandLine(args) {
  const usage = 'usage: node serve.mjs [--host ADDR] DIR [PORT]';
  let host = '127.0.0.1';
  const rest = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host' || args[i].startsWith('--host=')) {
      host = args[i] === '--host' ? args[++i] : args[i].slice('--host='.length);
      if (!host || !isIP(host)) {
        return {fault: `serve: --host wants an IP address of this machine (0.0.0.0 for all of them), ` +
          `not ${host === undefined ? 'nothing' : `'${host}'`}\n${usage}`};
      }
    } else {
      rest.push(args[i]);
    }
  }
  const [dir, port = '8080'] = rest;
  if (!dir || rest.length > 2 || !/^\d+$/.test(port) || Number(port) > 65535) return {fault: usage};
  return {dir, port: Number(port), host};
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const {fault, dir, port, host} = commandLine(process.argv.slice(2));
  if (fault) {
    console.error(fault);
    process.exit(2);
  }
  serve(dir, port, host).then(({server, url}) => {
    console.log(`Velmor is served on ${url}  (Ctrl-C stops it)`);
    for (const other of reachableUrls(host, server.address().port)) console.log(`  on this network: ${other}`);
  }, (e) => {
    const why = e.code === 'EADDRNOTAVAIL' ? `${host} is not an address of this machine`
      : e.code === 'EADDRINUSE' ? `port ${port} is in use on ${host}` : e.message;
    console.error(`serve: cannot listen on ${urlHost(host)}:${port}: ${why}`);
    process.exit(1);
  });
}
