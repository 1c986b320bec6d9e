// The page around the picture: what its head tells the browser (a
// description, the program's icon as the tab's), the words and nothing else
// with scripts turned off, a steady console cursor for a reader who asked
// for less motion, and the status line saying what the program is doing
// through a whole session.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {CLICK_MS, CROSS_HAIR, EXIT, GO, INTERIOR, NEW, PARK, SELECTION_START, openVelmor, sharedBrowserAndSite}
  from './velmor.mjs';

const shared = sharedBrowserAndSite();

test("the head: a description, and the program's icon for the tab", async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    const head = await v.page.evaluate(() => ({
      description: document.querySelector('meta[name=description]')?.content,
      icons: [...document.querySelectorAll('link[rel=icon]')].map((l) => [l.href, l.sizes.value, l.type]),
    }));
    assert.match(head.description, /chaos game/);
    assert.deepEqual(head.icons, [[shared.site.url + 'velmor-32.png', '32x32', 'image/png'],
      [shared.site.url + 'velmor-192.png', '192x192', 'image/png']]);
    for (const [href] of head.icons) {
      const response = await fetch(href);
      assert.equal(response.status, 200, href);
      assert.equal(response.headers.get('content-type'), 'image/png', href);
    }
  } finally {
    await v.close();
  }
});

test('with scripts turned off the page says it needs JavaScript, and shows none of its dead controls', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {javaScriptEnabled: false});
  try {
    const words = v.page.locator('p.plain');
    assert.match(await words.innerText(), /needs JavaScript/);
    assert.ok(await words.isVisible(), 'the words are not shown');
    for (const part of ['#stage', '#bar', '#status', '#fullscreen', '#slower', '#faster', '#save', '#help']) {
      assert.equal(await v.page.locator(part).isVisible(), false, `${part} is shown`);
    }
  } finally {
    await v.close();
  }
});

// The console (after Exit) keeps its cursor; it blinks unless the reader asked for less motion.
const motionCases = [['no-preference', 'blink'], ['reduce', 'none']];
for (const [reducedMotion, animation] of motionCases) {
  test(`the console's cursor with prefers-reduced-motion: ${reducedMotion}`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {reducedMotion});
    try {
      await v.waitTitle();
      await v.press(...GO);
      await v.waitReady();
      await v.press(...EXIT, {holdMs: CLICK_MS});
      await v.waitStatus(/ended/);
      assert.equal((await v.console()).cursorCells, 1, 'no cursor in the console');
      assert.equal(await v.page.evaluate(() => getComputedStyle(document.querySelector('#console .cursor')).animationName),
        animation);
    } finally {
      await v.close();
    }
  });
}

// Every text the status line shows, in order, each once as it comes, and
// the stage's size (CSS pixels) as it shows it.
function recordStatus() {
  window.velmorSaid = [];
  window.velmorStage = [];
  document.addEventListener('DOMContentLoaded', () => {
    const status = document.getElementById('status'), stage = document.getElementById('stage');
    const note = () => {
      if (window.velmorSaid[window.velmorSaid.length - 1] === status.textContent) return;
      window.velmorSaid.push(status.textContent);
      const box = stage.getBoundingClientRect();
      window.velmorStage.push(`${box.width} x ${box.height}`);
    };
    note();
    new MutationObserver(note).observe(status, {childList: true, characterData: true, subtree: true});
  });
}

// On a wide window and on a phone's, where the bar takes more lines.
const viewports = [{width: 960, height: 760}, {width: 390, height: 700}];
for (const viewport of viewports) {
  const size = `${viewport.width} x ${viewport.height}`;
  test(`the status line says what the program is doing through a session, the stage unmoved (${size})`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {init: [recordStatus], viewport});
    try {
      await v.startSelection();
      for (const hot of [[300, 60], [40, 300], [580, 300]]) {
        await v.press(...hot);
        await v.waitPicture('a mark', (p) => (p.at(hot[0] + 8, hot[1] + 8) !== 0 ? '' : 'no mark'));
      }
      await v.move(...PARK);
      await v.press(...PARK, {button: 'right'});
      await v.waitPicture('the figure', (p) => (p.ink(...INTERIOR).size > 1000 ? '' : 'no figure'));
      await v.waitStatus(/Drawing/);
      // New, then the right button at once: a drawing with no points, whose strip waits for a click.
      await v.press(...NEW, {holdMs: CLICK_MS});
      await v.waitCursor('the new point selection', CROSS_HAIR, SELECTION_START);
      await v.press(...PARK, {button: 'right'});
      await v.waitStatus(/Waiting/);
      await v.press(...EXIT, {holdMs: CLICK_MS});
      await v.waitStatus(/ended/);
      const [texts, sizes] = await v.page.evaluate(() => [window.velmorSaid, window.velmorStage]);
      const said = texts.filter((s) => s !== '');
      // From the title on, until the picture closes, the stage keeps its size.
      const shown = sizes.slice(texts.indexOf(said[1]), texts.indexOf(said[said.length - 1]));
      assert.deepEqual([...new Set(shown)], [shown[0]], "the stage's size changed with the status line");
      assert.deepEqual(said, [
        'Loading Velmor…',
        'Title screen: click Go to start.',
        'Waiting for a click: New chooses points, Exit ends.',
        // The count placed, from the points the host learnt.
        'Choosing points, 0 of 15 placed: a click places one; the right button or a two-finger tap draws.',
        'Choosing points, 1 of 15 placed: a click places one; the right button or a two-finger tap draws.',
        'Choosing points, 2 of 15 placed: a click places one; the right button or a two-finger tap draws.',
        'Choosing points, 3 of 15 placed: a click places one; the right button or a two-finger tap draws.',
        'Drawing the figure: New chooses new points, Exit ends.',
        'Choosing points, 0 of 15 placed: a click places one; the right button or a two-finger tap draws.',
        'Waiting for a click: New chooses points, Exit ends.',
        'Velmor has ended.',
      ]);
      assert.equal(await v.page.getAttribute('#status', 'role'), 'status');
      assert.deepEqual(v.errors, []);
    } finally {
      await v.close();
    }
  });
}
