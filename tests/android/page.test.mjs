// The package's own site files (its assets, byte for byte) in Debian's headless chromium, served
// on the package's https origin as its host serves them: a secure context with no service worker,
// a first frame, the back button's Escape asking before leaving the menu and pausing a run, a
// reload that keeps the store, and no advertisements.
// Usage: node page.test.mjs SITE_FOLDER SCREENSHOT_FOLDER (playwright-core on NODE_PATH).
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [site, shots] = process.argv.slice(2).map((p) => path.resolve(p));
const origin = 'https://appassets.androidplatform.net';
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8', '.png': 'image/png' };

const answered = [], elsewhere = [];
// As the host: its origin from the site folder, nothing else.
async function serveAsTheHost(context) {
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== origin) {
      elsewhere.push(url.href);
      return route.abort();
    }
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    const file = path.join(site, name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      answered.push([name, 404]);
      return route.fulfill({ status: 404, body: '' });
    }
    answered.push([name, 200]);
    return route.fulfill({ status: 200, contentType: types[path.extname(name)] || 'application/octet-stream',
      body: fs.readFileSync(file) });
  });
}

const state = (page) => page.evaluate(() => window.suzulState);
async function until(page, what, check, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && check(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}
const shown = (operation) => (s) => s.buttons.some((b) => b.operation === operation);
// A button once it stands still (panels slide in), tapped where it is drawn.
async function tap(page, operation) {
  let s = await until(page, operation, shown(operation)), last = null;
  for (let i = 0; i < 100; ++i) {
    const b = s.buttons.find((x) => x.operation === operation);
    if (last && b && b.pageX === last.pageX && b.pageY === last.pageY && b.w === last.w) break;
    last = b;
    await page.waitForTimeout(100);
    s = await state(page);
  }
  await page.touchscreen.tap(last.pageX, last.pageY);
}
const menu = (page) => until(page, 'the main menu', (s) => s.scene === 'anamenü' && s.frames > 2);

test('the package\'s site on its https origin', async (t) => {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--host-resolver-rules=MAP * ~NOTFOUND'] });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  await serveAsTheHost(context);
  // The host's bridge as the page finds it in the package (app.suzul.Bridge).
  await context.addInitScript(() => {
    window.suzulHost = { quit() { window.suzulQuits = (window.suzulQuits || 0) + 1; } };
  });
  const page = await context.newPage();
  try {
    await t.test('a secure context, its first frame, and no service worker', async () => {
      await page.goto(origin + '/');
      await menu(page);
      const seen = await page.evaluate(async () => ({
        secure: window.isSecureContext, origin: location.origin, first: window.suzulFirstFrame,
        locks: !!(navigator.locks && navigator.locks.request),
      }));
      assert.deepEqual({ ...seen, first: typeof seen.first }, { secure: true, origin, first: 'number', locks: true });
      console.log(`measured: first frame ${seen.first.toFixed(0)} ms after navigation`);
      await page.screenshot({ path: path.join(shots, 'menu.png') });
    });

    await t.test('the music switch is kept in the store', async () => {
      const muted = (await state(page)).store.muted || 0;
      await tap(page, 'setingspanel.settingsac');
      await tap(page, 'müzikbutton.pausemusic');
      await until(page, 'the switch', (s) => (s.store.muted || 0) !== muted);
    });

    await t.test('back on the menu asks before leaving, and yes asks the host to close', async () => {
      await tap(page, 'setingspanel.settingskapa');
      await until(page, 'the settings closed', (s) => !shown('müzikbutton.pausemusic')(s));
      await page.keyboard.press('Escape');
      await until(page, 'the exit question', shown('exitthegame.yes'));
      await page.screenshot({ path: path.join(shots, 'exit.png') });
      assert.equal(await page.evaluate(() => window.suzulQuits), undefined, 'the question comes first');
      await tap(page, 'exitthegame.yes');
      const start = Date.now();
      while (!(await page.evaluate(() => window.suzulQuits)) && Date.now() - start < 20000) await page.waitForTimeout(50);
      assert.equal(await page.evaluate(() => window.suzulQuits), 1, 'yes closes the app once');
    });

    await t.test('a run, paused by the back button\'s Escape', async () => {
      await page.reload();
      const s = await menu(page);
      assert.notEqual(s.store.muted || 0, 0, 'a reload keeps the store');
      await tap(page, 'play.playy');
      await until(page, 'the run waiting for its first tap', (x) => x.scene === 'oyun' && x.waitingForFirstTap);
      await page.touchscreen.tap(195, 600);
      await until(page, 'the run started', (x) => !x.waitingForFirstTap && x.timeScale === 1);
      await page.keyboard.press('Escape');
      await until(page, 'the pause menu', (x) => x.timeScale === 0 && x.buttons.length > 1);
      await page.screenshot({ path: path.join(shots, 'paused.png') });
    });

    await t.test('no advertisements: the continue offer says there is no video and the game goes on', async () => {
      await tap(page, 'resume.resum');
      await until(page, 'the resumed run waiting for its first tap', (x) => x.waitingForFirstTap);
      await page.touchscreen.tap(195, 600);
      // No more taps: the character falls to the edge, and the continue offer comes up.
      await until(page, 'the continue offer', shown('videoizle.showAds'));
      await until(page, 'no video to load', (s) => s.ads.rewarded === 'failed');
      await tap(page, 'videoizle.showAds');
      const line = fs.readFileSync(new URL('../../scenes/texts/en.toml', import.meta.url), 'utf8')
        .match(/^devam\.videoyok = "(.*)"$/m)[1];
      const s = await until(page, 'the no-video line', (x) => x.texts.includes(line));
      assert.equal(s.held, false, 'nothing holds the game');
      await page.screenshot({ path: path.join(shots, 'no-video.png') });
    });

    await t.test('only the host\'s origin was asked, for files it has, and no worker registered', async () => {
      const registrations = await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length);
      assert.equal(registrations, 0, 'no service worker: the package has the files');
      assert.deepEqual(elsewhere, [], 'nothing asked of another origin');
      assert.deepEqual([...new Set(answered.filter(([, status]) => status !== 200).map(([name]) => name))], ['sw.js'],
        'every file the page asked for is in the package, but the service worker');
    });
  } finally {
    await browser.close();
  }
});
