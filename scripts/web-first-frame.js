// How soon a first visit shows something, on a phone's slow link: the browser build served by
// scripts/serve-web.py (as ./play --web serves it), opened in Debian's headless Chromium with a
// fresh profile at 390 x 844, the network held to 1.2 MB/s with 70 ms of latency. For each run:
//   paint   the page's first paint (the loading picture's first element on screen),
//   picture the loading picture whole (its largest image painted),
//   game    the game's own first frame (the loading scene, drawn by the WebAssembly),
//   cabinet the cabinet up (the game scene drawn, the saved progress read),
// and the textures once the cabinet is up: every WebGL texture of the page by the size it was
// made at, and the game's own account of its images (what they hold, what they would hold at
// the size each was last drawn at, and what images made ready but not drawn since hold).
//   node scripts/web-first-frame.js [--site build/web/site] [--runs 3] [--scale 3] [--chromium PATH]
// Headless Chromium draws in software (SwiftShader), so a phone's GPU does better than this.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..');
const args = { site: path.join(root, 'build/web/site'), runs: '3', scale: '3', chromium: '/usr/bin/chromium', port: '0' };
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every WebGL texture the page makes, with its size, so that what the game holds can be added up.
function countTextures() {
  const made = new Map();
  const proto = WebGL2RenderingContext.prototype;
  const bound = new WeakMap();
  const bind = proto.bindTexture;
  proto.bindTexture = function (target, tex) {
    bound.set(this, tex);
    return bind.call(this, target, tex);
  };
  const image = proto.texImage2D;
  proto.texImage2D = function (...a) {
    const tex = bound.get(this);
    // (target, level, internal, width, height, border, format, type, pixels) or
    // (target, level, internal, format, type, source)
    const w = a.length >= 9 ? a[3] : a[5].width, h = a.length >= 9 ? a[4] : a[5].height;
    if (tex && a[1] === 0) made.set(tex, w * h * 4);
    return image.apply(this, a);
  };
  const del = proto.deleteTexture;
  proto.deleteTexture = function (tex) {
    made.delete(tex);
    return del.call(this, tex);
  };
  window.__textureBytes = () => {
    let sum = 0, largest = 0;
    for (const b of made.values()) {
      sum += b;
      largest = Math.max(largest, b);
    }
    return { count: made.size, bytes: sum, largest };
  };
  // When the page's loading picture gives way to the game's first frame.
  document.addEventListener('DOMContentLoaded', () => {
    const loading = document.getElementById('loading');
    if (!loading) return;
    new MutationObserver(() => {
      if (loading.className === 'done' && !window.__gameAt) window.__gameAt = performance.now();
    }).observe(loading, { attributes: true });
  });
  window.__largest = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__largest = Math.max(window.__largest, e.renderTime || e.loadTime);
  }).observe({ type: 'largest-contentful-paint', buffered: true });
}

async function serve() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const server = spawn('/usr/bin/python3', [path.join(root, 'scripts/serve-web.py'), args.site, '--port', String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => server.stdout.once('data', resolve));
  return { server, base: `http://127.0.0.1:${port}` };
}

async function run(base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'coral-first-frame-'));
  const browser = await puppeteer.launch({
    executablePath: args.chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--mute-audio'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: +args.scale, isMobile: true, hasTouch: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 70, downloadThroughput: 1.2e6, uploadThroughput: 1.2e6 });
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
    await page.evaluateOnNewDocument(countTextures);
    await page.goto(base + '/index.html', { waitUntil: 'domcontentloaded' });
    const value = async (expression) => (await cdp.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
    let cabinet = 0;
    for (const end = Date.now() + 120000; Date.now() < end; await sleep(50)) {
      const s = JSON.parse((await value('window.Module && Module._coral_state ? Module.UTF8ToString(Module._coral_state()) : "{}"')) || '{}');
      if (s.scene === 'Main' && s.cabinet && s.frames_drawn > 0) {
        cabinet = await value('performance.now()');
        break;
      }
    }
    await sleep(3000);  // the cabinet's images settle at their sizes
    const t = await value(`({
      paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || 0,
      picture: window.__largest, game: window.__gameAt || 0,
      textures: window.__textureBytes(), heap: Module.HEAPU8 ? Module.HEAPU8.length : 0,
      images: JSON.parse(Module.UTF8ToString(Module._coral_state())).textures })`);
    return { paint: t.paint, picture: t.picture, game: t.game, cabinet, textures: t.textures, images: t.images, heap: t.heap, bytes };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  const { server, base } = await serve();
  const runs = [];
  try {
    for (let i = 0; i < +args.runs; ++i) {
      const r = await run(base);
      runs.push(r);
      const mib = (b) => (b / 1048576).toFixed(1);
      console.log(`run ${i + 1}: paint ${(r.paint / 1000).toFixed(2)} s, loading picture ${(r.picture / 1000).toFixed(2)} s, ` +
        `game's first frame ${(r.game / 1000).toFixed(2)} s, cabinet ${(r.cabinet / 1000).toFixed(2)} s; ` +
        `${(r.bytes / 1024).toFixed(0)} KiB over the wire; textures ${r.textures.count}, ${mib(r.textures.bytes)} MiB ` +
        `(largest ${mib(r.textures.largest)} MiB)` + (r.images ? `, of which the game's images ${mib(r.images.bytes)} MiB in ${r.images.images}, ` +
        `${mib(r.images.drawn_bytes)} MiB at the sizes last drawn, ${mib(r.images.undrawn_bytes)} MiB not drawn since made` : '') +
        `; WebAssembly heap ${mib(r.heap)} MiB`);
    }
  } finally {
    server.kill();
  }
  const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[Math.floor(runs.length / 2)] / 1000;
  console.log(`median of ${runs.length} at 390 x 844 x ${args.scale}, 1.2 MB/s, 70 ms: paint ${median('paint').toFixed(2)} s, ` +
    `loading picture ${median('picture').toFixed(2)} s, game's first frame ${median('game').toFixed(2)} s, cabinet ${median('cabinet').toFixed(2)} s`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
