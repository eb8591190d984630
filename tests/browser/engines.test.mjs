// The player's path on the phone page in the engines besides chromium: WebKit (Debian's
// WebKitGTK, the engine of every iPhone browser, through its WebDriver) and Firefox (Debian's
// firefox-esr, through WebDriver BiDi). One path, one small adapter per driver; an engine that
// cannot be driven on this machine is skipped with one line saying why.
// Usage: node engines.test.mjs SITE_FOLDER SCREENSHOT_FOLDER (selenium-webdriver and
// puppeteer-core on NODE_PATH; a display for WebKit).
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';
import { loudestSample } from './in-page.mjs';
import { serveSite, storeItem } from './site-server.mjs';

const require = createRequire(import.meta.url);
const [site, shots] = process.argv.slice(2);
const phone = { width: 390, height: 844 };
const seeded = { 'suzul-store': 1, int: {}, float: { para: 50000 } };
const ads = { script: { src: 'stand-in.js', 'data-ad-client': 'ca-pub-0000000000000000' }, test: true };

// Runs first in the page, as no WebDriver of these engines can add a script before the page's
// own: notes where the page makes and resumes its sound, with ?old takes WebAssembly away as an
// engine from before it would, and with ?standalone opens it as from an iPhone's home screen.
const prelude = `(() => {
  if (location.search.includes('old')) delete window.WebAssembly;
  if (location.search.includes('standalone')) Object.defineProperty(navigator, 'standalone', { value: true });
  const Real = window.AudioContext || window.webkitAudioContext;
  const heard = window.suzulSound = [];
  if (!Real) return;
  const during = () => (window.event ? window.event.type : 'no event');
  function Noted(...args) {
    const context = new Real(...args);
    heard.push('made in ' + during() + ' ' + context.state);
    const resume = context.resume.bind(context);
    context.resume = () => { heard.push('resumed in ' + during()); return resume(); };
    context.addEventListener('statechange', () => heard.push(context.state));
    return context;
  }
  Noted.prototype = Real.prototype;
  window.AudioContext = Noted;
  if (window.webkitAudioContext) window.webkitAudioContext = Noted;
})();`;

function serve() {
  const standIn = fs.readFileSync(new URL('./adbreak-stand-in.js', import.meta.url));
  const page = (script) => `<!doctype html><meta charset="utf-8"><script>${script}</script>`;
  const routes = {
    '/seed': ['text/html; charset=utf-8', page(`localStorage.setItem(${JSON.stringify(storeItem)},
      JSON.stringify(Object.assign(${JSON.stringify(seeded)}, { saved: Date.now() }))); document.title = 'seeded';`)],
    '/ads.json': ['application/json', JSON.stringify(ads)],
    '/stand-in.js': ['text/javascript', standIn],
  };
  const withPrelude = (file, body) =>
    file.endsWith('index.html') ? String(body).replace('<head>', `<head><script>${prelude}</script>`) : body;
  return serveSite(site, routes, withPrelude);
}

// A line of the text tables beside the scenes.
function tableText(language, key) {
  const table = fs.readFileSync(new URL(`../../scenes/texts/${language}.toml`, import.meta.url), 'utf8');
  const line = table.split('\n').find((l) => l.startsWith(`${key} = `));
  assert.ok(line, `${language}.toml has ${key}`);
  return JSON.parse(line.slice(key.length + 3));
}
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const freePort = () => new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// Each adapter opens a browser at a phone's size and gives its first tab: go, run (a function
// evaluated in the page with JSON arguments, its promise awaited), tap (the page's pixels), click
// (a CSS selector), reload, shot, newTab, close; quit ends the browser.
const engines = {
  async WebKit() {
    const { Builder } = require('selenium-webdriver');
    const { Origin } = require('selenium-webdriver/lib/input');
    if (!process.env.DISPLAY) throw new Error('no display for WebKitGTK (run under xvfb-run)');
    const port = await freePort();
    const server = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
    let driver;
    try {
      for (let i = 0; i < 100 && !driver; ++i) {
        await pause(100);
        // Full screen hides MiniBrowser's toolbar, so that the window's size is the page's.
        driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
          browserName: 'MiniBrowser', 'webkitgtk:browserOptions': {
            binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
            args: ['--automation', '--full-screen', '--autoplay-policy=deny', '--enable-webgl=true'] },
        }).build().catch((error) => { if (i === 99) throw error; });
      }
      await driver.manage().window().setRect(phone);
    } catch (error) {
      server.kill();
      throw error;
    }
    const version = (await driver.getCapabilities()).get('browserVersion');
    const tab = (handle) => {
      const on = async () => { await driver.switchTo().window(handle); return driver; };
      return {
        go: async (url) => (await on()).get(url),
        run: async (fn, ...args) => (await on()).executeScript(`return (${fn}).apply(null, arguments)`, ...args),
        // WebKitGTK's WebDriver has no touch: a tap is a pointer's press.
        tap: async (x, y) => (await on()).actions({ async: true })
          .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).press().release().perform(),
        click: async (selector) => (await (await on()).findElement({ css: selector })).click(),
        reload: async () => (await on()).navigate().refresh(),
        shot: async (file) => fs.writeFileSync(file, await (await on()).takeScreenshot(), 'base64'),
        newTab: async () => {
          // A window of its own: MiniBrowser runs no frames in a tab behind another.
          await driver.switchTo().newWindow('window');
          await driver.manage().window().setRect(phone);
          const opened = tab(await driver.getWindowHandle());
          return opened;
        },
        close: async () => (await on()).close(),
      };
    };
    return { version: `WebKitGTK ${version}`, pointer: 'mouse', silentSometimes: true, first: tab(await driver.getWindowHandle()),
      quit: async () => { await driver.quit().catch(() => {}); server.kill(); } };
  },

  async Firefox() {
    const puppeteer = require('puppeteer-core');
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: '/usr/bin/firefox-esr', protocol: 'webDriverBiDi',
      // Headless Firefox draws without WebGL here: under the display it has one.
      headless: !process.env.DISPLAY,
      extraPrefsFirefox: { 'media.autoplay.default': 5, 'webgl.force-enabled': true },
    });
    const tab = (page) => ({
      go: (url) => page.goto(url),
      run: (fn, ...args) => page.evaluate(fn, ...args),
      // Firefox's BiDi input synthesizes no touch on Linux: a tap is a pointer's press.
      tap: (x, y) => page.mouse.click(x, y),
      click: (selector) => page.click(selector),
      reload: () => page.reload(),
      shot: (file) => page.screenshot({ path: file }),
      newTab: async () => { const opened = await browser.newPage(); await opened.setViewport(phone); return tab(opened); },
      close: () => page.close(),
    });
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport(phone);
    return { version: `Firefox ${await browser.version()}`, pointer: 'mouse', first: tab(page),
      quit: () => browser.close().catch(() => {}) };
  },
};

const state = (tab) => tab.run(() => window.suzulState);
async function until(tab, what, test, timeout = 30000) {
  const start = Date.now();
  for (let s = await state(tab); ; s = await state(tab)) {
    if (s && test(s)) return s;
    if (Date.now() - start > timeout) {
      const page = await tab.run(() => [document.getElementById('message').textContent,
        (document.getElementById('store-owner') || { dataset: {} }).dataset.state || 'no owner line']);
      throw new Error(`timed out waiting for ${what}; the page shows ${page.join(', ')}; last state ${JSON.stringify(s)}`);
    }
    await pause(50);
  }
}
const shown = (operation) => (s) => s.buttons.some((b) => b.operation === operation || b.name === operation);
const find = (s, operation) => s.buttons.find((b) => b.operation === operation || b.name === operation);
// A button is pressed once it has stood still over a few frames: panels slide their buttons in.
async function press(tab, operation) {
  let seen = await until(tab, `the button ${operation}`, shown(operation));
  for (let i = 0; i < 100; ++i) {
    await pause(100);
    const now = await state(tab), b = find(now, operation), was = find(seen, operation);
    if (b && b.pageX === was.pageX && b.pageY === was.pageY && b.w === was.w && now.frames - seen.frames >= 4) break;
    if (!b || b.pageX !== was.pageX || b.pageY !== was.pageY || b.w !== was.w) seen = now;
  }
  const b = find(await state(tab), operation);
  await tab.tap(b.pageX, b.pageY);
}
// The line over a tab that does not own the game: "elsewhere", "taking", "taken", or null.
async function untilOwner(tab, wanted) {
  const owner = () => tab.run(() => { const panel = document.getElementById('store-owner'); return panel && panel.dataset.state; });
  for (const start = Date.now(); (await owner()) !== wanted;) {
    assert.ok(Date.now() - start < 30000, `the tab shows the line "${wanted}", not "${await owner()}"`);
    await pause(100);
  }
}
const menu = (tab) => until(tab, 'the main menu', (s) => s.scene === 'anamenü' && s.frames > 2);
async function startRun(tab) {
  await press(tab, 'play.playy');
  await until(tab, 'the run waiting for its first tap', (s) => s.scene === 'oyun' && s.waitingForFirstTap);
  await tab.tap(195, 600);
  return until(tab, 'the run started', (s) => !s.waitingForFirstTap);
}
const loudness = (tab) => tab.run(loudestSample);

// SUZUL_ENGINES=WebKit (or Firefox) drives only that one.
const chosen = (process.env.SUZUL_ENGINES || Object.keys(engines).join(',')).split(',');
for (const [engine, open] of Object.entries(engines).filter(([name]) => chosen.includes(name))) {
  test(`the phone page in ${engine}`, async (t) => {
    let browser;
    try {
      browser = await open();
    } catch (error) {
      console.log(`${engine} cannot be driven on this machine: ${String(error.message).split('\n')[0]}`);
      return t.skip(`${engine} cannot be driven here`);
    }
    const server = await serve();
    let tab = browser.first;
    const figures = [];
    try {
      await t.test('an engine without WebAssembly is told so, not left loading', async () => {
        await tab.go(server.url + '?old');
        await pause(1000);
        const page = await tab.run(() => ({ line: document.getElementById('message').textContent,
          language: document.documentElement.lang, game: !!document.querySelector('script[src*="suzul"]') }));
        assert.deepEqual(page, { line: tableText(page.language, 'sayfa.eskitarayici'), language: page.language, game: false });
      });

      await t.test('installed on an iPhone\'s home screen: its icon, bars, safe areas and no long-press menus', async () => {
        await tab.go(server.url + '?standalone');
        const home = await tab.run(async () => {
          const meta = (name) => (document.querySelector(`meta[name="${name}"]`) || {}).content;
          const icon = await createImageBitmap(await (await fetch(document.querySelector('link[rel="apple-touch-icon"]').href)).blob());
          const canvas = Object.assign(document.createElement('canvas'), { width: icon.width, height: icon.height });
          const context = canvas.getContext('2d');
          context.drawImage(icon, 0, 0);
          const style = getComputedStyle(document.body), frame = getComputedStyle(document.getElementById('frame'));
          return { icon: [icon.width, icon.height, context.getImageData(0, 0, 1, 1).data[3]],
            capable: meta('apple-mobile-web-app-capable'), bar: meta('apple-mobile-web-app-status-bar-style'),
            cover: /viewport-fit=cover/.test(meta('viewport')), selection: style.webkitUserSelect || style.userSelect,
            bounce: style.overscrollBehaviorY, safe: frame.paddingTop !== '' };
        });
        assert.deepEqual(home.icon, [180, 180, 255], 'an opaque square of 180 px, which the home screen rounds');
        assert.deepEqual([home.capable, home.bar, home.cover, home.selection, home.bounce], ['yes', 'black-translucent', true, 'none', 'none']);
        assert.equal((await menu(tab)).standalone, true, 'the page knows it was opened from the home screen');
      });

      await t.test('the page loads and its first frame covers the loading line', async () => {
        await tab.go(server.url);
        await menu(tab);
        const cover = await tab.run(() => {
          const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
          return { hit: hit && hit.id, drawn: canvas.classList.contains('drawn'), first: window.suzulFirstFrame,
            size: [document.documentElement.clientWidth, document.documentElement.clientHeight] };
        });
        assert.deepEqual(cover.size, [phone.width, phone.height], 'the page is a phone\'s size');
        assert.ok(cover.drawn && cover.hit === 'canvas', `the game is on top: ${JSON.stringify(cover)}`);
        figures.push(`first frame ${cover.first.toFixed(0)} ms after navigation`);
        await pause(1500);  // the menu's opening animation
        await tab.shot(path.join(shots, `${engine.toLowerCase()}-menu.png`));
      });

      await t.test('the first tap makes the sound inside its handler, and a run plays with it', async () => {
        assert.deepEqual(await tab.run(() => window.suzulSound), [], 'no sound before the first tap');
        await tab.tap(40, 420);  // the sky beside the character, on no button
        const heard = await tab.run(() => window.suzulSound);
        assert.match(heard[0] || '', /^made in (pointerdown|touchend|mousedown)/, `made in the tap's handler: ${heard}`);
        for (const start = Date.now(); !(await tab.run(() => window.suzulSound)).includes('running');) {
          assert.ok(Date.now() - start < 10000, `the sound runs: ${await tab.run(() => window.suzulSound)}`);
          await pause(100);
        }
        let loudest = 0;
        for (let i = 0; i < 20 && !(loudest > 0.01); ++i) loudest = await loudness(tab);
        // WebKitGTK's sound through GStreamer into a silent server here does not always start
        // playing: there the loudness is told, not asserted.
        if (browser.silentSometimes) figures.push(`loudest sample of the menu's music ${loudest}`);
        else assert.ok(loudest > 0.01, `the menu's music is heard (loudest sample ${loudest})`);
        const s = await startRun(tab);
        assert.equal(s.scene, 'oyun');
        const before = await state(tab);
        await pause(3000);
        const after = await state(tab);
        const frames = after.frames - before.frames;
        figures.push(`${(frames / 3).toFixed(1)} frames per second`,
          `the game's own work ${((after.busyMs - before.busyMs) / frames).toFixed(2)} ms a frame`);
      });

      await t.test('a death brings the continue offer, and the stand-in\'s video continues the run', async () => {
        let s = await until(tab, 'the continue offer', shown('videoizle.showAds'));
        s = await until(tab, 'the video offered', (x) => x.ads.rewarded === 'loaded' && shown('videoizle.showAds')(x));
        await tab.run(() => Object.assign(window.standIn, { reward: 'viewed', videoMs: 11000 }));
        await press(tab, 'videoizle.showAds');
        const held = await until(tab, 'the game held under the video', (x) => x.held);
        for (const start = Date.now(); await tab.run(() => window.standIn.showing);) {
          assert.ok(Date.now() - start < 40000, 'the video ends');
          await pause(250);
        }
        await until(tab, 'the continued run waiting for its first tap', (x) => x.scene === 'oyun' && x.waitingForFirstTap);
        await tab.tap(195, 600);
        s = await until(tab, 'the run going on', (x) => !x.waitingForFirstTap && x.character && !shown('videoizle.showAds')(x));
        assert.ok(s.time >= held.time, 'the same run goes on');
        assert.ok((await tab.run(() => window.standIn.callbacks)).includes('reward.adViewed'), 'the video was watched');
      });

      await t.test('a purchase in the shop is kept after a reload', async () => {
        // In the tab that played a run and an ad break, whose next page WebKitGTK here leaves
        // without an answer from IndexedDB: the game starts all the same.
        await tab.go(server.url + 'seed');
        await tab.go(server.url);
        let s = await menu(tab);
        assert.equal(s.store.para, 50000, 'the seeded balance is read');
        await press(tab, 'anamenukontrlo.characterpanelac');
        await press(tab, 'deneme.satınal');
        // The price taken, then the menu's medal for the first character bought.
        s = await until(tab, 'the purchase', (x) => x.store.para < 50000 && x.store['rozet.ilkkarakter'] === 1);
        await pause(300);  // more than the 0.1 s a write may wait
        const bought = (await state(tab)).store;
        await tab.shot(path.join(shots, `${engine.toLowerCase()}-shop.png`));
        await tab.reload();
        assert.deepEqual((await menu(tab)).store, bought, 'the balance and the purchase are kept');
      });

      await t.test('where the browser cannot vibrate the settings offer no vibration switch', async () => {
        const vibrates = await tab.run(() => typeof navigator.vibrate === 'function');
        await press(tab, 'setingspanel.settingsac');
        const s = await until(tab, 'the settings', shown('müzikbutton.pausemusic'));
        assert.equal(shown('titreşimbutton.değiştir')(s), vibrates, `vibrates: ${vibrates}`);
        await press(tab, 'setingspanel.settingskapa');
      });

      await t.test('a second tab waits while the first plays, and taking over stops the first', async () => {
        const second = await tab.newTab();
        await second.go(server.url);
        await untilOwner(second, 'elsewhere');
        assert.equal(await state(second), null, 'the second tab does not start the game');
        await second.click('#store-owner button');
        await untilOwner(tab, 'taken');
        await menu(second);
        await tab.close();
        tab = second;
      });

      await t.test('after the first visit the game starts offline', async (st) => {
        const worker = await tab.run(() => ('serviceWorker' in navigator ? navigator.serviceWorker.ready.then(() => true) : false));
        if (!worker) return st.skip(`${browser.version} keeps no service worker for this page`);
        for (const start = Date.now(); !(await tab.run(() => !!navigator.serviceWorker.controller));) {
          if (Date.now() - start > 20000) return st.skip(`${browser.version}'s service worker never takes the page over here`);
          await tab.reload();
          await pause(500);
        }
        await server.stop();
        await tab.reload();
        await menu(tab);
        await press(tab, 'play.playy');
        await until(tab, 'an offline run', (s) => s.scene === 'oyun' && s.character);
      });
      console.log(`measured in ${browser.version}: ${figures.join('; ')} (input by ${browser.pointer} pointer events)`);
    } finally {
      await browser.quit();
      await server.stop().catch(() => {});
    }
  });
}
