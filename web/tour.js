// The tours' page: starts tour_1 or tour2 (compiled to WebAssembly), connects its
// standard input and output to the terminal pane and its plot screen to the canvas.
//
// The program calls in through Module.page: read(cap) when it needs input (a promise:
// Asyncify suspends the program until it resolves), showScreen(rgba, w, h, text) when a
// plot screen is complete (text: what its boxes say) and closeScreen() after ENTER. Its
// output arrives byte by byte. Everything from outside (the address, typed answers, the
// program's output) reaches the page as text: textContent, attributes or the pane.
'use strict';

const PROGRAMS = {
  tour_1: { title: 'TOUR_1', script: 'tour_1.js', wasm: 'tour_1.wasm', factory: 'createTour1' },
  tour2: { title: 'TOUR2', script: 'tour2.js', wasm: 'tour2.wasm', factory: 'createTour2' },
};
const VALID_NAMES = 'tour_1 (TOUR_1) or tour2 (TOUR2)';

const terminalElement = document.getElementById('terminal');
const terminal = new Terminal({
  cols: 80,
  rows: 25,
  convertEol: true,  // the programs end their lines with \n alone
  scrollback: 100000,
  cursorBlink: true,
  fontFamily: 'monospace',
  fontSize: 15,
  screenReaderMode: true,  // the pane's lines in the accessibility tree, new output announced
  theme: { background: '#000000', foreground: '#c0c0c0' },
});
terminal.open(terminalElement);

const main = document.getElementById('main');
const header = document.querySelector('header');
const canvas = document.getElementById('screen');
const screenPane = document.getElementById('screen-pane');
const screenHint = document.getElementById('screen-hint');
const screenBar = document.getElementById('screen-bar');
const paneHint = document.getElementById('pane-hint');
const terminalPane = document.getElementById('terminal-pane');
const saveButton = document.getElementById('save');
const statusLine = document.getElementById('status');
const chooser = document.getElementById('chooser');

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// One run of a program. A new run gets a new module instance, so nothing of the last
// run (its answers, its state, an unfinished read) carries over.
class Run {
  constructor(name) {
    this.name = name;
    this.output = [];          // bytes written and not yet shown
    this.transcript = '';      // everything the program wrote, for the page's tests
    this.input = [];           // typed bytes the program has not read yet
    this.line = '';            // the line being typed
    this.ended = false;        // end of input (Ctrl-D)
    this.pending = null;       // {cap, resolve} while the program waits
    this.reads = 0;            // how many times the program has waited for input
    this.screenOpen = false;
    this.screens = 0;          // plot screens shown so far
    this.finished = false;
    this.status = null;        // exit status once the program has ended
    // What had the focus when the input that the program works on was given (or the run
    // was started): the pane takes the focus at the next read only if it is still there.
    this.focusAtInput = document.activeElement;
  }

  // Output.
  put(byte) {
    this.output.push(byte);
  }
  flush() {
    if (this.output.length === 0) return;
    const bytes = new Uint8Array(this.output);
    this.output = [];
    this.transcript += decoder.decode(bytes, { stream: true });
    terminal.write(bytes);
  }

  // Input, as a terminal's line discipline does it: echo, BACKSPACE, whole lines.
  type(data) {
    if (this.finished) return;
    if (data.startsWith('\x1b')) return;  // cursor keys and the like
    for (let i = 0; i < data.length; ++i) {
      const c = data[i];
      if (c === '\r' || c === '\n') {
        if (c === '\n' && i > 0 && data[i - 1] === '\r') continue;
        terminal.write('\r\n');
        this.deliver(this.line + '\n');
        this.line = '';
      } else if (c === '\x7f' || c === '\b') {
        if (this.line.length > 0) {
          this.line = Array.from(this.line).slice(0, -1).join('');
          terminal.write('\b \b');
        }
      } else if (c === '\x04') {
        if (this.line === '') {
          terminal.write('^D\r\n');
          this.ended = true;
          this.noteInput();
          this.wake();
        }
      } else if (c === '\x03') {
        terminal.write('^C\r\n');
        this.interrupt();
        return;
      } else if (c >= ' ') {
        this.line += c;
        terminal.write(c);
      }
    }
  }
  noteInput() {
    this.focusAtInput = document.activeElement;
  }
  deliver(text) {
    for (const b of encoder.encode(text)) this.input.push(b);
    this.noteInput();
    this.wake();
  }
  read(cap) {
    this.flush();
    if (page.firstReadMs === null) page.firstReadMs = performance.now();
    const now = document.activeElement;
    if (now === this.focusAtInput || now === document.body || now === null) terminal.focus();
    ++this.reads;
    return new Promise((resolve) => {
      this.pending = { cap, resolve };
      this.wake();
    });
  }
  wake() {
    if (!this.pending || (this.input.length === 0 && !this.ended)) return;
    const { cap, resolve } = this.pending;
    this.pending = null;
    resolve(new Uint8Array(this.input.splice(0, cap)));
  }
  get waiting() {
    return this.pending !== null;
  }

  // The plot screen.
  showScreen(rgba, width, height, text) {
    this.flush();
    const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
    canvas.getContext('2d').putImageData(image, 0, 0);
    this.screenOpen = true;
    ++this.screens;
    screenPane.className = 'open';
    canvas.tabIndex = 0;
    canvas.setAttribute('aria-label', `Plot screen ${this.screens} of ${PROGRAMS[this.name].title}. ${text}`);
    saveButton.disabled = false;
    screenHint.textContent = 'Plot screen open: ENTER (or a click on it) closes it.';
    layout();
  }
  closeScreen() {
    if (!this.screenOpen) return;
    this.screenOpen = false;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    screenPane.className = 'closed';
    canvas.removeAttribute('tabindex');
    if (document.activeElement === canvas || document.activeElement === saveButton) terminal.focus();
    canvas.setAttribute('aria-label', 'Plot screen (not open)');
    saveButton.disabled = true;
    screenHint.textContent = 'The plot screen opens here.';
    layout();
  }
  // ENTER on the canvas, as typed in the terminal pane.
  enterOnScreen() {
    if (this.screenOpen && !this.finished) this.type('\r');
  }

  // The end.
  finish(status, why) {
    if (this.finished) return;
    this.flush();
    this.closeScreen();
    this.finished = true;
    this.status = status;
    this.pending = null;
    terminal.write(`\r\n[${this.name} ${why}]\r\n`);
    page.ended(this);
  }
  interrupt() {
    this.finish(130, 'stopped by Ctrl-C: exit status 130');
  }
}

const page = {
  run: null,
  firstReadMs: null,  // when the first program first waited for input (ms after page load)
  canRestart: true,   // false when the programs cannot be loaded at all (file://)

  async start(name) {
    const program = PROGRAMS[name];
    if (!program) return;
    if (location.protocol === 'file:') {
      sayFileNeedsServer();
      return;
    }
    const before = this.run;
    let note = '';
    if (before && !before.finished) {
      before.finish(130, 'stopped: another run was started');
      note = before.name === name
        ? ' (started again: the run before was stopped)'
        : ` (${PROGRAMS[before.name].title} was stopped)`;
    }
    history.replaceState(null, '', `?program=${name}`);
    terminal.reset();
    const run = new Run(name);
    this.run = run;
    try {
      const module = await loadProgram(program, (text) => {
        if (run === this.run) setStatus(`Loading ${program.title}: ${text}${note}`);
      });
      const instance = await window[program.factory]({
        page: run,
        stdin: () => null,
        stdout: (b) => run.put(b),
        stderr: (b) => run.put(b),
        onAbort: (what) => run.finish(1, `stopped: ${what}`),
        // The module compiled once by the page: a fresh instance per run.
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((i) => receive(i, module),
            (e) => run.finish(1, `stopped: ${e.message || e}`));
          return {};
        },
      });
      if (run !== this.run) return;
      setStatus(`${program.title} is running${note}.`);
      run.started = true;
      const status = await instance.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      run.finish(status, `ended: exit status ${status}`);
    } catch (e) {
      const what = e && e.message ? e.message : String(e);
      if (!run.started) run.loadError = what;
      run.finish(1, `stopped: ${what}`);
    }
  },

  ended(run) {
    if (run !== this.run) return;
    const program = PROGRAMS[run.name];
    if (run.loadError) {
      setStatus(`${program.title} could not be loaded (${run.loadError}): ENTER tries again.`);
    } else {
      setStatus(`${program.title} has ended (exit status ${run.status}): ENTER starts it again.`);
    }
  },
};

function setStatus(text) {
  statusLine.textContent = text;
}

// Opened as a local file the page cannot fetch the programs: it says so instead of trying.
function sayFileNeedsServer() {
  page.canRestart = false;
  setStatus('This page was opened as a file, and browsers do not load its programs from ' +
    'file://. Open it through a web server: make serve, or any static server in this folder.');
}

// The program's files, fetched at the same time: its loader script and its WebAssembly,
// compiled while it arrives, with the progress on the status line; once per page.
const loaded = {};
function loadProgram(program, progress) {
  if (!loaded[program.wasm]) {
    loaded[program.wasm] = Promise.all([loadScript(program.script), compileWasm(program.wasm, progress)])
      .then(([, module]) => module);
    loaded[program.wasm].catch(() => { delete loaded[program.wasm]; });  // tried again next time
  }
  return loaded[program.wasm];
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => { s.remove(); reject(new Error(`cannot load ${src}`)); };
    document.head.appendChild(s);
  });
}

async function compileWasm(url, progress) {
  let response;
  try {
    response = await fetch(url);
  } catch (e) {
    throw new Error(`cannot load ${url}: the server does not answer`);
  }
  if (!response.ok) throw new Error(`cannot load ${url}: ${response.status} ${response.statusText}`.trim());
  // Content-Length counts the bytes on the wire, which are fewer when compressed.
  const total = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
  const kb = (n) => `${Math.round(n / 1024)} KB`;
  let received = 0, step = -1;
  progress(total ? `0 of ${kb(total)}` : '...');
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, out) {
      received += chunk.length;
      // A tenth at a time (or every 128 KB): the status line is read out as it changes.
      const now = total ? Math.floor(10 * received / total) : Math.floor(received / 131072);
      if (now !== step) {
        step = now;
        progress(total ? `${kb(received)} of ${kb(total)}` : kb(received));
      }
      out.enqueue(chunk);
    },
  }));
  return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
}

// Keys in the pane: Tab and Shift+Tab move the focus on as anywhere else in the page,
// Escape moves it out of the pane, Ctrl-C with a selection copies it (the browser's copy,
// which the pane answers with the selected text) instead of stopping the program.
terminal.attachCustomKeyEventHandler((e) => {
  if (e.key === 'Tab') return false;
  if (e.key === 'Escape') {
    if (e.type === 'keydown') (page.run && page.run.screenOpen ? canvas : statusLine).focus();
    return false;
  }
  if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 'c' || e.key === 'C') && terminal.hasSelection()) return false;
  return true;
});
terminal.onData((data) => {
  if (page.run) page.run.type(data);
});

// ENTER at the end of a run starts it again, wherever the focus is (a button or a link
// keeps its own ENTER).
document.addEventListener('keydown', (e) => {
  const run = page.run;
  if (e.key !== 'Enter' || !run || !run.finished || !page.canRestart) return;
  if (e.target.closest && e.target.closest('button, a')) return;
  e.preventDefault();
  e.stopPropagation();
  page.start(run.name);
}, true);

// The canvas takes the focus and the clicks only while a screen is open.
canvas.addEventListener('mousedown', (e) => {
  if (!(page.run && page.run.screenOpen)) e.preventDefault();
});
canvas.addEventListener('click', () => page.run && page.run.enterOnScreen());
canvas.addEventListener('keydown', (e) => {
  if (e.key === 'Enter' && page.run && page.run.screenOpen) {
    e.preventDefault();
    page.run.enterOnScreen();
  }
});

// The open screen as a PNG file: the canvas's 640x480 pixels, as drawn.
saveButton.addEventListener('click', () => {
  const run = page.run;
  if (!run || !run.screenOpen) return;
  const name = `qvdsp-${String(run.screens).padStart(4, '0')}.png`;
  canvas.toBlob((blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }, 'image/png');
});

for (const button of chooser.querySelectorAll('button')) {
  button.addEventListener('click', () => page.start(button.dataset.program));
}

// Layout. The terminal pane keeps 80 columns: its font is the largest (15 px down) with
// which they fit. The plot screen goes beside the pane when it fits there at a whole
// number of device pixels per pixel (a larger multiple wins over a larger font, down to
// 12 px); otherwise the two stack and the pane gives up rows while a screen is open, so
// that the screen stays in view with the pane's last lines. Stacked, the screen takes
// the largest whole multiple that fits, and where none does (or on a phone, where it
// would leave the width largely empty) the largest size that fits: nearest pixel when
// that is above 1:1 in device pixels, the browser's smoothing below it (thin lines stay
// visible, faintly, instead of dropping out).
const MAX_FONT = 15;
const MIN_BESIDE_FONT = 12;
const MIN_FONT = 4;
const MAX_ROWS = 25;
const MIN_ROWS = 4;
const metrics = new Map();
const measure = (() => {
  try {
    const ctx = new OffscreenCanvas(16, 16).getContext('2d');
    return 'fontBoundingBoxAscent' in ctx.measureText('W') ? ctx : null;
  } catch (e) {
    return null;
  }
})();

// The pane's outer width and row height at a font size. Computed as the pane computes
// its cells (the width of W, the font's ascent and descent, in device pixels), which
// costs nothing; where the browser lacks those metrics, measured by laying the pane out
// with that font.
function paneMetrics(size) {
  const dpr = window.devicePixelRatio || 1;
  const key = `${size}@${dpr}`;
  if (!metrics.has(key)) {
    const screen = terminalElement.querySelector('.xterm-screen');
    const chrome = terminalElement.offsetWidth - screen.offsetWidth;
    if (measure) {
      measure.font = `${size}px ${terminal.options.fontFamily}`;
      const w = measure.measureText('W');
      const row = Math.ceil((w.fontBoundingBoxAscent + w.fontBoundingBoxDescent) * dpr) / dpr;
      metrics.set(key, { width: Math.round(w.width * dpr * 80) / dpr + chrome, chrome, row });
    } else {
      if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
      metrics.set(key, { width: terminalElement.offsetWidth, chrome, row: screen.getBoundingClientRect().height / terminal.rows });
    }
  }
  return metrics.get(key);
}

function layout() {
  const dpr = window.devicePixelRatio || 1;
  const open = !!(page.run && page.run.screenOpen);
  document.body.classList.toggle('screen-open', open);
  const vw = document.documentElement.clientWidth;
  const vh = window.innerHeight;
  const bodyPad = parseFloat(getComputedStyle(document.body).paddingLeft) || 0;
  const width = vw - 2 * bodyPad;
  const height = vh - (header.getBoundingClientRect().bottom + window.scrollY) - 8;
  const bar = (screenBar.offsetHeight || 26) + 4;
  const hint = paneHint.offsetHeight + 4;

  let mode = null, font = MAX_FONT, size = 640, smooth = false, rows = MAX_ROWS;
  // Beside.
  let best = null;
  for (let f = MAX_FONT; f >= MIN_BESIDE_FONT; --f) {
    const m = paneMetrics(f);
    const k = Math.floor(Math.min((width - m.width - 16) * dpr / 640, height * dpr / 480));
    if (k >= 1 && (!best || k > best.k)) best = { f, k };
  }
  if (best) {
    // The screen's controls go under the pane, so that the screen has the whole height.
    mode = 'beside';
    font = best.f;
    size = 640 * best.k / dpr;
    const m = paneMetrics(font);
    rows = Math.floor((height - hint - bar - m.chrome) / m.row);
  } else {
    mode = 'stacked';
    while (font > MIN_FONT && paneMetrics(font).width > width) --font;
    const m = paneMetrics(font);
    if (open) {
      const room = height - bar - 8 - m.chrome - MIN_ROWS * m.row;
      const fit = Math.min(width / 640, room / 480);
      const k = Math.floor(fit * dpr);
      if (k >= 1 && !(vw <= 600 && 640 * k / dpr < 0.75 * width)) {
        size = 640 * k / dpr;
      } else {
        size = Math.max(64, Math.floor(640 * fit));
        smooth = size * dpr < 640;
      }
      rows = Math.floor((height - bar - 8 - size * 0.75 - m.chrome) / m.row);
    } else {
      rows = Math.floor((height - hint - m.chrome) / m.row);
    }
  }
  rows = Math.max(MIN_ROWS, Math.min(MAX_ROWS, rows));

  main.className = mode + (open ? ' open' : '');
  const barHome = mode === 'beside' ? terminalPane : screenPane;
  if (screenBar.parentNode !== barHome) barHome.appendChild(screenBar);
  if (terminal.options.fontSize !== font) terminal.options.fontSize = font;
  if (terminal.rows !== rows) terminal.resize(80, rows);
  canvas.style.width = `${size}px`;
  canvas.style.height = `${size * 0.75}px`;
  canvas.classList.toggle('smooth', smooth);
  // Its corner on a whole device pixel too, or the edges are drawn mixed with the page.
  canvas.style.margin = '0';
  const at = canvas.getBoundingClientRect();
  const nudge = (v) => (Math.ceil(v * dpr - 1e-6) - v * dpr) / dpr;
  canvas.style.margin = `${nudge(at.top + window.scrollY)}px 0 0 ${nudge(at.left + window.scrollX)}px`;
  page.layout = { mode, font, rows, size, devicePixels: size * dpr / 640 };
}

let layoutQueued = false;
function queueLayout() {
  if (layoutQueued) return;
  layoutQueued = true;
  requestAnimationFrame(() => {
    layoutQueued = false;
    layout();
  });
}
window.addEventListener('resize', queueLayout);
new ResizeObserver(queueLayout).observe(header);
layout();

// The reference pages, when the site has them beside the page.
if (location.protocol !== 'file:') {
  fetch('reference/index.html', { method: 'HEAD' }).then((r) => {
    if (r.ok) document.getElementById('reference').hidden = false;
  }, () => {});
}

window.qvPage = page;  // for the page's tests

// ?program=tour_1 (or tour2, or the button labels) starts that program at once.
const params = new URLSearchParams(location.search);
if (params.has('program')) {
  const wanted = params.get('program');
  const name = wanted.toLowerCase();
  if (PROGRAMS[name]) {
    page.start(name);
  } else {
    setStatus(wanted === ''
      ? `No program named in the address: ?program= takes ${VALID_NAMES}.`
      : `There is no program "${wanted}": ?program= takes ${VALID_NAMES}. Or choose one here.`);
  }
} else if (location.protocol === 'file:') {
  sayFileNeedsServer();
}
