// The title screen as the stage shows it, from a screenshot in device
// pixels: at window sizes and pixel ratios from a phone's to a desktop's,
// after a resize and a change of pixel ratio, through WebGL and through the
// 2D canvas the page uses where WebGL is missing or drawn in software.
// Every picture column and row shows, every run of a colour is as wide as
// its pixels times the scale wherever it is, and the colours are the 16
// colours but where picture pixels blend (shown.mjs says how each is
// measured). The shown canvas has one pixel a device pixel.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {readRgbPng} from './png.mjs';
import {Shown} from './shown.mjs';
import {PARK, openVelmor, sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();

// A browser whose WebGL runs on a GPU (headless Chromium's runs in
// software, which the page turns down): it names a GPU as its renderer, and
// grants a context to a page that asks to be refused one with a major
// performance caveat.
function fastWebGl() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options, ...rest) {
    if (/webgl/.test(kind) && options) options = {...options, failIfMajorPerformanceCaveat: false};
    return getContext.call(this, kind, options, ...rest);
  };
  const RENDERER = 0x1F01, UNMASKED_RENDERER = 0x9246;
  const getParameter = WebGL2RenderingContext.prototype.getParameter;
  WebGL2RenderingContext.prototype.getParameter = function (name) {
    return name === RENDERER || name === UNMASKED_RENDERER ? 'a GPU' : getParameter.call(this, name);
  };
}

const renderers = [['WebGL', [fastWebGl], 'webgl'], ['a 2D canvas (WebGL in software)', [], 'canvas']];

// [name, viewport (CSS pixels), pixel ratio]
const sizes = [
  ['1280 x 960', {width: 1280, height: 960}, 1],
  ['a phone, 390 x 844', {width: 390, height: 844}, 1],
  ['a phone at pixel ratio 3', {width: 390, height: 844}, 3],
  ['800 x 600 at pixel ratio 2', {width: 800, height: 600}, 2],
  ['1013 x 677 at pixel ratio 1.25', {width: 1013, height: 677}, 1.25],
  ['a small window, 300 x 500', {width: 300, height: 500}, 1],
];

// The shown rectangle once the host has laid it out for the stage (4:3,
// filling the stage's width or height), in device pixels; a screenshot of
// the stage after the next two frames, in device pixels: the driver's
// takes the ratio the page opened with, and sets it again while it takes
// one, so after a ratio set through the protocol the browser's own is taken.
async function look(v, ratioSet) {
  await v.page.waitForFunction(() => {
    const ratio = window.devicePixelRatio;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const shown = [...document.querySelectorAll('#stage canvas')].find((c) => getComputedStyle(c).display !== 'none');
    if (!shown) return false;
    const r = shown.getBoundingClientRect();
    // The stage's whole device pixels: it clips one it covers in part.
    const [sw, sh] = [stage.width, stage.height].map((v) => Math.floor(v * ratio + 1 / 128));
    const [w, h] = [r.width, r.height].map((v) => Math.round(v * ratio));
    return (w === sw || h === sh) && Math.abs(3 * w - 4 * h) <= 4;
  });
  await v.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const geometry = await v.page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const shown = [...document.querySelectorAll('#stage canvas')].find((c) => getComputedStyle(c).display !== 'none');
    const r = shown.getBoundingClientRect();
    return {ratio, stage: [stage.width, stage.height].map((v) => Math.floor(v * ratio + 1 / 128)),
      window: [innerWidth, innerHeight].map((v) => Math.round(v * ratio)),
      rect: [r.left - stage.left, r.top - stage.top, r.width, r.height].map((v) => v * ratio),
      store: [shown.width, shown.height], scaling: shown.dataset.scaling};
  });
  const png = readRgbPng(ratioSet
    ? Buffer.from((await v.cdp.send('Page.captureScreenshot', {format: 'png'})).data, 'base64')
    : await v.page.screenshot({scale: 'device'}));
  assert.deepEqual([png.width, png.height], geometry.window, 'a screenshot not in device pixels');
  return {geometry, png};
}

async function check(v, where, scaling, ratioSet = false) {
  // The page's own message over the stage (a pace step's) is not the
  // picture: it is kept out of the screenshot.
  await v.page.evaluate(() => { document.getElementById('notice').style.visibility = 'hidden'; });
  const before = await v.picture();
  const {geometry, png} = await look(v, ratioSet);
  const after = await v.picture();
  assert.deepEqual(after.differences(before), [], `${where}: the picture changed while it was looked at`);
  const [x, y, w, h] = geometry.rect.map(Math.round);
  assert.ok(geometry.rect.every((v, i) => Math.abs(v - [x, y, w, h][i]) < 0.05),
    `${where}: the picture is not on whole device pixels: ${geometry.rect}`);
  const [stageW, stageH] = geometry.stage;
  const shot = {width: stageW, height: Math.min(stageH, png.height), rgb: png.rgb};
  const shown = new Shown(before, shot, {x, y, w, h});
  const problems = shown.colourProblems();
  assert.deepEqual(problems.slice(0, 6), [], `${where}: ${problems.length} output pixels off`);
  const {missing, measured} = shown.presence();
  assert.ok(measured > 0.9 * 640 * 350, `${where}: only ${measured} picture pixels measured`);
  assert.deepEqual(missing.slice(0, 6), [], `${where}: ${missing.length} picture pixels do not show`);
  for (const axis of ['x', 'y']) {
    const {wrong, measured: runs} = shown.widths(axis);
    assert.ok(runs >= 30, `${where}: only ${runs} runs measured along ${axis}`);
    assert.deepEqual(wrong.slice(0, 6), [], `${where}: ${wrong.length} of ${runs} runs along ${axis} at the wrong width`);
  }
  assert.deepEqual(geometry.store, [w, h], `${where}: the shown canvas is not one pixel a device pixel`);
  assert.equal(geometry.scaling, scaling, `${where}: scaled by another way`);
}

for (const [renderer, init, scaling] of renderers) {
  for (const [name, viewport, scale] of sizes) {
    test(`pixels through ${renderer}: ${name}`, async () => {
      const v = await openVelmor(shared.browser, shared.site.url, {viewport, scale, init});
      try {
        await v.waitTitle();
        await check(v, name, scaling);
        assert.deepEqual(v.errors, []);
      } finally {
        await v.close();
      }
    });
  }

  // A paced drawing changes dots all over the picture each frame, and the
  // page is given only the areas that changed, enlarged by the host or
  // shrunk by the page: none may be left out or put in the wrong place. The
  // tab is then hidden, which holds the program still while the stage is
  // looked at.
  for (const [size, viewport] of [['enlarged', {width: 1600, height: 1200}], ['shrunk', {width: 390, height: 700}]]) {
    test(`pixels through ${renderer}: a figure growing at 10 000 dots/s, ${size}`, async () => {
      const v = await openVelmor(shared.browser, shared.site.url, {viewport, init});
      try {
        await v.startSelection();
        await v.placeTriangle();
        for (let i = 0; i < 3; i++) await v.page.keyboard.press('Minus');
        await v.page.waitForFunction(() => /^10 000 dots/.test(document.getElementById('pace').textContent));
        const lit = (p) => p.pixels.filter((c) => c !== 0).length;
        const before = lit(await v.picture());
        await v.press(...PARK, {button: 'right'});
        // Grown by as many pixels as about half a second of the pace lights,
        // however long a loaded machine takes to draw them.
        await v.waitPicture('the figure to grow', (p) => {
          const grown = lit(p) - before;
          return grown > 5000 ? '' : `the figure lit only ${grown} picture pixels`;
        }, 30000);
        await v.setHidden(true);
        await v.page.waitForTimeout(100);  // the turn under way ends
        await check(v, `a growing figure, ${size}`, scaling);
        assert.deepEqual(v.errors, []);
      } finally {
        await v.close();
      }
    });
  }

  test(`pixels through ${renderer}: after a resize and a change of pixel ratio`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 700, height: 700}, init});
    try {
      await v.waitTitle();
      await v.page.setViewportSize({width: 1112, height: 732});
      await check(v, 'after a resize to 1112 x 732', scaling);
      v.cdp = await v.context.newCDPSession(v.page);
      const store = await v.page.evaluate(() => document.querySelector('#stage canvas.shown').width);
      await v.cdp.send('Emulation.setDeviceMetricsOverride', {width: 1112, height: 732, deviceScaleFactor: 1.75, mobile: false});
      await v.page.waitForFunction(() => window.devicePixelRatio === 1.75);
      // Laid out anew: the canvas is made as many pixels as the rectangle is device pixels.
      await v.page.waitForFunction((w) => document.querySelector('#stage canvas.shown').width !== w, store);
      await check(v, 'at pixel ratio 1.75', scaling, true);
      assert.deepEqual(v.errors, []);
    } finally {
      await v.close();
    }
  });
}
