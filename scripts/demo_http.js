// The demo's update server: plain HTTP on loopback serving files of one folder
// (the installer under /VELTOR/). Usage: node demo_http.js DIR PORT (0: a free port, printed)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const [dir, port] = process.argv.slice(2);
if (!dir || !port) { console.error('usage: demo_http.js DIR PORT'); process.exit(2); }
const root = path.resolve(dir);
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = path.resolve(root, '.' + rel);
  if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
    res.writeHead(200, { 'Content-Length': st.size, 'Content-Type': 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
});
server.listen(Number(port), '127.0.0.1', () => console.log(`port=${server.address().port}`));
