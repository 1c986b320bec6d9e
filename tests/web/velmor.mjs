// What the browser tests and the benchmark share: the system Chromium
// driven by playwright-core, the built site served on 127.0.0.1, and a
// driver for one Velmor page that reads its canvas as colour numbers, its
// console as cells, and its speaker through a tap on the audio graph.
//
// Coordinates are picture pixels (0-based, 640 × 350) unless said otherwise.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before} from 'node:test';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serve} from '../../hosts/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(here, '../..');
export const SITE = process.env.VELMOR_SITE || join(ROOT, 'build-web/site');
export const REFERENCE = join(ROOT, 'tests/reference');

export const PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// Where the program puts things, as the desktop's end-to-end tests know them.
export const GO = [319, 309];               // the title screen's cursor, on the Go button
export const SELECTION_START = [318, 174];  // the cross-hair's hot spot when point selection starts
export const STRIP_START = [511, 19];       // the arrow's hot spot when the button strip starts answering
export const NEW = [499, 10], EXIT = [614, 10];
export const TRIANGLE = [[300, 50], [40, 320], [580, 320]];  // three points' cross-hair hot spots
export const PARK = [300, 200];             // where the cross-hair waits while the picture is read
export const INTERIOR = [6, 36, 633, 346];  // the drawing area inside its frame
export const SELECTION_LIMITS = [2, 31, 623, 337];  // point selection's cursor window, screen pixels
export const HOLD_MS = 150;                 // a person's press: long enough for point selection's polls
export const CLICK_MS = 50;                 // a click where the program polls without pause
// The closing notice: [row, column of its first character, colour] of each
// line (1-based); every other row stays blank; the cursor ends at column 15, row 14.
export const NOTICE = 'Thank you for drawing with Velmor.';
export const NOTICE_LAYOUT = [[5, 10, 12], [6, 32, 12], [8, 30, 11], [9, 30, 11], [10, 30, 11], [12, 15, 14]];

// The two cursor images the program uses (screen mask rows, then cursor mask rows).
export const ARROW = [0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
  0x30FF, 0xF87F, 0xF87F, 0xFC7F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00,
  0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000];
export const CROSS_HAIR = [0xFE7F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0x8001, 0x0180, 0x0180, 0x8001, 0xFC3F,
  0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFE7F, 0x0000, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0000, 0x7C3E, 0x7C3E,
  0x0000, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0000];

export const cursorBox = ([x, y]) => [x, y, x + 15, y + 15];
// Point selection stores (MouseX + 7, MouseY + 7), MouseX being the hot spot's column + 1.
export const storedPoint = ([x, y]) => [x + 8, y + 8];
export function mark(hot, colour) {
  const [sx, sy] = storedPoint(hot);
  return new Map([[sx - 1, sy - 1], [sx, sy - 1], [sx - 1, sy], [sx, sy]].map(([x, y]) => [`${x},${y}`, colour]));
}
// A waitPicture condition: the marks ("x,y" → colour) all drawn.
export const hasMarks = (marks) => (p) => {
  const missing = [...marks].filter(([xy, c]) => p.at(...xy.split(',').map(Number)) !== c);
  return missing.length ? `marks missing at ${missing.map(([xy]) => xy).join(' ')}; the drawing area holds ${
    describe(p.ink(...INTERIOR, [cursorBox(PARK)]), 24)}` : '';
};

// The palette's swatch k (1 to 15): its rectangle, and which one the white
// frame surrounds (the next point's colour; 0 for none).
function swatchRect(k) {
  const c = (k - 1) % 5, r = Math.floor((k - 1) / 5);
  return [379 + 13 * c, 17 + 4 * r, 388 + 13 * c, 19 + 4 * r];
}
export function framedSwatch(p) {
  for (let k = 1; k <= 16; k++) {
    const [x1, y1, x2, y2] = swatchRect(k);
    if (p.at(x1 - 1, y1 - 1) === 15 && p.at(x2 + 1, y2 + 1) === 15 && p.at(x1 - 1, y2 + 1) === 15) return k;
  }
  return 0;
}

// ---- the browser and the site ----

export function chromiumPath() {
  if (process.env.VELMOR_CHROMIUM) return process.env.VELMOR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium found on PATH (set VELMOR_CHROMIUM)');
}

// Headless Chromium, offline, in a fresh profile; the sandbox stays on
// unless this runs as root, where Chromium refuses to start with it.
const CHROMIUM_ARGS = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio'];
export async function launch() {
  const root = process.getuid?.() === 0;
  return chromium.launch({executablePath: chromiumPath(), chromiumSandbox: !root, args: CHROMIUM_ARGS});
}

// The same Chromium with an ordinary profile of its own (a fresh temporary
// folder) instead of launch()'s private contexts, from which no web app
// installs: a browser context, closed with the profile.
export async function launchProfile(options = {}) {
  const root = process.getuid?.() === 0;
  return chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'velmor-profile-')), {
    executablePath: chromiumPath(), chromiumSandbox: !root, args: CHROMIUM_ARGS, ...options,
  });
}

export async function serveSite() {
  if (!existsSync(join(SITE, 'index.html'))) throw new Error(`no site at ${SITE}: run scripts/web --build-only`);
  return serve(SITE);
}

// Everything the page's speaker plays, sample by sample: whatever is
// connected to an audio context's output also feeds a recorder
// (velmorHeard); the context is window.velmorAudio. The recorder is an
// AudioWorklet on the audio thread, which hands every 128-sample block to
// the page in order: a busy main thread delays them but drops none.
function tapAudio() {
  window.velmorHeard = {rate: 0, samples: []};
  const RECORDER = `registerProcessor('velmor-recorder', class extends AudioWorkletProcessor {
    constructor() { super(); this.port.onmessage = () => this.port.postMessage(null); }
    process(inputs) {
      const channel = inputs[0] && inputs[0][0];
      this.port.postMessage(channel ? channel.slice() : new Float32Array(128));
      return true;
    }
  });`;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const context = this.context;
      if (!context.velmorTap) {
        const tap = context.createGain();  // what is connected to the output, summed
        context.velmorTap = tap;
        window.velmorAudio = context;
        const url = URL.createObjectURL(new Blob([RECORDER], {type: 'text/javascript'}));
        window.velmorRecorder = context.audioWorklet.addModule(url).then(() => {
          const recorder = new AudioWorkletNode(context, 'velmor-recorder', {numberOfOutputs: 1, outputChannelCount: [1]});
          const flushed = [];
          recorder.port.onmessage = (e) => {
            if (e.data === null) return flushed.shift()?.();
            window.velmorHeard.rate = context.sampleRate;
            const samples = window.velmorHeard.samples;
            for (let i = 0; i < e.data.length; i++) samples.push(e.data[i]);
          };
          connect.call(tap, recorder);
          connect.call(recorder, target);  // silent, but pulled by the output
          // Every block the recorder had made before this reaches velmorHeard:
          // its answer comes after them (or, should it not come, a second on).
          return () => new Promise((done) => {
            flushed.push(done);
            setTimeout(() => flushed.includes(done) && flushed.splice(flushed.indexOf(done), 1) && done(), 1000);
            recorder.port.postMessage('flush');
          });
        });
      }
      connect.call(this, context.velmorTap);
    }
    return connect.call(this, target, ...rest);
  };
}

// The tab hidden and shown as the test says: headless Chromium never hides a
// tab, so document.hidden and visibilityState answer this switch.
function switchableVisibility() {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', {get: () => hidden, configurable: true});
  Object.defineProperty(Document.prototype, 'visibilityState', {get: () => hidden ? 'hidden' : 'visible', configurable: true});
  window.velmorSetHidden = (h) => {
    hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

// One page of Velmor in its own browser context. options: viewport
// ({width, height}, CSS pixels), scale (device pixel ratio), touch, init
// (scripts run before the page's own), url, hear (false: the page's sound
// is not recorded, as for a benchmark of the page alone).
export async function openVelmor(browser, url, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || {width: 960, height: 760},
    deviceScaleFactor: options.scale || 1,
    hasTouch: !!options.touch,
    reducedMotion: options.reducedMotion,
    javaScriptEnabled: options.javaScriptEnabled,
  });
  return openVelmorIn(context, url, options);
}

// One page of Velmor in a context already open (a profile's, or another
// page's): its errors, and its console's errors and warnings, are kept.
export async function openVelmorIn(context, url, options = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') warnings.push(m.text());
  });
  if (options.hear !== false) await page.addInitScript(tapAudio);
  await page.addInitScript(switchableVisibility);
  for (const script of options.init || []) await page.addInitScript(script);
  if (options.route) await options.route(page);
  await page.goto(url);
  return new Velmor(page, context, errors, warnings);
}

export async function withBrowser(body) {
  const browser = await launch();
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// One browser and one local server for a test file's tests: started before
// the first, closed after the last. Their fields are set once started.
export function sharedBrowserAndSite() {
  const shared = {browser: null, site: null};
  before(async () => {
    shared.browser = await launch();
    shared.site = await serveSite();
  });
  after(async () => {
    await shared.browser?.close();
    shared.site?.server.close();
  });
  return shared;
}

// The built page opened straight from disk.
export function fileUrl() {
  return 'file://' + join(SITE, 'index.html');
}

// ---- one page ----

export class Velmor {
  constructor(page, context, errors, warnings = []) {
    this.page = page;
    this.context = context;
    this.errors = errors;
    this.warnings = warnings;
  }

  close() { return this.context.close(); }

  // The title screen up, its arrow on Go.
  waitTitle() {
    return this.waitCursor('the title screen', ARROW, GO);
  }

  // The ready state: the main screen, its arrow on New, waiting for a click.
  waitReady() {
    return this.waitCursor('the ready state', ARROW, STRIP_START);
  }

  // A person's press on Go, then a click on New once the ready state waits
  // for it: point selection starts. (The press on Go belongs to the title
  // screen alone, however long it is held.)
  async startSelection() {
    await this.waitTitle();
    await this.press(...GO);
    await this.waitReady();
    await this.press(...NEW, {holdMs: CLICK_MS});
    return this.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
  }

  // In point selection: the three points of a triangle, each pressed and its
  // mark waited for.
  async placeTriangle() {
    for (const [k, hot] of TRIANGLE.entries()) {
      await this.press(...hot);
      await this.waitPicture(`the mark of point ${k + 1}`, hasMarks(mark(hot, k + 1)));
    }
  }

  // The box of the canvas that shows the picture, in CSS pixels, and the
  // device pixel ratio (#screen on an older build's page, for the benchmark).
  box() {
    return this.page.evaluate(() => {
      const shown = document.querySelector('#stage canvas.shown') || document.getElementById('screen');
      const r = shown.getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height, ratio: window.devicePixelRatio,
        stage: {x: s.left, y: s.top, w: s.width, h: s.height}};
    });
  }

  // The client position (CSS pixels) of picture pixel (px, py)'s centre, or
  // of a point dx, dy of a pixel off its top left corner.
  async at(px, py, dx = 0.5, dy = 0.5) {
    const b = await this.box();
    return [b.x + (px + dx) * b.w / 640, b.y + (py + dy) * b.h / 350];
  }

  async move(px, py) {
    await this.page.mouse.move(...await this.at(px, py));
  }

  // A press of `button` at (px, py), held holdMs, released there.
  async press(px, py, {button = 'left', holdMs = HOLD_MS} = {}) {
    await this.move(px, py);
    await this.page.mouse.down({button});
    await this.page.waitForTimeout(holdMs);
    await this.page.mouse.up({button});
  }

  // Touches at client positions, through the browser's own touch input.
  // Calls not awaited one by one still go out in the order made (one session).
  async touch(type, points) {
    this.cdp ??= this.context.newCDPSession(this.page);
    const cdp = await this.cdp;
    await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map(([x, y], i) => ({x, y, id: i + 1}))});
  }

  async tap(px, py, holdMs = 40) {
    const p = await this.at(px, py);
    await this.touch('touchStart', [p]);
    await this.page.waitForTimeout(holdMs);
    await this.touch('touchEnd', []);
  }

  async twoFingerTap(a, b, holdMs = 40) {
    const p = await this.at(...a), q = await this.at(...b);
    await this.touch('touchStart', [p]);
    await this.page.waitForTimeout(20);
    await this.touch('touchStart', [p, q]);
    await this.page.waitForTimeout(holdMs);
    await this.touch('touchEnd', []);
  }

  // The canvas's backing store as colour numbers (-1 for a pixel in no palette colour).
  async picture() {
    const {width, height, data} = await this.page.evaluate((palette) => {
      const canvas = document.getElementById('screen');
      const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const colour = new Map(palette.map((c, i) => [c, i]));
      const out = new Uint8Array(canvas.width * canvas.height);
      for (let i = 0; i < out.length; i++) {
        const c = colour.get(rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2]);
        out[i] = rgba[4 * i + 3] === 255 && c !== undefined ? c : 255;
      }
      let s = '';
      for (let i = 0; i < out.length; i += 8192) s += String.fromCharCode(...out.subarray(i, i + 8192));
      return {width: canvas.width, height: canvas.height, data: btoa(s)};
    }, PALETTE);
    const bytes = Buffer.from(data, 'base64');
    return new Picture(width, height, Int8Array.from(bytes, (b) => (b === 255 ? -1 : b)));
  }

  // Reads the picture until condition(picture) answers "" (met) or a reason;
  // returns the picture, or throws the last reason.
  async waitPicture(what, condition, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    let reason = 'no picture read';
    for (;;) {
      const p = await this.picture();
      reason = condition(p);
      if (!reason) return p;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${reason}`);
      await this.page.waitForTimeout(15);
    }
  }

  waitCursor(what, shape, hot, timeoutMs) {
    return this.waitPicture(what, (p) => p.cursorProblem(shape, hot), timeoutMs);
  }

  // The text console as 25 rows of 80 cells {ch, fg, bg}, from what the page shows.
  console() {
    return this.page.evaluate((palette) => {
      const colour = (css) => {
        const m = css.match(/\d+/g).map(Number);
        return palette.indexOf(m[0] << 16 | m[1] << 8 | m[2]);
      };
      const rows = [[]];
      for (const node of document.getElementById('console').childNodes) {
        const style = node.nodeType === 1 ? getComputedStyle(node) : getComputedStyle(node.parentNode);
        const fg = colour(style.color), bg = colour(style.backgroundColor);
        for (const ch of node.textContent) {
          if (ch === '\n') rows.push([]); else rows[rows.length - 1].push({ch, fg, bg});
        }
      }
      const cursor = document.querySelector('#console .cursor');
      return {rows, visible: getComputedStyle(document.getElementById('console')).display !== 'none',
        cursorCells: cursor ? cursor.textContent.length : 0};
    }, PALETTE);
  }

  status() {
    return this.page.evaluate(() => document.getElementById('status').textContent);
  }

  async waitStatus(pattern, timeoutMs = 10000) {
    await this.page.waitForFunction((p) => new RegExp(p).test(document.getElementById('status').textContent),
      pattern.source, {timeout: timeoutMs});
    return this.status();
  }

  // The random source's seed: advanced once per dot.
  seed() {
    return this.page.evaluate(() => Module.HEAPU32[Module._RandSeed >> 2]);
  }

  // What the recorder has heard so far, every block it made included.
  heard() {
    return this.page.evaluate(async () => {
      if (window.velmorRecorder) await (await window.velmorRecorder)();
      return window.velmorHeard;
    });
  }

  setHidden(hidden) {
    return this.page.evaluate((h) => window.velmorSetHidden(h), hidden);
  }
}

// ---- the picture ----

export class Picture {
  constructor(width, height, pixels) {
    this.width = width;
    this.height = height;
    this.pixels = pixels;
  }

  at(x, y) { return this.pixels[y * this.width + x]; }

  // The non-black pixels of a rectangle, away from the rectangles in skip, as "x,y" → colour.
  ink(x1, y1, x2, y2, skip = []) {
    const out = new Map();
    for (let y = y1; y <= y2; y++) {
      for (let x = x1; x <= x2; x++) {
        if (inside(x, y, skip)) continue;
        const c = this.at(x, y);
        if (c !== 0) out.set(`${x},${y}`, c);
      }
    }
    return out;
  }

  count(colour, x1, y1, x2, y2) {
    let n = 0;
    for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) n += this.at(x, y) === colour ? 1 : 0;
    return n;
  }

  // Pixels that differ from a reference picture ({pixels}), away from skip: [x, y, got, want].
  differences(reference, skip = []) {
    const out = [];
    for (let y = 0; y < this.height; y++) {
      for (let x = 0; x < this.width; x++) {
        if (inside(x, y, skip)) continue;
        const got = this.at(x, y), want = reference.pixels[y * this.width + x];
        if (got !== want) out.push([x, y, got, want]);
      }
    }
    return out;
  }

  // "" when the cursor image `shape` is drawn with its hot spot at hot (its
  // opaque pixels black or white as the masks say), else what is wrong.
  cursorProblem(shape, [hx, hy]) {
    const wrong = [];
    for (let r = 0; r < 16; r++) {
      for (let c = 0; c < 16; c++) {
        const bit = 15 - c, x = hx + c, y = hy + r;
        if ((shape[r] >> bit) & 1 || x < 0 || y < 0 || x >= this.width || y >= this.height) continue;
        const want = (shape[16 + r] >> bit) & 1 ? 15 : 0;
        if (this.at(x, y) !== want) wrong.push([x, y]);
      }
    }
    return wrong.length ? `no cursor at ${hx},${hy} (${wrong.length} pixels wrong, e.g. ${wrong.slice(0, 3).join(' ')})` : '';
  }

  // Colour numbers off the palette: none on a canvas that holds the picture exactly.
  offPalette() {
    let n = 0;
    for (const c of this.pixels) n += c < 0 ? 1 : 0;
    return n;
  }
}

function inside(x, y, rects) {
  return rects.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2);
}

export function describe(map, limit = 8) {
  const items = [...map.entries()].slice(0, limit).map(([k, v]) => `${k}:${v}`);
  return `{${items.join(' ')}${map.size > limit ? ' ...' : ''}} (${map.size})`;
}

// ---- the speaker ----

// Stretches of sound: [first sample, last sample, pitch in Hz] for each run
// above `level`, gaps under bridgeMs (a square wave's own crossings) bridged;
// the pitch from the first and last rising zero crossings.
export function findTones(samples, rate, level = 0.05, bridgeMs = 2) {
  const bridge = Math.floor(rate * bridgeMs / 1000);
  const runs = [];
  for (let i = 0; i < samples.length; i++) {
    if (Math.abs(samples[i]) <= level) continue;
    if (runs.length && i - runs[runs.length - 1][1] <= bridge) runs[runs.length - 1][1] = i;
    else runs.push([i, i]);
  }
  return runs.map(([first, last]) => {
    const rising = [];
    for (let i = first; i < last; i++) {
      if (samples[i] < 0 && samples[i + 1] >= 0) rising.push(i + samples[i] / (samples[i] - samples[i + 1]));
    }
    const hz = rising.length > 2 ? (rising.length - 1) * rate / (rising[rising.length - 1] - rising[0]) : 0;
    return [first, last, hz];
  });
}
