// Presses through the page, mouse and touch, in each of the program's
// states: every click or tap counts once, where it was made, on the screen
// it was made on (the mouse driver's one model, fed by the page's queue of
// pointer events). A press is told by what the program does with it: a mark
// in the next colour, the selection's end, the ready state, the end.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {ARROW, CLICK_MS, CROSS_HAIR, EXIT, GO, HOLD_MS, INTERIOR, NEW, PARK, SELECTION_START, STRIP_START, cursorBox,
  describe, framedSwatch, hasMarks, mark, openVelmor, sharedBrowserAndSite, storedPoint} from './velmor.mjs';

const shared = sharedBrowserAndSite();

// The drawing's first 500 ms: the stored points alone, point k in colour k.
const pointsAlone = (hots) => (p) => {
  const ink = p.ink(...INTERIOR);
  const want = new Map(hots.map((hot, i) => [storedPoint(hot).join(','), i + 1]));
  return ink.size === want.size && [...want].every(([xy, c]) => ink.get(xy) === c) ? '' : `drawing area ${describe(ink)}`;
};

// Point k's mark in colour k, and the frame on the next swatch: nothing
// counted the click twice (a second count frames swatch k + 2, and the next
// mark comes in the wrong colour).
async function placed(v, hot, k, marks) {
  const all = new Map([...marks, ...mark(hot, k)]);
  await v.waitPicture(`point ${k}'s mark`, (p) => hasMarks(all)(p) || (framedSwatch(p) === k + 1 ? '' : `frame on ${framedSwatch(p)}`));
  return all;
}

// The program's state after `ms` more of its own time: the seed (once a dot) and the picture.
async function after(v, ms) {
  await v.page.waitForTimeout(ms);
  return {seed: await v.seed(), picture: await v.picture()};
}

async function withPage(options, body) {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 960, height: 760}, ...options});
  try {
    await body(v);
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
}

// (Held for the 200 ms of a pass, a click is two points by the program's
// own rule; a loaded machine stretched 200 ms holds to 225-248 ms.)
test('mouse: a click of 0, 30, 80 or 120 ms places exactly one point, where it was made', () => withPage({}, async (v) => {
  await v.startSelection();
  const clicks = [[0, [100, 80]], [30, [500, 80]], [80, [100, 300]], [120, [500, 300]]];
  let marks = new Map();
  for (const [k, [holdMs, hot]] of clicks.entries()) {
    await v.press(...hot, {holdMs});
    marks = await placed(v, hot, k + 1, marks);
  }
  await v.press(...PARK, {button: 'right', holdMs: 0});
  await v.waitPicture('the four points alone', pointsAlone(clicks.map(([, hot]) => hot)), 3000);
}));

for (const holdMs of [0, 80]) {
  test(`mouse: the right button, ${holdMs} ms, ends the selection`, () => withPage({}, async (v) => {
    await v.startSelection();
    const points = [[200, 100], [400, 250]];
    let marks = new Map();
    for (const [k, hot] of points.entries()) {
      await v.press(...hot);
      marks = await placed(v, hot, k + 1, marks);
    }
    await v.press(...PARK, {button: 'right', holdMs});
    await v.waitPicture('the points alone', pointsAlone(points), 3000);
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    // Two points: the figure is dots on the line between them.
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 100 ? '' : `${p.ink(...INTERIOR).size} dots`));
  }));
}

for (const holdMs of [0, 80, 150]) {
  test(`mouse: Go pressed ${holdMs} ms, the main screen waits for New`, () => withPage({}, async (v) => {
    await v.waitTitle();
    await v.press(...GO, {holdMs});
    await v.waitReady();
    // Long after the release (the ready state polls without pause), still
    // the ready state: no selection, no frame on a swatch.
    const {picture} = await after(v, 300);
    assert.equal(picture.cursorProblem(ARROW, STRIP_START), '', 'the ready state left');
    assert.equal(framedSwatch(picture), 0, 'a selection started by itself');
    await v.press(...NEW, {holdMs: CLICK_MS});
    await v.waitCursor('point selection after New', CROSS_HAIR, SELECTION_START);
  }));
}

// Three points and the figure growing; the pointer is left at PARK.
async function drawing(v) {
  await v.startSelection();
  const points = [[300, 60], [60, 300], [560, 300]];
  let marks = new Map();
  for (const [k, hot] of points.entries()) {
    await v.press(...hot);
    marks = await placed(v, hot, k + 1, marks);
  }
  await v.press(...PARK, {button: 'right', holdMs: 0});
  await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
  await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 1000 ? '' : 'no figure yet'));
}

test('mouse: New held 250 ms during the drawing starts a selection and places no point', () => withPage({}, async (v) => {
  await drawing(v);
  await v.press(...NEW, {holdMs: 250});
  await v.waitCursor('the new selection', CROSS_HAIR, SELECTION_START);
  const {picture} = await after(v, 300);
  const ink = picture.ink(...INTERIOR, [cursorBox(SELECTION_START)]);
  assert.equal(ink.size, 0, `a stray point: ${describe(ink)}`);
  assert.equal(framedSwatch(picture), 1, 'the frame is not on the first swatch');
  // The next click is point 1: no point was counted before it.
  await v.press(150, 150);
  await placed(v, [150, 150], 1, new Map());
}));

for (const waitMs of [0, 200, 400, 700]) {
  test(`mouse: Exit clicked ${waitMs} ms after the right click ends the program`, () => withPage({}, async (v) => {
    await v.startSelection();
    await v.press(300, 60);
    await placed(v, [300, 60], 1, new Map());
    await v.press(...PARK, {button: 'right', holdMs: 0});
    await v.page.waitForTimeout(waitMs);
    await v.press(...EXIT, {holdMs: CLICK_MS});
    // Until the page says the program ended, the selection never comes back.
    const deadline = Date.now() + 5000;
    for (;;) {
      if (/ended/.test(await v.status())) break;
      const p = await v.picture();
      assert.notEqual(p.cursorProblem(CROSS_HAIR, SELECTION_START), '', 'the selection started again');
      if (Date.now() > deadline) {
        assert.fail(`the program did not end: ${p.cursorProblem(ARROW, STRIP_START) || 'the strip waits, its arrow on New'}`);
      }
      await v.page.waitForTimeout(15);
    }
    assert.match(await v.status(), /Velmor has ended/);
  }));
}

// Taps of two lengths: one lifted before the page knows it is no two-finger
// tap (reported at the lift), one held past that (reported while down).
for (const holdMs of [40, 200]) {
  test(`touch, taps of ${holdMs} ms: on the figure nothing, on New a selection, on Exit the end`, () =>
    withPage({touch: true, viewport: {width: 900, height: 720}}, async (v) => {
      await v.waitTitle();
      await v.tap(...GO, holdMs);
      await v.waitReady();
      await v.tap(...NEW, holdMs);
      await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
      const points = [[300, 60], [60, 300], [560, 300]];
      let marks = new Map();
      for (const [k, hot] of points.entries()) {
        await v.tap(...hot, holdMs);
        marks = await placed(v, hot, k + 1, marks);
      }
      await v.twoFingerTap([200, 250], [260, 250]);
      await v.waitPicture('the points alone', pointsAlone(points), 3000);
      await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
      await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 1000 ? '' : 'no figure yet'));

      // On the figure, outside the strip: the drawing goes on, the arrow stays on New.
      await v.tap(300, 200, holdMs);
      const lifted = await v.seed();
      const {seed, picture} = await after(v, 300);
      assert.notEqual(seed, lifted, 'the drawing stopped');
      assert.equal(picture.cursorProblem(ARROW, STRIP_START), '', 'the tap on the figure moved or changed the cursor');
      assert.equal(framedSwatch(picture), 0, 'a selection started');

      await v.tap(...NEW, holdMs);
      await v.waitCursor('the selection from New', CROSS_HAIR, SELECTION_START);
      await v.tap(320, 200, holdMs);
      await placed(v, [320, 200], 1, new Map());
      await v.twoFingerTap([200, 250], [260, 250]);
      await v.waitCursor("the drawing's strip again", ARROW, STRIP_START);
      await v.tap(...EXIT, holdMs);
      assert.match(await v.waitStatus(/ended/), /Velmor has ended/);
    }));
}
