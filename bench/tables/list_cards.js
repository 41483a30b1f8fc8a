// Peer of the benchmark: lists a whole table with the official JavaScript table client.
// Usage: node list_cards.js <tools dir> <table endpoint> <account> <table>; the account key comes
// as the first line on stdin. Then each "list" line lists the table once and prints
// "<milliseconds> <entities>"; "quit" ends.
"use strict";
const path = require("path");
const readline = require("readline");
const [toolsDir, endpoint, account, table] = process.argv.slice(2);
const { TableClient, AzureNamedKeyCredential } = require(path.join(toolsDir, "node_modules", "@azure", "data-tables"));

const rl = readline.createInterface({ input: process.stdin });
let client = null;

async function listOnce() {
  const t0 = process.hrtime.bigint();
  const cards = [];
  for await (const e of client.listEntities()) cards.push(e);
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  return `${ms.toFixed(3)} ${cards.length}`;
}

(async () => {
  for await (const line of rl) {
    if (!client) {
      client = new TableClient(endpoint, table, new AzureNamedKeyCredential(account, line.trim()),
                               { allowInsecureConnection: true });
      console.log("ready");
    } else if (line.trim() === "list") {
      console.log(await listOnce());
    } else if (line.trim() === "quit") {
      break;
    }
  }
  process.exit(0);
})().catch((e) => { console.log(`error ${e.message}`); process.exit(1); });
