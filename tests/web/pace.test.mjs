// The drawing's pace from the page's bar and keys: each step goes one place
// along full → 1 000 000 → 100 000 → 10 000 → 1 000 → 100 → 10 → 1 dots/s and back, held at
// the ends, shown beside the buttons; key repeats and keys with Ctrl, Alt or
// Meta held step nothing; the program itself sees none of it. Slower is off
// at the slowest pace and Faster at full speed, each on everywhere else. At 1 000 dots/s
// the figure grows by a few hundred pixels a second; at full speed by
// thousands at once.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {readReference} from './png.mjs';
import {ARROW, CLICK_MS, EXIT, GO, INTERIOR, PARK, REFERENCE, STRIP_START, cursorBox, openVelmor,
  sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();
const titleReference = readReference(join(REFERENCE, 'title_screen.png'));

const paceShown = (v) => v.page.textContent('#pace');

async function waitPace(v, want, after) {
  await v.page.waitForFunction((w) => document.getElementById('pace').textContent === w, want, {timeout: 5000})
    .catch(async () => assert.fail(`after ${after} the pace shows "${await paceShown(v)}", want "${want}"`));
}

// A keydown as the page gets it, for what the browser would take for its own
// shortcut (Ctrl+-: zoom) and for key repeats.
const synthetic = (init) => (v) => v.page.evaluate((i) => document.body.dispatchEvent(
  new KeyboardEvent('keydown', {bubbles: true, cancelable: true, ...i})), init);
const key = (name) => (v) => v.page.keyboard.press(name);
const click = (id) => (v) => v.page.click(`#${id}`);

// [what is done, the pace shown after it]. Each case that must step nothing
// is followed by one that steps once, so its step would show.
const steps = [
  ['Slower', click('slower'), '1 000 000 dots/s'],
  ['-', key('Minus'), '100 000 dots/s'],
  ['Ctrl+-', synthetic({key: '-', code: 'Minus', ctrlKey: true}), '100 000 dots/s'],
  ['Alt+-', synthetic({key: '-', code: 'Minus', altKey: true}), '100 000 dots/s'],
  ['Meta+-', synthetic({key: '-', code: 'Minus', metaKey: true}), '100 000 dots/s'],
  ['a repeated -', synthetic({key: '-', code: 'Minus', repeat: true}), '100 000 dots/s'],
  ["the keypad's -", key('NumpadSubtract'), '10 000 dots/s'],
  ['Slower', click('slower'), '1 000 dots/s'],
  ['Slower', click('slower'), '100 dots/s'],
  ['Slower', click('slower'), '10 dots/s'],
  ['Slower', click('slower'), '1 dot/s'],
  ['- at the slowest', key('Minus'), '1 dot/s'],
  ['=', key('Equal'), '10 dots/s'],
  ['Shift+=', key('Shift+Equal'), '100 dots/s'],
  ['a repeated +', synthetic({key: '+', code: 'Equal', shiftKey: true, repeat: true}), '100 dots/s'],
  ["the keypad's +", key('NumpadAdd'), '1 000 dots/s'],
  ['Faster', click('faster'), '10 000 dots/s'],
  ['Faster', click('faster'), '100 000 dots/s'],
  ['Faster', click('faster'), '1 000 000 dots/s'],
  ['Faster', click('faster'), 'Full speed'],
  ['+ at full speed', synthetic({key: '+', code: 'Equal', shiftKey: true}), 'Full speed'],
  ['-', key('Minus'), '1 000 000 dots/s'],
  ['+', synthetic({key: '+', code: 'Equal', shiftKey: true}), 'Full speed'],
];

test('the pace: the buttons and the keys step it and show it, and the program sees none of it', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    assert.equal(await paceShown(v), 'Full speed');
    assert.equal(await v.page.isDisabled('#faster'), true, 'Faster at the start, at full speed');
    for (const id of ['slower', 'faster', 'save']) {
      const box = await v.page.locator(`#${id}`).boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44, `#${id} is ${box.width} x ${box.height} CSS px`);
    }
    let done = 'the start';
    for (const [what, act, want] of steps) {
      await act(v);
      // A step that should not happen would be taken by the next one's turn
      // at the latest: the next case's wait sees it.
      done = `${done}, ${what}`;
      await waitPace(v, want, done);
      const off = await v.page.evaluate(() => [document.getElementById('slower').disabled,
        document.getElementById('faster').disabled]);
      assert.deepEqual(off, [want === '1 dot/s', want === 'Full speed'], `after ${done}: Slower, Faster off`);
    }
    // Still the title screen, its arrow on Go: the keys and buttons reached no program input.
    const p = await v.waitTitle();
    assert.deepEqual(p.differences(titleReference, [cursorBox(GO)]), [], 'the title screen changed');
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

test('the pace: at 1 000 dots/s the figure grows slowly, at full speed at once', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    for (let i = 0; i < 4; i++) await v.page.click('#slower');
    await waitPace(v, '1 000 dots/s', 'four Slower');
    await v.startSelection();
    await v.placeTriangle();
    await v.move(...PARK);
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    const skip = [cursorBox(STRIP_START)];
    const start = (await v.picture()).ink(...INTERIOR, skip).size;
    await v.page.waitForTimeout(1000);
    const slow = (await v.picture()).ink(...INTERIOR, skip).size;
    assert.ok(slow > start, `the figure did not grow at 1 000 dots/s (${start} pixels)`);
    assert.ok(slow - start < 5000, `at 1 000 dots/s the figure grew by ${slow - start} pixels in a second`);

    for (let i = 0; i < 4; i++) await v.page.click('#faster');
    await waitPace(v, 'Full speed', 'four Faster');
    await v.waitPicture('the figure at full speed', (p) => {
      const n = p.ink(...INTERIOR, skip).size;
      return n > slow + 10000 ? '' : `${n} pixels, ${slow} at 1 000 dots/s`;
    });
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

test('the pace survives Start again, and a step asked for says the pace over the stage', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    for (let i = 0; i < 3; i++) await v.page.click('#slower');
    await waitPace(v, '10 000 dots/s', 'three Slower');
    await v.page.waitForFunction(() => document.getElementById('notice').textContent === 'Pace: 10 000 dots/s',
      null, {timeout: 5000});
    await v.press(...GO);
    await v.waitReady();
    await v.press(...EXIT, {holdMs: CLICK_MS});
    await v.waitStatus(/ended/);
    await Promise.all([v.page.waitForEvent('load'), v.page.click('#again')]);
    await v.waitTitle();
    await waitPace(v, '10 000 dots/s', 'Start again');
    assert.deepEqual(await v.page.evaluate(() => [document.getElementById('slower').disabled,
      document.getElementById('faster').disabled]), [false, false]);
    // A fresh visit (another tab's session) starts at full speed again.
    const fresh = await openVelmor(shared.browser, shared.site.url);
    try {
      await fresh.waitTitle();
      assert.equal(await paceShown(fresh), 'Full speed');
    } finally {
      await fresh.close();
    }
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});
