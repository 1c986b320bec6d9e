// The page by the keyboard alone, as on the desktop: from page load, Tab to
// the stage (first in the tab order, its focus ring shown), Enter on Go and
// New where the program puts the cursor, three points moved to by arrows and
// placed by Enter and Space, Backspace, New, Exit; the focus never trapped;
// a held arrow moving by the clock; chords left to the browser. And axe-core
// on every screen (title, main, choosing, drawing, ended, trouble): no
// serious or critical violation, no landmark or heading missing, the
// console's text exposed validly.
import assert from 'node:assert/strict';
import {dirname, join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {ARROW, CROSS_HAIR, GO, INTERIOR, NOTICE, SELECTION_START, STRIP_START, mark, openVelmor,
  sharedBrowserAndSite, storedPoint} from './velmor.mjs';

const shared = sharedBrowserAndSite();
const AXE = join(dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js');
const FORBIDDEN = ['region', 'landmark-one-main', 'page-has-heading-one', 'aria-prohibited-attr'];

// Every keydown's key and whether the page kept the browser's own action from it.
function recordKeys() {
  window.velmorKeys = [];
  window.addEventListener('keydown', (e) => window.velmorKeys.push([e.key, e.defaultPrevented]));
}

const focused = (v) => v.page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

async function presses(v, key, n) {
  for (let i = 0; i < n; i++) await v.page.keyboard.press(key);
}

// axe-core on the page as it is now; the findings that fail the screen, and what was found, for the log.
async function axe(v, screen) {
  await v.page.addScriptTag({path: AXE});
  const result = await v.page.evaluate(async () => {
    const r = await window.axe.run(document);
    return r.violations.map((x) => ({id: x.id, impact: x.impact, nodes: x.nodes.length}));
  });
  const landmarks = await v.page.evaluate(() => ({
    main: document.querySelectorAll('main, [role=main]').length,
    h1: document.querySelectorAll('h1').length,
  }));
  console.log(`axe on ${screen}: ${result.length ? JSON.stringify(result) : 'no violations'}; ` +
    `main ${landmarks.main}, h1 ${landmarks.h1}`);
  const failing = result.filter((x) => x.impact === 'serious' || x.impact === 'critical' || FORBIDDEN.includes(x.id));
  assert.deepEqual(failing, [], `axe on ${screen}`);
  assert.deepEqual(landmarks, {main: 1, h1: 1}, `the landmark and heading on ${screen}`);
}

test('a whole session by the keyboard alone, from page load, axe on every screen', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 1000, height: 800}, init: [recordKeys]});
  try {
    await v.waitTitle();
    await axe(v, 'the title screen');
    // The stage is first in the tab order and shows that it has the focus.
    await v.page.keyboard.press('Tab');
    assert.equal(await focused(v), 'stage');
    assert.ok(await v.page.evaluate(() => document.getElementById('stage').matches(':focus-visible')));
    const ring = await v.page.evaluate(() => getComputedStyle(document.getElementById('stage'), '::after').borderTopWidth);
    assert.equal(ring, '3px', 'the focus ring');

    await v.page.keyboard.press('Enter');  // Go, where the title screen keeps the cursor
    await v.waitReady();
    await v.waitStatus(/Waiting/);
    await axe(v, 'the main screen');
    await v.page.keyboard.press('Enter');  // New
    await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
    await v.waitStatus(/Choosing/);
    await axe(v, 'point selection');

    const [sx, sy] = SELECTION_START;
    const route = [  // [keys and presses, the cross-hair after them, the key that places the point]
      [[['Shift+ArrowLeft', 10], ['ArrowLeft', 2]], [sx - 102, sy], 'Enter'],
      [[['Shift+ArrowRight', 20], ['ArrowDown', 3]], [sx + 98, sy + 3], 'Space'],
      [[['Shift+ArrowUp', 10], ['ArrowRight', 1]], [sx + 99, sy - 97], 'Enter'],
    ];
    for (const [k, [keys, hot, place]] of route.entries()) {
      for (const [key, n] of keys) await presses(v, key, n);
      await v.waitCursor(`the cross-hair at ${hot}`, CROSS_HAIR, hot);
      await v.page.keyboard.press(place);
      const want = mark(hot, k + 1);
      await v.waitPicture(`the mark of point ${k + 1}`, (p) =>
        [...want].every(([xy, c]) => p.at(...xy.split(',').map(Number)) === c) ? '' : 'no mark yet');
    }
    await v.page.keyboard.press('Backspace');
    const points = route.map(([, hot]) => storedPoint(hot));
    const p = await v.waitPicture('the figure', (q) => (q.ink(...INTERIOR).size > 3000 ? '' : 'no figure yet'));
    const xs = points.map(([x]) => x), ys = points.map(([, y]) => y);
    const outside = [...p.ink(...INTERIOR).keys()].map((xy) => xy.split(',').map(Number))
      .filter(([x, y]) => x < Math.min(...xs) || x > Math.max(...xs) || y < Math.min(...ys) || y > Math.max(...ys));
    assert.deepEqual(outside.slice(0, 5), [], "ink outside the points' rectangle");
    await v.waitStatus(/Drawing/);
    await axe(v, 'the drawing');

    await v.page.keyboard.press('Enter');  // New, where the drawing put the cursor
    await v.waitCursor('the new point selection', CROSS_HAIR, SELECTION_START);
    await v.page.keyboard.press('Backspace');  // no points: the strip answers
    await v.waitReady();
    await presses(v, 'Shift+ArrowRight', 8);
    await v.waitCursor('the arrow on Exit', ARROW, [STRIP_START[0] + 80, STRIP_START[1]]);
    await v.page.keyboard.press('Enter');
    await v.waitStatus(/ended/);
    const {rows, visible} = await v.console();
    assert.ok(visible && rows.some((r) => r.map((c) => c.ch).join('').includes(NOTICE)), 'the closing notice');
    assert.match(await v.page.evaluate(() => {
      const ids = document.getElementById('stage').getAttribute('aria-describedby').split(' ');
      return ids.map((id) => document.getElementById(id).textContent).join(' ');
    }), new RegExp(NOTICE), "the stage's description holds the closing notice");
    await axe(v, 'the end');

    // Every key the pointer took kept its browser action from happening.
    const keys = await v.page.evaluate(() => window.velmorKeys);
    assert.deepEqual(keys.filter(([key, prevented]) => !['Tab', 'Shift'].includes(key) && !prevented), []);
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});

test('the tab order: the stage first, then the bar, and out again both ways', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    // The bar's buttons that can take the focus, in the page's order.
    const bar = await v.page.evaluate(() => [...document.querySelectorAll('#bar button')]
      .filter((b) => !b.hidden && !b.disabled && b.offsetParent !== null).map((b) => b.id));
    // (Faster is off at full speed, where the page starts.)
    assert.deepEqual(bar.slice(0, 5), ['fullscreen', 'slower', 'pause', 'step', 'save']);
    const order = [];
    for (let i = 0; i <= bar.length; i++) {
      await v.page.keyboard.press('Tab');
      order.push(await focused(v));
    }
    assert.deepEqual(order, ['stage', ...bar]);
    for (let i = 0; i < bar.length; i++) await v.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(v), 'stage');
    await v.page.keyboard.press('Shift+Tab');
    assert.notEqual(await focused(v), 'stage', 'Shift+Tab leaves the stage');
    // Tab on the stage is not taken: the focus moves on.
    await v.page.focus('#stage');
    await v.page.keyboard.press('Tab');
    assert.equal(await focused(v), 'fullscreen');
    // A click on the picture gives it the focus, so the keys drive the
    // pointer from then on (a right press: the title screen answers only the left).
    await v.press(...GO, {button: 'right'});
    assert.equal(await focused(v), 'stage', 'a click on the picture left the focus elsewhere');
  } finally {
    await v.close();
  }
});

test('keys on the stage: a held arrow moves on by the clock, chords are left to the browser', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {init: [recordKeys]});
  try {
    await v.startSelection();
    await v.page.focus('#stage');
    // Ctrl, Alt or Meta with the pointer's keys: the browser's, not the pointer's.
    for (const chord of ['Control+Enter', 'Control+ArrowLeft', 'Alt+Space', 'Meta+Backspace']) await v.page.keyboard.press(chord);
    await v.page.keyboard.press('ArrowDown');  // one pixel: the chords above moved nothing
    await v.waitCursor('the cross-hair a pixel down', CROSS_HAIR, [SELECTION_START[0], SELECTION_START[1] + 1]);
    const keys = await v.page.evaluate(() => window.velmorKeys);
    const mine = keys.filter(([key]) => !['Control', 'Alt', 'Meta', 'Shift'].includes(key));
    assert.deepEqual(mine.map(([, prevented]) => prevented), [false, false, false, false, true]);
    // Held for 0.6 s, an arrow moves far more than its first pixel.
    await v.page.keyboard.down('ArrowRight');
    await v.page.waitForTimeout(600);
    await v.page.keyboard.up('ArrowRight');
    const p = await v.picture();
    const y = SELECTION_START[1] + 1;
    const x = [...Array(624).keys()].find((cx) => p.cursorProblem(CROSS_HAIR, [cx, y]) === '');
    assert.ok(x > SELECTION_START[0] + 1, `the held arrow left the cross-hair at column ${x}`);
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});

test('axe on the trouble screen (no 2D canvas: the error line and its status)', async () => {
  const v = await openVelmor(shared.browser, shared.site.url,
    {init: [() => { HTMLCanvasElement.prototype.getContext = () => null; }]});
  try {
    await v.waitStatus(/status 1/);
    await axe(v, 'the trouble screen');
  } finally {
    await v.close();
  }
});
