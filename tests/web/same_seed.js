// The same seed plays the same game in WebAssembly as on the desktop: the desktop program,
// built for node from the same sources, runs headless sessions beside this build's native one,
// and their summaries agree in everything but what the host's clock and memory measure.
//   node same_seed.js --native PATH/coral --wasm PATH/coral-node.js --work DIR
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const MEASURED = new Set(['cpu_seconds', 'load_ms', 'frame_us', 'memory_bytes']);
// A plain machine's hour-like session, and the demonstration table, whose wins and
// celebrations come often.
const SESSIONS = [
  ['--seed', '7', '--seconds', '900', '--insert', '40', '--auto'],
  ['--seed', '3', '--seconds', '600', '--insert', '40', '--auto', '--table', '4', '--bet', '200'],
];

fs.mkdirSync(args.work, { recursive: true });
let failed = false;
SESSIONS.forEach((session, n) => {
  const run = (name, file, prefix) => {
    const data = path.join(args.work, `${n}-${name}`);
    fs.rmSync(data, { recursive: true, force: true });
    const summary = data + '.json';
    const t0 = Date.now();
    execFileSync(file, [...prefix, '--headless', ...session, '--data-dir', data, '--summary', summary], { stdio: 'inherit' });
    return { summary: JSON.parse(fs.readFileSync(summary, 'utf8')), seconds: (Date.now() - t0) / 1000 };
  };
  const native = run('native', args.native, []);
  const wasm = run('wasm', process.execPath, ['--no-experimental-fetch', args.wasm]);
  const keys = new Set([...Object.keys(native.summary), ...Object.keys(wasm.summary)]);
  const differ = [...keys].filter((k) => !MEASURED.has(k) && JSON.stringify(native.summary[k]) !== JSON.stringify(wasm.summary[k]));
  const s = native.summary;
  console.log(`${session.join(' ')}: ${s.spins} spins, winnings ${s.accounting.winnings}, celebrations ${JSON.stringify(s.celebrations)}; ` +
              `native ${native.seconds.toFixed(1)} s, WebAssembly ${wasm.seconds.toFixed(1)} s`);
  if (s.spins < 50) {
    console.log('FAIL: too few spins to tell two games apart');
    failed = true;
  }
  for (const k of differ) {
    console.log(`FAIL: ${k}: native ${JSON.stringify(native.summary[k])}, WebAssembly ${JSON.stringify(wasm.summary[k])}`);
    failed = true;
  }
});
process.exit(failed ? 1 : 0);
