// The picture's place in the stage and the pointer's mapping onto it: at
// several window shapes and pixel ratios, and across a resize, the picture
// is 4:3 on whole device pixels with even black bars, and the pixel under
// the pointer as shown is the one the driver reports (clamped to the
// program's cursor window, from the bars too). The cursor stays where the
// program put it until the pointer moves to another pixel.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {CROSS_HAIR, NEW, SELECTION_LIMITS, SELECTION_START, openVelmor, sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();

const [minX, minY, maxX, maxY] = SELECTION_LIMITS;
const clamp = (v, lo, hi) => Math.min(Math.max(v, lo), hi);

// The 4:3 rectangle on whole device pixels, centred, filling one side of the stage.
function geometryProblems(b) {
  const r = b.ratio, dev = (v) => v * r;
  const problems = [];
  for (const [what, v] of [['left', b.x - b.stage.x], ['top', b.y - b.stage.y], ['width', b.w], ['height', b.h]]) {
    // Layout rounds CSS lengths to 1/64 px, a few hundredths of a device pixel.
    if (Math.abs(dev(v) - Math.round(dev(v))) > 0.05) problems.push(`${what} ${dev(v)} device pixels`);
  }
  // The stage's whole device pixels: it clips one it covers in part.
  const whole = (v) => Math.floor(dev(v) + 1 / 128);
  const [w, h, sw, sh] = [dev(b.w), dev(b.h), whole(b.stage.w), whole(b.stage.h)];
  if (Math.abs(3 * w - 4 * h) > 3) problems.push(`not 4:3: ${w} x ${h}`);
  const left = dev(b.x - b.stage.x), top = dev(b.y - b.stage.y);
  if (Math.abs(left - (sw - w - left)) > 1.1 || Math.abs(top - (sh - h - top)) > 1.1) problems.push('bars uneven');
  if (Math.min(sw - w, sh - h) > 1) problems.push(`bars on all sides of ${w} x ${h} in ${sw} x ${sh}`);
  return problems.join('; ');
}

// Pointer positions (CSS pixels) and the hot spot they give in point selection.
function pointerCases(b) {
  const at = (px, py, dx = 0.5, dy = 0.5) => [b.x + (px + dx) * b.w / 640, b.y + (py + dy) * b.h / 350];
  const cases = [
    ['a pixel centre', at(100, 100), [100, 100]],
    ["just inside a pixel's top left corner", at(320, 175, 0.03, 0.03), [320, 175]],
    ["just before a pixel's top left corner", at(320, 175, -0.03, -0.03), [319, 174]],
    ["near the window's bottom right", at(623, 337, 0.97, 0.97), [623, 337]],
    ['right of the window, on the picture', at(630, 200), [maxX, 200]],
    ['above the window, on the picture', at(200, 10), [200, minY]],
  ];
  if (b.x - b.stage.x >= 4) {
    cases.push(['in the left bar', [b.stage.x + 2, b.y + 175.5 * b.h / 350], [minX, 175]]);
    cases.push(['in the right bar', [b.x + b.w + 2, b.y + 30.5 * b.h / 350], [maxX, minY]]);
  }
  if (b.y - b.stage.y >= 4) {
    cases.push(['in the bar above', [b.x + 160.5 * b.w / 640, b.stage.y + 2], [160, minY]]);
    cases.push(['in the bar below', [b.x + 320.5 * b.w / 640, b.y + b.h + 2], [320, maxY]]);
  }
  for (const c of cases) c[2] = [clamp(c[2][0], minX, maxX), clamp(c[2][1], minY, maxY)];
  return cases;
}

// After a change the host lays the picture out anew at its next look at the
// page, so the place is read until it is right (or a second has passed).
async function checkMapping(v, where) {
  let b = await v.box();
  for (let tries = 0; geometryProblems(b) && tries < 50; tries++) {
    await v.page.waitForTimeout(20);
    b = await v.box();
  }
  assert.equal(geometryProblems(b), '', `${where}: the picture's place`);
  for (const [what, [cx, cy], hot] of pointerCases(b)) {
    await v.page.mouse.move(cx, cy);
    await v.waitCursor(`${where}: ${what} (${cx.toFixed(2)}, ${cy.toFixed(2)})`, CROSS_HAIR, hot, 3000);
  }
}

const layouts = [
  ['a 4:3 stage', {width: 960, height: 760}, 1],
  ['a wide window: bars left and right', {width: 1200, height: 560}, 1],
  ['a tall window: bars above and below', {width: 520, height: 900}, 1],
  ['pixel ratio 2', {width: 700, height: 620}, 2],
  ['pixel ratio 1.25', {width: 803, height: 611}, 1.25],
];

for (const [name, viewport, scale] of layouts) {
  test(`pointer mapping: ${name}`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {viewport, scale});
    try {
      await v.startSelection();
      await checkMapping(v, name);
      assert.deepEqual(v.errors, []);
    } finally {
      await v.close();
    }
  });
}

test('pointer mapping follows a resize of the window and a change of pixel ratio', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 900, height: 700}});
  try {
    await v.startSelection();
    const before = await v.box();
    await v.page.setViewportSize({width: 1300, height: 520});
    await v.page.waitForFunction((w) => document.getElementById('view').getBoundingClientRect().width !== w, before.w);
    await checkMapping(v, 'after a resize to 1300 x 520');
    await v.page.setViewportSize({width: 480, height: 800});
    await v.page.waitForFunction((w) => document.getElementById('view').getBoundingClientRect().width === 480);
    await checkMapping(v, 'after a resize to 480 x 800');
    // Zooming the page, or moving it to a screen of another pixel ratio.
    const cdp = await v.context.newCDPSession(v.page);
    await cdp.send('Emulation.setDeviceMetricsOverride', {width: 803, height: 611, deviceScaleFactor: 1.5, mobile: false});
    await v.page.waitForFunction(() => window.devicePixelRatio === 1.5);
    await checkMapping(v, 'at pixel ratio 1.5');
  } finally {
    await v.close();
  }
});

test('the cursor stays where the program put it until the pointer is over another pixel', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 960, height: 760}});
  try {
    const b = await v.box();
    const px = b.w / 640, py = b.h / 350;  // CSS pixels per picture pixel
    // The click on New leaves the pointer there; point selection puts its
    // cursor elsewhere, and a move within New's pixel is no move.
    const [nx, ny] = await v.at(...NEW);
    await v.startSelection();
    await v.page.mouse.move(nx + px * 0.3, ny + py * 0.3);
    await v.page.waitForTimeout(150);
    assert.equal((await v.picture()).cursorProblem(CROSS_HAIR, SELECTION_START), '', 'a move within one pixel moved the cursor');
    await v.page.mouse.move(nx + px * 1.3, ny + 100 * py);
    await v.waitCursor('the cursor following the pointer', CROSS_HAIR, [NEW[0] + 1, NEW[1] + 100]);
  } finally {
    await v.close();
  }
});
