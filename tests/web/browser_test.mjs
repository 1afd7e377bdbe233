// The browser build played in headless chromium, as a player would: the home screen's first frame, Play,
// level 1 and its three arrows, the level-complete screen, then a reload that must find the progress kept;
// the back key (Escape and the browser's back), and the page being hidden. Screens are compared with the
// desktop build's screenshots of the same moments at the same size, so the page must draw what the window
// draws. The page is served on loopback only.
//
// usage: node browser_test.mjs --page build/web --desktop build/ci/app/gyrelance --out build/web-test
// Writes the screenshots and figures.json (wasm size as served, time to first frame, frame times) to --out;
// the last line is "web: N passed, M failed".
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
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
const TILE_2 = {x: 180, y: 140, width: 70, height: 70};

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

// Screenshots until the page shows `reference` (or time runs out); answers the last picture and its difference.
async function waitForScreen(browser, name, reference, ms, limits = SAME) {
  const until = Date.now() + ms;
  for (;;) {
    const picture = await shot(browser, name);
    const d = difference(picture, reference);
    if (same(d, limits) || Date.now() > until) return {picture, d};
    await sleep(150);
  }
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
};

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
  const browser = await Browser.launch({width: W, height: H});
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

    let seen = await waitForScreen(browser, 'consent', ref.consent, 10000, PARAGRAPH);
    check('a new player meets the consent window, as in the window', same(seen.d, PARAGRAPH), describe(seen.d));
    await browser.mouseTap(...ACCEPT);
    await sleep(1000);
    seen = await waitForScreen(browser, 'home', ref.home, 10000);
    check('home looks as in the window', same(seen.d), describe(seen.d));

    await browser.mouseTap(...PLAY);
    seen = await waitForScreen(browser, 'levels', ref.levels, 10000);
    check('Play (a mouse click) opens the level selection', same(seen.d), describe(seen.d));
    const lockedTile = seen.picture;

    await browser.touchTap(...LEVEL_1);
    seen = await waitForScreen(browser, 'level', ref.level, 10000, LEVEL);
    check('level 1 (a touch) starts as in the window', same(seen.d, LEVEL), describe(seen.d));

    // Three arrows, 1.2 s apart: at 45 degrees a second they land 54 degrees apart. The first waits, as the
    // window's run does, until the level has settled and takes taps.
    await sleep(1500);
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

    await browser.mouseTap(...PLAY);
    await waitForScreen(browser, 'levels-again', ref.levelsAfter, 10000);
    await browser.evaluate('history.back()');
    seen = await waitForScreen(browser, 'back-browser', ref.home, 10000);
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

    const flushesNow = await browser.evaluate('Module.gyrelanceFlushes || 0');
    await browser.evaluate(`Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
                            document.dispatchEvent(new Event('visibilitychange')); true`);
    const hiddenFlush = await browser.waitFor(`(Module.gyrelanceFlushes || 0) > ${flushesNow}`, 5000, 'a flush when hidden')
                                     .catch(() => false);
    check('a hidden page hands the store to IndexedDB', !!hiddenFlush);

    // A phone: the canvas covers the viewport at the device's pixel ratio.
    await browser.send('Emulation.setDeviceMetricsOverride', {width: 390, height: 844, deviceScaleFactor: 2, mobile: true});
    const fit = await browser.waitFor(`(() => { const c = document.getElementById('screen');
                                          return c.width === 780 && c.height === 1688 ? [c.width, c.height, c.clientWidth, c.clientHeight] : null; })()`,
                                      3000, 'the canvas to follow the viewport').catch(() => null);
    check("on a phone's viewport the canvas fills it at the pixel ratio", !!fit && fit[2] === 390 && fit[3] === 844,
          fit ? fit.join(' ') : 'not resized');
    if (fit) await shot(browser, 'phone');

    // A second tab of the same profile does not start a second game over the same saved data.
    const second = await browser.openSecondPage(`http://127.0.0.1:${port}/`);
    await sleep(1500);
    const secondState = await browser.evaluate(`({frames: window.gyrelance.frames,
                                                 status: document.getElementById('status').textContent})`, second);
    check('a second tab waits instead of starting a second game', secondState.frames === 0 && /another tab/.test(secondState.status),
          JSON.stringify(secondState));
    await browser.closePage(second);

    const errors = browser.console.filter((line) => /^exception:|Aborted|error/i.test(line));  // the first page's only
    check('the page logged no error', errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.kill();
  }
  writeFileSync(join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(`# figures: ${JSON.stringify(figures)}`);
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
