// The whole program on a touch screen: a tap is the left button at the
// place it lands, a two-finger tap is the right button (and its first
// finger places no point), and a touch drag moves the cursor.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {ARROW, CROSS_HAIR, EXIT, GO, INTERIOR, NEW, SELECTION_START, STRIP_START, describe, hasMarks, mark, openVelmor,
  sharedBrowserAndSite, storedPoint} from './velmor.mjs';

const shared = sharedBrowserAndSite();

test('touch: taps drive the whole program, a two-finger tap is the right button', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 900, height: 720}, touch: true});
  try {
    await v.waitTitle();
    // A quick tap on Go is seen once: the ready state comes and waits for New.
    await v.tap(...GO);
    await v.waitCursor('the ready state', ARROW, STRIP_START);
    await v.tap(...NEW);
    await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);

    // Each tap places a point where it lands.
    const taps = [[300, 60], [60, 300]];
    let marks = new Map();
    for (const [k, hot] of taps.entries()) {
      await v.tap(...hot);
      marks = new Map([...marks, ...mark(hot, k + 1)]);
      await v.waitPicture(`the mark of tap ${k + 1}`, hasMarks(marks));
    }

    // A quick touch drag (lifted within the 120 ms in which a finger may
    // still become a two-finger tap) places its point where it is lifted.
    // Its events go out back to back: waits between them, stretched on a
    // loaded machine, would make it a slow drag, whose finger is the left
    // button from 120 ms on, pressed wherever it then is.
    const [sx, sy] = await v.at(400, 200), [ex, ey] = await v.at(560, 300);
    const drag = [['touchStart', [[sx, sy]]]];
    for (let i = 1; i <= 4; i++) drag.push(['touchMove', [[sx + (ex - sx) * i / 4, sy + (ey - sy) * i / 4]]]);
    drag.push(['touchEnd', []]);
    await Promise.all(drag.map(([type, points]) => v.touch(type, points)));
    marks = new Map([...marks, ...mark([560, 300], 3)]);
    await v.waitPicture('the mark at the end of the drag', hasMarks(marks));
    await v.waitCursor('the cross-hair where the finger was lifted', CROSS_HAIR, [560, 300]);
    const extra = [...(await v.picture()).ink(...INTERIOR, [[560, 300, 575, 315]])].filter(([xy]) => !marks.has(xy));
    assert.deepEqual(extra, [], 'ink beyond the three marks');

    // Two fingers: the selection ends with the three points, none from the first finger.
    await v.twoFingerTap([200, 250], [260, 250]);
    const singles = new Map([...taps, [560, 300]].map((hot, i) => [storedPoint(hot).join(','), i + 1]));
    await v.waitPicture('the three points alone', (p) => {
      const now = p.ink(...INTERIOR);
      return now.size === 3 && [...singles].every(([xy, c]) => now.get(xy) === c) ? '' : describe(now);
    }, 3000);
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 2000 ? '' : 'too few dots'));

    // A tap on Exit ends the program.
    await v.tap(...EXIT);
    assert.match(await v.waitStatus(/ended/), /Velmor has ended/);
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});
