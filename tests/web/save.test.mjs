// Saving the picture from the page: Ctrl+S and the Save picture button each
// download one PNG, "Velmor YYYY-MM-DD HH-MM-SS.png", 1280 × 960, of the
// drawing without the cursor (×2 both ways, then smoothly to 4:3): at the
// centre of each picture pixel the saved colour is the canvas's, away from
// the cursor; on the title, the main screen, in point selection, while
// drawing, and after Exit from the picture last shown.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import {readRgbPng} from './png.mjs';
import {ARROW, CLICK_MS, CROSS_HAIR, EXIT, GO, INTERIOR, NEW, PALETTE, PARK, Picture, SELECTION_START, STRIP_START,
  cursorBox, openVelmor, sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();
const NAME = /^Velmor \d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3])-[0-5]\d-[0-5]\d\.png$/;
const WORST_CHANNEL = 48;  // the smooth scaling's largest change at a picture pixel's centre, of 255

// The saved picture read back at the centres of the 640 × 350 picture's
// pixels, each as its nearest palette colour; worst: the largest channel
// difference from that colour.
function pictureOfSaved(png) {
  const pixels = new Int8Array(640 * 350);
  let worst = 0;
  for (let y = 0; y < 350; y++) {
    const row = Math.round((2 * y + 1) * png.height / 700 - 0.5);
    for (let x = 0; x < 640; x++) {
      const c = png.rgb(2 * x, row);
      let best = 0, bestDistance = Infinity;
      for (const [i, p] of PALETTE.entries()) {
        const d = Math.max(...[16, 8, 0].map((s) => Math.abs((c >> s & 255) - (p >> s & 255))));
        if (d < bestDistance) [best, bestDistance] = [i, d];
      }
      pixels[y * 640 + x] = best;
      worst = Math.max(worst, bestDistance);
    }
  }
  return {picture: new Picture(640, 350, pixels), worst};
}

// Saved pixels in no palette colour: the smooth scaling's blends at edges.
function blended(png) {
  const colours = new Set(PALETTE);
  let n = 0;
  for (let y = 0; y < png.height; y++) for (let x = 0; x < png.width; x++) n += colours.has(png.rgb(x, y)) ? 0 : 1;
  return n;
}

test('saving: Ctrl+S and the button each download the picture without the cursor, also after Exit', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  const downloads = [];
  v.page.on('download', (d) => downloads.push(d));
  const ctrlS = () => v.page.keyboard.press('Control+s');
  const button = () => v.page.click('#save');
  let asked = 0;

  // One save: its download checked against the canvas as read before and
  // after it, at the pixels that did not change meanwhile.
  async function save(what, ask, shape, hot) {
    const before = await v.picture();
    await ask();
    asked++;
    const deadline = Date.now() + 10000;
    while (downloads.length < asked) {
      assert.ok(Date.now() < deadline, `${what}: no download`);
      await v.page.waitForTimeout(20);
    }
    const download = downloads[asked - 1];
    assert.match(download.suggestedFilename(), NAME, `${what}: the file's name`);
    const png = readRgbPng(readFileSync(await download.path()));
    assert.deepEqual([png.width, png.height], [1280, 960], `${what}: the saved size`);
    const after = await v.picture();
    const {picture, worst} = pictureOfSaved(png);
    assert.ok(worst <= WORST_CHANNEL, `${what}: a saved pixel ${worst} off its nearest colour`);
    assert.ok(blended(png) > 0, `${what}: no smoothing in the saved picture`);
    const changed = after.differences(before).map(([x, y]) => [x, y, x, y]);
    const diff = picture.differences(after, [cursorBox(hot), ...changed]);
    assert.deepEqual(diff.slice(0, 8), [], `${what}: ${diff.length} saved pixels differ from the canvas [x, y, saved, canvas]`);
    assert.equal(after.cursorProblem(shape, hot), '', `${what}: the canvas shows no cursor at ${hot}`);
    assert.notEqual(picture.cursorProblem(shape, hot), '', `${what}: the cursor is in the saved picture`);
    return picture;
  }

  try {
    await v.waitTitle();
    await save('the title, Ctrl+S', ctrlS, ARROW, GO);
    await v.press(...GO);
    await v.waitReady();
    await save('the main screen, the button', button, ARROW, STRIP_START);
    await v.press(...NEW, {holdMs: CLICK_MS});
    // Only once point selection has put its cursor at its start: a pointer
    // moved before that is old news, and the click after it counts where
    // the cursor was put (point 1 at the start, on a loaded machine).
    await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
    await v.placeTriangle();
    await v.move(...PARK);
    await v.waitCursor('the cross-hair parked', CROSS_HAIR, PARK);
    await save('point selection, Ctrl+S', ctrlS, CROSS_HAIR, PARK);

    // The figure at full speed, then slowed so that most of it stands still while saved.
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 10000 ? '' : `${p.ink(...INTERIOR).size} dots`));
    for (let i = 0; i < 4; i++) await v.page.click('#slower');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === '1 000 dots/s');
    const drawn = await save('drawing, the button', button, ARROW, STRIP_START);
    assert.ok(drawn.ink(...INTERIOR).size > 10000, 'the saved figure is missing');

    await v.press(...EXIT, {holdMs: CLICK_MS});
    await v.waitStatus(/ended/);
    await save('after Exit, Ctrl+S', ctrlS, ARROW, EXIT);
    const last = await save('after Exit, the button', button, ARROW, EXIT);
    assert.ok(last.ink(...INTERIOR).size > 10000, 'the figure is missing from the picture saved after Exit');

    await v.page.waitForTimeout(500);
    assert.equal(downloads.length, asked, 'downloads for the saves asked');
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});
