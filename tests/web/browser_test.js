// The browser build in Debian's headless Chromium, served from 127.0.0.1 like any static site:
//   a phone (390 x 844 at 3x, touch): the loading scene reaches the cabinet, sound waits for the
//     first tap and runs after it, one tap is one insertion, five taps that land in one frame
//     are five and an insert and a start in one frame are both taken, automatic play runs and
//     pays, stop brings the machine to rest, and after a reload the credit, the gift and the
//     books are what they were;
//   the same phone in rotations 1 and 3: the landscape screen turned a quarter fills it, and a
//     tap where insert, start or stop is drawn presses it;
//   a desktop (1280 x 800, mouse): a click inserts, a hidden page is silent and its time is a
//     pause, not a long frame; a lost drawing context comes back and the game draws on, and
//     once the offline worker holds the page it loads with the network off;
//   storage refused at start: the game plays without saving and says so, never writes over the
//     store it could not read, and loads the saved game from it once it reads;
//   two copies at once: the second says the game is open elsewhere; taking over makes the first
//     save and stop, and the second goes on from its progress (held by Web Locks, and again
//     with a BroadcastChannel where a page has no Web Locks);
//   a copy torn by a killed browser: the previous files are whole, and a save copies only the
//     files that changed;
//   an update: a new build under a server that sends no Cache-Control runs the new files.
// Screenshots of both viewports go to --out; the state is read from the page, not the picture.
//   node browser_test.js --site DIR --out DIR [--chromium PATH] [--source DIR] [--only NAME,NAME]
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
// The sources the site was built from (the update visit stamps its worker again).
const source = path.resolve(args.source || path.join(__dirname, '../..'));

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
  '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg', '.woff2': 'font/woff2',
};
// `headers` are sent with every file: by default the site is revalidated on every visit.
function serve(root = site, headers = { 'Cache-Control': 'no-cache' }) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    // Only files inside the site folder.
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    if (process.env.CORAL_TEST_LOG) console.log('GET ' + name + ' ' + (req.headers['cache-control'] || '') + ' ' + (req.headers['service-worker'] || ''));
    res.writeHead(200, Object.assign({ 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' }, headers));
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
// the screen (768 x 1280, or 1280 x 768 in rotations 1 and 3) fitted whole and centred in the
// canvas, the layout fitted into the screen, as the game maps taps. `turn` is the quarter turn
// the page gives a landscape screen on a phone held upright: 90 (clockwise, rotation 1), -90.
const INSERT = [-285, -600], START = [-95, -600], STOP = [95, -600], MENU = [290, -600];
async function pagePoint(page, [x, y], rotation = 0, turn = 0) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [w, h] = turn ? [box.height, box.width] : [box.width, box.height];  // the canvas, unturned
  const fit = (W, H, sw, sh) => {
    const s = Math.min(W / sw, H / sh);
    return { s, x: (W - sw * s) / 2, y: (H - sh * s) / 2 };
  };
  const [sw, sh] = rotation % 2 ? [1280, 768] : [768, 1280];
  const outer = fit(w, h, sw, sh), inner = fit(sw, sh, 768, 1280);
  const u = outer.x + (inner.x + (x + 384) * inner.s) * outer.s, v = outer.y + (inner.y + (640 - (y + 40)) * inner.s) * outer.s;
  if (turn === 90) return [box.left + h - v, box.top + u];
  if (turn === -90) return [box.left + v, box.top + w - u];
  return [box.left + u, box.top + v];
}
async function tap(page, world, touch, rotation = 0, turn = 0) {
  const [x, y] = await pagePoint(page, world, rotation, turn);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}
// Taps that all reach the page before its next frame: pointer events dispatched in one go.
async function burst(page, worlds, pointerType) {
  const points = [];
  for (const w of worlds) points.push(await pagePoint(page, w));
  await page.evaluate((points, pointerType) => {
    const canvas = document.getElementById('game');
    for (const [x, y] of points)
      for (const type of ['pointerdown', 'pointerup'])
        canvas.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, isPrimary: true, pointerId: 1, pointerType, clientX: x, clientY: y }));
  }, points, pointerType);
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
  return waitFor('the cabinet (scene Main, its progress read back, drawn)', async () => {
    const s = await state(page);
    return s.scene === 'Main' && s.state && s.cabinet !== false && s.frames_drawn > 0 ? s : null;
  }, seconds);
}
// What the machine keeps across a restart: the credit, the gift and the books.
const books = (s) => JSON.stringify({ credit: s.credit, gift: s.gift, accounting: s.accounting });
const saves = (page) => pageValue(page, 'Module.coralSaves || 0');
// Until the machine is idle and nothing has been saved or changed for two seconds.
async function atRest(page, seconds = 180) {
  let quiet = null;
  await waitFor('the machine at rest', async () => {
    const x = await state(page);
    const saving = await saves(page);
    const same = quiet && quiet.saves === saving && quiet.key === books(x);
    if (!same) quiet = { saves: saving, key: books(x), at: Date.now() };
    return x.state === 'IDLE' && Date.now() - quiet.at > 2000;
  }, seconds, 500);
  return state(page);
}
async function insertOnce(page, touch, expected) {
  await tap(page, INSERT, touch);
  await waitFor(`credit in ${expected}`, async () => (await state(page)).accounting.credit_in === expected, 15);
}

// ---- the visits -------------------------------------------------------------------------
async function phone(base) {
  const { browser } = await launch('phone');
  const lines = [];
  try {
    const page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const t0 = Date.now();
    // Seed 9 pays within its first four spins with the shipped tables (a browser session
    // follows its seed for the first few spins only; wins are rare in the first spins of
    // most seeds: 5 in 60 pay within eight).
    await page.goto(base + '/index.html?seed=9');
    let s = await cabinet(page);
    log(`phone: the cabinet is up ${((Date.now() - t0) / 1000).toFixed(1)} s after opening the page`);
    expect(s.audio !== 'running', `sound runs before any tap: ${s.audio}`);
    expect(s.accounting.credit_in === 0, `a new machine has no credit in: ${books(s)}`);
    const voices = (x) => x.voices || { waiting: 0, sounding: 0 };
    const waiting = voices(s).waiting;

    await tap(page, INSERT, true);
    s = await waitFor('credit in after one tap', async () => ((x) => (x.accounting.credit_in > 0 ? x : null))(await state(page)), 15);
    await sleep(1000);
    s = await state(page);
    expect(s.accounting.credit_in === 100, `one tap inserts once: credit in ${s.accounting.credit_in}`);
    s = await waitFor('sound running after the first tap', async () => ((x) => (x.audio === 'running' ? x : null))(await state(page)), 10);
    // What the game asked to sound before the tap sounds now, from where it would be.
    expect(voices(s).waiting === 0 && voices(s).sounding >= waiting, `voices waiting before the tap ${waiting}, after it ${JSON.stringify(s.voices)}`);
    log(`phone: one tap inserted 100, and sound runs (${waiting} voices had waited for it)`);

    // Five taps that land before one frame are five insertions; an insert and a start in one
    // frame are an insertion and automatic play.
    await burst(page, [INSERT, INSERT, INSERT, INSERT, INSERT], 'touch');
    await sleep(1500);
    s = await state(page);
    expect(s.accounting.credit_in === 600, `five taps in one frame: credit in ${s.accounting.credit_in}, not 600`);
    await burst(page, [INSERT, START], 'touch');
    s = await waitFor('spins after an insert and a start in one frame', async () => ((x) => (x.spins >= 1 ? x : null))(await state(page)), 30);
    expect(s.accounting.credit_in === 700, `insert then start in one frame: credit in ${s.accounting.credit_in}, not 700`);
    log('phone: taps in one frame are each a press: 5 insertions, then an insertion and a start');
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
    const before = await atRest(page);
    expect((await saves(page)) > 0, 'no save reached IndexedDB');
    await page.reload();
    const after = await cabinet(page);
    log(`phone: before the reload ${books(before)}; after ${books(after)}`);
    expect(books(after) === books(before), `the reload lost or changed the saved game: ${books(before)} -> ${books(after)}`);
    // The desktop program's summary, through the same code: the session's own accounting.
    await sleep(1000);
    const summary = await state(page);
    expect(summary.gift_growth === 0, `the gift grew by ${summary.gift_growth} in a visit that did not play`);
    expect(summary.load_ms > 0 && summary.cpu_seconds > 0 && summary.frame_us.median > 0 && summary.memory_bytes > 0,
      `the summary's costs are missing: load ${summary.load_ms} ms, cpu ${summary.cpu_seconds} s, frame ${summary.frame_us.median} us, memory ${summary.memory_bytes}`);
    return { frameMs, stepMs, spins: before.spins };
  } catch (e) {
    console.log('phone: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

// The saved rotation changed in the store while no copy of the game runs (the page open on
// another file of the site), as the operator's menu would have saved it.
async function setRotation(page, base, rotation) {
  await page.goto(base + '/icon.svg');
  const done = await page.evaluate((rotation) => new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onerror = () => resolve('the store does not open: ' + open.error);
    open.onsuccess = () => {
      const store = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      store.getAllKeys().onsuccess = (keys) => {
        const key = keys.target.result.find((k) => String(k).endsWith('/menu.json'));
        if (key === undefined) return resolve('no menu.json in the store');
        store.get(key).onsuccess = (got) => {
          const entry = got.target.result;
          const menu = JSON.parse(new TextDecoder().decode(entry.contents));
          menu.m_nRotate = rotation;
          entry.contents = new TextEncoder().encode(JSON.stringify(menu));
          entry.timestamp = new Date();
          store.put(entry, key).onsuccess = () => resolve('');
        };
      };
    };
  }), rotation);
  expect(done === '', done);
}

// Rotations 1 and 3 on a phone held upright, where the page may not lock the screen's
// orientation: the page turns the landscape screen a quarter so that it fills the phone held
// sideways, and a tap where a button is drawn presses that button.
async function turned(base) {
  const { browser } = await launch('turned');
  const lines = [];
  try {
    const page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(base + '/index.html');
    await cabinet(page);
    await atRest(page, 30);
    let credit = 0;
    for (const [rotation, turn, name] of [[1, 90, 'cw'], [3, -90, 'ccw']]) {
      await setRotation(page, base, rotation);
      await page.goto(base + '/index.html');
      await cabinet(page);
      const shape = await page.evaluate(() => {
        const c = document.getElementById('game'), r = c.getBoundingClientRect();
        return { turn: c.dataset.turn || 'none', width: c.width, height: c.height, box: [r.left, r.top, r.width, r.height].map(Math.round).join() };
      });
      expect(shape.turn === name, `rotation ${rotation}: the canvas is turned ${shape.turn}, not ${name}`);
      expect(shape.box === '0,0,390,844', `rotation ${rotation}: the turned canvas covers ${shape.box} of the page`);
      // The landscape screen across the phone's whole length at its pixels: 844 x 390 at 3x.
      expect(shape.width === 2532 && shape.height === 1170, `rotation ${rotation}: the game draws ${shape.width} x ${shape.height}, not 2532 x 1170`);
      await tap(page, INSERT, true, rotation, turn);
      credit += 100;
      await waitFor(`rotation ${rotation}: credit in ${credit} after a tap where insert is drawn`, async () => (await state(page)).accounting.credit_in === credit, 15);
      const spun = (await state(page)).spins;
      await tap(page, START, true, rotation, turn);
      await waitFor(`rotation ${rotation}: spins after a tap where start is drawn`, async () => (await state(page)).spins > spun, 30);
      await page.screenshot({ path: path.join(out, `turned-${rotation}.png`) });
      await tap(page, STOP, true, rotation, turn);
      await atRest(page);
      log(`turned: rotation ${rotation} fills the phone turned ${name}; taps on insert, start and stop pressed them`);
    }
  } catch (e) {
    console.log('turned: page said:\n  ' + lines.slice(-30).join('\n  '));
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

    // Hidden behind another tab: the sound stops, and the time away is not a frame of play.
    // The game's clock is logged at every frame of the page and at its hiding and showing.
    await pageValue(page, `window.__clock = [];
      (function log() {
        window.__clock.push({ game: JSON.parse(Module.UTF8ToString(Module._coral_state())).game_seconds, now: performance.now() });
        requestAnimationFrame(log);
      })();
      document.addEventListener('visibilitychange', () => window.__clock.push({ seen: document.visibilityState, now: performance.now() }));`);
    await sleep(300);
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor('the sound stopped while hidden', async () => (await state(page)).audio === 'suspended', 10);
    await sleep(3000);
    await page.bringToFront();
    await waitFor('the sound back once shown', async () => (await state(page)).audio === 'running', 10);
    await sleep(500);
    const clock = await pageValue(page, 'window.__clock');
    // Over each hidden stretch: from the last frame before it to the first frame after it.
    let hiddenAt = -1, jump = 0, away = 0;
    clock.forEach((c, i) => {
      if (c.seen === 'hidden' && hiddenAt < 0) hiddenAt = i;
      if (c.seen === 'visible' && hiddenAt >= 0) {
        const before = clock.slice(0, hiddenAt).reverse().find((x) => x.game !== undefined);
        const after = clock.slice(i).find((x) => x.game !== undefined);
        if (before && after) {
          jump = Math.max(jump, after.game - before.game);
          away += (after.now - before.now) / 1000;
        }
        hiddenAt = -1;
      }
    });
    log(`desktop: hidden ${away.toFixed(1)} s, silent; the game's clock moved ${jump.toFixed(3)} s over it`);
    expect(away > 2.5, `the page was not hidden: ${away.toFixed(1)} s`);
    expect(jump < 0.05, `the game's clock jumped ${jump.toFixed(3)} s over a hidden page`);
    await other.close();
    // Two clicks before one frame are two insertions.
    await burst(page, [INSERT, INSERT], 'mouse');
    await waitFor('credit in after two clicks in one frame', async () => (await state(page)).accounting.credit_in === 300, 15);
    await sleep(1000);
    expect((await state(page)).accounting.credit_in === 300, 'two clicks in one frame inserted more than twice');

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

// IndexedDB refuses to be read until the test lets it (the flag survives the page's reloads).
function refuseStorage() {
  const open = IDBFactory.prototype.open;
  window.__allowStorage = () => {
    sessionStorage.setItem('coral-test-allow', '1');
    IDBFactory.prototype.open = open;
  };
  if (sessionStorage.getItem('coral-test-allow') === null && window.__refuse)
    IDBFactory.prototype.open = function () {
      throw new DOMException('the test refuses storage', 'QuotaExceededError');
    };
}

async function refusedStorage(base) {
  const { browser } = await launch('storage');
  const lines = [];
  try {
    // A first visit leaves a machine with credit and books.
    let page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(base + '/index.html');
    await cabinet(page);
    await insertOnce(page, true, 100);
    await insertOnce(page, true, 200);
    const saved = await atRest(page, 30);
    expect((await saves(page)) > 0, 'the first visit saved nothing');
    await page.close();

    // The next visit cannot read the store: it plays, says it does not save, writes nothing.
    page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument('window.__refuse = true;');
    await page.evaluateOnNewDocument(refuseStorage);
    await page.goto(base + '/index.html');
    let s = await cabinet(page);
    expect(s.accounting.credit_in === 0, `a store that could not be read gave books: ${books(s)}`);
    expect(lines.some((l) => l.includes('cannot read IndexedDB')), 'the refused read was not logged');
    expect(await page.$eval('#saving', (n) => !n.hidden && n.textContent.length > 0), 'the page does not say that it is not saving');
    await insertOnce(page, true, 100);
    await waitFor('a save held back', async () => (await pageValue(page, 'Module.coralSavesHeld || 0')) > 0, 15);
    expect((await saves(page)) === 0, 'a save was written over a store that could not be read');
    await page.screenshot({ path: path.join(out, 'storage-refused.png') });

    // Once it reads, the page loads again from it: the first visit's game, whole.
    await page.evaluate(() => window.__allowStorage());
    s = await waitFor('the saved game loaded once the store reads', async () => {
      const x = await state(page).catch(() => ({}));
      return x.scene === 'Main' && x.accounting && x.accounting.credit_in === saved.accounting.credit_in ? x : null;
    }, 60);
    expect(books(s) === books(saved), `the store was not read back whole: ${books(saved)} -> ${books(s)}`);
    expect(await page.$eval('#saving', (n) => n.hidden), 'the page still says it is not saving');
    await insertOnce(page, true, 300);
    await waitFor('a save once the store reads', async () => (await saves(page)) > 0, 20);
    log(`storage: refused at start, the game played without saving; once it read, the page loaded ${books(s)} and saves`);
  } catch (e) {
    console.log('storage: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

// Without Web Locks (plain http on a network address) the copies ask each other on a
// BroadcastChannel instead; `withoutLocks` takes the locks away from both.
async function twoCopies(base, withoutLocks = false) {
  const name = withoutLocks ? 'copies without Web Locks' : 'copies';
  const { browser } = await launch(withoutLocks ? 'copies-nolocks' : 'copies');
  const lines = [];
  const noLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  try {
    const first = await browser.newPage();
    if (withoutLocks) await first.evaluateOnNewDocument(noLocks);
    watch(first, lines);
    await first.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await first.goto(base + '/index.html');
    await cabinet(first);
    await insertOnce(first, true, 100);
    await atRest(first, 30);

    const second = await browser.newPage();
    if (withoutLocks) await second.evaluateOnNewDocument(noLocks);
    watch(second, lines);
    await second.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await second.goto(base + '/index.html');
    await waitFor('the second copy saying the game is open elsewhere', () => second.$eval('#live', (n) => !n.hidden), 30);
    expect((await state(second)).scene === undefined, 'the second copy runs the game beside the first');
    if (withoutLocks) expect(await second.evaluate(() => navigator.locks === undefined), 'the page still has Web Locks');
    else await second.screenshot({ path: path.join(out, 'copies-elsewhere.png') });

    // The first goes on, then the second takes over: the first saves and stops.
    await first.bringToFront();
    await insertOnce(first, true, 200);
    const left = await atRest(first, 30);
    await second.bringToFront();
    await second.click('#live-button');
    let s = await cabinet(second);
    expect(books(s) === books(left), `the second copy did not go on from the first: ${books(left)} -> ${books(s)}`);
    await waitFor('the first copy saying it handed over', () => first.$eval('#live', (n) => !n.hidden), 15);
    const stopped = (await state(first)).frames;
    await insertOnce(second, true, 300);
    await atRest(second, 30);
    expect((await state(first)).frames === stopped, 'the first copy runs on after handing over');
    await second.reload();
    s = await cabinet(second);
    expect(s.accounting.credit_in === 300, `the second copy's progress was lost: credit in ${s.accounting.credit_in}`);
    log(`${name}: the second copy waited, took over from ${books(left)} and kept its own progress`);
  } catch (e) {
    console.log(`${name}: page said:\n  ` + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
  }
}

// Every file a save copies, and a way to keep a copy's transaction open until the browser dies.
function watchCopies() {
  const put = IDBObjectStore.prototype.put;
  window.__copies = [];
  window.__holdCopy = false;
  IDBObjectStore.prototype.put = function (value, key) {
    const request = put.call(this, value, key);
    window.__copies.push(String(key));
    if (window.__holdCopy && !window.__held) {
      window.__held = true;
      const store = this;
      const keepOpen = () => {
        store.get('keep-open').onsuccess = keepOpen;
      };
      keepOpen();
    }
    return request;
  };
}

async function tornCopy(base) {
  let { browser, profile } = await launch('torn');
  const lines = [];
  try {
    let page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(watchCopies);
    await page.goto(base + '/index.html');
    await cabinet(page);
    await insertOnce(page, true, 100);
    const whole = await atRest(page, 30);
    // An insertion changes the credit and the books, nothing else: that is all a save copies.
    await pageValue(page, 'window.__copies = []');
    await insertOnce(page, true, 200);
    await atRest(page, 30);
    const copied = await pageValue(page, 'window.__copies');
    const files = await page.evaluate(() => new Promise((done) => {
      const r = indexedDB.open('/save');
      r.onsuccess = () => {
        const k = r.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        k.onsuccess = () => done(k.result.map(String));
      };
    }));
    log(`torn: one insertion copied ${copied.join(', ')} of ${files.length} entries`);
    expect(copied.length > 0 && copied.length < files.length, `a save copied ${copied.length} of ${files.length} entries`);
    const before = await state(page);

    // The next copy is held open and the browser killed in the middle of it.
    await pageValue(page, 'window.__holdCopy = true');
    await insertOnce(page, true, 300);
    await waitFor('a copy on its way', () => pageValue(page, 'window.__held === true'), 15);
    // The whole browser at once, as a phone kills it, and gone before the next one opens the
    // profile (a helper process of the killed one may still hold the store's files).
    const group = browser.process().pid;
    process.kill(-group, 'SIGKILL');
    await waitFor('the killed browser gone', () => {
      try {
        return require('child_process').execFileSync('ps', ['-o', 'pid=', '-g', String(group)]).toString().trim() === '';
      } catch (e) {
        return true;  // ps finds none
      }
    }, 20, 100);
    browser = await puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profile,
      args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--mute-audio'],
    });
    page = await browser.newPage();
    watch(page, lines);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(base + '/index.html');
    const after = await cabinet(page);
    expect(books(after) === books(before), `a torn copy changed the saved game: ${books(before)} -> ${books(after)}`);
    expect(!lines.some((l) => /damaged|kept aside|cannot be read/.test(l)), 'a file was damaged by the torn copy');
    log(`torn: killed during a copy, the next visit found ${books(after)} (${books(whole) === books(after) ? 'the first' : 'the previous'} save)`);
  } catch (e) {
    console.log('torn: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close().catch(() => {});
  }
}

// A new build reaches a player whose browser keeps the old files in its HTTP cache: a server
// with no Cache-Control lets it keep them for a tenth of their age.
async function update() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'coral-web-update-'));
  for (const f of fs.readdirSync(site)) if (fs.statSync(path.join(site, f)).isFile()) fs.copyFileSync(path.join(site, f), path.join(copy, f));
  const old = new Date(Date.now() - 30 * 24 * 3600 * 1000).toUTCString();
  const server = await serve(copy, { 'Last-Modified': old });
  const base = `http://127.0.0.1:${server.address().port}`;
  const { browser } = await launch('update');
  const lines = [];
  try {
    let page = await browser.newPage();
    watch(page, lines);
    await page.goto(base + '/index.html');
    await waitFor('the offline worker of the first build', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active);
    }), 60);
    const firstCache = await page.evaluate(async () => (await caches.keys()).join());

    // The next build: one file changed, the worker stamped again by the build's own step.
    fs.appendFileSync(path.join(copy, 'page.js'), "\nwindow.coralTestBuild = 'second';\n");
    const { execFileSync } = require('child_process');
    execFileSync('cmake', ['-DSITE=' + copy, '-DTEMPLATE=' + path.join(source, 'src/app/web/sw.js'), '-P',
      path.join(source, 'src/app/web/StampWorker.cmake')]);
    // Visits, as a player comes back (a reload, or the same address again, would ask past the
    // HTTP cache by itself).
    await page.close();
    page = await browser.newPage();
    watch(page, lines);
    await page.goto(base + '/index.html');
    await waitFor('the second build\'s cache in place of the first', () => page.evaluate(async (first) => {
      const keys = (await caches.keys()).join();
      const r = await navigator.serviceWorker.getRegistration();
      return keys !== first && keys.indexOf(',') < 0 && !!(r && r.active && !r.installing && !r.waiting);
    }, firstCache), 60);
    await page.close();
    page = await browser.newPage();
    await page.goto(base + '/index.html');
    await waitFor('the page of the second build', () => page.evaluate(() => window.coralTestBuild === 'second'), 20).catch(() => {
      throw new Failure('the new build\'s worker runs the old page.js');
    });
    log('update: the second build\'s worker holds and runs the second build\'s files');
  } catch (e) {
    console.log('update: page said:\n  ' + lines.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  log('serving ' + site + ' at ' + base);
  let code = 0;
  const only = args.only ? args.only.split(',') : null;
  const run = (name) => !only || only.includes(name);
  try {
    const figures = run('phone') ? await phone(base) : null;
    if (run('turned')) await turned(base);
    if (run('desktop')) await desktop(base);
    if (run('storage')) await refusedStorage(base);
    if (run('copies')) await twoCopies(base);
    if (run('copies-nolocks')) await twoCopies(base, true);
    if (run('torn')) await tornCopy(base);
    if (run('update')) await update();
    if (figures)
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
