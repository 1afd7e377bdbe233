// The browser build played in headless chromium, as a player would: the home screen's first frame, Play,
// level 1 and its three arrows, the level-complete screen, then a reload that must find the progress kept;
// the back key (Escape and the browser's back), a full-screen ad and the store answered by touch, the page
// hidden behind another tab, a phone's viewport, another tab of the same profile (on a secure page and on a
// plain http one), a browser that keeps no data, and the stopped game. Screens are compared with the desktop
// build's screenshots of the same moments at the same size, so the page must draw what the window draws.
// Where Xvfb and xdotool are installed, chromium in a window also takes the real back key. The page is
// served on loopback only.
//
// usage: node browser_test.mjs --page build/web --desktop build/ci/app/gyrelance --out build/web-test
// Writes the screenshots and figures.json (wasm size as served, time to first frame, frame times) to --out;
// the last line is "web: N passed, M failed".
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {get} from 'node:http';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser} from './Browser.mjs';
import {decodePng, difference} from './Png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const W = 540, H = 960;

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  if (i < 0) return fallback;
  if (i + 1 >= process.argv.length) throw new Error(`${name} needs a value`);
  return process.argv[i + 1];
}

const page = resolve(option('--page', join(root, 'build', 'web')));
const desktop = resolve(option('--desktop', join(root, 'build', 'ci', 'app', 'gyrelance')));
const out = resolve(option('--out', join(root, 'build', 'web-test')));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Screen positions (top-left origin, CSS pixels of the 540x960 page).
const PLAY = [270, 540];
const LEVEL_1 = [105, 175];
const SHOOT = [270, 660];
const INSTA = [270, 725];
const ACCEPT = [270, 800];
const LEVEL_2 = [215, 175];
const AD_CLOSE = [495, 105];
const TILE_2 = {x: 180, y: 140, width: 70, height: 70};
// Above the banner's place.
const ABOVE_BANNER = {x: 0, y: 0, width: W, height: 860};
// The same on a phone's viewport (390x844 CSS pixels).
const PHONE = {width: 390, height: 844};
// Taller than any phone's screen (12 high for 5 wide at most): a phone's split screen.
const TALL = {width: 360, height: 1400};
const PHONE_NO_ADS = [282, 740];
const PHONE_CANCEL = [107, 799];
const PHONE_BUY = [282, 799];
const PHONE_QUIT_YES = [278, 501];
const PHONE_DIALOG_OK = [195, 501];
const PHONE_PLAY = [195, 468];
const PHONE_LEVEL_1 = [63, 139];
const PHONE_SHOOT = [195, 600];
const PHONE_SKIP = [195, 577];
const PHONE_AD_CLOSE = [354, 84];
// The rewarded ad's countdown line (CSS pixels from the top).
const PHONE_COUNTDOWN_ROWS = [698, 728];
// Device pixels above the banner's place.
const PHONE_ABOVE_BANNER = {x: 0, y: 0, width: 1170, height: 2300};
// A host name that reaches the page's server but is not a secure context (no Web Locks there).
const PLAIN_HOST = 'gyrelance.test';

// ---------------------------------------------------------------- results

const results = [];
function check(name, ok, detail = '') {
  results.push({name, ok});
  console.log(`${ok ? 'ok' : 'not ok'} - ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

// ---------------------------------------------------------------- the desktop build's pictures

// One run of the window build with the SDL offscreen driver on its own fresh data directory (or `dataDir`).
function desktopShot(name, script, after, dataDir) {
  const dir = dataDir ?? join(out, 'desktop-data', name);
  if (!dataDir) rmSync(dir, {recursive: true, force: true});
  mkdirSync(dir, {recursive: true});
  const file = join(out, `desktop-${name}.png`);
  const args = ['--data-dir', dir, '--screenshot', file, '--after', String(after), '--window', `${W}x${H}`];
  if (script) {
    const scriptFile = join(out, `desktop-${name}.txt`);
    writeFileSync(scriptFile, script);
    args.push('--script', scriptFile);
  }
  const run = spawnSync(desktop, args, {
    env: {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ASAN_OPTIONS: 'detect_leaks=0'},
    encoding: 'utf8', timeout: 120000,
  });
  if (run.status !== 0) throw new Error(`desktop screenshot ${name} failed: ${run.stderr || run.error}`);
  return decodePng(readFileSync(file));
}

// The desktop script's positions are window pixels with the origin lower left.
const tapLine = (t, [x, y]) => `${t} tap ${x} ${H - y}\n`;

// ---------------------------------------------------------------- the page's server

function startServer() {
  const server = spawn('python3', [join(root, 'scripts', 'web_server.py'), '--directory', page, '--bind', '127.0.0.1', '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'pipe'], env: {...process.env, GYRELANCE_WEB_QUIET: '1'}});
  return new Promise((resolvePort, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the page server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /on http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) {
        clearTimeout(timer);
        resolvePort({server, port: Number(m[1])});
      }
    });
    server.stderr.on('data', (chunk) => process.stderr.write(chunk));
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

// Bytes of a file as the server sends it to a browser that accepts gzip.
function servedBytes(port, path) {
  return new Promise((resolveSize, reject) => {
    get({host: '127.0.0.1', port, path, headers: {'Accept-Encoding': 'gzip'}}, (response) => {
      let size = 0;
      response.on('data', (chunk) => { size += chunk.length; });
      response.on('end', () => resolveSize({size, encoding: response.headers['content-encoding'] ?? 'identity',
                                            type: response.headers['content-type']}));
    }).on('error', reject);
  });
}

// ---------------------------------------------------------------- the page

async function shot(browser, name) {
  const png = await browser.screenshot();
  writeFileSync(join(out, `web-${name}.png`), png);
  return decodePng(png);
}

// Pictures this close count as the same screen: a little everywhere (the two text rasterisers differ),
// much only in a few places (the turning disc, antialiased edges).
const SAME = {mean: 3, farShare: 0.015};
// A level's disc turns: where it stands when the picture is taken differs a little more.
const LEVEL = {mean: 4, farShare: 0.03};
// A long paragraph fitted to its box may break a word earlier or take a size one pixel smaller than the
// window's text: the consent window's differs more, still far less than any two screens do (above 13%).
const PARAGRAPH = {mean: 10, farShare: 0.06};
const same = (d, limits = SAME) => d.mean <= limits.mean && d.farShare <= limits.farShare;
const describe = (d) => `mean ${d.mean.toFixed(2)}, far ${(100 * d.farShare).toFixed(2)}%`;

// The leftmost and rightmost columns in rows [top, bottom) whose pixels differ from the backdrop (the
// middle pixel of the row `above`) by more than 48 in a channel; null when none do.
function inkSpan(picture, top, bottom, above = top - 30) {
  let min = Infinity, max = -1;
  const at = (above * picture.width + (picture.width >> 1)) * 4;
  const bg = [picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]];
  for (let y = top; y < bottom; ++y) {
    const row = y * picture.width * 4;
    for (let x = 0; x < picture.width; ++x) {
      const o = row + x * 4;
      const d = Math.max(Math.abs(picture.rgba[o] - bg[0]), Math.abs(picture.rgba[o + 1] - bg[1]), Math.abs(picture.rgba[o + 2] - bg[2]));
      if (d > 48) {
        min = Math.min(min, x);
        max = Math.max(max, x);
      }
    }
  }
  return max < 0 ? null : [min, max];
}

// Screenshots until the page shows `reference` (or time runs out); answers the last picture and its difference.
// `region` compares only that part (where a banner may come and go below it).
async function waitForScreen(browser, name, reference, ms, limits = SAME, region = undefined) {
  const until = Date.now() + ms;
  for (;;) {
    const picture = await shot(browser, name);
    const d = difference(picture, reference, region);
    if (same(d, limits) || Date.now() > until) return {picture, d};
    await sleep(150);
  }
}

// Frames the page has stepped (drawn or not), as an expression for the page: 0 before the game runs.
const STEPS = '(Module.gyrelanceStats ? Module.gyrelanceStats().steps : 0)';
const stats = (browser) => browser.evaluate('Module.gyrelanceStats()');

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
};

// ---------------------------------------------------------------- the page's saved data

// Lines of a stand-in's journal as the page wrote them (/data/journals/NAME.jsonl).
async function journal(browser, name) {
  const text = await browser.evaluate(`(() => { try { return FS.readFile('/data/journals/${name}.jsonl', {encoding: 'utf8'}); }
                                              catch (e) { return ''; } })()`);
  return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

// The store as IndexedDB holds it (what a reload, or another tab, would find), written to `file`.
async function storedPrefs(browser, file) {
  const base64 = await browser.evaluate(`new Promise((done, fail) => {
    const open = indexedDB.open('/data');
    open.onerror = () => fail(String(open.error));
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/data/prefs.sqlite3');
      get.onerror = () => fail(String(get.error));
      get.onsuccess = () => {
        db.close();
        const bytes = get.result && get.result.contents;
        if (!bytes) return done(null);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        done(btoa(text));
      };
    };
  })`);
  if (!base64) return null;
  writeFileSync(file, Buffer.from(base64, 'base64'));
  return file;
}

// Puts `file` into IndexedDB as the page's store, as another tab's save would.
async function storePrefs(browser, file) {
  const base64 = readFileSync(file).toString('base64');
  return browser.evaluate(`new Promise((done, fail) => {
    const text = atob('${base64}');
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    const open = indexedDB.open('/data');
    open.onerror = () => fail(String(open.error));
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: bytes}, '/data/prefs.sqlite3');
      tx.oncomplete = () => { db.close(); done(true); };
      tx.onerror = () => fail(String(tx.error));
    };
  })`);
}

// The keys of a store file, through python's sqlite3: {key: value}.
function prefsOf(file) {
  const run = spawnSync('python3', ['-c', `import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(json.dumps({k: v for k, v in db.execute('SELECT key, value FROM prefs')}))`, file], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`cannot read the store ${file}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}
function setPref(file, key, value) {
  const run = spawnSync('python3', ['-c', `import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute('UPDATE prefs SET value = ? WHERE key = ?', (sys.argv[3], sys.argv[2]))
db.commit()`, file, key, value], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`cannot write the store ${file}: ${run.stderr}`);
}

// The progress's scrambled form: a linear step, a code letter per decimal digit, filler parts around it.
const CODE = 'qhwndtkzbr';
const PROGRESS_KEY = 'LEVELS-CROSSED-NEW';
const encodeProgress = (n) => {
  const code = [...String(1753 + 29 * n)].map((d) => CODE[Number(d)]).join('');
  const filler = 'x'.repeat(code.length);
  return `${filler}-${code}-${filler}-${filler}`;
};
const decodeProgress = (text) => {
  const code = String(text ?? '').split('-')[1] ?? '';
  const v = Number([...code].map((c) => CODE.indexOf(c)).join(''));
  return v >= 1753 ? (v - 1753) / 29 : 0;
};

// ---------------------------------------------------------------- the run

async function main() {
  rmSync(out, {recursive: true, force: true});
  mkdirSync(out, {recursive: true});
  statSync(join(page, 'index.html'));
  statSync(desktop);

  console.log('# desktop pictures');
  // A new installation opens with the consent window: accepted first in every run.
  const accept = tapLine(0.5, ACCEPT);
  const ref = {
    consent: desktopShot('consent', null, 1.5),
    home: desktopShot('home', accept, 2),
    levels: desktopShot('levels', accept + tapLine(1.5, PLAY), 3),
    level: desktopShot('level', accept + tapLine(1.5, PLAY) + tapLine(2.5, LEVEL_1), 4),
  };
  const wonData = join(out, 'desktop-data', 'won');
  rmSync(wonData, {recursive: true, force: true});
  ref.complete = desktopShot('complete', accept + tapLine(1.5, PLAY) + tapLine(2.5, LEVEL_1) + tapLine(4.0, SHOOT) +
                             tapLine(5.2, SHOOT) + tapLine(6.4, SHOOT), 9, wonData);
  ref.levelsAfter = desktopShot('levels-after', tapLine(0.5, PLAY), 2, wonData);

  const {server, port} = await startServer();
  const browser = await Browser.launch({width: W, height: H, hosts: [PLAIN_HOST]});
  const figures = {};
  try {
    console.log('# first visit');
    const wasm = await servedBytes(port, '/index.wasm');
    figures.wasmServedBytes = wasm.size;
    figures.wasmBytes = statSync(join(page, 'index.wasm')).size;
    figures.wasmEncoding = wasm.encoding;
    check('the module is served compressed as application/wasm', wasm.encoding === 'gzip' && wasm.type === 'application/wasm',
          `${wasm.size} bytes, ${wasm.encoding}, ${wasm.type}`);

    await browser.navigate(`http://127.0.0.1:${port}/`);
    const first = await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame');
    figures.firstFrameMs = first;
    check('the home screen draws its first frame', first > 0, `${first.toFixed(0)} ms after opening`);
    const icon = await browser.evaluate(`fetch(document.querySelector('link[rel=icon]').href).then((r) => r.ok && r.headers.get('content-type'))`);
    check('the page has an icon', /^image\//.test(icon || ''), String(icon));
    const bar = await browser.evaluate(`document.querySelector('#progress > div').style.width`);
    check('the loading bar followed the download to its end', bar === '100%', bar);

    let seen = await waitForScreen(browser, 'consent', ref.consent, 10000, PARAGRAPH);
    check('a new player meets the consent window, as in the window', same(seen.d, PARAGRAPH), describe(seen.d));
    // Accepted by touch: a touch's start is no gesture to the browser's sound, its end is.
    await browser.touchTap(...ACCEPT);
    // (Set aside again once the page rests with nothing playing: it ran.)
    const audio = await browser.waitFor(`/^(running|resting)$/.test(Module.gyrelanceStats().audio) && Module.gyrelanceStats().audio`, 3000,
                                        'the sound to run').catch(() => browser.evaluate('Module.gyrelanceStats().audio'));
    check('the first touch starts the sound', audio === 'running' || audio === 'resting', audio);
    await sleep(1000);
    seen = await waitForScreen(browser, 'home', ref.home, 10000);
    check('home looks as in the window', same(seen.d), describe(seen.d));

    // WebGL where the browser draws it with a GPU, the 2D canvas where it has none (or no WebGL).
    const renderer = await browser.evaluate(`(() => { const g = document.createElement('canvas').getContext('webgl');
      if (!g) return null; const info = g.getExtension('WEBGL_debug_renderer_info');
      return String(g.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : g.RENDERER)); })()`);
    const withGpu = !!renderer && !/SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(renderer);
    const picked = await browser.evaluate('Module.gyrelanceStats()');
    check('the page draws with WebGL on a GPU, else with its 2D canvas', picked.drawer === (withGpu ? 'webgl' : '2d'),
          `${renderer ?? 'no WebGL'}: ${picked.drawer}`);

    await browser.mouseTap(...PLAY);
    seen = await waitForScreen(browser, 'levels', ref.levels, 10000);
    check('Play (a mouse click) opens the level selection', same(seen.d), describe(seen.d));
    const lockedTile = seen.picture;

    await browser.touchTap(...LEVEL_1);
    seen = await waitForScreen(browser, 'level', ref.level, 10000, LEVEL);
    check('level 1 (a touch) starts as in the window', same(seen.d, LEVEL), describe(seen.d));

    // Three arrows, 1.2 s apart: at 45 degrees a second they land 54 degrees apart. The first waits, as the
    // window's run does, until the level has settled and takes taps. Meanwhile the disc turns: no rest.
    const playFrom = await stats(browser);
    await sleep(1500);
    const playTo = await stats(browser);
    check('a level in play never rests: its frames are drawn', playTo.rests === playFrom.rests && !playTo.resting &&
          playTo.drawn - playFrom.drawn >= 30,
          `${playTo.drawn - playFrom.drawn} of ${playTo.steps - playFrom.steps} frames drawn in 1.5 s, ${playTo.rests - playFrom.rests} rests`);
    const flushesBefore = await browser.evaluate('Module.gyrelanceFlushes || 0');
    await browser.evaluate('window.gyrelance.steps = []');
    for (let i = 0; i < 3; ++i) {
      await browser.touchTap(...SHOOT);
      await sleep(1200);
    }
    const steps = await browser.evaluate('window.gyrelance.steps.slice()');
    figures.levelFrames = steps.length;
    figures.frameMedianMs = percentile(steps, 0.5);
    figures.frame95Ms = percentile(steps, 0.95);
    seen = await waitForScreen(browser, 'complete', ref.complete, 12000);
    check('the three arrows win level 1: the level-complete screen', same(seen.d), describe(seen.d));

    const flushed = await browser.waitFor(`(Module.gyrelanceFlushes || 0) > ${flushesBefore}`, 5000, 'the store to be flushed')
                                 .catch(() => false);
    check('the store is handed to IndexedDB after the win', !!flushed);

    console.log('# after a reload');
    await browser.reload();
    await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame after the reload');
    await sleep(1000);
    await browser.mouseTap(...PLAY);
    seen = await waitForScreen(browser, 'levels-after', ref.levelsAfter, 10000);
    const toLocked = difference(seen.picture, lockedTile, TILE_2), toOpen = difference(seen.picture, ref.levelsAfter, TILE_2);
    check('the reload keeps the progress: level 2 is open', same(seen.d) && toOpen.mean < toLocked.mean && toLocked.mean > 20,
          `${describe(seen.d)}; tile 2 ${toOpen.mean.toFixed(1)} from the open one, ${toLocked.mean.toFixed(1)} from the locked one`);

    await browser.key('Escape', 'Escape', 27);
    seen = await waitForScreen(browser, 'back-escape', ref.home, 10000);
    check('Escape is the back key: home again', same(seen.d), describe(seen.d));

    // Home after its pop-ins is at rest: over 2 s the page asks for (almost) no animation frame, where it
    // would step 120 at 60 Hz: one at least every half second, or a quarter while a routine waits on a
    // condition, and one that draws when the banner comes. (Here, not before the first level: that level's
    // end must come before the run's first ad is due.)
    const rested = await browser.waitFor('Module.gyrelanceStats().resting', 5000, 'the page at rest').catch(() => false);
    const restFrom = await stats(browser);
    await sleep(2000);
    const restTo = await stats(browser);
    const restSteps = restTo.steps - restFrom.steps, restDrawn = restTo.drawn - restFrom.drawn;
    check('home at rest: the page steps almost no frame and draws almost none', !!rested && restSteps <= 20 && restDrawn <= 2,
          `${restSteps} frames stepped, ${restDrawn} drawn in 2 s`);
    // A press then is taken in the very next frame, which draws its change, and the button works.
    await browser.mouseTap(...PLAY);
    const press = await browser.waitFor(`(() => { const d = Module.gyrelanceStats().lastDown;
                                           return d && d.takenIn > ${restTo.steps} && d; })()`, 3000, 'the press to be taken')
                               .catch(() => null);
    check('a press at rest is taken and drawn in the next frame', !!press && press.takenIn === press.queuedAfter + 1 && press.drawn,
          JSON.stringify(press));
    seen = await waitForScreen(browser, 'levels-again', ref.levelsAfter, 10000, SAME, ABOVE_BANNER);
    check('and the level selection opens', same(seen.d), describe(seen.d));
    // A short pause keeps the sound running, so the next tap's click is not late by its resumption.
    await browser.waitFor('Module.gyrelanceStats().resting', 5000, 'the level selection at rest').catch(() => false);
    const shortRest = await stats(browser);
    check('the sound keeps running through a short rest', shortRest.resting && shortRest.audio === 'running',
          JSON.stringify({resting: shortRest.resting, audio: shortRest.audio}));
    await browser.evaluate('history.back()');
    seen = await waitForScreen(browser, 'back-browser', ref.home, 10000, SAME, ABOVE_BANNER);
    const stillHere = await browser.evaluate('location.pathname === "/"');
    check("the browser's back is the back key and stays on the page", same(seen.d) && stillHere, describe(seen.d));

    // A link of the home screen opens a new tab: window.open is replaced, so that nothing leaves the machine.
    await browser.evaluate(`window.gyrelanceOpened = [];
                            window.open = (url, target, features) => { window.gyrelanceOpened.push([url, target, features]); return null; };
                            true`);
    await browser.mouseTap(...INSTA);
    const opened = await browser.waitFor('window.gyrelanceOpened.length && window.gyrelanceOpened[0]', 3000, 'a link to open')
                                .catch(() => null);
    check('a link button opens a web address in a new tab', !!opened && /^https?:\/\//.test(opened[0]) && opened[1] === '_blank'
          && /noopener/.test(opened[2]), opened ? opened.join(' ') : 'nothing opened');

    console.log('# a full-screen ad');
    // The first ad of a run comes at a level's end after more than 9 s of play: level 2, its four arrows
    // 1.5 s apart (75 degrees at 50 a second) after 10 s.
    await sleep(800);
    await browser.mouseTap(...PLAY);
    await waitForScreen(browser, 'levels-for-ad', ref.levelsAfter, 5000, SAME, ABOVE_BANNER);
    await browser.touchTap(...LEVEL_2);
    await sleep(10500);
    for (let i = 0; i < 4; ++i) {
      await browser.touchTap(...SHOOT);
      await sleep(1500);
    }
    const displayed = await browser.waitFor(`(() => { try { return FS.readFile('/data/journals/admediation.jsonl', {encoding: 'utf8'})
                                               .includes('"call":"OnAdDisplayed","format":"interstitial"'); } catch (e) { return false; } })()`,
                                            8000, 'an interstitial').catch(() => false);
    // Longer than the ad's length: it waits for the player.
    await sleep(6500);
    await shot(browser, 'ad');
    const hiddenEarly = (await journal(browser, 'admediation')).some((e) => e.call === 'OnAdHidden');
    check('a full-screen ad stays until the player closes it', !!displayed && !hiddenEarly,
          displayed ? (hiddenEarly ? 'it closed by itself' : 'still up after its length') : 'no ad was shown');
    await browser.touchTap(...AD_CLOSE);
    const closed = await browser.waitFor(`(() => { try { return FS.readFile('/data/journals/admediation.jsonl', {encoding: 'utf8'})
                                            .includes('"call":"OnAdHidden"'); } catch (e) { return false; } })()`, 3000, 'the ad to close')
                                .catch(() => false);
    check("the ad's close button (a touch) closes it", !!closed);
    // Home again for what follows (the level-complete screen, then the level selection).
    for (let i = 0; i < 3; ++i) {
      seen = await waitForScreen(browser, 'after-ad', ref.home, 1500, SAME, ABOVE_BANNER);
      if (same(seen.d)) break;
      await browser.key('Escape', 'Escape', 27);
    }
    check('home again after the ad', same(seen.d), describe(seen.d));

    console.log('# the page hidden');
    // Another tab's store with more progress lands in IndexedDB meanwhile: the save of hiding keeps it.
    const mine = await storedPrefs(browser, join(out, 'stored-before.sqlite3'));
    const theirs = join(out, 'stored-theirs.sqlite3');
    writeFileSync(theirs, readFileSync(mine));
    setPref(theirs, PROGRESS_KEY, encodeProgress(30));
    await storePrefs(browser, theirs);
    const flushesNow = await browser.evaluate('Module.gyrelanceFlushes || 0');
    const framesNow = await browser.evaluate('window.gyrelance.frames');
    const drawnBefore = (await stats(browser)).drawn;
    const other = await browser.openSecondPage('about:blank');
    const visibility = await browser.evaluate('document.visibilityState');
    const hiddenFlush = await browser.waitFor(`(Module.gyrelanceFlushes || 0) > ${flushesNow}`, 5000, 'a flush when hidden')
                                     .catch(() => false);
    const framesHidden = await browser.evaluate('window.gyrelance.frames');
    const stepsHidden = await browser.evaluate(STEPS);
    const whileHidden = await storedPrefs(browser, join(out, 'stored-hidden.sqlite3'));
    const kept = whileHidden ? prefsOf(whileHidden) : {};
    check('another tab shown: the page is hidden, and hands its store to IndexedDB while hidden',
          visibility === 'hidden' && !!hiddenFlush && framesHidden - framesNow <= 2, `${visibility}, ${framesHidden - framesNow} frames`);
    check('the store in IndexedDB says when the game went to the background', /^-\d+$/.test(kept.lastPauseTime ?? ''),
          `lastPauseTime ${kept.lastPauseTime}`);
    check("a save never lowers the progress another tab stored", !!hiddenFlush && decodeProgress(kept[PROGRESS_KEY]) === 30,
          `stored progress ${decodeProgress(kept[PROGRESS_KEY])}`);
    await browser.closePage(other);
    // Home is at rest: the page steps a frame at least every half second, and draws the canvas once again.
    const resumed = await browser.waitFor(`${STEPS} > ${stepsHidden + 5} && Module.gyrelanceStats().drawn > ${drawnBefore}`, 5000,
                                          'frames once shown').catch(() => false);
    check('shown again, the game goes on', !!resumed && (await browser.evaluate('document.visibilityState')) === 'visible');

    console.log("# a phone's viewport");
    // A phone at a pixel ratio of 3: every picture is wanted at a new size, some larger than a frame's paint
    // budget; none is drawn for long from a copy of another size.
    await browser.send('Emulation.setDeviceMetricsOverride', {...PHONE, deviceScaleFactor: 3, mobile: true});
    await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    const fit = await browser.waitFor(`(() => { const c = document.getElementById('screen');
                                          return c.width === 1170 && c.height === 2532 ? [c.width, c.height, c.clientWidth, c.clientHeight] : null; })()`,
                                      3000, 'the canvas to follow the viewport').catch(() => null);
    check("on a phone's viewport the canvas fills it at the pixel ratio", !!fit && fit[2] === PHONE.width && fit[3] === PHONE.height,
          fit ? fit.join(' ') : 'not resized');
    // A rewarded ad on the narrow screen: its countdown line stays off the screen's edges. The level list's
    // first tile (level 21 now, with more arrows than a rescue is offered for) failed at once by two arrows
    // into the same place, the failed screen's Skip Level, then the ad's close button.
    await sleep(1000);
    const phoneHome = await shot(browser, 'phone-home');
    await browser.touchTap(...PHONE_PLAY);
    await sleep(1500);
    await browser.touchTap(...PHONE_LEVEL_1);
    await sleep(2500);
    await browser.touchTap(...PHONE_SHOOT);
    await sleep(100);
    await browser.touchTap(...PHONE_SHOOT);
    await sleep(1500);
    await shot(browser, 'phone-failed');
    await browser.touchTap(...PHONE_SKIP);
    const rewarded = await browser.waitFor(`FS.readFile('/data/journals/admediation.jsonl', {encoding: 'utf8'})
                                              .includes('"call":"OnAdDisplayed","format":"rewarded"')`, 5000, 'a rewarded ad')
                                  .catch(() => false);
    await sleep(1500);
    const adPicture = await shot(browser, 'phone-rewarded');
    const span = inkSpan(adPicture, 3 * PHONE_COUNTDOWN_ROWS[0], 3 * PHONE_COUNTDOWN_ROWS[1]);
    const margin = span ? Math.min(span[0], adPicture.width - 1 - span[1]) / 3 : -1;
    check("the rewarded ad's countdown keeps off the screen's edges", !!rewarded && margin >= 8,
          rewarded ? `${margin.toFixed(0)} CSS pixels from the nearer edge` : 'no rewarded ad');
    await sleep(2000);
    await browser.touchTap(...PHONE_AD_CLOSE);
    for (let i = 0; i < 4; ++i) {
      await sleep(1200);
      if (same(difference(await shot(browser, 'phone-home-again'), phoneHome, PHONE_ABOVE_BANNER))) break;
      await browser.evaluate('history.back()');
    }

    await sleep(500);
    await browser.evaluate('Module.gyrelanceStats(true), true');

    // The store's window: nothing answers it but the player.
    await browser.touchTap(...PHONE_NO_ADS);
    await sleep(2500);
    await shot(browser, 'phone-store');
    let purchases = await journal(browser, 'purchasing');
    const paint = await browser.evaluate('Module.gyrelanceStats()');
    check("a large panel is painted at its size within a few frames, not stretched from another's",
          paint.standInRunMax <= 8 && paint.standInRun === 0, `longest run ${paint.standInRunMax} frames, now ${paint.standInRun}`);
    check('the store waits for the player', purchases.some((e) => e.call === 'DialogShown') && !purchases.some((e) => e.call === 'DialogAnswered'),
          purchases.map((e) => e.call).join(' '));
    await browser.touchTap(...PHONE_CANCEL);
    await sleep(1500);
    purchases = await journal(browser, 'purchasing');
    const cancel = purchases.find((e) => e.call === 'DialogAnswered');
    check('Cancel (a touch) cancels, answered by the player', cancel?.answer === 'cancel' && cancel?.by === 'player', JSON.stringify(cancel));
    // The game's message that it failed, then the store again.
    await browser.touchTap(...PHONE_DIALOG_OK);
    await sleep(1500);
    await browser.touchTap(...PHONE_NO_ADS);
    await browser.waitFor(`FS.readFile('/data/journals/purchasing.jsonl', {encoding: 'utf8'}).split('DialogShown').length > 2`, 5000,
                          'the store window again').catch(() => false);
    await sleep(1000);
    await browser.touchTap(...PHONE_BUY);
    await browser.waitFor(`FS.readFile('/data/journals/purchasing.jsonl', {encoding: 'utf8'}).split('DialogAnswered').length > 2`, 5000,
                          'the second answer').catch(() => false);
    purchases = await journal(browser, 'purchasing');
    const buy = purchases.filter((e) => e.call === 'DialogAnswered')[1];
    check('Buy (a touch) buys, answered by the player', buy?.answer === 'buy' && buy?.by === 'player',
          JSON.stringify(buy ?? purchases.map((e) => e.call)));
    // The game's word that the ads are gone.
    await sleep(1000);
    await browser.touchTap(...PHONE_DIALOG_OK);
    await sleep(1000);

    // Sideways the game asks to be turned; upright again it plays.
    await browser.send('Emulation.setDeviceMetricsOverride', {width: PHONE.height, height: PHONE.width, deviceScaleFactor: 3, mobile: true,
                                                              screenOrientation: {type: 'landscapePrimary', angle: 90}});
    await sleep(500);
    const turn = await browser.evaluate(`getComputedStyle(document.getElementById('turn')).display`);
    await shot(browser, 'phone-landscape');
    check('a phone held sideways is asked to turn', turn === 'flex', turn);
    await browser.send('Emulation.setDeviceMetricsOverride', {...PHONE, deviceScaleFactor: 3, mobile: true,
                                                              screenOrientation: {type: 'portraitPrimary', angle: 0}});
    await sleep(500);
    check('upright, nothing covers the game', (await browser.evaluate(`getComputedStyle(document.getElementById('turn')).display`)) === 'none');

    // A viewport taller than 12 high for 5 wide (a phone's split screen) keeps the game to that, centred:
    // stretched, the layout's sides and the banner's would be cut off. The page at rest wakes for the resize.
    await sleep(1000);
    const drawnUpright = (await stats(browser)).drawn;
    await browser.send('Emulation.setDeviceMetricsOverride', {...TALL, deviceScaleFactor: 3, mobile: true,
                                                              screenOrientation: {type: 'portraitPrimary', angle: 0}});
    const tall = await browser.waitFor(`(() => { const c = document.getElementById('screen'), r = c.getBoundingClientRect();
                                           return Module.gyrelanceStats().drawn > ${drawnUpright} && c.height === 2592
                                             && [c.width, c.height, r.left, r.top, r.width, r.height]; })()`,
                                       3000, 'the canvas to follow the tall viewport').catch(() => null);
    await shot(browser, 'phone-tall');
    check('a very tall viewport keeps the game to 5 wide for 12 high, centred, drawn again at its size',
          !!tall && tall.join(' ') === `1080 2592 0 ${(TALL.height - 864) / 2} 360 864`, tall ? tall.join(' ') : 'not resized or not drawn');
    await browser.send('Emulation.setDeviceMetricsOverride', {...PHONE, deviceScaleFactor: 3, mobile: true,
                                                              screenOrientation: {type: 'portraitPrimary', angle: 0}});
    await sleep(500);

    console.log('# other tabs');
    // A second tab of the same profile does not start a second game over the same saved data.
    const second = await browser.openSecondPage(`http://127.0.0.1:${port}/`);
    await sleep(1500);
    const secondState = await browser.evaluate(`({frames: ${STEPS},
                                                 status: document.getElementById('status').textContent})`, second);
    check('a second tab waits instead of starting a second game', secondState.frames === 0 && /another tab/.test(secondState.status),
          JSON.stringify(secondState));
    await browser.closePage(second);

    // The same over plain http from another machine's point of view: no secure context, no Web Locks.
    const plainUrl = `http://${PLAIN_HOST}:${port}/`;
    const plainFirst = await browser.openSecondPage(plainUrl);
    const plainFrames = await browser.waitForOn(plainFirst, `${STEPS} > 5 && ${STEPS}`, 30000,
                                                'the plain page to play').catch(() => 0);
    const plainContext = await browser.evaluate('({secure: window.isSecureContext, locks: !!navigator.locks})', plainFirst);
    const plainSecond = await browser.openSecondPage(plainUrl);
    await sleep(2000);
    const plainState = await browser.evaluate(`({frames: ${STEPS},
                                                 status: document.getElementById('status').textContent})`, plainSecond);
    check('on a plain http page (no Web Locks) a second tab waits too',
          plainFrames > 0 && !plainContext.secure && !plainContext.locks && plainState.frames === 0 && /another tab/.test(plainState.status),
          JSON.stringify({plainFrames, ...plainContext, ...plainState}));
    await browser.closePage(plainSecond);
    await browser.closePage(plainFirst);
    // Closed, the first leaves the game to a new tab.
    const plainAgain = await browser.openSecondPage(plainUrl);
    const againFrames = await browser.waitForOn(plainAgain, `${STEPS} > 5 && ${STEPS}`, 30000,
                                                'the plain page to play again').catch(() => 0);
    check('once that tab is closed, a new one plays', againFrames > 0);
    await browser.closePage(plainAgain);

    console.log('# a browser that keeps nothing');
    for (const [what, script] of [
      ['without IndexedDB', 'Object.defineProperty(window, "indexedDB", {value: undefined, configurable: true});'],
      ['with storage blocked', `Object.defineProperty(window, "indexedDB", {configurable: true, value: {
         open() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); }}});
       Object.defineProperty(window, "localStorage", {configurable: true, get() { throw new DOMException('Access is denied', 'SecurityError'); }});`],
    ]) {
      const bare = await browser.openSecondPage(`http://127.0.0.1:${port}/`, {isolated: true, script});
      const frames = await browser.waitForOn(bare, `${STEPS} > 5 && ${STEPS}`, 30000, 'the game to play')
                                  .catch(() => 0);
      const notice = await browser.evaluate(`(() => { const n = document.getElementById('notice');
                                                      return getComputedStyle(n).display !== 'none' ? n.textContent : ''; })()`, bare);
      check(`${what} the game plays and says once that progress will not be kept`, frames > 0 && /progress will not be kept/.test(notice),
            `${frames} frames; ${notice || 'nothing said'}`);
      await browser.closePage(bare);
    }

    const errors = browser.console.filter((line) => /^exception:|Aborted|error/i.test(line));  // the first page's only
    check('the page logged no error', errors.length === 0, errors.slice(0, 3).join(' | '));
    // The game's plain lines (such as the analytics' start) are console.log lines, its warnings warnings.
    const warnings = browser.consoleKinds.filter((m) => m.type === 'warning' && !/^warning: /.test(m.text));
    const plain = browser.consoleKinds.find((m) => /Firebase Analytics Started/.test(m.text));
    check('only warnings are logged as warnings', warnings.length === 0 && plain?.type === 'log',
          `${plain ? `"${plain.text}" as ${plain.type}` : 'no plain line'}; ${warnings.slice(0, 3).map((m) => m.text).join(' | ')}`);

    console.log('# the game quits');
    // Home's back (the browser's here) asks, and the page dims the game under its message once stopped.
    const quitVisibility = await browser.evaluate('document.visibilityState');
    await browser.evaluate('history.back()');
    await sleep(800);
    await shot(browser, 'phone-quit-dialog');
    await browser.touchTap(...PHONE_QUIT_YES);
    const stopped = await browser.waitFor(`document.getElementById('status').classList.contains('dim') &&
                                           getComputedStyle(document.getElementById('status')).backgroundColor`, 5000, 'the stopped page')
                                 .catch(() => null);
    await shot(browser, 'phone-stopped');
    check('after Quit the page dims the game under its message', !!stopped && stopped !== 'rgba(0, 0, 0, 0)',
          `${stopped}; the page was ${quitVisibility}`);
    await browser.close();
    await drawnWith(port, ref, 'webgl');
    if (withGpu) await drawnWith(port, ref, '2d');
  } finally {
    await browser.close();
    server.kill();
  }
  await backInWindow(ref);
  writeFileSync(join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(`# figures: ${JSON.stringify(figures)}`);
}

// ---------------------------------------------------------------- the other drawer

// The page asked for the drawer it did not pick by itself (`?draw=webgl` without a GPU, `?draw=2d` with one)
// draws the same screens. WebGL keeps no tinted copies, and a context lost and given back draws again; the
// 2D canvas tints copies of its pictures.
async function drawnWith(port, ref, drawer) {
  const name = drawer === 'webgl' ? 'WebGL' : 'the 2D canvas';
  console.log(`# drawn with ${name}`);
  const browser = await Browser.launch({width: W, height: H});
  try {
    await browser.navigate(`http://127.0.0.1:${port}/?draw=${drawer}`);
    await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame');
    let seen = await waitForScreen(browser, `${drawer}-consent`, ref.consent, 10000, PARAGRAPH);
    check(`${name} draws the consent window as the window does`, same(seen.d, PARAGRAPH), describe(seen.d));
    await browser.touchTap(...ACCEPT);
    seen = await waitForScreen(browser, `${drawer}-home`, ref.home, 10000);
    check(`${name} draws home as the window does`, same(seen.d), describe(seen.d));
    if (drawer === 'webgl') {
      // The phone takes the context's memory back, then gives the context back without its textures: the
      // pictures are painted again and home looks as before.
      await browser.evaluate(`(() => { const c = document.getElementById('screen');
                                       window.gyrelanceLose = (c.getContext('webgl2') || c.getContext('webgl')).getExtension('WEBGL_lose_context');
                                       window.gyrelanceLose.loseContext(); return true; })()`);
      await sleep(500);
      const paintsLost = (await browser.evaluate('Module.gyrelanceStats()')).paints;
      await browser.evaluate('window.gyrelanceLose.restoreContext(), true');
      const repainted = await browser.waitFor(`Module.gyrelanceStats().paints > ${paintsLost} + 5`, 5000, 'the pictures painted again')
                                     .catch(() => false);
      seen = await waitForScreen(browser, `${drawer}-home-restored`, ref.home, 5000);
      const after = await browser.evaluate('Module.gyrelanceStats()');
      check('a lost WebGL context given back draws home again, its pictures painted anew', !!repainted && same(seen.d),
            `${describe(seen.d)}; ${after.paints - paintsLost} paints since`);
    }
    await browser.mouseTap(...PLAY);
    seen = await waitForScreen(browser, `${drawer}-levels`, ref.levels, 10000);
    check(`${name} draws the level selection as the window does`, same(seen.d), describe(seen.d));
    await browser.touchTap(...LEVEL_1);
    seen = await waitForScreen(browser, `${drawer}-level`, ref.level, 10000, LEVEL);
    const seenStats = await browser.evaluate('Module.gyrelanceStats()');
    const tints = drawer === 'webgl' ? seenStats.tintBytes === 0 : seenStats.tintBytes > 0;
    check(`${name} starts level 1 as the window does, ${drawer === 'webgl' ? 'keeping no tinted copies' : 'with tinted copies'}`,
          same(seen.d, LEVEL) && seenStats.drawer === drawer && tints,
          `${describe(seen.d)}; ${seenStats.drawer}, ${seenStats.tintBytes} bytes of tinted copies`);
    const errors = browser.console.filter((line) => /^exception:|Aborted|error/i.test(line));
    check(`${name} logged no error`, errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
  }
}

// ---------------------------------------------------------------- the back key in a window

const onPath = (name) => (process.env.PATH ?? '').split(':').some((dir) => dir && existsSync(join(dir, name)));

// A tap's gesture lasts 5 s in chromium.
const GESTURE_GONE_MS = 5500;

// An X server of our own on the first free display number; answers {display, stop}.
async function startXvfb() {
  for (let n = 90; n < 110; ++n) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '720x1200x24', '-nolisten', 'tcp'], {stdio: 'ignore'});
    for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${n}`) && xvfb.exitCode === null; ++i) await sleep(50);
    if (xvfb.exitCode !== null) continue;
    return {display: `:${n}`, stop: () => xvfb.kill()};
  }
  throw new Error('no free display for Xvfb');
}

// Chromium in a window takes the browser's own back key (Alt+Left through the X server, as a person's key
// press): each goes to the game, also twice in a row with no tap between, and none leaves the page. Each is
// pressed more than 5 s after the last tap, when the page no longer holds the gesture of it (a history entry
// added then is one the browser's back skips).
async function backInWindow(ref) {
  if (!onPath('Xvfb') || !onPath('xdotool')) {
    console.log('# the back key in a window: skipped (needs the xvfb and xdotool packages)');
    return;
  }
  console.log('# the back key in a window (Xvfb)');
  const x = await startXvfb();
  let server = null, browser = null;
  const xdotool = (...args) => spawnSync('xdotool', args, {env: {...process.env, DISPLAY: x.display}, encoding: 'utf8', timeout: 10000});
  try {
    const started = await startServer();
    server = started.server;
    const port = started.port;
    browser = await Browser.launch({width: 700, height: 1150, headless: false, display: x.display});
    await browser.send('Emulation.setDeviceMetricsOverride', {width: W, height: H, deviceScaleFactor: 1, mobile: false});
    await browser.navigate(`http://127.0.0.1:${port}/`);
    await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame in the window');
    const opened = await browser.evaluate('window.gyrelance.firstFrameMs');
    await sleep(800);
    // The pointer over the window gives it the keyboard (Xvfb has no window manager).
    xdotool('mousemove', '300', '500');
    await browser.touchTap(...ACCEPT);
    await sleep(1200);
    const back = async (name) => {
      const pressed = xdotool('key', 'alt+Left');
      if (pressed.status !== 0) throw new Error(`xdotool: ${pressed.stderr}`);
      await sleep(700);
      const here = await browser.evaluate(`location.href === 'http://127.0.0.1:${port}/' && window.gyrelance.firstFrameMs === ${opened}`)
                                .catch(() => false);
      return here;
    };
    let stayed = 0, home = 0;
    const rounds = 3;
    for (let i = 0; i < rounds; ++i) {
      await browser.mouseTap(...PLAY);
      await waitForScreen(browser, `window-levels-${i}`, ref.levels, 5000, SAME, ABOVE_BANNER);
      await sleep(GESTURE_GONE_MS);
      if (await back()) ++stayed;
      const seen = await waitForScreen(browser, `window-back-${i}`, ref.home, 5000, SAME, ABOVE_BANNER);
      if (same(seen.d)) ++home;
    }
    check("in a window the browser's back key is the game's back, and stays on the page", stayed === rounds && home === rounds,
          `${stayed} of ${rounds} stayed, ${home} went home`);
    // Twice in a row, no tap between: the second is the game's too (home's back asks to quit).
    await browser.mouseTap(...PLAY);
    await waitForScreen(browser, 'window-levels-twice', ref.levels, 5000, SAME, ABOVE_BANNER);
    await sleep(GESTURE_GONE_MS);
    const first = await back();
    const second = await back();
    await shot(browser, 'window-back-twice');
    check('two back keys in a row stay on the page', first && second);
  } finally {
    if (browser) await browser.close();
    if (server) server.kill();
    x.stop();
  }
}

let status = 0;
try {
  await main();
} catch (error) {
  check('the browser test ran to its end', false, error.message);
}
const failed = results.filter((r) => !r.ok).length;
if (failed > 0 || results.length === 0) status = 1;
console.log(`web: ${results.length - failed} passed, ${failed} failed`);
process.exit(status);
