// Measures how long the page takes, cold, from the start of loading to the first menu
// waiting for an answer: each run in a fresh browser context (nothing cached), over the
// loopback and over a throttled line. Not part of the test suite: run by hand.
//   node first_menu.cjs SITE_DIR NPM_DIR [RUNS]
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const [siteDir, npmDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 7);
const { chromium } = require(path.join(path.resolve(npmDir), 'node_modules', 'playwright-core'));

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
  fs.readFile(path.join(siteDir, name), (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': MIME[path.extname(name)] || 'application/octet-stream', 'Content-Length': data.length });
    res.end(data);
  });
});

const LINES = [
  { name: 'loopback', conditions: null },
  // About 8 Mbit/s with 40 ms of latency each way.
  { name: '8 Mbit/s, 80 ms RTT', conditions: { offline: false, latency: 80, downloadThroughput: 1e6, uploadThroughput: 1e6 } },
];

function median(v) { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }

(async () => {
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.QVDSP_CHROMIUM || '/usr/bin/chromium',
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking'],
  });
  for (const line of LINES) {
    for (const program of ['tour_1', 'tour2']) {
      const times = [];
      for (let i = 0; i < runs; ++i) {
        const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
        const page = await context.newPage();
        if (line.conditions) {
          const cdp = await context.newCDPSession(page);
          await cdp.send('Network.enable');
          await cdp.send('Network.emulateNetworkConditions', line.conditions);
        }
        await page.goto(`${base}/index.html?program=${program}`, { waitUntil: 'commit' });
        await page.waitForFunction(() => window.qvPage && window.qvPage.firstReadMs !== null, null, { timeout: 60000 });
        times.push(await page.evaluate(() => window.qvPage.firstReadMs));
        await context.close();
      }
      console.log(`${line.name} ${program}: first menu median ${median(times).toFixed(0)} ms, ` +
        `min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)} (${runs} cold runs)`);
    }
  }
  await browser.close();
  server.close();
})();
