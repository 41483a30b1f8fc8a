// A loopback SMTP server for tests and the demo: accepts every mail (and any login, once the
// connection is encrypted) and writes each one to DIR/mail-N.eml with DIR/mail-N.json
// describing the envelope.
//   node smtp_catcher.js DIR [--port N] [--tls KEY CERT]
// Mail to nieznany@... is refused with 550. Prints "port=N" once listening. It always offers STARTTLS and refuses a login in clear;
// without --tls it makes a self-signed certificate of its own in DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const { SMTPServer } = require(path.join(__dirname, '../../tools/node_modules/smtp-server'));

const args = process.argv.slice(2);
const dir = args[0];
if (!dir) { console.error('usage: smtp_catcher.js DIR [--port N] [--tls KEY CERT]'); process.exit(2); }
let port = 0, key = null, cert = null;
for (let i = 1; i < args.length; i++) {
  if (args[i] === '--port') port = Number(args[++i]);
  else if (args[i] === '--tls') { key = fs.readFileSync(args[++i]); cert = fs.readFileSync(args[++i]); }
}
fs.mkdirSync(dir, { recursive: true });
if (!key) {
  const keyFile = path.join(dir, 'catcher-key.pem');
  const certFile = path.join(dir, 'catcher-cert.pem');
  if (!fs.existsSync(keyFile) || !fs.existsSync(certFile)) {
    require('child_process').execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '3650',
      '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost',
      '-keyout', keyFile, '-out', certFile], { stdio: 'ignore' });
  }
  key = fs.readFileSync(keyFile);
  cert = fs.readFileSync(certFile);
}
let count = 0;

const server = new SMTPServer({
  secure: false,
  key,
  cert,
  authOptional: true,
  allowInsecureAuth: false,
  disabledCommands: [],
  logger: false,
  onAuth(auth, session, cb) { cb(null, { user: auth.username }); },
  // A mailbox that does not exist, for tests of a refused recipient.
  onRcptTo(address, session, cb) {
    if (/^nieznany@/i.test(address.address)) {
      const e = new Error('5.1.1 No such user');
      e.responseCode = 550;
      return cb(e);
    }
    cb();
  },
  onData(stream, session, cb) {
    const chunks = [];
    stream.on('data', (c) => chunks.push(c));
    stream.on('end', () => {
      const n = ++count;
      fs.writeFileSync(path.join(dir, `mail-${n}.eml`), Buffer.concat(chunks));
      fs.writeFileSync(path.join(dir, `mail-${n}.json`), JSON.stringify({
        from: session.envelope.mailFrom && session.envelope.mailFrom.address,
        to: session.envelope.rcptTo.map((r) => r.address),
        user: session.user || null,
        secure: !!session.secure,
      }));
      cb();
    });
  },
});
server.on('error', (e) => console.error('smtp error:', e.message));
server.listen(port, '127.0.0.1', () => {
  console.log(`port=${server.server.address().port}`);
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
