// Headless chromium driven over its DevTools protocol through a pipe (--remote-debugging-pipe): no port is
// opened, and no client library is needed. One page, attached in flat mode; its console lines are kept.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export class Browser {
  // `headless` false opens a window on `display` (an X server such as Xvfb). Host names other than 127.0.0.1
  // resolve to nothing, but for those `hosts` maps to it (a page there is not a secure context).
  static async launch({width, height, binary = 'chromium', headless = true, display = null, hosts = []}) {
    const profile = mkdtempSync(join(tmpdir(), 'gyrelance-chromium-'));
    const rules = [...hosts.map((host) => `MAP ${host} 127.0.0.1`), 'MAP * ~NOTFOUND', 'EXCLUDE 127.0.0.1'];
    const args = [
      ...(headless ? ['--headless'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-default-browser-check',
      '--password-store=basic', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
      `--window-size=${width},${height}`, '--window-position=0,0', '--hide-scrollbars', '--mute-audio',
      // Only the loopback page resolves: the game's links and checks reach nothing outside this machine.
      `--host-resolver-rules=${rules.join(', ')}`, 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const env = display ? {...process.env, DISPLAY: display} : process.env;
    const child = spawn(binary, args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], env});
    const browser = new Browser(child, profile);
    await browser.attach(width, height, headless);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];
    this.consoleKinds = [];  // {type: 'log' | 'warning' | 'error' ..., text}
    this.stderr = '';
    this.exited = false;
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk.toString('utf8')).slice(-20000);
    });
    child.on('exit', () => {
      this.exited = true;
      for (const {reject} of this.pending.values()) reject(new Error('chromium exited\n' + this.stderr.slice(-2000)));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    const ownPage = !message.sessionId || message.sessionId === this.session;
    if (message.method === 'Runtime.consoleAPICalled' && ownPage) {
      const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.console.push(text);
      this.consoleKinds.push({type: message.params.type, text});
    } else if (message.method === 'Runtime.exceptionThrown' && ownPage) {
      const d = message.params.exceptionDetails;
      this.console.push('exception: ' + (d.exception?.description ?? d.text));
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = this.session) {
    if (this.exited) return Promise.reject(new Error('chromium is not running'));
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event of this name (on the page's session), or an error after `ms`.
  waitForEvent(method, ms) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error(`no ${method} within ${ms} ms`));
      }, ms);
      const listener = (message) => {
        if (message.method !== method || (message.sessionId && message.sessionId !== this.session)) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async attach(width, height, emulate = true) {
    const {targetInfos} = await this.send('Target.getTargets', {}, null);
    const page = targetInfos.find((t) => t.type === 'page');
    if (!page) throw new Error('chromium opened no page');
    const {sessionId} = await this.send('Target.attachToTarget', {targetId: page.targetId, flatten: true}, null);
    this.session = sessionId;
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    if (emulate) await this.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: false});
  }

  // Another page, loaded: of the same profile, or of a fresh context of its own (`isolated`: its own storage
  // and locks), with `script` run before the page's own. Answers its session for evaluate() and closePage().
  async openSecondPage(url, {isolated = false, script = null} = {}) {
    let browserContextId;
    if (isolated) ({browserContextId} = await this.send('Target.createBrowserContext', {}, null));
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank', ...(browserContextId ? {browserContextId} : {})}, null);
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true}, null);
    await this.send('Page.enable', {}, sessionId);
    await this.send('Runtime.enable', {}, sessionId);
    if (script) await this.send('Page.addScriptToEvaluateOnNewDocument', {source: script}, sessionId);
    const loaded = new Promise((resolveLoad) => {
      const listener = (message) => {
        if (message.sessionId !== sessionId || message.method !== 'Page.loadEventFired') return;
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolveLoad();
      };
      this.listeners.push(listener);
    });
    await this.send('Page.navigate', {url}, sessionId);
    await loaded;
    return {sessionId, targetId, browserContextId};
  }

  async closePage(other) {
    await this.send('Target.closeTarget', {targetId: other.targetId}, null);
    // Closing goes on after the answer (the page's unload): a page opened next must not find it still there.
    for (let i = 0; i < 100; ++i) {
      const {targetInfos} = await this.send('Target.getTargets', {}, null);
      if (!targetInfos.some((t) => t.targetId === other.targetId)) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    if (other.browserContextId) await this.send('Target.disposeBrowserContext', {browserContextId: other.browserContextId}, null);
    // The first page is in front again, with the keyboard.
    await this.send('Page.bringToFront');
  }

  // Polls `expression` on another page until it is truthy; answers its value.
  async waitForOn(other, expression, ms, what) {
    const until = Date.now() + ms;
    for (;;) {
      const value = await this.evaluate(expression, other);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${ms} ms waiting for ${what ?? expression}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async navigate(url) {
    const loaded = this.waitForEvent('Page.loadEventFired', 30000);
    await this.send('Page.navigate', {url});
    await loaded;
  }

  async reload() {
    const loaded = this.waitForEvent('Page.loadEventFired', 30000);
    await this.send('Page.reload', {ignoreCache: false});
    await loaded;
  }

  async evaluate(expression, other = null) {
    const result = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true},
                                   other ? other.sessionId : this.session);
    if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.exception?.description ?? result.exceptionDetails.text}`);
    return result.result.value;
  }

  // Polls `expression` until it is truthy; answers its value.
  async waitFor(expression, ms, what) {
    const until = Date.now() + ms;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${ms} ms waiting for ${what ?? expression}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async mouseTap(x, y) {
    await this.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
    await this.send('Input.dispatchMouseEvent', {type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1});
    await this.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1});
  }

  async touchTap(x, y) {
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  async key(key, code, keyCode) {
    await this.send('Input.dispatchKeyEvent', {type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode});
  }

  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }

  async close() {
    if (!this.exited) {
      const exited = new Promise((r) => this.child.once('exit', r));
      this.send('Browser.close', {}, null).catch(() => {});
      await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
      if (!this.exited) {
        this.child.kill('SIGKILL');
        await exited;
      }
    }
    // Helpers of the browser may still be writing into the profile for a moment.
    for (let attempt = 0; ; ++attempt) {
      try {
        rmSync(this.profile, {recursive: true, force: true});
        return;
      } catch (error) {
        if (attempt >= 20) throw error;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}
