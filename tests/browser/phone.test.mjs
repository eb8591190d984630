// The browser build on a phone-sized, touch-driven headless chromium (Debian's, never a
// downloaded one): the page loads, a tap starts a run, taps keep the character up, a purchase
// survives a reload and a killed browser, and with the server gone the game still starts.
// Usage: node phone.test.mjs SITE_FOLDER SCREENSHOT_FOLDER (playwright-core on NODE_PATH).
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import assert from 'node:assert/strict';
import { loudestSample } from './in-page.mjs';
import { serveSite, storeItem } from './site-server.mjs';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [site, shots] = process.argv.slice(2);
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const damaged = '{"para": 12, "not the game';
const rich = { 'suzul-store': 1, int: {}, float: { para: 50000, 'elmaslarımız': 500 } };
// One value of each kind no game writes, among good ones; SAVED becomes the time of the seed.
const badValues = '{"suzul-store":1,"saved":SAVED,"int":{"karakter1":5000000000,"skor":3,"yazı":"on"},' +
  '"float":{"para":1e300,"elmas":12.5,"sonsuz":"Infinity","boş":null}}';

const standIn = fs.readFileSync(new URL('./adbreak-stand-in.js', import.meta.url));

// The site, plus one page of the test's own that seeds the store before the game ever runs, and
// with `ads` an advertising configuration next to the page and a stand-in for the publisher's script.
function serve(ads = null) {
  const page = (script) => `<script>${script}</script>`;
  return serveSite(site, {
    '/seed': ['text/html; charset=utf-8', page(`localStorage.setItem(${JSON.stringify(storeItem)},
        JSON.stringify(Object.assign(${JSON.stringify(rich)}, { saved: Date.now() })));`)],
    // Values no game writes, and no second copy.
    '/bad-values': ['text/html; charset=utf-8', page(`localStorage.setItem(${JSON.stringify(storeItem)},
          ${JSON.stringify(badValues)}.replace('SAVED', Date.now()));
        indexedDB.deleteDatabase('suzul').onsuccess = () => { document.title = 'done'; };`)],
    // A store that is not the game's, and no second copy.
    '/damage': ['text/html; charset=utf-8', page(`localStorage.setItem(${JSON.stringify(storeItem)}, ${JSON.stringify(damaged)});
        indexedDB.deleteDatabase('suzul').onsuccess = () => { document.title = 'done'; };`)],
    ...(ads ? { '/ads.json': ['application/json', JSON.stringify(ads)] } : {}),
    '/stand-in.js': ['text/javascript', standIn],
  });
}

// Addresses the pages asked for elsewhere: caught and refused before they go anywhere.
const elsewhere = [];
async function launch(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, ...phone,
    // No name resolves but this machine's: a link the game opens goes nowhere.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=document-user-activation-required',  // as on phones: no sound before a tap
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
  // Every state the game's sound goes through, noted by the page itself: the test's own calls
  // into the page count as taps for the browser's sound rules.
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.suzulSound = [];
    window.AudioContext = function (...args) {
      const context = new Real(...args);
      window.suzulSound.push(context.state);
      context.addEventListener('statechange', () => window.suzulSound.push(context.state));
      return context;
    };
  });
  await context.route((url) => url.hostname !== '127.0.0.1', (route) => {
    elsewhere.push(route.request().url());
    return route.abort();
  });
  return context;
}

// The browser's own process: the one started with our profile and no --type of its own.
function killBrowser(profile) {
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    let line = '';
    try { line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { continue; }
    const args = line.split('\0');
    if (args.includes(`--user-data-dir=${profile}`) && !args.some((a) => a.startsWith('--type='))) process.kill(Number(pid), 'SIGKILL');
  }
}

// Every wait is for the event itself, with a limit generous enough for a busy machine of two
// cores: no check depends on how fast the page runs.
const patience = 60000;
const state = (page) => page.evaluate(() => window.suzulState);
async function until(page, what, test, timeout = patience) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}
// `what` is a text, or a function that tells what was seen when the wait ran out.
async function eventually(what, check) {
  for (const start = Date.now(); ;) {
    const found = await check();
    if (found) return found;
    if (Date.now() - start > patience) throw new Error(`timed out waiting for ${typeof what === 'function' ? what() : what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}
// What a check that something does not happen waits for: frames going by, not wall time.
async function framesPass(page, count) {
  const from = (await state(page)).frames;
  return until(page, `${count} frames more`, (x) => x.frames >= from + count);
}
const line = (lines, text) => eventually(() => `a console line with "${text}": ${lines.join(' | ')}`,
  () => lines.find((l) => l.includes(text)));
// A button by the operation it runs, or by its object's name where several run one operation.
const button = (s, operation) => {
  const b = s.buttons.find((x) => x.operation === operation || x.name === operation);
  assert.ok(b, `no shown button runs ${operation}; shown: ${s.buttons.map((x) => x.operation).join(', ')}`);
  return b;
};
// Buttons slide and grow in as their panel opens, and a panel just opened takes no press: a tap
// waits until its button stands still while frames go by and a tap reaches it (the first
// frames, drawing every picture once, can stall for a while).
async function tap(page, s, operation, press = (x, y) => page.touchscreen.tap(x, y)) {
  let b = button(s, operation), frames = s.frames;
  for (const start = Date.now(); ;) {
    if (Date.now() - start > patience) throw new Error(`${operation} never stood still to be tapped`);
    await page.waitForTimeout(100);
    const now = await state(page), moved = button(now, operation);
    const still = moved.pageX === b.pageX && moved.pageY === b.pageY && moved.w === b.w;
    if (still && moved.reached && now.frames - frames >= 4) break;
    if (!still) { b = moved; frames = now.frames; }
  }
  await press(b.pageX, b.pageY);
}
const menu = (page) => until(page, 'the main menu', (s) => s.scene === 'anamenü' && s.frames > 2);
// A run waits for its first tap, the character hovering with the hint; one tap off every button
// starts it.
async function firstTap(page) {
  await until(page, 'the run waiting for its first tap', (x) => x.scene === 'oyun' && x.waitingForFirstTap);
  await page.touchscreen.tap(195, 600);
  return until(page, 'the run started', (x) => !x.waitingForFirstTap);
}
const sound = (page) => page.evaluate(() => window.suzulSound);
const loudness = (page) => page.evaluate(loudestSample);
const kept = (page) => page.evaluate((item) => JSON.parse(localStorage.getItem(item)), storeItem);
// What the browser does when the player switches apps: the page turns hidden.
const hide = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
});
const show = (page) => page.evaluate(() => {
  delete document.hidden;
  delete document.visibilityState;
  document.dispatchEvent(new Event('visibilitychange'));
});
// The store's second copy in IndexedDB (web/store-copy.js), the one a killed browser keeps.
const copied = (page) => page.evaluate((item) => new Promise((done) => {
  const request = indexedDB.open('suzul', 1);
  request.onupgradeneeded = () => request.transaction.abort();  // none yet: the game makes it
  request.onerror = () => done(null);
  request.onsuccess = () => {
    const get = request.result.transaction('items').objectStore('items').get(item);
    get.onsuccess = () => { request.result.close(); done(get.result ? JSON.parse(get.result) : null); };
  };
}), storeItem);
// The price taken, in a frame after it the character owned, and then the menu's medal for it.
const purchased = (x) => x.store.para < 50000 && x.store.karakter1 === 1 &&
  x.store['rozet.ilkkarakter'] === 1;
const storeOf = (json) => Object.assign({}, json.int, json.float);
// The browser storage once the store's writer has caught up with `values`.
const keptAs = (page, values, what) => eventually(`${what}: ${JSON.stringify(values)}`,
  async () => isDeepStrictEqual(storeOf(await kept(page)), values));
// Even were its frames to go on, a change in a tab taken over from is never written: `owner`
// keeps its store.
async function changeWhenStopped(stopped, owner, lines) {
  const held = (await state(owner)).store;
  await stopped.evaluate(() => { window.Module.resumeMainLoop(); document.getElementById('store-owner').style.display = 'none'; });
  await tap(stopped, await state(stopped), 'setingspanel.settingsac');
  const s = await until(stopped, 'the settings', (x) => x.buttons.some((b) => b.operation === 'müzikbutton.pausemusic'));
  await tap(stopped, s, 'müzikbutton.pausemusic');
  await until(stopped, 'the switch', (x) => (x.store.muted || 0) !== (held.muted || 0));
  await stopped.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await line(lines, 'taken over by another tab');  // the stopped tab says why, as it writes nothing
  assert.deepEqual(storeOf(await kept(owner)), held, 'the stopped tab overwrites nothing');
  await stopped.evaluate(() => { document.getElementById('store-owner').style.display = ''; });
}

test('the game on a phone', async (t) => {
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-phone-'));
  let context = await launch(profile);
  let page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  try {
    await t.test('the page loads into the main menu and says how fast', async () => {
      await page.goto(server.url);
      await menu(page);
      await framesPass(page, 120);  // untouched, as the player has not tapped yet
      const first = await page.evaluate(() => window.suzulFirstFrame);
      console.log(`measured: first frame ${first.toFixed(0)} ms after navigation on localhost`);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'installable as an app');
      const box = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      assert.deepEqual(box, [390, 844], 'the page does not scroll');
      await page.addScriptTag({ path: require.resolve('axe-core') });
      const { violations } = await page.evaluate(() => axe.run(document));
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.help}`), [], 'the accessibility check passes, zooming allowed');
      await page.waitForTimeout(1500);  // the menu's opening animation
      await page.screenshot({ path: path.join(shots, 'menu.png') });
    });

    await t.test('a tap on the play button starts a run, with sound, and taps keep the character flying', async () => {
      assert.deepEqual(await sound(page), [], 'no sound is made before the first tap');
      // A first touch on the sky beside the character, on no button: the menu's music begins.
      await page.touchscreen.tap(40, 420);
      let loudest = 0;
      for (const start = Date.now(); loudest <= 0.01 && Date.now() - start < patience;) loudest = await loudness(page);
      assert.ok(loudest > 0.01, `the menu's music is heard after the first touch (loudest sample ${loudest})`);
      assert.equal((await state(page)).scene, 'anamenü', 'a touch on no button leaves the menu as it is');
      await tap(page, await state(page), 'play.playy');
      let s = await until(page, 'a run waiting for its first tap', (x) => x.scene === 'oyun' && x.character && x.waitingForFirstTap);
      assert.ok((await sound(page)).includes('running'), 'the sound runs');
      const waited = await framesPass(page, 60);
      assert.ok(waited.waitingForFirstTap && waited.time === s.time && waited.character.y === s.character.y,
        'no play time passes and the character hovers until the first tap');
      await page.screenshot({ path: path.join(shots, 'first-tap.png') });
      s = await firstTap(page);
      assert.equal((await sound(page)).at(-1), 'running', 'the run plays with sound');
      // As a player would: a tap whenever the character sinks below the middle, for four seconds
      // or until the guns shoot it down.
      const heights = [];
      let taps = 0, rises = 0;
      for (const end = s.time + 4; s.time < end;) {  // seconds of play, however slow the frames
        const before = s.character.y, from = s.time;
        const tapped = before < 0;
        if (tapped) { await page.touchscreen.tap(195, 600); ++taps; }
        const over = (x) => !x.character || x.timeScale === 0;  // shot down, or stopped
        // A tap's push shows within half a second of play, however late the page takes the tap.
        const rose = (x) => tapped && x.character.y > before;
        s = await until(page, 'the push, or an eighth of a second of play', (x) => over(x) ||
          (tapped ? rose(x) || x.time >= from + 0.5 : x.time >= from + 0.12));
        if (over(s)) break;
        heights.push(s.character.y.toFixed(2));
        if (rose(s)) ++rises;
        if (heights.length === 12) await page.screenshot({ path: path.join(shots, 'run.png') });
      }
      assert.ok(taps >= 3 && rises >= taps / 2, `taps push the character up: ${rises} of ${taps}`);
      assert.ok(Math.min(...heights) > -4.5 && Math.max(...heights) < 4.5, `kept inside the field: ${heights.join(' ')}`);
      const before = await state(page);
      await page.waitForTimeout(3000);
      const after = await state(page);
      const frames = after.frames - before.frames;
      console.log(`measured: ${(frames / 3).toFixed(1)} frames per second in headless chromium; ` +
        `the game's own work ${((after.busyMs - before.busyMs) / frames).toFixed(2)} ms a frame`);
         const debug = log.filter((l) => l.startsWith('suzul: log:'));
      assert.deepEqual(debug, [], 'debug lines stay off the console unless asked for');
    });

    await t.test('two fingers spreading over the menu do not zoom the page', async () => {
      await page.goto(server.url);
      await menu(page);
      const cdp = await context.newCDPSession(page);
      const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: spread === null ? [] :
        [{ x: 195 - spread, y: 120 - spread / 2, id: 0 }, { x: 195 + spread, y: 120 + spread / 2, id: 1 }] });
      await touch('touchStart', 20);
      for (let spread = 30; spread <= 150; spread += 10) { await touch('touchMove', spread); await page.waitForTimeout(16); }
      await touch('touchEnd', null);
      await framesPass(page, 10);
      assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'the page keeps its scale');
      await cdp.detach();
    });

    await t.test('a hidden page pauses the live run and saves, and so does leaving it', async () => {
      await page.goto(server.url);
      await tap(page, await menu(page), 'play.playy');
      const live = await firstTap(page);
      assert.equal(live.timeScale, 1, 'the run is live');
      await hide(page);
      let s = await until(page, 'the pause', (x) => x.timeScale === 0);
      assert.deepEqual(storeOf(await kept(page)), s.store, 'everything is in the browser storage');
      await show(page);
      s = await framesPass(page, 30);
      assert.equal(s.timeScale, 0, 'coming back finds the run paused');
      await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
      assert.deepEqual(storeOf(await kept(page)), s.store, 'leaving the page saves too');
    });

    await t.test('a tap beside the pause button\'s small picture still pauses: a target of 48 px', async () => {
      await page.goto(server.url);
      await tap(page, await menu(page), 'play.playy');
      await firstTap(page);
      const s = await until(page, 'the pause button taking presses',
        (x) => x.buttons.some((b) => b.operation === 'pausemenu.durdur' && b.reached));
      const pause = button(s, 'pausemenu.durdur');
      const scale = 390 / s.output[0];  // page px per output px
      assert.ok(pause.w * scale < 44, `the picture is small: ${pause.w * scale} px`);
      await page.touchscreen.tap(pause.pageX - 23, pause.pageY + 23);
      await until(page, 'the pause', (x) => x.timeScale === 0);
    });

    await t.test('the settings: the music switch is kept, links open a tab; no exit button', async () => {
      await page.goto(server.url);
      let s = await menu(page);
      const muted = s.store.muted || 0;
      await tap(page, s, 'setingspanel.settingsac');
      s = await until(page, 'the settings', (x) => x.buttons.some((b) => b.operation === 'müzikbutton.pausemusic'));
      await tap(page, s, 'müzikbutton.pausemusic');
      s = await until(page, 'the switch', (x) => (x.store.muted || 0) !== muted);
      await keptAs(page, s.store, 'the switch saved');

      const opened = context.waitForEvent('page');
      await tap(page, s, 'setingspanel.instagram');
      const tab = await opened;
      await tab.waitForLoadState().catch(() => {});
      assert.ok(elsewhere.some((url) => url.startsWith('https://')), `the link opens in a new tab: ${elsewhere}`);
      await tab.close();

      // A tab cannot close itself: the menu offers no exit, and its bar ends with the settings.
      await tap(page, await state(page), 'setingspanel.settingskapa');
      s = await until(page, 'the menu again', (x) => x.buttons.some((b) => b.operation === 'play.playy'));
      assert.ok(!s.buttons.some((b) => b.operation === 'cıkısbutton.cıkıs'), 'no exit button on the page');
      const settings = button(s, 'setingspanel.settingsac');
      assert.equal(Math.max(...s.buttons.map((b) => b.x + b.w / 2)), settings.x + settings.w / 2, 'the settings button ends the bar');
    });

    await t.test('the phone\'s language until the player picks one, kept through a reload', async () => {
      await page.goto(server.url);
      let s = await menu(page);
      const pageLanguage = () => page.evaluate(async () => {
        const link = document.getElementById('manifest');
        const manifest = await (await fetch(link.href)).json();
        return [document.documentElement.lang, manifest.lang, manifest.description];
      });
      assert.equal(s.language, 'en', 'an English phone gets English');
      assert.deepEqual(await pageLanguage(), ['en', 'en', 'Tap, glide, silence the guns!']);
      await tap(page, s, 'setingspanel.settingsac');
      s = await until(page, 'the settings', (x) => x.buttons.some((b) => b.name === 'öncekidiltuşu'));
      await tap(page, s, 'öncekidiltuşu');  // English is second: the one before it is Türkçe
      s = await until(page, 'Turkish', (x) => x.language === 'tr');
      assert.equal(s.store.dil, 1, 'the choice is kept under its own key');
      assert.equal(s.scene, 'anamenü');
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(shots, 'settings-tr.png') });
      await page.reload();
      s = await menu(page);
      assert.equal(s.language, 'tr', 'a reload keeps the choice');
      assert.deepEqual(await pageLanguage(), ['tr', 'tr', 'Dokun, süzül, silahları sustur!']);
      await page.waitForTimeout(1500);
      await page.screenshot({ path: path.join(shots, 'menu-tr.png') });
    });

    await t.test('a purchase lasts through a reload and a killed browser', async () => {
      await page.goto(server.url + 'seed');
      await page.goto(server.url);
      let s = await menu(page);
      assert.equal(s.store.para, 50000, 'the seeded balance is read');
      await tap(page, s, 'anamenukontrlo.characterpanelac');
      s = await until(page, 'the shop', (x) => x.buttons.some((b) => b.operation === 'deneme.satınal'));
      const settings = button(s, 'setingspanel.settingsac');  // drawn over the shop, but the shop takes it
      await page.touchscreen.tap(settings.pageX, settings.pageY);
      assert.ok(!(await framesPass(page, 10)).buttons.some((b) => b.operation === 'müzikbutton.pausemusic'), 'no settings over the shop');
      await tap(page, s, 'deneme.satınal');
      await until(page, 'the purchase', purchased);
      await page.screenshot({ path: path.join(shots, 'purchase.png') });
      const bought = (await state(page)).store;
      await keptAs(page, bought, 'the purchase saved');
      await page.reload();
      s = await menu(page);
      assert.deepEqual(s.store, bought, 'a reload keeps the balance and the purchase');

      await eventually('the purchase in the copy a killed browser keeps', async () => {
        const copy = await copied(page);
        return copy && isDeepStrictEqual(storeOf(copy), bought);
      });
      killBrowser(profile);
      await context.close().catch(() => {});
      context = await launch(profile);
      page = context.pages()[0] || await context.newPage();
      await page.goto(server.url);
      s = await menu(page);
      assert.deepEqual(s.store, bought, 'a killed browser keeps them too');
    });

    await t.test('a second tab says the game is open elsewhere; taking it over stops the first', async () => {
      await page.goto(server.url + 'seed');
      await page.goto(server.url);
      await menu(page);
      const first = [];
      page.on('console', (m) => first.push(m.text()));
      const second = await context.newPage();
      await second.goto(server.url);
      const asking = second.locator('#store-owner[data-state="elsewhere"]');
      await asking.waitFor();
      assert.match(await asking.innerText(), /Süzül is open in another tab\./, 'in the phone\'s language');
      assert.equal(await state(second), null, 'the second tab does not start the game');
      await second.screenshot({ path: path.join(shots, 'tab-elsewhere.png') });

      await second.locator('#store-owner button').tap();
      let s = await menu(second);
      assert.equal(s.store.para, 50000, 'the second tab reads what the first saved');
      const stopped = page.locator('#store-owner[data-state="taken"]');
      await stopped.waitFor();
      assert.match(await stopped.innerText(), /The game was opened in another tab\./);
      await page.screenshot({ path: path.join(shots, 'tab-taken.png') });
      const frames = (await state(page)).frames;

      await tap(second, s, 'anamenukontrlo.characterpanelac');
      s = await until(second, 'the shop', (x) => x.buttons.some((b) => b.operation === 'deneme.satınal'));
      await tap(second, s, 'deneme.satınal');
      await until(second, 'the purchase', purchased);
      const bought = (await state(second)).store;
      await keptAs(second, bought, 'the purchase saved');
      assert.equal((await state(page)).frames, frames, 'the first tab draws no more frames');

      await changeWhenStopped(page, second, first);

      // Taking it back: the first tab reloads as the owner and the second stops.
      await page.evaluate(() => { document.getElementById('store-owner').style.display = ''; });
      await Promise.all([page.waitForNavigation(), page.locator('#store-owner button').tap()]);
      s = await menu(page);
      assert.deepEqual(s.store, bought, 'the first tab, taken back, has the second one\'s purchase');
      await second.locator('#store-owner[data-state="taken"]').waitFor();

      // Asked in the middle of a run, the owner pauses it and saves before it lets go.
      await tap(page, s, 'play.playy');
      await until(page, 'a run with its character', (x) => x.scene === 'oyun' && x.character);
      await page.touchscreen.tap(195, 600);
      await Promise.all([second.waitForNavigation(), second.locator('#store-owner button').tap()]);
      s = await menu(second);
      const left = await state(page);
      assert.equal(left.timeScale, 0, 'the run is paused');
      assert.deepEqual(s.store, left.store, 'the new owner reads all the old one had');
      await second.close();
    });

    await t.test('a tab that does not answer has the game taken from it all the same', async () => {
      await page.goto(server.url + 'seed');
      await page.evaluate((item) => {  // the player chose Turkish on an English phone
        const store = JSON.parse(localStorage.getItem(item));
        store.int.dil = 1;
        localStorage.setItem(item, JSON.stringify(store));
      }, storeItem);
      const deaf = await context.newPage();
      await deaf.addInitScript(() => { delete window.BroadcastChannel; });
      const lines = [];
      deaf.on('console', (m) => lines.push(m.text()));
      await deaf.goto(server.url);
      await menu(deaf);
      await page.goto(server.url);
      const asking = page.locator('#store-owner[data-state="elsewhere"]');
      await asking.waitFor();
      assert.match(await asking.innerText(), /Süzül başka bir sekmede açık\./, 'in the language the player chose');
      await page.screenshot({ path: path.join(shots, 'tab-elsewhere-tr.png') });
      const asked = Date.now();
      await page.locator('#store-owner button').tap();
      const s = await menu(page);
      console.log(`measured: a tab that does not answer loses the game after ${Date.now() - asked} ms`);
      assert.equal(s.store.para, 50000, 'the store is read');
      await deaf.locator('#store-owner[data-state="taken"]').waitFor();
      await changeWhenStopped(deaf, page, lines);
      await deaf.close();
    });

    await t.test('a value no game writes reads as missing, says why, and keeps the rest and a copy', async () => {
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(server.url + 'bad-values');
      await page.waitForFunction(() => document.title === 'done');
      const original = await page.evaluate((item) => localStorage.getItem(item), storeItem);
      await page.goto(server.url);
      const s = await menu(page);
      assert.deepEqual([s.store.skor, s.store.elmas], [3, 12.5], 'every good value is kept');
      for (const key of ['karakter1', 'yazı', 'para', 'sonsuz', 'boş']) assert.equal(s.store[key], undefined, `${key} reads as missing`);
      await keptAs(page, s.store, 'the bad values gone from the storage');
      const notice = await line(lines, 'read as missing');
      for (const why of ['"karakter1" = 5000000000 is beyond a 32-bit whole number', '"para" = 1e+300 is beyond a 32-bit float',
        '"yazı" = "on" is no number', '"sonsuz" = "Infinity" is no number', '"boş" = null is null'])
        assert.ok(notice.includes(why), `the message names ${why}: ${notice}`);
      const copies = await page.evaluate((item) => Object.keys(localStorage)
        .filter((k) => k.startsWith(item + '.bad-values-')).map((k) => localStorage.getItem(k)), storeItem);
      assert.deepEqual(copies, [original], 'the original text is kept aside');
      assert.ok(notice.includes('.bad-values-'), 'the message says where the copy is');
    });

    await t.test('a damaged store is moved aside untouched and the game starts empty', async () => {
      await page.goto(server.url + 'damage');
      await page.waitForFunction(() => document.title === 'done');
      await page.goto(server.url);
      const s = await menu(page);
      assert.equal(s.store.para, undefined, 'the game starts with nothing');
      const aside = await page.evaluate((item) => Object.keys(localStorage)
        .filter((k) => k.startsWith(item + '.damaged-')).map((k) => localStorage.getItem(k)), storeItem);
      assert.deepEqual(aside, [damaged], 'the damaged text is kept as it was');
    });

    await t.test('a write the browser refuses reaches the console as an error, once a second at most', async () => {
      // A browser of its own: its storage filled to the last byte, so the game's store no longer fits.
      const own = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-full-'));
      const full = await launch(own);
      try {
        const tab = full.pages()[0] || await full.newPage();
        await tab.goto(server.url + 'seed');  // a page of the game's origin that does not run it
        await tab.evaluate(() => {
          localStorage.clear();
          let i = 0;
          for (const size of [1 << 20, 1 << 14, 1024, 64, 8, 1]) {
            const junk = 'x'.repeat(size);
            try { for (;;) localStorage.setItem('junk' + i++, junk); } catch { /* full at this size */ }
          }
        });
        const errors = [];
        tab.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        await tab.goto(server.url);
        await menu(tab);
        // Told at once; a write that goes again and is refused again comes only as a count of
        // repeats, each line a second's worth.
        const refusal = /^suzul: error: store: the browser refused to keep /;
        await eventually('the refusal told', () => errors.length >= 1);
        assert.match(errors[0], refusal);
        await framesPass(tab, 120);
        for (const repeat of errors.slice(1).filter((e) => refusal.test(e)))
          assert.ok(repeat.startsWith(`${errors[0]} (`) && /\(\d+ more times?\)$/.test(repeat), `only counted repeats: ${errors.join(' | ')}`);
      } finally {
        await full.close().catch(() => {});
        fs.rmSync(own, { recursive: true, force: true });
      }
    });

    await t.test('with the server stopped a reload still starts the game', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until(page, 'the service worker in charge', () => true);
      assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is kept by the service worker');
      await server.stop();
      await page.reload();
      const s = await menu(page);
      await tap(page, s, 'play.playy');
      await until(page, 'an offline run', (x) => x.scene === 'oyun' && x.character);
    });
  } finally {
    if (log.length) fs.writeFileSync(path.join(shots, 'console.txt'), log.join('\n') + '\n');
    await context.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// The page configured for the publisher's advertising, with the stand-in served as its script.
test('advertising through adBreak on the phone page', async (t) => {
  const server = await serve({ script: { src: 'stand-in.js', 'data-ad-client': 'ca-pub-0000000000000000' }, test: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-ads-'));
  const context = await launch(profile);
  const page = context.pages()[0] || await context.newPage();
  const standIn = () => page.evaluate(() => window.standIn);
  const steer = (settings) => page.evaluate((x) => Object.assign(window.standIn, x), settings);
  const offer = async () => {
    await tap(page, await menu(page), 'play.playy');
    await firstTap(page);
    // No more taps: the character falls, and the continue offer comes up.
    return until(page, 'the continue offer', (x) => x.buttons.some((b) => b.operation === 'videoizle.showAds'));
  };
  // Between beforeAd and afterAd: the game is held (no play time passes) and silent.
  const heldThrough = async (what) => {
    const first = await until(page, `the game held under ${what}`, (x) => x.held);
    const heard = await sound(page);
    assert.equal(heard[heard.length - 1], 'suspended', `silent under ${what}`);
    let last = first;
    while ((await standIn()).showing) {
      last = await state(page);
      assert.ok(last.held && last.time === first.time, `no play time passes under ${what}`);
      await page.waitForTimeout(250);
    }
    return last;
  };
  try {
    await t.test('a video watched longer than the offer lasts continues the run', async () => {
      await page.goto(server.url);
      await offer();
      const s = await until(page, 'the video offered', (x) => x.ads.rewarded === 'loaded');
      assert.ok((await standIn()).calls[0] === 'adConfig', 'adConfig comes first');
      await steer({ reward: 'viewed', videoMs: 11000 });
      await tap(page, s, 'videoizle.showAds');
      await heldThrough('the video');
      await firstTap(page);  // the continued run waits for its first tap too
      await until(page, 'the run going on', (x) => !x.held && x.scene === 'oyun' && x.character &&
        !x.buttons.some((b) => b.operation === 'videoizle.showAds'));
      const heard = await sound(page);
      assert.equal(heard[heard.length - 1], 'running', 'the sound comes back');
      await page.waitForTimeout(1500);
      const after = await state(page);
      assert.ok(!after.buttons.some((b) => b.operation === 'retry.retryy'), 'no result panel: the run went on');
      const { callbacks } = await standIn();
      assert.deepEqual(callbacks.slice(0, 6), ['reward.beforeReward', 'reward.beforeAd', 'reward.adViewed',
        'reward.afterAd', 'reward.adBreakDone viewed', 'reward.beforeReward'], 'the next video is asked for after the break');
    });

    await t.test('a dismissed video continues nothing; a video from the result panel doubles the money once', async () => {
      await page.goto(server.url);
      const start = (await menu(page)).store.para || 0;
      let s = await offer();
      s = await until(page, 'the video offered', (x) => x.ads.rewarded === 'loaded');
      await steer({ reward: 'dismissed', videoMs: 1500 });
      await tap(page, s, 'videoizle.showAds');
      await heldThrough('the dismissed video');
      s = await until(page, 'the game back', (x) => !x.held);
      assert.ok(s.buttons.some((b) => b.operation === 'videoizle.showAds'), 'the offer is still there');
      s = await until(page, 'the result panel', (x) => x.buttons.some((b) => b.operation === 'ödüllüreklam.showAds2') &&
        x.ads.rewarded === 'loaded');
      // The panel may be caught in its first frame, before its own start hook credits the run.
      s = await until(page, 'the run credited', (x) => x.store.para > start);
      const earned = s.store.para - start;
      assert.ok(earned > 0, 'the run earned money');
      await steer({ reward: 'viewed', videoMs: 1500 });
      await tap(page, s, 'ödüllüreklam.showAds2');
      await heldThrough('the doubling video');
      s = await until(page, 'the doubled money', (x) => !x.held && x.store.para > start + earned);
      await page.waitForTimeout(1000);
      s = await state(page);
      assert.ok(Math.abs(s.store.para - (start + 2 * earned)) < 0.01, `doubled once: ${start} + 2 × ${earned}, got ${s.store.para}`);
      assert.equal(s.scene, 'oyun', 'the doubling continues nothing');
    });

    for (const noAd of ['notReady', 'frequencyCapped']) {
      await t.test(`a reward break that ends ${noAd} leaves no video, and the offer says so`, async () => {
        await page.goto(server.url);
        await page.evaluate((x) => sessionStorage.setItem('standIn', JSON.stringify({ noAd: x })), noAd);
        await page.reload();
        const s = await offer();
        await until(page, 'the failed load', (x) => x.ads.rewarded === 'failed');
        await tap(page, s, 'videoizle.showAds');
        await until(page, 'the no-video message', (x) => x.texts.some((text) => text.startsWith('No video to watch right now')));
        const { callbacks } = await standIn();
        assert.deepEqual(callbacks, [`reward.adBreakDone ${noAd}`], 'no ad, only the end of the break');
        await page.evaluate(() => sessionStorage.removeItem('standIn'));
      });
    }

    await t.test('never a second break while one is open', async () => {
      assert.deepEqual((await standIn()).violations, []);
    });
  } finally {
    await context.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A configured page whose publisher's script cannot load (blocked, or offline) plays on without it.
test('advertising with the publisher\'s script blocked', async () => {
  const server = await serve({ script: { src: 'https://pagead2.example/adsbygoogle.js' }, test: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-blocked-'));
  const context = await launch(profile);
  const page = context.pages()[0] || await context.newPage();
  try {
    await page.goto(server.url);
    await tap(page, await menu(page), 'play.playy');
    await firstTap(page);
    let s = await until(page, 'the continue offer', (x) => x.buttons.some((b) => b.operation === 'videoizle.showAds'));
    s = await until(page, 'the failed load', (x) => x.ads.rewarded === 'failed');
    await tap(page, s, 'videoizle.showAds');
    await until(page, 'the no-video message', (x) => x.texts.some((text) => text.startsWith('No video to watch right now')));
    assert.equal((await state(page)).held, false, 'never held without a script');
  } finally {
    await context.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

const refusing = (what) => () => { throw new DOMException(`${what} is full`, 'QuotaExceededError'); };

// The store when the browser will not keep it, when a value in it is hostile, and when a second
// tab comes without Web Locks or in the middle of a run. Each case in a browser of its own.
test('the store under a refusing browser, a hostile value and a second tab', async (t) => {
  const server = await serve();
  const opened = [];
  const fresh = async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-store-'));
    const context = await launch(profile);
    opened.push([context, profile]);
    return [context, context.pages()[0] || await context.newPage()];
  };
  try {
    // A seeded store, the browser changed by `init`, and the first character bought.
    const purchaseUnder = async (page, init) => {
      await page.goto(server.url + 'seed');
      await page.addInitScript(init);
      await page.goto(server.url);
      const s = await menu(page);
      assert.equal(s.store.para, 50000, 'the seeded balance is read');
      await tap(page, s, 'anamenukontrlo.characterpanelac');
      const shop = await until(page, 'the shop', (x) => x.buttons.some((b) => b.operation === 'deneme.satınal'));
      await tap(page, shop, 'deneme.satınal');
      return until(page, 'the purchase', purchased);
    };

    await t.test('with localStorage refusing every write, a purchase lasts through a reload', async () => {
      const [, page] = await fresh();
      let s = await purchaseUnder(page, `Storage.prototype.setItem = (${refusing})('localStorage');`);
      for (const start = Date.now(); !isDeepStrictEqual(storeOf(await copied(page) || {}), s.store); s = await state(page)) {
        assert.ok(Date.now() - start < 20000, 'the purchase reaches IndexedDB');
        await page.waitForTimeout(50);
      }
      await page.reload();
      const after = await menu(page);
      assert.deepEqual(after.store, s.store, 'the newer copy, IndexedDB\'s, is read back');
      assert.equal(await page.locator('#store-refused').count(), 0, 'nothing to tell while IndexedDB keeps it');
    });

    await t.test('with localStorage and IndexedDB both refusing, the player is told', async () => {
      const [, page] = await fresh();
      await page.addInitScript(`Storage.prototype.setItem = (${refusing})('localStorage');
        IDBObjectStore.prototype.put = (${refusing})('IndexedDB');`);
      await page.goto(server.url);
      await menu(page);
      const line = page.locator('#store-refused');
      await line.waitFor();
      assert.match(await line.innerText(), /^This browser cannot save your game: its storage is full/, 'in the phone\'s language');
      await page.screenshot({ path: path.join(shots, 'store-refused.png') });
    });

    await t.test('with IndexedDB never answering, the game starts all the same and a purchase lasts', async () => {
      const [, page] = await fresh();
      // As WebKit's open may hang for good: a request that never answers.
      const bought = (await purchaseUnder(page, () => { IDBFactory.prototype.open = () => ({}); })).store;
      await keptAs(page, bought, 'the purchase saved');
      await page.reload();
      assert.deepEqual((await menu(page)).store, bought, 'a reload keeps the purchase');
    });

    await t.test('a value nested thousands deep is set aside, and the rest is kept', async () => {
      const [, page] = await fresh();
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(server.url + 'seed');
      const original = await page.evaluate((item) => {
        const deep = '['.repeat(5000) + ']'.repeat(5000);
        localStorage.setItem(item, localStorage.getItem(item).replace('"float":{', `"float":{"elmas":${deep},`));
        return localStorage.getItem(item);
      }, storeItem);
      await page.goto(server.url);
      const s = await menu(page);
      assert.deepEqual([s.store.para, s.store.elmas], [50000, undefined], 'the rest is kept, the deep value reads as missing');
      const copies = await page.evaluate((item) => Object.keys(localStorage)
        .filter((k) => k.startsWith(item + '.bad-values-')).map((k) => localStorage.getItem(k)), storeItem);
      assert.deepEqual(copies, [original], 'the original text is kept aside');
      assert.ok(lines.some((l) => l.includes('"elmas" is nested more than 8 levels deep')), `says why: ${lines.join(' | ')}`);
    });

    await t.test('without Web Locks one tab plays at a time, and one that hangs loses the game', async () => {
      const [context, first] = await fresh();
      await context.addInitScript(() => { delete Navigator.prototype.locks; });
      const lines = [];
      first.on('console', (m) => lines.push(m.text()));
      await first.goto(server.url + 'seed');
      await first.goto(server.url);
      await menu(first);
      const second = await context.newPage();
      await second.goto(server.url);
      await second.locator('#store-owner[data-state="elsewhere"]').waitFor();
      assert.equal(await state(second), null, 'the second tab does not start the game');
      await second.locator('#store-owner button').tap();
      assert.equal((await menu(second)).store.para, 50000, 'taken over, it reads what the first saved');
      await first.locator('#store-owner[data-state="taken"]').waitFor();
      await changeWhenStopped(first, second, lines);

      // A hung tab renews its mark no more: a tab opened after it waits, then plays.
      const cdp = await context.newCDPSession(second);
      await cdp.send('Debugger.enable');
      await cdp.send('Debugger.pause');
      const third = await context.newPage();
      await third.goto(server.url);
      await third.locator('#store-owner[data-state="elsewhere"]').waitFor();
      await until(third, 'the game in the third tab', (x) => x.scene === 'anamenü', 60000);
      await cdp.send('Debugger.resume');
      await second.locator('#store-owner[data-state="taken"]').waitFor();
    });

    await t.test('taking over a tab in the middle of a run pays that run as a time-out would', async () => {
      const [context, first] = await fresh();
      await first.goto(server.url + 'seed');
      await first.goto(server.url);
      await tap(first, await menu(first), 'play.playy');
      await firstTap(first);
      // No more taps: the character falls, and the continue offer comes up.
      const offer = await until(first, 'the continue offer', (x) => x.buttons.some((b) => b.operation === 'videoizle.showAds'));
      const runScore = Math.trunc(offer.store.score);
      assert.ok(runScore >= 2, `the run earned something: ${runScore}`);
      const second = await context.newPage();
      await second.goto(server.url);
      const asking = second.locator('#store-owner[data-state="elsewhere"]');
      await asking.waitFor();
      assert.match(await asking.innerText(), /a run in progress there ends, and its money, diamonds and score are kept/);
      await second.screenshot({ path: path.join(shots, 'tab-elsewhere-run.png') });
      await second.locator('#store-owner button').tap();
      const s = await menu(second);
      assert.equal(s.store.para, 50000 + Math.floor(runScore / 2), 'the run\'s money is credited');
      assert.equal(s.store['hıghscore'], runScore, 'its score counts for the best');
    });
  } finally {
    for (const [context, profile] of opened) {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
    await server.stop().catch(() => {});
  }
});

// A line of the text tables beside the scenes, as the page shows it.
function tableText(language, key) {
  const table = fs.readFileSync(new URL(`../../scenes/texts/${language}.toml`, import.meta.url), 'utf8');
  const line = table.split('\n').find((l) => l.startsWith(`${key} = `));
  assert.ok(line, `${language}.toml has ${key}`);
  return JSON.parse(line.slice(key.length + 3));
}
const sideways = { width: 844, height: 390 };
const upright = phone.viewport;

// As people hold phones and install pages, on a phone four times slower than this machine.
test('the phone held sideways and the page installed', async (t) => {
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suzul-held-'));
  const context = await launch(profile);
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const turnLine = page.locator('#sideways-line');
  try {
    await t.test('turned sideways, a run is paused and held under a line asking for the phone upright', async () => {
      await page.goto(server.url);
      await tap(page, await menu(page), 'play.playy');
      await firstTap(page);
      await page.setViewportSize(sideways);
      const held = await until(page, 'the sideways hold', (x) => x.sideways && x.held);
      assert.equal(held.timeScale, 0, 'the live run is paused, as when the page is hidden');
      assert.ok(await turnLine.isVisible(), 'the line shows');
      assert.equal(await turnLine.innerText(), tableText('en', 'sayfa.dikcevir'), 'in the phone\'s language');
      await page.screenshot({ path: path.join(shots, 'sideways.png') });
      await page.touchscreen.tap(422, 195);  // on the line, over the game
      const later = await until(page, 'frames under the hold', (x) => x.frames > held.frames + 30);
      assert.ok(later.held && later.time === held.time, 'frames go on, no play time passes');

      await page.setViewportSize(upright);
      let s = await until(page, 'the game upright again', (x) => !x.held);
      assert.ok(!(await turnLine.isVisible()), 'the line goes');
      assert.equal(s.timeScale, 0, 'the run waits, paused, and the tap on the line did not resume it');
      await tap(page, s, 'resume.resum');
      s = await firstTap(page);
      assert.equal(s.scene, 'oyun');
    });

    await t.test('a page loaded sideways starts held and plays once upright; a desktop window of that shape plays at once', async () => {
      await page.setViewportSize(sideways);
      await page.goto(server.url);
      await until(page, 'the sideways hold', (x) => x.sideways && x.held && x.scene === 'anamenü');
      assert.ok(await turnLine.isVisible());
      await page.setViewportSize(upright);
      await tap(page, await until(page, 'the menu upright', (x) => !x.held && x.frames > 2), 'play.playy');
      await firstTap(page);

      // A desktop browser's window has no touch screen: however wide, it is never held.
      const desktop = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
      try {
        const wide = await desktop.newPage({ viewport: sideways });
        await wide.goto(server.url);
        const s = await menu(wide);
        assert.ok(!s.held && !(await wide.locator('#sideways').isVisible()), 'the desktop window is not held');
        await tap(wide, s, 'play.playy', (x, y) => wide.mouse.click(x, y));
        await until(wide, 'a run', (x) => x.scene === 'oyun' && x.waitingForFirstTap && !x.sideways);
      } finally {
        await desktop.close().catch(() => {});
      }
    });

    await t.test('installed, the page asks for the whole screen, with an icon a launcher may cut to its shape', async () => {
      await page.goto(server.url);
      await menu(page);
      const { errors, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, [], 'the manifest reads without errors');
      const manifest = JSON.parse(data);
      assert.deepEqual([manifest.display_override, manifest.display], [['fullscreen'], 'standalone']);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'installable as an app');
      const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
        const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
        const bytes = (await (await fetch(icon.src)).arrayBuffer()).byteLength;
        return { purpose: icon.purpose, size: `${picture.width}x${picture.height}`, declared: icon.sizes, bytes };
      })), manifest.icons);
      assert.ok(icons.some((i) => i.purpose === 'maskable' && i.size === '512x512'), `a maskable icon: ${JSON.stringify(icons)}`);
      for (const icon of icons) {
        assert.equal(icon.size, icon.declared, 'each icon is the size it says');
        assert.ok(icon.bytes < 40 * 1024, `a light icon: ${JSON.stringify(icon)}`);
      }
      const description = await page.evaluate(() => document.querySelector('meta[name="description"]').content);
      assert.equal(description, tableText('en', 'sayfa.aciklama'), 'the page describes itself in the phone\'s language');

      // Opened from the home screen, on the whole screen: the notch and the home bar are the
      // page's too (this chromium cannot show the page as an installed app: only the screen's
      // insets are as an installed app's).
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34 } });
      await page.reload();
      let s = await menu(page);
      const box = await page.evaluate(() => { const b = canvas.getBoundingClientRect(); return [b.top, b.bottom]; });
      assert.deepEqual(box, [47, upright.height - 34], 'the game keeps clear of the notch and the home bar');
      await page.waitForTimeout(1500);  // the menu's opening animation
      await page.screenshot({ path: path.join(shots, 'installed.png') });
      await tap(page, s, 'play.playy');
      s = await firstTap(page);
      assert.equal(s.scene, 'oyun', 'and plays');
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    });
  } finally {
    await context.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
