// The tours' page: starts tour_1 or tour2 (compiled to WebAssembly), connects its
// standard input and output to the terminal pane and its plot screen to the canvas.
//
// The program calls in through Module.page: read(cap) when it needs input (a promise:
// Asyncify suspends the program until it resolves), showScreen(rgba, w, h) when a plot
// screen is complete and closeScreen() after ENTER. Its output arrives byte by byte.
'use strict';

const PROGRAMS = {
  tour_1: { title: 'TOUR_1', script: 'tour_1.js', factory: 'createTour1' },
  tour2: { title: 'TOUR2', script: 'tour2.js', factory: 'createTour2' },
};

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  convertEol: true,  // the programs end their lines with \n alone
  scrollback: 100000,
  cursorBlink: true,
  fontFamily: 'monospace',
  fontSize: 15,
  theme: { background: '#000000', foreground: '#c0c0c0' },
});
terminal.open(document.getElementById('terminal'));

const canvas = document.getElementById('screen');
const screenPane = document.getElementById('screen-pane');
const screenHint = document.getElementById('screen-hint');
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
    this.finished = false;
    this.status = null;        // exit status once the program has ended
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
  deliver(text) {
    for (const b of encoder.encode(text)) this.input.push(b);
    this.wake();
  }
  read(cap) {
    this.flush();
    if (page.firstReadMs === null) page.firstReadMs = performance.now();
    terminal.focus();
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
  showScreen(rgba, width, height) {
    this.flush();
    const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
    canvas.getContext('2d').putImageData(image, 0, 0);
    this.screenOpen = true;
    screenPane.className = 'open';
    screenHint.textContent = 'Press ENTER (or click the screen) to close it.';
  }
  closeScreen() {
    if (!this.screenOpen) return;
    this.screenOpen = false;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    screenPane.className = 'closed';
    screenHint.textContent = 'The plot screen opens here.';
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

  async start(name) {
    const program = PROGRAMS[name];
    if (!program) return;
    if (this.run && !this.run.finished) this.run.finish(130, 'stopped: another program was chosen');
    history.replaceState(null, '', `?program=${name}`);
    terminal.reset();
    const run = new Run(name);
    this.run = run;
    statusLine.textContent = `Loading ${program.title}...`;
    try {
      await loadScript(program.script);
      const module = await window[program.factory]({
        page: run,
        stdin: () => null,
        stdout: (b) => run.put(b),
        stderr: (b) => run.put(b),
        onAbort: (what) => run.finish(1, `stopped: ${what}`),
      });
      if (run !== this.run) return;
      statusLine.textContent = `${program.title} is running.`;
      const status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      run.finish(status, `ended: exit status ${status}`);
    } catch (e) {
      run.finish(1, `stopped: ${e && e.message ? e.message : e}`);
    }
  },

  ended(run) {
    if (run !== this.run) return;
    const program = PROGRAMS[run.name];
    statusLine.textContent = `${program.title} has ended (exit status ${run.status}): ENTER starts it again.`;
    chooser.querySelector(`[data-program="${run.name}"]`).focus();
  },
};

const loaded = {};
function loadScript(src) {
  if (!loaded[src]) {
    loaded[src] = new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.appendChild(s);
    });
  }
  return loaded[src];
}

terminal.onData((data) => {
  if (page.run) page.run.type(data);
});
canvas.addEventListener('click', () => page.run && page.run.enterOnScreen());
canvas.addEventListener('keydown', (e) => {
  if (e.key === 'Enter' && page.run) {
    e.preventDefault();
    page.run.enterOnScreen();
  }
});
for (const button of chooser.querySelectorAll('button')) {
  button.addEventListener('click', () => page.start(button.dataset.program));
}

// The canvas keeps its 640x480 pixels and is shown at the largest whole multiple that
// fits beside the terminal (or below it, when there is no room beside); never below 1:1.
function fitCanvas() {
  const width = document.body.clientWidth - 32;
  const beside = width - document.getElementById('terminal-pane').offsetWidth - 16;
  const high = Math.floor((window.innerHeight - 120) / 480);
  const k = Math.max(1, Math.min(Math.floor((beside >= 640 ? beside : width) / 640), high));
  canvas.style.width = `${640 * k}px`;
  canvas.style.height = `${480 * k}px`;
}
window.addEventListener('resize', fitCanvas);
fitCanvas();

window.qvPage = page;  // for the page's tests

const wanted = new URLSearchParams(location.search).get('program');
if (wanted && PROGRAMS[wanted]) page.start(wanted);
