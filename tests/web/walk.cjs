// Both tours walked end to end in the page, in headless Chromium: every answer typed in
// the terminal pane, every plot screen's canvas kept and closed with ENTER. Then the
// native programs get the same input with --screen=png, and the two runs must agree:
// the same output byte for byte (the pane shows every line of it, in order), the same
// exit status, and each canvas equal to the PNG of the same screen, pixel for pixel.
//
// Then the page itself: its layout at common window sizes, keyboard, screen reader,
// copy and save, and the messages when it cannot start.
//
//   node walk.cjs SITE_DIR NPM_DIR WORK_DIR TOUR_1_EXE TOUR2_EXE
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawnSync } = require('child_process');

const [siteDir, npmDir, workDir, tour1Exe, tour2Exe] = process.argv.slice(2).map((a) => path.resolve(a));
const sourceDir = path.resolve(__dirname, '..', '..');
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
    // The screen with two boxes: the canvas's label has both, as their TXTBOX calls
    // take them from the page store (first line, count).
    boxesAfter: { '5': [[95, 8], [103, 9]] },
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
    // The site's files only, all in one folder: anything else is not found.
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    const file = path.join(dir, name);
    if (name.includes('/') || name.startsWith('.')) {
      res.writeHead(404);
      res.end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream', 'Content-Length': data.length });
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
      if (w.boxesAfter && w.boxesAfter[last]) {
        const want = w.boxesAfter[last].map(([first, count]) => pageLines(w.program, first, count).join('\n') + '\n').join('\n');
        const label = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
        check(label.endsWith(`. ${want}`), `${w.program}: the canvas's label after "${last}" has its boxes' lines (${JSON.stringify(label)})`);
      }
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


// The page at every common window size, with TOUR_1's plot screen 41 open: the whole
// canvas in the viewport without scrolling, no horizontal scroll, the pane's 80 columns
// on screen; the canvas at a whole number of device pixels per pixel wherever the
// layout says it is. Also the screenshots for the README.
const VIEWPORTS = [
  { width: 375, height: 667, dpr: 1, shot: true },
  { width: 1280, height: 720, dpr: 1 },
  { width: 1366, height: 768, dpr: 1, shot: true },
  { width: 1920, height: 1080, dpr: 1, shot: true },
  { width: 2560, height: 1440, dpr: 2 },
  { width: 1536, height: 864, dpr: 1.25 },
  { width: 1024, height: 600, dpr: 1 },  // stacked, the pane giving up rows
];

async function openScreen41(page, base) {
  await page.goto(`${base}/index.html?program=tour_1`);
  let state = await nextWait(page, 0);
  for (const answer of ['4', '41']) {
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
    state = await nextWait(page, state.reads);
  }
  return state;
}

async function viewports(browser, base) {
  const table = [];
  for (const v of VIEWPORTS) {
    const what = `${v.width}x${v.height}@${v.dpr}`;
    const context = await browser.newContext({ viewport: { width: v.width, height: v.height }, deviceScaleFactor: v.dpr });
    const page = await context.newPage();
    page.on('pageerror', (e) => check(false, `${what}: page error ${e.message}`));
    const state = await openScreen41(page, base);
    check(state.screenOpen, `${what}: TOUR_1 41 opens its plot screen`);
    const m = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const t = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      const d = document.documentElement;
      return {
        canvas: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
        pane: { left: t.left, right: t.right },
        vw: d.clientWidth, vh: window.innerHeight, scrollWidth: d.scrollWidth, scrollY: window.scrollY,
        cols: terminal.cols, layout: window.qvPage.layout,
        hint: (() => { const h = document.getElementById('screen-hint'); const b = h.getBoundingClientRect();
          return { text: h.textContent, whole: h.scrollWidth <= h.clientWidth + 1 && b.right <= d.clientWidth + 0.01 }; })(),
      };
    });
    const c = m.canvas;
    check(c.left >= 0 && c.top >= 0 && c.right <= m.vw + 0.01 && c.bottom <= m.vh + 0.01 && m.scrollY === 0,
      `${what}: the canvas lies inside the viewport unscrolled (${JSON.stringify(c)}, scrollY ${m.scrollY})`);
    check(m.scrollWidth <= m.vw, `${what}: no horizontal scroll (${m.scrollWidth} > ${m.vw})`);
    check(m.cols === 80 && m.pane.left >= 0 && m.pane.right <= m.vw + 0.01,
      `${what}: the pane's 80 columns are on screen (${m.cols} columns, ${m.pane.left}..${m.pane.right})`);
    check(m.hint.whole, `${what}: the screen bar shows its whole hint ("${m.hint.text}")`);
    const k = m.layout.devicePixels;
    const whole = Math.abs(k - Math.round(k)) < 1e-6;
    if (m.layout.mode === 'beside') check(whole && k >= 1, `${what}: beside the pane the canvas is at a whole multiple (${k})`);
    // Shown without smoothing the canvas has no colours of its own pixels' mixing (its
    // inside: the clip's edges may take in the page).
    if (whole) {
      const shot = await page.screenshot({ clip: { x: c.left + 2, y: c.top + 2, width: c.right - c.left - 4, height: c.bottom - c.top - 4 } });
      const [shown, own] = await page.evaluate(async (b64) => {
        const count = (d) => { const set = new Set(); for (let i = 0; i < d.length; i += 4) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]); return set.size; };
        const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        c.drawImage(bitmap, 0, 0);
        const canvas = document.getElementById('screen');
        return [count(c.getImageData(0, 0, bitmap.width, bitmap.height).data),
                count(canvas.getContext('2d').getImageData(0, 0, 640, 480).data)];
      }, shot.toString('base64'));
      check(shown <= own, `${what}: the canvas is shown unblurred (${shown} colours on screen, ${own} in its pixels)`);
    }
    table.push(`${what.padEnd(16)} ${m.layout.mode.padEnd(8)} canvas ${(c.right - c.left).toFixed(1)}x${(c.bottom - c.top).toFixed(1)} CSS px ` +
      `(${k.toFixed(3)} device px per pixel${whole ? '' : ', ' + (k < 1 ? 'smoothed' : 'nearest')}), pane font ${m.layout.font} px, ${m.layout.rows} rows`);
    if (v.shot) await page.screenshot({ path: path.join(workDir, `web-${v.width}x${v.height}.png`) });
    await context.close();
  }
  console.log('viewports, TOUR_1 41 open:\n  ' + table.join('\n  '));
}

// The box lines of a TXTBOX call, from the program's page store (demo/tourN/pages.cpp):
// count lines from the 1-based line first, each without its trailing blanks.
function pageLines(program, first, count) {
  const dir = program === 'tour_1' ? 'tour1' : 'tour2';
  const src = fs.readFileSync(path.join(sourceDir, 'demo', dir, 'pages.cpp'), 'utf8');
  const store = [];
  for (const m of src.matchAll(/^\s*"((?:[^"\\]|\\.)*)",?\s*$/gm)) store.push(JSON.parse(`"${m[1]}"`));
  return store.slice(first - 1, first - 1 + count).map((l) => l.trimEnd());
}

// Keyboard, screen reader, copy and save, with TOUR_1's screen 41 open at 1366x768.
async function accessAndKeys(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, `keys: page error ${e.message}`));
  const focused = () => page.evaluate(() => {
    const a = document.activeElement;
    return a.classList.contains('xterm-helper-textarea') ? 'pane' : (a.id || a.dataset.program || a.tagName);
  });
  let state = await openScreen41(page, base);

  // The accessibility tree: the pane's lines (the pane fills them in as it renders),
  // and the canvas named by its box text; the attribute keeps the box's lines as drawn.
  const cdp = await context.newCDPSession(page);
  let nodes = [];
  for (let tries = 0; tries < 30; ++tries) {
    ({ nodes } = await cdp.send('Accessibility.getFullAXTree'));
    if (nodes.some((n) => n.name && n.name.value.includes('41. IIR filter design using QVIIRD.'))) break;
    await page.waitForTimeout(200);
  }
  check(nodes.some((n) => n.name && n.name.value.includes('41. IIR filter design using QVIIRD.')), 'a11y: the tree holds the menu text');
  const img = nodes.find((n) => n.role && n.role.value === 'image' && n.name && n.name.value.startsWith('Plot screen'));
  const box = pageLines('tour_1', 117, 13).join('\n');
  const flat = (t) => t.replace(/\s+/g, ' ').trim();
  check(img && img.name.value.includes(flat(box)), `a11y: the canvas's name holds the box text (${img ? JSON.stringify(img.name.value.slice(0, 120)) : 'no image'})`);
  const label = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
  check(label.endsWith(`. ${box}\n`), 'a11y: the canvas\'s label has the box lines as the program wrote them');

  // Save PNG: the canvas's pixels, as the native PNG has them (checked below with the walk's).
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const saved = path.join(workDir, 'saved-41.png');
  await download.saveAs(saved);
  check(download.suggestedFilename() === 'qvdsp-0001.png', `save: file name ${download.suggestedFilename()}`);
  const native = runNative(tour1Exe, '4\n41\n\n44\n', path.join(workDir, 'native-41'));
  const same = await page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, d: c.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    return x.w === 640 && x.h === 480 && y.w === 640 && y.h === 480 && x.d.every((v, i) => v === y.d[i]);
  }, [fs.readFileSync(saved).toString('base64'), fs.readFileSync(native.pngs[0]).toString('base64')]);
  check(native.pngs.length === 1 && same, 'save: the saved PNG has the native PNG\'s pixels');
  await page.focus('.xterm-helper-textarea');

  // Tab and Shift+Tab leave the pane: forward to the screen's controls, back to the buttons.
  await page.keyboard.press('Tab');
  const next = await focused();
  check(next === 'save' || next === 'screen', `keys: Tab from the pane reaches the screen's controls (${next})`);
  await page.focus('.xterm-helper-textarea');
  await page.keyboard.press('Shift+Tab');
  const back = await focused();
  check(back === 'tour2' || back === 'reference', `keys: Shift+Tab from the pane reaches the buttons (${back})`);
  await page.keyboard.press('Shift+Tab');
  check(await focused() === 'tour_1', `keys: ... and the buttons in turn (${await focused()})`);
  // ENTER on the canvas closes the screen; at the next read the focus is in the pane again.
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  state = await nextWait(page, state.reads);
  check(!state.screenOpen && await focused() === 'pane', `keys: the focus is back in the pane at the next read (${await focused()})`);
  // A click on the closed screen takes nothing: the typed digits still reach the pane.
  await page.click('#screen');
  await page.keyboard.type('4');
  const line = await page.evaluate(() => window.qvPage.run.line);
  check(await focused() === 'pane' && line === '4', `keys: a click on the closed screen leaves the focus in the pane (${await focused()}, "${line}")`);
  await page.keyboard.press('Backspace');
  // Escape leaves the pane; the program, waiting, does not take it back.
  await page.keyboard.press('Escape');
  check(await focused() !== 'pane', 'keys: Escape moves the focus out of the pane');

  // Copy: Ctrl-C with a selection puts it on the clipboard and the program runs on.
  await page.focus('.xterm-helper-textarea');
  await page.evaluate(() => {
    const b = terminal.buffer.active;
    for (let i = b.length - 1; i >= 0; --i) {
      if (b.getLine(i).translateToString(true).startsWith('41. IIR')) { terminal.select(0, i, 35); return; }
    }
  });
  await page.keyboard.press('Control+C');
  const clip = await page.evaluate(() => navigator.clipboard.readText());
  check(clip === '41. IIR filter design using QVIIRD.', `copy: the selection is on the clipboard (${JSON.stringify(clip)})`);
  state = await page.evaluate(() => ({ finished: window.qvPage.run.finished }));
  check(!state.finished, 'copy: Ctrl-C with a selection does not stop the program');
  await page.evaluate(() => terminal.clearSelection());
  await page.keyboard.press('Control+C');
  state = await nextWait(page, 0);
  check(state.finished && state.status === 130, 'copy: Ctrl-C without a selection stops the program');

  // At the end ENTER starts the program again from wherever the focus is.
  await page.focus('#status');
  await page.keyboard.press('Enter');
  state = await nextWait(page, 0);
  check(!state.finished && state.reads === 1, 'keys: ENTER at the end of a run starts it again from outside the pane');
  // A click on the running program's button starts it again and says so.
  await page.click('#chooser [data-program="tour_1"]');
  state = await nextWait(page, 0);
  const said = await page.evaluate(() => document.getElementById('status').textContent);
  check(!state.finished && /started again/.test(said), `restart: the status line says so (${JSON.stringify(said)})`);
  await context.close();
}

// Pages that cannot start say why: opened as a file, an unknown or empty ?program=; the
// buttons' labels are taken as names.
async function startMessages(browser, base) {
  const page = await browser.newPage();
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  await page.goto(`file://${path.join(siteDir, 'index.html')}?program=tour_1`);
  await page.waitForFunction(() => /web server/.test(document.getElementById('status').textContent), null, { timeout: 10000 }).catch(() => {});
  check(/make serve/.test(await status()), `file://: the page says to use a web server (${JSON.stringify(await status())})`);
  for (const [query, want] of [['bogus', /no program "bogus".*tour_1.*tour2/], ['', /No program named.*tour_1.*tour2/],
                               ['<b>x</b>', /no program "<b>x<\/b>"/]]) {
    await page.goto(`${base}/index.html?program=${encodeURIComponent(query)}`);
    const text = await status();
    check(want.test(text), `?program=${query}: says which names are valid (${JSON.stringify(text)})`);
  }
  check(await page.evaluate(() => document.querySelector('#status b') === null), '?program= is shown as text, never as HTML');
  check(await page.evaluate(() => document.getElementById('reference').hidden), 'the link to the reference pages is hidden when the site has none');
  await page.close();
  // A file the server does not have: the status line says which; ENTER tries again.
  const failing = await browser.newPage();
  await failing.route('**/tour2.wasm', (r) => r.fulfill({ status: 404, body: '' }));
  await failing.goto(`${base}/index.html?program=tour2`);
  await failing.waitForFunction(() => window.qvPage.run && window.qvPage.run.finished);
  const said = await failing.evaluate(() => document.getElementById('status').textContent);
  check(/could not be loaded \(cannot load tour2\.wasm: 404.*ENTER tries again/.test(said), `a missing file is named (${JSON.stringify(said)})`);
  await failing.unroute('**/tour2.wasm');
  await failing.keyboard.press('Enter');
  const again = await nextWait(failing, 0);
  check(!again.finished && again.reads === 1, 'ENTER after a failed load tries again');
  await failing.close();
  for (const label of ['TOUR_1', 'TOUR2']) {
    const fresh = await browser.newPage();  // nothing cached: the progress line shows
    await fresh.addInitScript(() => {
      window.statusSeen = [];
      new MutationObserver(() => {
        const s = document.getElementById('status');
        const seen = window.statusSeen;
        if (s && s.textContent !== seen[seen.length - 1]) seen.push(s.textContent);
      }).observe(document, { childList: true, characterData: true, subtree: true });
    });
    await fresh.goto(`${base}/index.html?program=${label}`);
    const state = await nextWait(fresh, 0);
    check(!state.finished && state.reads === 1, `?program=${label} starts the program`);
    const seen = await fresh.evaluate(() => window.statusSeen);
    check(seen.some((t) => new RegExp(`^Loading ${label}: \\d+ KB of \\d+ KB`).test(t)),
      `?program=${label}: a progress line while the files load (${JSON.stringify(seen)})`);
    await fresh.close();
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
    await viewports(browser, base);
    await accessAndKeys(browser, base);
    await startMessages(browser, base);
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
