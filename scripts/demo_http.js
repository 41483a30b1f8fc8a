// The demo's update server: plain HTTP on loopback serving files of one folder
// (the installer under /VELTOR/), and a stand-in maps service under /maps/ so the demo's map
// pages never leave this machine. Usage: node demo_http.js DIR PORT (0: a free port, printed)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const [dir, port] = process.argv.slice(2);
if (!dir || !port) { console.error('usage: demo_http.js DIR PORT'); process.exit(2); }
const root = path.resolve(dir);
const escape = (t) => t.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
// The place the map pages ask for, shown as text on a plain page.
function mapPage(url, res) {
  const q = url.searchParams;
  const place = q.get('query') || q.get('viewpoint') || q.get('center') || '';
  const kind = q.get('map_action') === 'pano' ? 'Street View'
    : q.get('basemap') === 'satellite' ? 'Satelita' : 'Mapa';
  const body = '<!doctype html><html lang="pl"><head><meta charset="utf-8"><title>Mapa demonstracyjna</title></head>'
    + '<body style="font-family:sans-serif;margin:0;background:#dfe9d8">'
    + '<div style="padding:16px"><h2>Mapa demonstracyjna</h2>'
    + `<p>Widok: <b>${escape(kind)}</b></p><p>Miejsce: <b>${escape(place)}</b></p>`
    + '<p style="color:#555">Serwer lokalny demo zamiast serwisu map.</p></div>'
    + '<div style="margin:16px;height:240px;border:2px solid #7c3;position:relative;background:#cfe0c4">'
    + '<div style="position:absolute;left:50%;top:50%;width:16px;height:16px;margin:-8px;border-radius:8px;background:#d22"></div>'
    + '</div></body></html>';
  const buf = Buffer.from(body, 'utf8');
  res.writeHead(200, { 'Content-Length': buf.length, 'Content-Type': 'text/html; charset=utf-8' });
  res.end(buf);
}
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname.startsWith('/maps/')) { mapPage(url, res); return; }
  const rel = decodeURIComponent(url.pathname);
  const file = path.resolve(root, '.' + rel);
  if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
    res.writeHead(200, { 'Content-Length': st.size, 'Content-Type': 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
});
server.listen(Number(port), '127.0.0.1', () => console.log(`port=${server.address().port}`));
