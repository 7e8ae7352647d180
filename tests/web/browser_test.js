// The browser build in Debian's headless Chromium, served from 127.0.0.1 like any static site:
//   a phone (390 x 844 at 3x, touch): the loading scene reaches the cabinet, sound waits for the
//     first tap and runs after it, one tap is one insertion, a tap starts automatic play, spins
//     run and pay, stop brings the machine to rest, and after a reload the gift and the books
//     are what they were;
//   a desktop (1280 x 800, mouse): a click inserts, a lost drawing context comes back and the
//     game draws on, and once the offline worker holds the page it loads with the network off;
//   storage refused: the game plays on, says so, and saves again once storage takes saves.
// Screenshots of both viewports go to --out; the state is read from the page, not the picture.
//   node browser_test.js --site DIR --out DIR [--chromium PATH]
// Exit 77 (skipped) when Chromium or puppeteer-core is missing.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const SKIP = 77;
const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const site = path.resolve(args.site || '');
const out = path.resolve(args.out || '.');
const chromium = args.chromium || '/usr/bin/chromium';

function skip(why) {
  console.log('SKIP: ' + why);
  process.exit(SKIP);
}
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  skip('puppeteer-core is not installed (scripts/setup.sh --web)');
}
if (!fs.existsSync(chromium)) skip(chromium + ' is missing (scripts/setup.sh --web)');
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error('FAIL: no page in ' + site);
  process.exit(1);
}
fs.mkdirSync(out, { recursive: true });

const started = Date.now();
const log = (m) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${m}`);
class Failure extends Error {}
function expect(cond, msg) {
  if (!cond) throw new Failure(msg);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, fn, seconds, stepMs = 250) {
  const end = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > end) throw new Failure(`${what}: not within ${seconds} s`);
    await sleep(stepMs);
  }
}

// ---- a static server for the site folder, as any web server would be -------------------
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2',
};
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    // Only files inside the site folder.
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the game's state and taps ----------------------------------------------------------
// Read without a user gesture (puppeteer's own evaluate counts as one and would unlock sound).
async function state(page) {
  const cdp = page.__cdp || (page.__cdp = await page.target().createCDPSession());
  const r = await cdp.send('Runtime.evaluate', {
    expression: 'window.Module && Module._coral_state ? Module.UTF8ToString(Module._coral_state()) : "{}"',
    returnByValue: true, userGesture: false,
  });
  return JSON.parse(r.result.value || '{}');
}
async function pageValue(page, expression) {
  const cdp = page.__cdp || (page.__cdp = await page.target().createCDPSession());
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false });
  return r.result.value;
}

// Where a point of the 768 x 1280 layout (world units, y up, camera at rest) is on the page:
// the layout fitted whole and centred in the canvas, as the game maps taps.
const INSERT = [-285, -600], START = [-95, -600], STOP = [95, -600], MENU = [290, -600];
async function pagePoint(page, [x, y]) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / 768, box.height / 1280);
  const offX = (box.width - 768 * scale) / 2, offY = (box.height - 1280 * scale) / 2;
  return [box.left + offX + (x + 384) * scale, box.top + offY + (640 - (y + 40)) * scale];
}
async function tap(page, world, touch) {
  const [x, y] = await pagePoint(page, world);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

async function launch(name) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'coral-web-' + name + '-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--mute-audio'],
  });
  return { browser, profile };
}
function watch(page, lines) {
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
}
async function cabinet(page, seconds = 120) {
  return waitFor('the cabinet (scene Main, drawn)', async () => {
    const s = await state(page);
    return s.scene === 'Main' && s.state && s.frames_drawn > 0 ? s : null;
  }, seconds);
}
// What the machine keeps across a restart: the gift and the books (credit is not kept, on the
// desktop neither).
const books = (s) => JSON.stringify({ gift: s.gift, accounting: s.accounting });

// ---- the visits -------------------------------------------------------------------------
async function phone(base) {
  const { browser } = await launch('phone');
  const lines = [];
  try {
    const page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const t0 = Date.now();
    await page.goto(base + '/index.html?seed=3');
    let s = await cabinet(page);
    log(`phone: the cabinet is up ${((Date.now() - t0) / 1000).toFixed(1)} s after opening the page`);
    expect(s.audio !== 'running', `sound runs before any tap: ${s.audio}`);
    expect(s.accounting.credit_in === 0, `a new machine has no credit in: ${books(s)}`);

    await tap(page, INSERT, true);
    s = await waitFor('credit in after one tap', async () => ((x) => (x.accounting.credit_in > 0 ? x : null))(await state(page)), 15);
    await sleep(1000);
    s = await state(page);
    expect(s.accounting.credit_in === 100, `one tap inserts once: credit in ${s.accounting.credit_in}`);
    await waitFor('sound running after the first tap', async () => (await state(page)).audio === 'running', 10);
    for (let n = 2; n <= 3; ++n) {
      await tap(page, INSERT, true);
      await waitFor(`credit in ${n * 100}`, async () => (await state(page)).accounting.credit_in === n * 100, 15);
    }
    log('phone: three taps inserted 300, and sound runs');

    await tap(page, START, true);
    await waitFor('spins after start', async () => (await state(page)).spins >= 1, 30);
    log('phone: automatic play runs');
    // The frame time while the cabinet plays: frames counted over ten seconds of real time.
    const f0 = await state(page), w0 = Date.now();
    await sleep(10000);
    const f1 = await state(page), w1 = Date.now();
    const frameMs = (w1 - w0) / Math.max(1, f1.frames - f0.frames);
    const stepMs = f1.frame_ms.step;
    s = await waitFor('a win paid', async () => ((x) => (x.accounting.winnings > 0 ? x : null))(await state(page)), 180, 500);
    log(`phone: ${s.spins} spins, winnings ${s.accounting.winnings}, gift ${s.gift}`);
    await page.screenshot({ path: path.join(out, 'phone.png') });

    await tap(page, STOP, true);
    // At rest: idle for two seconds running and no save on its way.
    let quiet = 0;
    await waitFor('the machine at rest after stop', async () => {
      const x = await state(page);
      const saving = await pageValue(page, 'Module.coralSaves || 0');
      quiet = x.state === 'IDLE' && quiet && quiet.saves === saving && quiet.key === books(x) ? quiet : { saves: saving, key: books(x), at: Date.now() };
      return x.state === 'IDLE' && Date.now() - quiet.at > 2000;
    }, 180, 500);
    const before = await state(page);
    expect((await pageValue(page, 'Module.coralSaves || 0')) > 0, 'no save reached IndexedDB');
    await page.reload();
    const after = await cabinet(page);
    log(`phone: before the reload ${books(before)}; after ${books(after)}`);
    expect(books(after) === books(before), `the reload lost or changed the saved game: ${books(before)} -> ${books(after)}`);
    return { frameMs, stepMs, spins: before.spins };
  } catch (e) {
    console.log('phone: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

async function desktop(base) {
  const { browser } = await launch('desktop');
  const lines = [];
  try {
    const page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await page.goto(base + '/index.html');
    let s = await cabinet(page);
    await tap(page, INSERT, false);
    await waitFor('credit in after a click', async () => (await state(page)).accounting.credit_in === 100, 15);
    await waitFor('sound running after the click', async () => (await state(page)).audio === 'running', 10);
    log('desktop: a click inserted 100, and sound runs');

    // The drawing context taken away and given back: the game draws on.
    await page.evaluate(() => {
      window.__lose = document.getElementById('game').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.__lose.loseContext();
    });
    await waitFor('the game to see the context lost', async () => (await state(page)).context_lost, 10);
    const lostAt = (await state(page)).frames_drawn;
    await sleep(500);
    expect((await state(page)).frames_drawn === lostAt, 'frames were drawn without a context');
    await page.evaluate(() => window.__lose.restoreContext());
    s = await waitFor('frames drawn again after the context came back', async () => {
      const x = await state(page);
      return !x.context_lost && x.frames_drawn > lostAt + 10 ? x : null;
    }, 30);
    log(`desktop: the context came back and ${s.frames_drawn - lostAt} frames were drawn since`);
    await sleep(1500);
    await page.screenshot({ path: path.join(out, 'desktop.png') });
    expect(!(await page.$eval('#notice', (n) => !n.hidden)), 'the page shows a notice after the context came back');
    // The operator's menu: Korean labels drawn by canvas in the page's font.
    await tap(page, MENU, false);
    await sleep(1500);
    await page.screenshot({ path: path.join(out, 'desktop-menu.png') });
    await tap(page, MENU, false);

    // Offline, once the worker holds the page.
    await waitFor('the offline worker active', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active);
    }), 60);
    await page.setOfflineMode(true);
    await page.reload();
    await cabinet(page, 90);
    await page.setOfflineMode(false);
    log('desktop: the page loaded and ran with the network off');
  } catch (e) {
    console.log('desktop: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

async function refusedStorage(base) {
  const { browser } = await launch('storage');
  const lines = [];
  try {
    const page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    // IndexedDB refuses everything until the test lets it be.
    await page.evaluateOnNewDocument(() => {
      const open = IDBFactory.prototype.open;
      window.__allowStorage = () => { IDBFactory.prototype.open = open; };
      IDBFactory.prototype.open = function () {
        throw new DOMException('the test refuses storage', 'QuotaExceededError');
      };
    });
    await page.goto(base + '/index.html');
    await cabinet(page);
    await tap(page, INSERT, true);
    await waitFor('credit in with storage refused', async () => (await state(page)).accounting.credit_in === 100, 15);
    await waitFor('a refused save reported', async () => (await pageValue(page, 'Module.coralSaveErrors || 0')) > 0, 15);
    expect(lines.some((l) => l.includes('IndexedDB refused')), 'the refused save was not logged');
    await page.evaluate(() => window.__allowStorage());
    await waitFor('a save once storage takes saves again', async () => (await pageValue(page, 'Module.coralSaves || 0')) > 0, 20);
    log('storage: refused saves were logged, the game played on and saved once it could');
  } catch (e) {
    console.log('storage: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  log('serving ' + site + ' at ' + base);
  let code = 0;
  try {
    const figures = await phone(base);
    await desktop(base);
    await refusedStorage(base);
    log(`figures: Chromium software renderer, 390 x 844 at 3x, automatic play: ${figures.frameMs.toFixed(1)} ms a frame, ` +
        `${figures.stepMs.toFixed(1)} ms of it the game's step`);
    log(`PASS, screenshots in ${out}`);
  } catch (e) {
    console.log('FAIL: ' + (e instanceof Failure ? e.message : e.stack));
    code = 1;
  } finally {
    server.close();
  }
  process.exit(code);
})();
