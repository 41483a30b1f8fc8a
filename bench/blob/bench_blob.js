// Peer for bench_blob: the official JavaScript blob client, driven line by line over stdin.
//   node bench_blob.js <blobEndpoint> <account> <key> <container> <dataFile>
// Commands: "up <blob>" (one Put Blob of the data file's bytes, held in memory),
// "down <blob> <file>" (Get Blob streamed into the file). Each answers "ok <ms>" or "err <text>";
// only the client call is timed.
'use strict';
const fs = require('fs');
const readline = require('readline');
const { performance } = require('perf_hooks');
const { BlobServiceClient, StorageSharedKeyCredential } = require('@azure/storage-blob');

const [endpoint, account, key, container, dataFile] = process.argv.slice(2);
const service = new BlobServiceClient(endpoint, new StorageSharedKeyCredential(account, key));
const blobs = service.getContainerClient(container);
const data = fs.readFileSync(dataFile);

async function run(line) {
  const [cmd, name, file] = line.trim().split(' ');
  const blob = blobs.getBlockBlobClient(name);
  const t0 = performance.now();
  if (cmd === 'up') await blob.upload(data, data.length);
  else if (cmd === 'down') await blob.downloadToFile(file);
  else throw new Error('unknown command ' + cmd);
  return performance.now() - t0;
}

const rl = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
rl.on('line', (line) => {
  queue = queue.then(() => run(line))
    .then((ms) => process.stdout.write(`ok ${ms.toFixed(3)}\n`))
    .catch((e) => process.stdout.write(`err ${String(e && e.message || e).replace(/\n/g, ' ')}\n`));
});
rl.on('close', () => queue.then(() => process.exit(0)));
process.stdout.write('ready\n');
