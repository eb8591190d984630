// The built site on a free loopback port, for the browser tests: `routes` answers some paths
// with pages of the test's own ({ '/seed': [type, body] }), and `edit` may change a file's body
// on its way out.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const storeItem = 'suzul:/home/web_user/.local/share/suzul/store.sqlite';
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

export function serveSite(site, routes = {}, edit = (file, body) => body) {
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    if (routes[url.pathname]) {
      response.writeHead(200, { 'content-type': routes[url.pathname][0] });
      return response.end(routes[url.pathname][1]);
    }
    const file = path.join(site, url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname);
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404); return response.end(); }
      response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(edit(file, body));
    });
  });
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(done); }),
  })));
}
