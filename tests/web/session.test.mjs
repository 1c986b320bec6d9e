// One user's whole session in the page, as on the desktop: the title
// screen, Go, three points with their marks and beeps, the figure, New with
// one point, Exit and the closing notice in the page's console.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {readReference} from './png.mjs';
import {ARROW, CLICK_MS, CROSS_HAIR, EXIT, GO, INTERIOR, NEW, NOTICE, NOTICE_LAYOUT, PARK, REFERENCE, SELECTION_START,
  STRIP_START, TRIANGLE, cursorBox, describe, findTones, framedSwatch, mark, openVelmor, sharedBrowserAndSite,
  storedPoint} from './velmor.mjs';

const shared = sharedBrowserAndSite();

const titleReference = readReference(join(REFERENCE, 'title_screen.png'));
const mainReference = readReference(join(REFERENCE, 'main_screen.png'));

function titleProblems(p) {
  const diff = p.differences(titleReference, [cursorBox(GO)]);
  return diff.length ? `${diff.length} pixels differ from the reference title screen, e.g. ${diff.slice(0, 4).join(' ')}` : '';
}

// The main screen away from what changes on it (the message box's interior,
// the palette frames, the drawing area's interior) and from `skip`.
function mainProblems(p, skip = []) {
  const changing = [[111, 3, 349, 32], [377, 15, 442, 33], INTERIOR, ...skip];
  const diff = p.differences(mainReference, changing);
  return diff.length ? `${diff.length} pixels differ from the reference main screen, e.g. ${diff.slice(0, 4).join(' ')}` : '';
}

function selectionProblems(p, framed, marks, cursor) {
  const problem = mainProblems(p);
  if (problem) return problem;
  if (framedSwatch(p) !== framed) return `frame on swatch ${framedSwatch(p)}, want ${framed}`;
  const ink = p.ink(...INTERIOR, [cursorBox(cursor)]);
  const same = ink.size === marks.size && [...marks].every(([k, v]) => ink.get(k) === v);
  return same ? '' : `drawing area holds ${describe(ink)}, want ${describe(marks)}`;
}

async function placePoint(v, hot, k, marks) {
  await v.press(...hot);
  const want = mark(hot, k);
  await v.waitPicture(`the mark of point ${k}`, (p) =>
    [...want].every(([xy, c]) => p.at(...xy.split(',').map(Number)) === c) ? '' : 'no mark yet');
  await v.move(...PARK);
  const all = new Map([...marks, ...want]);
  await v.waitPicture(`point ${k}'s screen`, (p) => selectionProblems(p, k + 1, all, PARK), 5000);
  return all;
}

test('a whole session: title, Go, three points, the figure, New, one point, Exit', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 1000, height: 800}});
  try {
    const title = await v.waitTitle();
    await v.waitPicture('the title screen', titleProblems);
    assert.equal(title.offPalette(), 0, 'canvas pixels in no palette colour');
    assert.deepEqual([title.width, title.height], [640, 350], "the canvas's backing store");

    // A person's press on Go, then New in the ready state.
    await v.press(...GO);
    await v.waitReady();
    await v.press(...NEW, {holdMs: CLICK_MS});
    await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
    let p = await v.waitPicture("point selection's screen", (q) => selectionProblems(q, 1, new Map(), SELECTION_START));
    assert.equal(p.count(2, 0, 0, 639, 349) > 10000, true, 'no green ground');
    assert.ok(await v.page.evaluate(() => window.velmorHeard.rate > 0), 'the Go click did not start the audio');

    const triangle = TRIANGLE;
    let marks = new Map();
    for (let k = 1; k <= 3; k++) marks = await placePoint(v, triangle[k - 1], k, marks);

    // The right button: the points alone for 500 ms, then the figure grows.
    await v.press(...PARK, {button: 'right'});
    const singles = new Map(triangle.map((hot, i) => [storedPoint(hot).join(','), i + 1]));
    await v.waitPicture('the points alone', (q) => {
      const ink = q.ink(...INTERIOR);
      return ink.size === 3 && [...singles].every(([xy, c]) => ink.get(xy) === c) && framedSwatch(q) === 0
        ? '' : `drawing area ${describe(ink)}`;
    }, 3000);
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    p = await v.waitPicture('the figure', (q) => (q.ink(...INTERIOR).size > 5000 ? '' : `${q.ink(...INTERIOR).size} dots`));
    const xs = triangle.map((h) => storedPoint(h)[0]), ys = triangle.map((h) => storedPoint(h)[1]);
    const [bx1, by1, bx2, by2] = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
    const ink = p.ink(...INTERIOR);
    const outside = [...ink.keys()].filter((xy) => {
      const [x, y] = xy.split(',').map(Number);
      return x < bx1 || x > bx2 || y < by1 || y > by2;
    });
    assert.deepEqual(outside, [], "ink outside the points' rectangle");
    assert.deepEqual([...new Set(ink.values())].sort(), [1, 2, 3], "the figure's colours");
    assert.equal(mainProblems(p, [cursorBox(STRIP_START)]), '', 'the main screen while drawing');
    assert.equal(framedSwatch(p), 0, 'a palette frame while drawing');

    // New: a fresh selection; one point gives one pixel.
    await v.press(...NEW, {holdMs: CLICK_MS});
    await v.waitCursor('the new point selection', CROSS_HAIR, SELECTION_START);
    await v.waitPicture('the cleared drawing area', (q) => selectionProblems(q, 1, new Map(), SELECTION_START));
    const one = [150, 100];
    await placePoint(v, one, 1, new Map());
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    const before = await v.seed();
    await v.page.waitForFunction((s) => Module.HEAPU32[Module._RandSeed >> 2] !== s, before);
    p = await v.picture();
    assert.deepEqual([...p.ink(...INTERIOR)], [[storedPoint(one).join(','), 1]], "one point's figure");

    // Exit: the picture closes and the notice is in the console, at its rows, columns and colours.
    await v.press(...EXIT, {holdMs: CLICK_MS});
    assert.match(await v.waitStatus(/ended/), /Velmor has ended/);
    const shown = await v.page.evaluate(() => getComputedStyle(document.getElementById('view')).display);
    assert.equal(shown, 'none', 'the picture is still shown');
    const {rows, visible} = await v.console();
    assert.ok(visible, 'the console is not shown');
    assert.equal(rows.length, 25);
    const layout = new Map(NOTICE_LAYOUT.map(([row, column, colour]) => [row, [column, colour]]));
    for (let r = 1; r <= 25; r++) {
      const cells = rows[r - 1];
      assert.equal(cells.length, 80, `row ${r} is ${cells.length} cells`);
      const text = cells.map((c) => c.ch).join('');
      if (!layout.has(r)) {
        assert.equal(text.trim(), '', `row ${r} should be blank`);
        continue;
      }
      const [column, colour] = layout.get(r);
      assert.equal(text.slice(0, column - 1).trim(), '', `row ${r} starts before column ${column}: ${text}`);
      assert.notEqual(text[column - 1], ' ', `row ${r} should start at column ${column}: ${text}`);
      const inked = cells.filter((c) => c.ch !== ' ');
      assert.deepEqual([...new Set(inked.map((c) => `${c.fg}/${c.bg}`))], [`${colour}/0`], `row ${r}'s colours`);
    }
    assert.ok(rows[4].map((c) => c.ch).join('').includes(NOTICE), 'the notice is not on row 5');
    assert.equal(await v.page.evaluate(() => {
      const c = document.querySelector('#console .cursor');
      return c && c.textContent.length;
    }), 1, 'no console cursor');
    assert.ok(await v.page.isVisible('#again'), 'no way to start again');

    // Four beeps: 1000 Hz, 100 ms each, silence around them.
    const {rate, samples} = await v.heard();
    const tones = findTones(samples, rate);
    assert.equal(tones.length, 4, `tones: ${JSON.stringify(tones.map(([a, b, hz]) => [a, b - a + 1, Math.round(hz)]))}`);
    for (const [i, [first, last, hz]] of tones.entries()) {
      const ms = (last - first + 1) * 1000 / rate;
      assert.ok(Math.abs(ms - 100) <= 5, `tone ${i + 1} lasts ${ms.toFixed(1)} ms`);
      assert.ok(Math.abs(hz - 1193181 / Math.floor(1193181 / 1000)) <= 10, `tone ${i + 1} at ${hz.toFixed(1)} Hz`);
      // No clicks: the sound rises and falls over a couple of ms, not in one step.
      const peak = Math.max(...samples.slice(first, last + 1).map(Math.abs));
      const edge = Math.round(rate / 2000);  // 0.5 ms
      const rise = Math.max(...samples.slice(first, first + edge).map(Math.abs));
      const fall = Math.max(...samples.slice(last - edge + 1, last + 1).map(Math.abs));
      assert.ok(rise < 0.6 * peak && fall < 0.6 * peak, `tone ${i + 1} starts or stops in a step: ${rise}, ${fall} of ${peak}`);
    }
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

// An audio device that takes 150 ms to start again, as a real one may: the
// beep that follows a click comes before the press has resumed it.
function slowResume() {
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    return new Promise((done) => setTimeout(done, 150)).then(() => resume.call(this));
  };
}

// A page left silent suspends its audio context (a running one costs the
// machine its time even in silence); the next beep resumes it and sounds
// whole, as long as asked.
test('the speaker: silence suspends the audio, and the next beep still sounds whole', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {init: [slowResume]});
  try {
    await v.startSelection();
    const state = () => v.page.evaluate(() => window.velmorAudio && window.velmorAudio.state);
    await v.press(...TRIANGLE[0]);
    await v.page.waitForFunction(() => window.velmorAudio && window.velmorAudio.state === 'running');
    await v.page.waitForFunction(() => window.velmorAudio.state === 'suspended', null, {timeout: 5000});
    await v.press(...TRIANGLE[1]);
    await v.page.waitForFunction(() => window.velmorAudio.state === 'running', null, {timeout: 2000});
    await v.page.waitForTimeout(400);  // the beep's 100 ms, and its lead
    // Read at once: taking the recording may take seconds on a loaded
    // machine, after which the silence has rightly suspended the audio again.
    const stateAfterBeep = await state();
    const {rate, samples} = await v.heard();
    const tones = findTones(samples, rate);
    assert.equal(tones.length, 2, `tones: ${JSON.stringify(tones.map(([a, b, hz]) => [a, b - a + 1, Math.round(hz)]))}`);
    for (const [i, [first, last]] of tones.entries()) {
      const ms = (last - first + 1) * 1000 / rate;
      assert.ok(Math.abs(ms - 100) <= 5, `tone ${i + 1} lasts ${ms.toFixed(1)} ms`);
    }
    assert.equal(stateAfterBeep, 'running', 'suspended while the beep sounded');
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

// The page's thread held up across the end of each beep's delay, 25 ms
// past it (as a loaded machine, or the tests' own canvas reads, do): the
// beep still ends at the delay's deadline, 100 ms after it started. (A page
// that put the program on real time after a wake this late gave 125 ms.)
function busyAcrossBeepEnds() {
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    // Until 125 ms after the tone began, however late the timer fires (a
    // stall that ran 40 ms from a late timer would end later than that).
    const until = performance.now() + 125;
    setTimeout(() => {
      while (performance.now() < until) { /* busy */ }
    }, 85);
    return start.apply(this, args);
  };
}

test('the speaker: a delay that ends late makes no beep longer', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {init: [busyAcrossBeepEnds]});
  try {
    await v.startSelection();
    for (const hot of TRIANGLE.slice(0, 2)) {
      await v.press(...hot);
      await v.page.waitForTimeout(400);  // the beep's 100 ms, and its lead
    }
    const {rate, samples} = await v.heard();
    const tones = findTones(samples, rate);
    assert.equal(tones.length, 2, `tones: ${JSON.stringify(tones.map(([a, b, hz]) => [a, b - a + 1, Math.round(hz)]))}`);
    for (const [i, [first, last]] of tones.entries()) {
      const ms = (last - first + 1) * 1000 / rate;
      assert.ok(Math.abs(ms - 100) <= 5, `tone ${i + 1} lasts ${ms.toFixed(1)} ms`);
    }
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});
