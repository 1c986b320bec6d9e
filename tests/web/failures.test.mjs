// What the page does when something is missing, opened from disk, or hidden:
// plain words instead of a blank page, the surface's error line with its
// status, silence without audio, the title screen from file://, and a hidden
// tab's pause with no stale input afterwards.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {readReference} from './png.mjs';
import {ARROW, EXIT, GO, INTERIOR, PARK, REFERENCE, STRIP_START, cursorBox, fileUrl, mark, openVelmor,
  sharedBrowserAndSite} from './velmor.mjs';

const shared = sharedBrowserAndSite();

const statusCases = [
  ['a browser without WebAssembly', {init: [() => { delete window.WebAssembly; }]}, /no WebAssembly/],
  ['a program file that does not load', {route: (page) => page.route('**/velmor.js', (r) => r.abort())},
    /velmor\.js could not be loaded/],
];

for (const [what, options, words] of statusCases) {
  test(`the page says so: ${what}`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, options);
    try {
      assert.match(await v.waitStatus(words), words);
      assert.ok(await v.page.isVisible('#status'), 'the words are not shown');
    } finally {
      await v.close();
    }
  });
}

test("no 2D canvas: the surface's error line in the console, and the status", async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {init: [() => { HTMLCanvasElement.prototype.getContext = () => null; }]});
  try {
    assert.match(await v.waitStatus(/status 1/), /Velmor stopped with status 1\./);
    const {rows, visible} = await v.console();
    assert.ok(visible, 'the console is not shown');
    const first = rows[0].map((c) => c.ch).join('').trimEnd();
    assert.match(first, /Graphics not initialized/);
    assert.deepEqual([...new Set(rows[0].filter((c) => c.ch !== ' ').map((c) => `${c.fg}/${c.bg}`))], ['7/0']);
    assert.ok(rows.slice(1).every((r) => r.every((c) => c.ch === ' ')), 'more than the error line');
  } finally {
    await v.close();
  }
});

const silentCases = [
  ['no audio at all', () => { delete window.AudioContext; delete window.webkitAudioContext; }],
  ['an audio context that cannot start', () => {
    window.AudioContext = function () { throw new Error('no audio device'); };
  }],
];

for (const [what, init] of silentCases) {
  test(`the program runs silent: ${what}`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {init: [init]});
    try {
      await v.startSelection();
      await v.press(300, 60);  // a point, and its beep
      await v.waitPicture('the mark', (p) => ([...mark([300, 60], 1)].every(([xy, c]) => p.at(...xy.split(',').map(Number)) === c) ? '' : 'no mark'));
      await v.move(...PARK);
      await v.press(40, 300);  // a second point: the first beep returned
      await v.waitPicture('the second mark', (p) => (p.at(48, 308) === 2 ? '' : 'no mark'));
      await v.press(...PARK, {button: 'right'});
      await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 100 ? '' : 'no figure'));
      assert.deepEqual(v.errors, []);
      assert.equal((await v.heard()).samples.length, 0, 'sound was played');
    } finally {
      await v.close();
    }
  });
}

test('opened straight from disk, the page shows the title screen', async () => {
  const v = await openVelmor(shared.browser, fileUrl());
  try {
    await v.waitTitle();
    const title = readReference(join(REFERENCE, 'title_screen.png'));
    await v.waitPicture('the title screen', (p) => {
      const diff = p.differences(title, [cursorBox(GO)]);
      return diff.length ? `${diff.length} pixels differ` : '';
    });
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});

test('a hidden tab pauses the drawing; shown, it goes on and takes no stale input', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.startSelection();
    for (const hot of [[300, 60], [40, 300], [580, 300]]) {
      await v.press(...hot);
      await v.waitPicture('a mark', (p) => (p.at(hot[0] + 8, hot[1] + 8) !== 0 ? '' : 'no mark'));
    }
    await v.press(...PARK, {button: 'right'});
    await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
    await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 1000 ? '' : 'no figure'));

    await v.setHidden(true);
    await v.page.waitForTimeout(50);
    const dots = (await v.picture()).ink(...INTERIOR).size;
    const seed = await v.seed();
    // A click on Exit that happens while the tab is hidden is not the program's to see.
    await v.press(...EXIT, {holdMs: 50});
    await v.page.waitForTimeout(300);
    assert.equal(await v.seed(), seed, 'the drawing went on in a hidden tab');

    await v.setHidden(false);
    await v.page.waitForFunction((s) => Module.HEAPU32[Module._RandSeed >> 2] !== s, seed);
    await v.page.waitForTimeout(200);
    assert.doesNotMatch(await v.status(), /ended/, 'a click from the hidden time ended the program');
    assert.ok((await v.picture()).ink(...INTERIOR).size >= dots, 'dots were lost');

    await v.press(...EXIT, {holdMs: 50});
    assert.match(await v.waitStatus(/ended/), /Velmor has ended/);
  } finally {
    await v.close();
  }
});

// (How sharp the picture is shown: pixels.test.mjs.)
test('the stage: no context menu, no browser pointer, and full screen', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    const allowed = await v.page.evaluate(() => {
      const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
      return document.getElementById('view').dispatchEvent(e);
    });
    assert.equal(allowed, false, 'the context menu was not refused');
    assert.equal(await v.page.evaluate(() => getComputedStyle(document.getElementById('view')).cursor), 'none');
    // Full screen is the page's: the picture fills the stage the bar leaves.
    await v.page.click('#fullscreen');
    await v.page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await v.page.waitForFunction(() => {
      const r = document.getElementById('view').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return Math.abs(Math.max(r.width / s.width, r.height / s.height) - 1) < 0.01;
    });
  } finally {
    await v.close();
  }
});
