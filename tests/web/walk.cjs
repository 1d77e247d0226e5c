// Both tours walked end to end in the page, in headless Chromium: every answer typed in
// the terminal pane, every plot screen's canvas kept and closed with ENTER. Then the
// native programs get the same input with --screen=png, and the two runs must agree:
// the same output byte for byte (the pane shows every line of it, in order), the same
// exit status, and each canvas equal to the PNG of the same screen, pixel for pixel.
//
//   node walk.cjs SITE_DIR NPM_DIR WORK_DIR TOUR_1_EXE TOUR2_EXE
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawnSync } = require('child_process');

const [siteDir, npmDir, workDir, tour1Exe, tour2Exe] = process.argv.slice(2).map((a) => path.resolve(a));
const { chromium } = require(path.join(npmDir, 'node_modules', 'playwright-core'));

// The walks: every entry of every menu. TOUR_1 leaves by its main menu, TOUR2 by a
// sub-menu's "Exit to monitor."; the screen after TOUR2's first answer is closed by a
// click on the canvas, every other one by ENTER in the terminal pane.
const WALKS = [
  {
    program: 'tour_1',
    exe: tour1Exe,
    answers: ['1', '2', '21', '22', '23', '24', '3', '31', '32', '33', '4', '41', '42', '43',
              '5', '51', '52', '53', '54', '6'],
    screenshotAfter: '41',
  },
  {
    program: 'tour2',
    exe: tour2Exe,
    answers: ['1', '2', '3', '4', '41', '42', '43', '44', '5', '6', '7', '8', '4', '45'],
    clickAfter: '1',
  },
];

const failures = [];
function check(ok, what) {
  if (!ok) {
    failures.push(what);
    console.log(`FAIL: ${what}`);
  }
}

const MIME = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.txt': 'text/plain',
};
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    const file = path.join(dir, name);
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Waits until the program waits for input again (or has ended) after `reads` reads.
async function nextWait(page, reads) {
  await page.waitForFunction(
    (n) => { const r = window.qvPage.run; return r && (r.finished || (r.waiting && r.reads > n)); },
    reads, { timeout: 30000 });
  return page.evaluate(() => {
    const r = window.qvPage.run;
    return { reads: r.reads, finished: r.finished, screenOpen: r.screenOpen, status: r.status };
  });
}

// The lines of the terminal pane, scrollback included, without trailing blanks.
async function paneLines(page) {
  // The pane parses what it is given asynchronously: an empty write's callback comes
  // after everything written before it has been parsed.
  await page.evaluate(() => new Promise((resolve) => terminal.write('', resolve)));
  return page.evaluate(() => {
    const b = terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < b.length; ++i) lines.push(b.getLine(i).translateToString(true));
    return lines;
  });
}

// Every non-blank line of the program's output appears in the pane, in order. In the
// pane the answer typed after a prompt, and its ENTER, come before what follows.
function paneShows(pane, output) {
  let at = 0;
  for (const raw of output.replace(/Enter a number: (?=.)/g, 'Enter a number: \n').split('\n')) {
    const line = raw.trimEnd();
    if (line === '') continue;
    while (at < pane.length && !pane[at].trimEnd().startsWith(line)) ++at;
    if (at === pane.length) return `missing from the pane: "${line}"`;
    ++at;
  }
  return null;
}

function runNative(exe, input, dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const r = spawnSync(exe, ['--screen=png:shots'], { cwd: dir, input, encoding: 'utf8' });
  const pngs = fs.existsSync(path.join(dir, 'shots'))
    ? fs.readdirSync(path.join(dir, 'shots')).filter((f) => f.endsWith('.png')).sort() : [];
  return { status: r.status, out: r.stdout, pngs: pngs.map((f) => path.join(dir, 'shots', f)) };
}

// Compares the canvases kept in the page with PNG files: differing pixels of each.
function compareWithPngs(page, files) {
  const pngs = files.map((f) => fs.readFileSync(f).toString('base64'));
  return page.evaluate(async (list) => {
    const result = [];
    for (let i = 0; i < list.length; ++i) {
      const bytes = Uint8Array.from(atob(list[i]), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const c = new OffscreenCanvas(640, 480).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      const want = c.getImageData(0, 0, 640, 480).data;
      const got = window.kept[i];
      let diff = 0;
      if (!got || bitmap.width !== 640 || bitmap.height !== 480) diff = -1;
      else for (let p = 0; p < want.length; p += 4)
        if (want[p] !== got[p] || want[p + 1] !== got[p + 1] || want[p + 2] !== got[p + 2] || got[p + 3] !== 255) ++diff;
      result.push(diff);
    }
    return result;
  }, pngs);
}

async function walk(browser, base, w) {
  const page = await browser.newPage({ viewport: { width: 1440, height: 590 } });
  page.on('pageerror', (e) => check(false, `${w.program}: page error ${e.message}`));
  const started = Date.now();
  await page.goto(`${base}/index.html?program=${w.program}`);
  await page.evaluate(() => { window.kept = []; });
  let state = await nextWait(page, 0);
  const firstMenuMs = await page.evaluate(() => window.qvPage.firstReadMs);
  const paneHasFocus = () => page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea'));

  let input = '';
  let screens = 0;
  let last = '';
  for (const answer of w.answers) {
    check(!state.finished && !state.screenOpen, `${w.program}: waits for an answer before "${answer}"`);
    if (state.finished) break;
    check(await paneHasFocus(), `${w.program}: the terminal pane has the focus before "${answer}"`);
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
    input += answer + '\n';
    last = answer;
    state = await nextWait(page, state.reads);
    while (state.screenOpen) {
      ++screens;
      await page.evaluate(() => {
        const c = document.getElementById('screen').getContext('2d');
        window.kept.push(c.getImageData(0, 0, 640, 480).data);
      });
      if (last === w.screenshotAfter) {
        await page.screenshot({ path: path.join(workDir, `web-${w.program}-${last}.png`) });
      }
      if (last === w.clickAfter) await page.click('#screen');
      else await page.keyboard.press('Enter');
      input += '\n';
      state = await nextWait(page, state.reads);
      // ENTER brings the menu back: the screen is closed and a prompt waits.
      const back = await page.evaluate(() => window.qvPage.run.transcript.endsWith('Enter a number: '));
      check(state.finished || (!state.screenOpen && back), `${w.program}: ENTER after "${last}" brings the menu back`);
    }
  }
  check(state.finished && state.status === 0, `${w.program}: ended with status 0 (status ${state.status})`);
  const transcript = await page.evaluate(() => window.qvPage.run.transcript);
  const pane = await paneLines(page);
  const elapsed = Date.now() - started;

  // The same input natively, each screen written as a PNG.
  const native = runNative(w.exe, input, path.join(workDir, w.program));
  // Natively each screen's file name follows the prompt; the page draws the screen instead.
  const shown = native.out.replace(/shots\/qvdsp-\d{4}\.png\n/g, '');
  check(transcript === shown, `${w.program}: the page shows what the program writes natively`);
  if (transcript !== shown) {
    fs.writeFileSync(path.join(workDir, `${w.program}.page.txt`), transcript);
    fs.writeFileSync(path.join(workDir, `${w.program}.native.txt`), shown);
  }
  check(native.status === 0, `${w.program}: native run ended with status 0`);
  const missing = paneShows(pane, shown);
  check(missing === null, `${w.program}: ${missing}`);
  const end = pane.map((l) => l.trimEnd()).filter((l) => l !== '');
  check(end[end.length - 2] === 'Exiting -- adios.' && end[end.length - 1] === `[${w.program} ended: exit status 0]`,
    `${w.program}: "Exiting -- adios." ends the run (last lines: ${JSON.stringify(end.slice(-2))})`);
  check(native.pngs.length === screens && screens > 0,
    `${w.program}: ${screens} plot screens in the page, ${native.pngs.length} native PNGs`);
  const diffs = await compareWithPngs(page, native.pngs);
  diffs.forEach((d, i) => check(d === 0, `${w.program}: canvas ${i + 1} differs from ${path.basename(native.pngs[i])} in ${d} pixels`));
  console.log(`${w.program}: ${w.answers.length} answers, ${screens} plot screens, every canvas equal to its PNG: ` +
    `${diffs.every((d) => d === 0)}; first menu ${firstMenuMs.toFixed(0)} ms after page load; walk ${elapsed} ms`);
  return page;
}

// After the end the page offers the program again: each fresh run stops as at home,
// at the end of input (Ctrl-D on the first menu) and on an unreadable answer, with
// status 1 and the program's own lines.
async function startAgainAndStop(page, w) {
  const stops = [
    { what: 'end of input', keys: ['Control+D'], input: '' },
    { what: 'an unreadable answer', keys: ['x', 'y', 'Enter'], input: 'xy\n' },
    { what: 'Ctrl-C', keys: ['Control+C'], status: 130 },
  ];
  for (const [i, stop] of stops.entries()) {
    // The ended program's button has the focus: ENTER starts it again, as does a click.
    if (i === 0) await page.keyboard.press('Enter');
    else await page.click(`#chooser [data-program="${w.program}"]`);
    let state = await nextWait(page, 0);
    check(!state.finished && state.reads === 1, `${w.program}: started again`);
    for (const key of stop.keys) await page.keyboard.press(key);
    state = await nextWait(page, state.reads);
    if (stop.status) {  // stopped by the page: the program's output ends at its prompt
      check(state.finished && state.status === stop.status, `${w.program}: ${stop.what} ends the run with status ${stop.status}`);
      continue;
    }
    const transcript = await page.evaluate(() => window.qvPage.run.transcript);
    const native = runNative(w.exe, stop.input, path.join(workDir, `${w.program}-stop`));
    check(state.finished && state.status === 1 && native.status === 1,
      `${w.program}: ${stop.what} stops with status 1 (page ${state.status}, native ${native.status})`);
    check(transcript === native.out, `${w.program}: ${stop.what} shows what the program writes natively`);
    const pane = await paneLines(page);
    const missing = paneShows(pane, native.out + `\n[${w.program} ended: exit status 1]`);
    check(missing === null, `${w.program}: ${stop.what}: ${missing}`);
  }
}

(async () => {
  fs.mkdirSync(workDir, { recursive: true });
  const server = await serve(siteDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  // A fresh profile, nothing fetched in the background; the sandbox stays on except as root.
  const browser = await chromium.launch({
    executablePath: process.env.QVDSP_CHROMIUM || 'chromium',
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await walk(browser, base, WALKS[0]);
    await startAgainAndStop(page, WALKS[0]);
    await walk(browser, base, WALKS[1]);
  } catch (e) {
    check(false, `${e.stack || e}`);
  } finally {
    await browser.close();
    server.close();
  }
  for (const f of ['tour_1.wasm', 'tour_1.js', 'tour2.wasm', 'tour2.js', 'tour.js', 'style.css', 'xterm.js', 'xterm.css'])
    console.log(`size ${f}: ${fs.statSync(path.join(siteDir, f)).size} bytes`);
  if (failures.length) {
    console.log(`${failures.length} checks failed`);
    process.exit(1);
  }
  console.log('web: both tours walked end to end, all checks passed');
})();
