// Lighthouse's audit of the phone page in Debian's chromium, served by scripts/web-serve.py as a
// real host serves it (precompressed files): accessibility and best practices must be perfect;
// the performance score and total blocking time are reported.
// Usage: node lighthouse.test.mjs SITE_FOLDER LIGHTHOUSE_FOLDER REPORT_FILE
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';

const [site, lighthouse, report] = process.argv.slice(2);
const serveScript = new URL('../../scripts/web-serve.py', import.meta.url).pathname;

function serve() {
  const server = spawn('python3', [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const url = /http:\/\/\S+/.exec(String(chunk));
      if (url) resolve({ url: url[0], stop: () => server.kill() });
    });
  });
}

test('lighthouse on the phone page', async () => {
  const server = await serve();
  try {
    const run = spawnSync(process.execPath, [
      path.join(lighthouse, 'node_modules/lighthouse/cli/index.js'), server.url,
      '--chrome-path=/usr/bin/chromium',
      `--chrome-flags=--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader`,
      '--only-categories=performance,accessibility,best-practices',
      '--output=json', `--output-path=${report}`, '--quiet',
      '--max-wait-for-load=180000',  // a busy machine of two cores loads the page slowly
    ], { encoding: 'utf8', timeout: 600000 });
    assert.equal(run.status, 0, `lighthouse ran: ${run.stderr}`);
    const result = JSON.parse(fs.readFileSync(report, 'utf8'));
    const score = (name) => Math.round(result.categories[name].score * 100);
    const failing = (name) => result.categories[name].auditRefs
      .map((ref) => result.audits[ref.id])
      .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative' &&
        audit.scoreDisplayMode !== 'manual' && audit.scoreDisplayMode !== 'notApplicable')
      .map((audit) => `${audit.id}: ${audit.title}`);
    const blocking = result.audits['total-blocking-time'];
    console.log(`measured: lighthouse performance ${score('performance')}, total blocking time ` +
      `${blocking.displayValue}, accessibility ${score('accessibility')}, best practices ${score('best-practices')}`);
    assert.equal(score('accessibility'), 100, `accessibility: ${failing('accessibility').join('; ')}`);
    assert.equal(score('best-practices'), 100, `best practices: ${failing('best-practices').join('; ')}`);
  } finally {
    server.stop();
  }
});
