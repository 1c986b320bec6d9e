// A static file server for the built site, on 127.0.0.1 only: what
// scripts/web runs, and what the browser tests and benchmark start in-process.
//   node serve.mjs DIR [PORT]   serves DIR on http://127.0.0.1:PORT/ (8080; 0 picks a free port)
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.ico': 'image/x-icon',
};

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

// Starts serving `dir`; resolves to {server, url} once it listens. It serves
// files only: other methods than GET and HEAD are refused (405), and no
// request, however malformed, ends the server.
export function serve(dir, port = 0) {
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
      response.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'});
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
    server.listen(port, '127.0.0.1', () => done({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  serve(dir, Number(port)).then(({url}) => console.log(`Velmor is served on ${url}  (Ctrl-C stops it)`), (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
