// The phone page in Debian's headless chromium, pinned to two cores: start to the first frame,
// the game's own work a frame on the play field, the worst frame while the menu idles (when the
// look-ahead sharpens its pictures) and the worst frame when the shop opens.
// Every frame callback is timed by wrapping requestAnimationFrame. Run by hand:
//   NODE_PATH=~/.cache/suzul-web/node/node_modules node bench/browser.mjs build/web/site [CORES=2,3]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');
const [site, cores = '2,3'] = process.argv.slice(2);
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// The site, gzip-compressed as a phone would be served it.
function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    const file = path.join(site, url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname);
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404); return response.end(); }
      response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
        'content-encoding': 'gzip' });
      response.end(zlib.gzipSync(body));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const state = (page) => page.evaluate(() => window.suzulState);
async function until(page, test) {
  for (const end = Date.now() + 30000; Date.now() < end; await page.waitForTimeout(50)) {
    const s = await state(page);
    if (s && test(s)) return s;
  }
  throw new Error('timed out');
}
const button = (s, operation) => s.buttons.find((b) => b.operation === operation);
const frameTimes = (page) => page.evaluate(() => window.frameMs.slice());

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const pinned = path.join(os.tmpdir(), 'suzul-pinned-chromium');
fs.writeFileSync(pinned, `#!/bin/sh\nexec taskset -c ${cores} /usr/bin/chromium "$@"\n`, { mode: 0o755 });
const browser = await chromium.launch({ executablePath: pinned, headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
  isMobile: true, hasTouch: true });
await context.addInitScript(() => {
  window.frameMs = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    callback(now);
    window.frameMs.push(performance.now() - start);
  });
});

const figures = {};
let page = await context.newPage();
await page.goto(url);
let s = await until(page, (x) => x.scene === 'anamenü' && x.frames > 2);
figures.first_frame_ms = await page.evaluate(() => window.suzulFirstFrame);
await page.waitForTimeout(1500);  // a player reads the menu before opening the shop
const idle = (await frameTimes(page)).slice(1);  // after the first, while the menu idles
figures.menu_worst_frame_ms = Math.max(...idle);
figures.menu_frames_over_50_ms = idle.filter((ms) => ms > 50).length;
const before = idle.length + 1;
const shop = button(await state(page), 'anamenukontrlo.characterpanelac');
await page.touchscreen.tap(shop.pageX, shop.pageY);
await page.waitForTimeout(1500);
figures.shop_worst_frame_ms = Math.max(...(await frameTimes(page)).slice(before));

// One tab at a time owns the store: the first goes before the second opens.
await page.close();
page = await context.newPage();
await page.goto(url);
s = await until(page, (x) => x.scene === 'anamenü' && x.frames > 2);
await page.waitForTimeout(500);
const play = button(await state(page), 'play.playy');
await page.touchscreen.tap(play.pageX, play.pageY);
s = await until(page, (x) => x.scene === 'oyun' && x.character);
const fly = async (ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(100)) {
    const now = await state(page);
    if (now.character && now.character.y < 0) await page.touchscreen.tap(195, 600);
  }
};
await fly(6000);  // past the first seconds, in which the look-ahead rasterises the field
const start = await state(page);
const started = (await frameTimes(page)).length;
await fly(3000);
const end = await state(page);
const frames = end.frames - start.frames;
const times = (await frameTimes(page)).slice(started);
figures.play_frames_per_second = frames / 3;
figures.play_own_work_ms_a_frame = (end.busyMs - start.busyMs) / frames;
figures.play_frame_callback_ms = times.reduce((a, b) => a + b, 0) / times.length;
const sorted = times.slice().sort((a, b) => a - b);
figures.play_frame_median_ms = sorted[Math.floor(sorted.length / 2)];
figures.play_frame_worst_ms = sorted[sorted.length - 1];
figures.play_still_flying = !!end.character;
console.log(JSON.stringify(figures, null, 1));
await browser.close();
server.close();
