// Recording from the page: the Record button ("Stop" while recording) and
// Ctrl+R start and stop it; the download, "Velmor YYYY-MM-DD HH-MM-SS.gif",
// read back by ImageMagick, loops, counts its delays in whole frames of
// 4 cs (the last held 2 s longer), shows the figure growing frame by frame,
// and its last frame is the canvas's store away from the cursor. A
// recording going at Exit is finished and downloaded.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import {readGif} from './gif.mjs';
import {ARROW, CLICK_MS, CROSS_HAIR, EXIT, INTERIOR, NEW, PARK, SELECTION_START, STRIP_START, cursorBox, openVelmor,
  sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();
const NAME = /^Velmor \d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3])-[0-5]\d-[0-5]\d\.gif$/;
const W = 640;

function lit(picture) {
  let n = 0;
  const [x1, y1, x2, y2] = INTERIOR;
  for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) n += picture[y * W + x] !== 0 ? 1 : 0;
  return n;
}

async function downloaded(v, downloads, count, what) {
  const deadline = Date.now() + 15000;
  while (downloads.length < count) {
    assert.ok(Date.now() < deadline, `${what}: no download`);
    await v.page.waitForTimeout(20);
  }
  const d = downloads[count - 1];
  assert.match(d.suggestedFilename(), NAME, `${what}: the file's name`);
  const gif = readGif(readFileSync(await d.path()));
  assert.ok(gif.whole && gif.loops, `${what}: a whole GIF89a that loops`);
  const delays = gif.frames.map((f) => f.delayCs);
  assert.ok(delays.slice(0, -1).every((d) => d >= 4 && d % 4 === 0), `${what}: delays ${delays.slice(0, 30)}`);
  assert.ok(delays[delays.length - 1] >= 200, `${what}: the last frame held ${delays[delays.length - 1]} cs`);
  return gif;
}

test('recording: Record, a figure grown, Stop downloads a GIF of the growth whose last frame is the canvas', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  const downloads = [];
  v.page.on('download', (d) => downloads.push(d));
  const label = () => v.page.textContent('#record');
  try {
    await v.startSelection();
    for (let i = 0; i < 3; i++) await v.page.click('#slower');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === '10 000 dots/s');
    await v.page.click('#record');
    assert.equal(await label(), 'Stop', 'the button while recording');
    await v.placeTriangle();
    await v.move(...PARK);
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 8000 ? '' : `${p.ink(...INTERIOR).size} dots`));
    await v.press(...NEW, {holdMs: CLICK_MS});
    await v.waitCursor('point selection again', CROSS_HAIR, SELECTION_START);
    await v.move(...PARK);
    const shown = await v.waitCursor('the cross-hair parked', CROSS_HAIR, PARK);
    await v.page.keyboard.press('Control+r');
    const gif = await downloaded(v, downloads, 1, 'the recording');
    assert.equal(await label(), 'Record', 'the button after');

    const counts = gif.frames.map((f) => lit(f.picture));
    const peak = counts.indexOf(Math.max(...counts));
    const first = counts.findIndex((c) => c > 100);
    const growing = counts.slice(first, peak + 1);
    assert.ok(growing.length >= 10, `frames of the growth: ${counts}`);
    assert.ok(growing.every((c, i) => i === 0 || c >= growing[i - 1]), `dots lost while growing: ${growing}`);
    const last = gif.frames[gif.frames.length - 1].picture;
    const [bx1, by1, bx2, by2] = cursorBox(PARK);
    const wrong = [];
    for (let y = 0; y < 350; y++) for (let x = 0; x < W; x++) {
      if (x >= bx1 && x <= bx2 && y >= by1 && y <= by2) continue;
      if (last[y * W + x] !== shown.at(x, y)) wrong.push([x, y, last[y * W + x], shown.at(x, y)]);
    }
    assert.deepEqual(wrong.slice(0, 8), [], `${wrong.length} pixels of the last frame differ from the canvas [x, y, gif, canvas]`);
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

// With no Worker (some browsers refuse one made for a page opened from
// disk) the page encodes in idle time instead: the same file.
for (const [how, init] of [['in a worker', []], ['without a worker', [() => { delete window.Worker; }]]]) {
  test(`recording ${how}: a recording going at Exit is finished and downloaded, and Record is off after`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {init});
    const downloads = [];
    v.page.on('download', (d) => downloads.push(d));
    try {
      await v.startSelection();
      await v.placeTriangle();
      await v.move(...PARK);
      await v.page.keyboard.press('Control+r');
      await v.press(...PARK, {button: 'right'});
      await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
      const before = await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 10000 ? '' : 'not yet'));
      await v.press(...EXIT, {holdMs: CLICK_MS});
      await v.waitStatus(/ended|Saved the recording/);
      const gif = await downloaded(v, downloads, 1, 'the recording at Exit');
      const last = gif.frames[gif.frames.length - 1].picture;
      assert.ok(lit(last) >= before.ink(...INTERIOR).size, `the last frame has ${lit(last)} dots`);
      // The growth at full pace: frames between the first dots and the full figure.
      const counts = gif.frames.map((f) => lit(f.picture));
      const growing = counts.filter((c) => c > 100 && c < Math.max(...counts) * 0.9);
      assert.ok(growing.length >= 3, `frames of the growth at full pace: ${counts}`);
      assert.ok(await v.page.isDisabled('#record'), 'Record after the end');
      await v.page.keyboard.press('Control+r');
      await v.page.waitForTimeout(300);
      assert.equal(downloads.length, 1, 'a recording after the end');
      assert.deepEqual(v.errors, [], 'page errors');
    } finally {
      await v.close();
    }
  });
}

// An encoder that falls behind (here its worker gets no frame until the
// end): the module leaves frames out once 16 wait, the frames before are
// shown longer, and the file still ends with the canvas's picture.
test('recording with the encoder behind: frames left out, the last frame still the canvas', async () => {
  const holdFrames = () => {
    const Real = window.Worker;
    window.Worker = function (url) {
      const worker = new Real(url);
      const post = worker.postMessage.bind(worker);
      const held = [];
      worker.postMessage = (m, transfer) => {
        if (m.frame && held !== null) return void held.push([m, transfer]);
        if (m.finish) for (const [hm, ht] of held.splice(0)) post(hm, ht);
        post(m, transfer);
      };
      return worker;
    };
  };
  const v = await openVelmor(shared.browser, shared.site.url, {init: [holdFrames]});
  const downloads = [];
  v.page.on('download', (d) => downloads.push(d));
  try {
    await v.startSelection();
    for (let i = 0; i < 3; i++) await v.page.click('#slower');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === '10 000 dots/s');
    await v.page.click('#record');
    await v.placeTriangle();
    await v.move(...PARK);
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 10000 ? '' : `${p.ink(...INTERIOR).size} dots`));
    await v.press(...NEW, {holdMs: CLICK_MS});
    await v.waitCursor('point selection again', CROSS_HAIR, SELECTION_START);
    await v.move(...PARK);
    const shown = await v.waitCursor('the cross-hair parked', CROSS_HAIR, PARK);
    const status = await v.page.textContent('#status');
    await v.page.click('#record');
    const gif = await downloaded(v, downloads, 1, 'the recording');
    // Posted until more than 16 wait (17), then the end's two (the frame
    // pending and the last): at most 19 frames.
    assert.ok(gif.frames.length <= 19, `${gif.frames.length} frames, with the encoder holding every one`);
    // Said over the stage, where the page's messages are.
    await v.page.waitForFunction(() => /Saved the recording/.test(document.getElementById('notice').textContent));
    const seconds = Number((await v.page.textContent('#notice')).match(/\((\d+\.\d) s/)[1]);
    const shownCs = gif.frames.reduce((n, f) => n + f.delayCs, 0) - 200;
    assert.ok(Math.abs(shownCs / 100 - seconds) < 0.2, `the frames last ${shownCs} cs, the recording ${seconds} s`);
    const last = gif.frames[gif.frames.length - 1].picture;
    const [bx1, by1, bx2, by2] = cursorBox(PARK);
    let wrong = 0;
    for (let y = 0; y < 350; y++) for (let x = 0; x < W; x++) {
      if (x >= bx1 && x <= bx2 && y >= by1 && y <= by2) continue;
      if (last[y * W + x] !== shown.at(x, y)) wrong++;
    }
    assert.equal(wrong, 0, `pixels of the last frame that differ from the canvas (status was: ${status})`);
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});
