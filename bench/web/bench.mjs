// The browser version's figures, printed as "name value unit  # note";
// nothing here asserts a time. Run by scripts/bench-web, which builds what
// it names:
//   node bench.mjs NATIVE_BARE_LOOP BARE_WEB_DIR [seconds] [--against SITE_DIR]
// With --against, the drawing's and the start-up's figures are measured in
// the same run for another build of the site too (the same names, prefixed "against."),
// each after the shipped site's.
// - the drawing loop's dots per second in headless Chromium (three points,
//   counted by the random seed, which advances once per dot), beside the
//   native bare loop and the bare loop as WebAssembly, in this one run;
// - navigation to the title screen on the canvas;
// - the page's CPU share on the idle title screen, and while a three-point
//   figure grows at the slowest pace (1 000 dots/s, set with the page's
//   - key), beside the same two for a reference page that only animates: a
//   640 × 350 canvas shown at the same size by CSS, one pixel changed a
//   frame (what the browser spends on any page presenting 60 times a second),
//   and a canvas as large as the shown picture given as many small areas a
//   frame as the paced figure's dots (what a page showing that drawing at
//   one canvas pixel a device pixel cannot spend less than);
// - the site's .wasm + .js, gzipped.
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {serve} from '../../hosts/web/serve.mjs';
import {ARROW, PARK, SITE, STRIP_START, launch, openVelmor, serveSite} from '../../tests/web/velmor.mjs';

const args = process.argv.slice(2);
const againstAt = args.indexOf('--against');
const againstDir = againstAt >= 0 ? args.splice(againstAt, 2)[1] : null;
const [nativeLoop, bareWebDir, secondsArg] = args;
if (!nativeLoop || !bareWebDir || (againstAt >= 0 && !againstDir)) {
  console.error('usage: node bench.mjs NATIVE_BARE_LOOP BARE_WEB_DIR [seconds] [--against SITE_DIR]');
  process.exit(2);
}
const seconds = Number(secondsArg || 3);

function figure(name, value, unit, note = '') {
  const v = unit === 'bytes' || unit === 'dots/s' ? value.toFixed(0) : value.toFixed(3);
  console.log(`${name.padEnd(36)} ${v.padStart(14)} ${unit.padEnd(8)}${note ? '  # ' + note : ''}`);
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

// Steps of the random source (seed' = seed · 134775813 + 1, mod 2^32) from
// one seed to another, bit by bit: fewer than 2^32 dots between two looks.
function seedSteps(from, to) {
  let mult = 134775813, plus = 1, steps = 0, seed = from >>> 0;
  to >>>= 0;
  for (let bit = 0; bit < 32 && seed !== to; bit++) {
    if (((seed >>> bit) & 1) !== ((to >>> bit) & 1)) {
      seed = (Math.imul(seed, mult) + plus) >>> 0;
      steps += 2 ** bit;
    }
    plus = Math.imul((mult + 1) | 0, plus) >>> 0;
    mult = Math.imul(mult, mult) >>> 0;
  }
  return steps;
}

// How long the program spends suspended (ms), summed, once VelmorPage is there.
function timeWaits() {
  window.velmorAway = 0;
  const watch = setInterval(() => {
    if (typeof VelmorPage !== 'object') return;
    clearInterval(watch);
    const wait = VelmorPage.wait;
    VelmorPage.wait = (...args) => {
      const t = performance.now();
      return wait(...args).then((why) => {
        window.velmorAway += performance.now() - t;
        return why;
      });
    };
  }, 0);
}

// When each picture reached the picture's canvas (ms since navigation):
// the first put of a present stamps it (a present may put several areas,
// all in one go).
function stampFirstPresent() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.velmorPresents = [];
  let stamped = false;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (this.canvas.id === 'screen' && !stamped) {
      window.velmorPresents.push(performance.now());
      stamped = true;
      queueMicrotask(() => { stamped = false; });
    }
    return put.apply(this, args);
  };
}

async function nativeBare() {
  const out = execFileSync(nativeLoop, [String(seconds)], {encoding: 'utf8'});
  return Number(out.trim().split(' ')[1]);
}

async function webBare(browser) {
  const {server, url} = await serve(bareWebDir);
  const page = await browser.newPage();
  try {
    const line = new Promise((done) => page.on('console', (m) => m.text().startsWith('bare ') && done(m.text())));
    await page.goto(url + 'bare.html');
    return Number((await line).split(' ')[1]);
  } finally {
    await page.close();
    server.close();
  }
}

async function drawing(browser, url) {
  const v = await openVelmor(browser, url, {viewport: {width: 1000, height: 800}, init: [stampFirstPresent, timeWaits], hear: false});
  try {
    await v.startSelection();
    await v.placeTriangle();
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.page.waitForTimeout(500);
    const look = () => v.page.evaluate(() => [Module.HEAPU32[Module._RandSeed >> 2], performance.now(),
      window.velmorPresents.length, window.velmorAway]);
    let last = await look();
    const first = last;
    let dots = 0;
    while (last[1] - first[1] < seconds * 1000) {
      await v.page.waitForTimeout(250);
      const now = await look();
      dots += seedSteps(last[0], now[0]);
      last = now;
    }
    const span = (last[1] - first[1]) / 1000;
    return {rate: dots / span, presents: (last[2] - first[2]) / span, share: 1 - (last[3] - first[3]) / 1000 / span};
  } finally {
    await v.close();
  }
}

// Navigation to the title screen, `runs` times for each site, the sites
// taking turns (so a busy spell of the machine falls on both alike).
async function toTitle(browser, urls, runs = 9) {
  const times = urls.map(() => []);
  for (let i = 0; i < runs; i++) {
    for (const [k, url] of urls.entries()) {
      const v = await openVelmor(browser, url, {init: [stampFirstPresent], hear: false});
      try {
        await v.waitTitle();
        times[k].push(await v.page.evaluate(() => window.velmorPresents[0]));
      } finally {
        await v.close();
      }
    }
  }
  return times;
}

// CPU time of Chromium's processes over `seconds` (at least 5): the page's
// renderer alone and all of them (browser, GPU, renderer), in cores.
async function cpuShares(browser) {
  const cdp = await browser.newBrowserCDPSession();
  try {
    const take = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo;
    const a = await take(), t0 = Date.now();
    await new Promise((done) => setTimeout(done, Math.max(seconds, 5) * 1000));
    const b = await take(), span = (Date.now() - t0) / 1000;
    const share = (type) => {
      let used = 0;
      for (const p of b) {
        if (type && p.type !== type) continue;
        const before = a.find((q) => q.id === p.id);
        used += p.cpuTime - (before ? before.cpuTime : 0);
      }
      return used / span;
    };
    return {renderer: share('renderer'), browser: share(null)};
  } finally {
    await cdp.detach();
  }
}

async function idleCpu(browser, url) {
  const v = await openVelmor(browser, url, {hear: false});
  try {
    await v.waitTitle();
    await v.page.waitForTimeout(1000);
    return await cpuShares(browser);
  } finally {
    await v.close();
  }
}

async function pacedCpu(browser, url) {
  const v = await openVelmor(browser, url, {viewport: {width: 1280, height: 1024}, hear: false});
  try {
    await v.startSelection();
    await v.placeTriangle();
    for (let i = 0; i < 4; i++) await v.page.keyboard.press('Minus');
    await v.page.waitForFunction(() => /^1 000 dots/.test(document.getElementById('pace').textContent));
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.page.waitForTimeout(500);
    return await cpuShares(browser);
  } finally {
    await v.close();
  }
}

// The triangle drawn at 1280 x 1024 after `slower` presses of -, then
// paused (P) or left `waitMs` (a finished figure rests a few seconds after
// it stops growing), before Chromium's processes are measured.
async function heldCpu(browser, url, {slower = 0, pause = false, waitMs = 500}) {
  const v = await openVelmor(browser, url, {viewport: {width: 1280, height: 1024}, hear: false});
  try {
    await v.startSelection();
    await v.placeTriangle();
    for (let i = 0; i < slower; i++) await v.page.keyboard.press('Minus');
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    if (pause) {
      await v.page.waitForTimeout(1000);
      await v.page.keyboard.press('p');
      await v.page.waitForFunction(() => document.getElementById('pace').textContent === 'Paused');
    }
    await v.page.waitForTimeout(waitMs);
    return await cpuShares(browser);
  } finally {
    await v.close();
  }
}

// A reference page at the paced figure's viewport: only `body`, a canvas
// and its script.
async function referenceCpu(browser, body) {
  const context = await browser.newContext({viewport: {width: 1280, height: 1024}});
  try {
    const page = await context.newPage();
    await page.setContent(`<body style="margin:0;background:#000">${body}</body>`);
    await page.waitForTimeout(1000);
    return await cpuShares(browser);
  } finally {
    await context.close();
  }
}

// Nothing but a canvas that changes one pixel a frame.
const ANIMATION = `<canvas width="640" height="350" style="width:1232px;height:924px"></canvas><script>
  const c = document.querySelector('canvas').getContext('2d');
  let i = 0;
  (function frame() {
    c.fillStyle = i % 2 ? '#fff' : '#000';
    c.fillRect(i++ % 640, 0, 1, 1);
    requestAnimationFrame(frame);
  })();
</script>`;

// The floor: a canvas the size of the picture as shown at 1280 × 1024
// (1232 × 924 device pixels), given 17 areas of 3 × 4 pixels a frame, about
// what a frame of the paced figure changes.
const PUTS = `<canvas width="1232" height="924"></canvas><script>
  const c = document.querySelector('canvas').getContext('2d', {alpha: false});
  const image = new ImageData(1232, 924);
  for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : (i * 7) & 255;
  (function frame() {
    for (let k = 0; k < 17; k++) c.putImageData(image, 0, 0, Math.random() * 1229 | 0, Math.random() * 920 | 0, 3, 4);
    requestAnimationFrame(frame);
  })();
</script>`;

function siteSize() {
  let raw = 0, zipped = 0;
  for (const name of readdirSync(SITE)) {
    if (!/\.(js|wasm)$/.test(name)) continue;
    const bytes = readFileSync(join(SITE, name));
    raw += bytes.length;
    zipped += gzipSync(bytes, {level: 9}).length;
  }
  return {raw, zipped};
}

const bare = await nativeBare();
const browser = await launch();
const site = await serveSite();
const against = againstDir ? await serve(againstDir) : null;
// The shipped site's figure, then the other build's (prefixed "against.").
// An older build the harness cannot drive that far (its screens differ) is
// said to be so, and the run goes on.
async function both(measure, show) {
  show('', await measure(site.url));
  if (!against) return;
  let other;
  try {
    other = await measure(against.url);
  } catch (err) {
    console.log(`# against: not measured here (${err.message.split('\n')[0]})`);
    return;
  }
  show('against.', other);
}
try {
  console.log(`# headless Chromium ${browser.version()}; ${seconds} s runs${againstDir ? '; against ' + againstDir : ''}`);
  let web = null;
  await both((url) => drawing(browser, url), (p, w) => {
    web = web || w;
    figure(p + 'web.dots_per_second', w.rate, 'dots/s', 'DrawChaos, three points, headless Chromium');
    figure(p + 'web.presents_per_second', w.presents, '1/s', 'while drawing');
    figure(p + 'web.drawing_share', w.share, '', 'of the time, the rest the browser\'s (frames, input)');
  });
  figure('native.bare_dots_per_second', bare, 'dots/s', 'bench/bare_dots.cpp, native, this run');
  figure('web_to_native_bare_ratio', web.rate / bare, '', 'goal: 0.5 or more');
  const wasmBare = await webBare(browser);
  figure('web.bare_dots_per_second', wasmBare, 'dots/s', 'the same bare loop as WebAssembly, same Chromium');
  figure('web_to_web_bare_ratio', web.rate / wasmBare, '');

  const titles = await toTitle(browser, against ? [site.url, against.url] : [site.url]);
  for (const [k, times] of titles.entries()) {
    const p = k ? 'against.' : '';
    figure(p + 'web.navigation_to_title_ms', median(times), 'ms', `median of ${times.length}, local server; goal under 150`);
    figure(p + 'web.navigation_to_title_min_ms', Math.min(...times), 'ms');
  }

  const cpu = await idleCpu(browser, site.url);
  figure('web.idle_title_cpu_share', cpu.renderer, 'cores', "the page's renderer process; goal under 0.05");
  figure('web.idle_title_browser_cpu_share', cpu.browser, 'cores', 'all of Chromium\'s processes');
  let pacedShare = 0;
  await both((url) => pacedCpu(browser, url), (p, paced) => {
    if (!p) pacedShare = paced.browser;
    figure(p + 'web.drawing_1000_dots_per_second_cpu_share', paced.renderer, 'cores', "the page's renderer process, 1280 x 1024");
    figure(p + 'web.drawing_1000_dots_per_second_browser_cpu_share', paced.browser, 'cores',
           'all of Chromium\'s processes; goal under 0.05');
  });
  const held = [
    ['drawing_100_dots_per_second', {slower: 5}, '100 dots/s, the newest dot ringed'],
    ['drawing_1_dot_per_second', {slower: 8}, '1 dot/s'],
    ['paused', {pause: true}, 'paused after a second at full speed'],
    ['at_rest', {waitMs: 15000}, 'full speed, from 15 s on: the finished triangle rests'],
  ];
  const heldShares = {};
  for (const [name, how, note] of held) {
    const s = await heldCpu(browser, site.url, how);
    heldShares[name] = s.browser;
    figure(`web.${name}_browser_cpu_share`, s.browser, 'cores', `all of Chromium's processes; ${note}`);
  }
  const reference = await referenceCpu(browser, ANIMATION);
  figure('web.reference_animation_cpu_share', reference.renderer, 'cores', 'a canvas changing one pixel a frame, renderer');
  figure('web.reference_animation_browser_cpu_share', reference.browser, 'cores', 'the same, all of Chromium\'s processes');
  figure('web.drawing_1000_dots_per_second_to_reference', pacedShare / reference.browser, '', 'goal 1.2 or less');
  for (const [name] of held)
    figure(`web.${name}_to_reference`, heldShares[name] / reference.browser, '',
           name === 'paused' || name === 'at_rest' ? 'goal 1.05 or less' : 'goal 1.2 or less');
  const puts = await referenceCpu(browser, PUTS);
  figure('web.reference_puts_cpu_share', puts.renderer, 'cores', 'a 1232 x 924 canvas, 17 small areas put a frame, renderer');
  figure('web.reference_puts_browser_cpu_share', puts.browser, 'cores', 'the same, all of Chromium\'s processes');

  const size = siteSize();
  figure('web.site_js_wasm_bytes', size.raw, 'bytes');
  figure('web.site_js_wasm_gzip_kb', size.zipped / 1024, 'KB', 'gzip -9; goal under 100');
} finally {
  await browser.close();
  site.server.close();
  against?.server.close();
}
