// A loopback SMTP server for tests and the demo: accepts every mail (and any login) and writes
// each one to DIR/mail-N.eml with DIR/mail-N.json describing the envelope.
//   node smtp_catcher.js DIR [--port N] [--tls KEY CERT]
// Prints "port=N" once listening. Without --tls it offers no STARTTLS.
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
let count = 0;

const server = new SMTPServer({
  secure: false,
  hideSTARTTLS: !key,
  key: key || undefined,
  cert: cert || undefined,
  authOptional: true,
  allowInsecureAuth: true,
  disabledCommands: [],
  logger: false,
  onAuth(auth, session, cb) { cb(null, { user: auth.username }); },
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
