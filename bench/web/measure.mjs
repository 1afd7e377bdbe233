// Figures of the browser build, in Debian's chromium (headless, loopback only): what a phone downloads, the
// first frame on loopback and on a throttled link (1.6 Mbps down, 150 ms), and the page's renderer memory
// after minutes of play on a phone's viewport (390x844 CSS pixels at a pixel ratio of 3, touch), beside the
// renderer of an empty page (what any page holds); and the CPU time of the page's renderer over 10 s on the home
// screen at rest (540x960), beside an empty page's. The ad network's "nofill" simulation keeps ads out of the
// play, so that two builds play the same.
//
// usage: node measure.mjs --page build/web [--runs 5] [--slow-runs 3] [--play-seconds 300] [--rest-seconds 10]
//                         [--rest-runs 3] [--query '?draw=2d'] [--out figures.json]
// Prints one JSON object (also written to --out).
import {spawn} from 'node:child_process';
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {get} from 'node:http';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser} from '../../tests/web/Browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i < 0 ? fallback : process.argv[i + 1];
}
const page = resolve(option('--page', join(root, 'build', 'web')));
const runs = Number(option('--runs', '5'));
const slowRuns = Number(option('--slow-runs', '3'));
const playSeconds = Number(option('--play-seconds', '300'));
const restSeconds = Number(option('--rest-seconds', '10'));
const restRuns = Number(option('--rest-runs', '3'));
const outFile = option('--out', '');
// Added to the page's address: '?draw=2d' or '?draw=webgl' picks the drawer.
const query = option('--query', '');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : 0;
};

function startServer() {
  const server = spawn('python3', [join(root, 'scripts', 'web_server.py'), '--directory', page, '--bind', '127.0.0.1', '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, GYRELANCE_WEB_QUIET: '1'}});
  return new Promise((resolvePort, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /on http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolvePort({server, port: Number(m[1])});
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

function served(port, path) {
  return new Promise((resolveSize, reject) => {
    get({host: '127.0.0.1', port, path, headers: {'Accept-Encoding': 'gzip'}}, (response) => {
      let size = 0;
      response.on('data', (chunk) => { size += chunk.length; });
      response.on('end', () => resolveSize(response.statusCode === 200 ? size : 0));
    }).on('error', reject);
  });
}

// Every process below the browser's.
function descendants(browserPid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch { /* gone */ }
  }
  const all = [];
  const walk = (pid) => { for (const c of children.get(pid) ?? []) { all.push(c); walk(c); } };
  walk(browserPid);
  return all;
}

// The page's renderer: the descendant of the browser's process with --type=renderer holding the most memory
// (with `type` 'gpu-process', the GPU process, where WebGL's textures live).
function rendererMemory(browserPid, type = 'renderer') {
  const all = descendants(browserPid);
  let best = null;
  for (const pid of all) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(`--type=${type}`)) continue;
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
      const found = {pid, rssMB: kb('Rss') / 1024, pssMB: kb('Pss') / 1024};
      if (!best || found.pssMB > best.pssMB) best = found;
    } catch { /* gone */ }
  }
  return best;
}

// CPU seconds a process's threads have spent so far, from the scheduler's own count in nanoseconds (the
// clock ticks of /proc/PID/stat are 10 ms, as much as a page at rest spends in seconds); threads that ended
// meanwhile are not counted.
function cpuSeconds(pid) {
  let ns = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch { /* gone */ }
    }
  } catch { /* gone */ }
  return ns / 1e9;
}
const treeSeconds = (browserPid) => [browserPid, ...descendants(browserPid)].reduce((sum, pid) => sum + cpuSeconds(pid), 0);

// The renderer's and the whole browser's CPU seconds over `seconds` of the page as it stands.
async function cpuOver(browser, seconds) {
  const renderer = rendererMemory(browser.child.pid).pid;
  const before = {renderer: cpuSeconds(renderer), browser: treeSeconds(browser.child.pid)};
  await sleep(seconds * 1000);
  return {rendererSeconds: cpuSeconds(renderer) - before.renderer, browserSeconds: treeSeconds(browser.child.pid) - before.browser};
}

// Opens the game with the ad network's "nofill" simulation, so that no ad comes and goes between runs: the
// simulation's file, then a reload that reads it.
async function openWithoutAds(browser, port) {
  await browser.navigate(`http://127.0.0.1:${port}/${query}`);
  await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame');
  await browser.evaluate(`(() => { try { FS.mkdir('/data/simulation'); } catch (e) {}
                            FS.writeFile('/data/simulation/admediation.json', '{"profile": "nofill"}');
                            return new Promise((done) => FS.syncfs(false, () => done(true))); })()`);
  await browser.reload();
  await browser.waitFor('window.gyrelance.firstFrameMs', 60000, 'the first frame after the reload');
}

// Home at rest: a new player's consent accepted, then the home screen left alone for a while (the stand-ins'
// first answers and the banner come), then measured.
async function homeAtRest(port) {
  const browser = await Browser.launch({width: 540, height: 960});
  try {
    await openWithoutAds(browser, port);
    await sleep(1000);
    await browser.touchTap(270, 800);
    await sleep(6000);
    const stats = () => browser.evaluate('Module.gyrelanceStats ? Module.gyrelanceStats() : {}');
    const framesFrom = await browser.evaluate('window.gyrelance.frames');
    const from = await stats();
    const cpu = await cpuOver(browser, restSeconds);
    const to = await stats();
    const framesTo = await browser.evaluate('window.gyrelance.frames');
    // A page from before the rest steps a frame for each one it draws, and counts only those.
    return {...cpu, stepped: to.steps === undefined ? framesTo - framesFrom : to.steps - from.steps, drawn: framesTo - framesFrom,
            busyMs: to.busyMs === undefined ? null : to.busyMs - from.busyMs};
  } finally {
    await browser.close();
  }
}

async function emptyPageCpu() {
  const browser = await Browser.launch({width: 540, height: 960});
  try {
    await browser.navigate('data:text/html,<body style="margin:0;background:%23000"></body>');
    await sleep(3000);
    return await cpuOver(browser, restSeconds);
  } finally {
    await browser.close();
  }
}

// A fresh profile each time: nothing cached, a new player.
async function firstFrame(port, throttled) {
  const browser = await Browser.launch({width: 390, height: 844});
  try {
    await browser.send('Network.enable');
    await browser.send('Network.setCacheDisabled', {cacheDisabled: true});
    if (throttled) {
      await browser.send('Network.emulateNetworkConditions',
                         {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8});
    }
    await browser.navigate(`http://127.0.0.1:${port}/${query}`);
    return await browser.waitFor('window.gyrelance.firstFrameMs', 120000, 'the first frame');
  } finally {
    await browser.close();
  }
}

// Screen points of the phone's viewport (CSS pixels, top-left origin).
const PHONE = {width: 390, height: 844};
const AT = {accept: [195, 676], play: [195, 468], level1: [63, 139], shoot: [195, 600], levels: [195, 536]};

async function playOnPhone(port) {
  const browser = await Browser.launch(PHONE);
  try {
    await browser.send('Emulation.setDeviceMetricsOverride', {...PHONE, deviceScaleFactor: 3, mobile: true});
    await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await openWithoutAds(browser, port);
    await sleep(1000);
    await browser.touchTap(...AT.accept);
    await sleep(1500);
    const started = Date.now();
    let levels = 0;
    // Pictures and texts painted in each round: once the screens' pictures are kept, a round paints few.
    const paintsPerRound = [];
    let paints = await browser.evaluate('Module.gyrelanceStats().paints');
    while (Date.now() - started < playSeconds * 1000) {
      // Home, the level selection, level 1 won with three arrows, the level selection again, home.
      await browser.touchTap(...AT.play);
      await sleep(1500);
      await browser.touchTap(...AT.level1);
      await sleep(2500);
      for (let i = 0; i < 3; ++i) {
        await browser.touchTap(...AT.shoot);
        await sleep(1200);
      }
      await sleep(2500);
      await browser.touchTap(...AT.levels);
      await sleep(1500);
      await browser.key('Escape', 'Escape', 27);
      await sleep(1500);
      ++levels;
      const now = await browser.evaluate('Module.gyrelanceStats().paints');
      paintsPerRound.push(now - paints);
      paints = now;
    }
    const frames = await browser.evaluate('window.gyrelance.frames');
    const textureBytes = await browser.evaluate('Module.gyrelanceStats ? Module.gyrelanceStats().textureBytes : null');
    const wasmBytes = await browser.evaluate("typeof HEAP8 !== 'undefined' ? HEAP8.length : null");
    const heap = await browser.send('Runtime.getHeapUsage');
    const drawer = await browser.evaluate("Module.gyrelanceStats ? Module.gyrelanceStats().drawer : null");
    const tintBytes = await browser.evaluate('Module.gyrelanceStats ? Module.gyrelanceStats().tintBytes : null');
    await browser.screenshot().then((png) => writeFileSync(join(root, 'build', 'web-measure-last.png'), png)).catch(() => {});
    return {rounds: levels, frames, paintsPerRound, textureMB: textureBytes === null ? null : textureBytes / 1048576,
            wasmMemoryMB: wasmBytes === null ? null : wasmBytes / 1048576, jsHeapMB: heap.usedSize / 1048576, drawer, tintMB: tintBytes === null ? null : tintBytes / 1048576,
            renderer: rendererMemory(browser.child.pid), gpu: rendererMemory(browser.child.pid, 'gpu-process')};
  } finally {
    await browser.close();
  }
}

// The same renderer with an empty page of the same viewport: what any page holds.
async function emptyPage() {
  const browser = await Browser.launch(PHONE);
  try {
    await browser.send('Emulation.setDeviceMetricsOverride', {...PHONE, deviceScaleFactor: 3, mobile: true});
    await browser.navigate('data:text/html,<body style="margin:0;background:%23000"></body>');
    await sleep(3000);
    return {...rendererMemory(browser.child.pid), gpu: rendererMemory(browser.child.pid, 'gpu-process')};
  } finally {
    await browser.close();
  }
}

const {server, port} = await startServer();
const figures = {};
try {
  const files = ['/index.html', '/index.js', '/index.wasm', '/index.data'];
  const sizes = {};
  for (const f of files) sizes[f.slice(1)] = await served(port, f);
  figures.download = {...sizes, totalBytes: Object.values(sizes).reduce((a, b) => a + b, 0)};
  const fast = [];
  for (let i = 0; i < runs; ++i) fast.push(await firstFrame(port, false));
  figures.firstFrameLoopbackMs = {median: median(fast), runs: fast.map(Math.round)};
  const slow = [];
  for (let i = 0; i < slowRuns; ++i) slow.push(await firstFrame(port, true));
  figures.firstFrameThrottledMs = {median: median(slow), runs: slow.map(Math.round)};
  if (playSeconds > 0) {
    figures.play = await playOnPhone(port);
    figures.emptyPageRenderer = await emptyPage();
  }
  if (restSeconds > 0 && restRuns > 0) {
    const home = [], empty = [];
    // Turn about, so that the machine's load falls on both alike.
    for (let i = 0; i < restRuns; ++i) {
      home.push(await homeAtRest(port));
      empty.push(await emptyPageCpu());
    }
    const rounded = (v) => Math.round(v * 1000) / 1000;
    const summary = (runs, key) => ({median: rounded(median(runs.map((r) => r[key]))), runs: runs.map((r) => rounded(r[key]))});
    figures.atRest = {
      seconds: restSeconds,
      homeRendererSeconds: summary(home, 'rendererSeconds'),
      homeBrowserSeconds: summary(home, 'browserSeconds'),
      emptyRendererSeconds: summary(empty, 'rendererSeconds'),
      emptyBrowserSeconds: summary(empty, 'browserSeconds'),
      homeFrames: home.map((r) => ({stepped: r.stepped, drawn: r.drawn, busyMs: r.busyMs === null ? null : rounded(r.busyMs)})),
    };
  }
} finally {
  server.kill();
}
const text = JSON.stringify(figures, null, 2);
if (outFile) writeFileSync(outFile, text + '\n');
console.log(text);
