// What the page says and where: the status line and the help line whole
// (wrapped, never cut) at five window sizes through a whole session, and
// the stage not moving when they change; the help line following the
// device and what the program does; the help (the button, F1, ?), whose
// closing click or key reaches nothing in the program; the message over the
// stage after a save, naming the file; full screen keeping the bar; and on a
// phone, upright and on its side, the picture as large as the bar leaves.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {CLICK_MS, CROSS_HAIR, EXIT, GO, NEW, PARK, SELECTION_START, openVelmor, sharedBrowserAndSite}
  from './velmor.mjs';

const shared = sharedBrowserAndSite();

// [name, viewport, device pixel ratio, touch]
const SIZES = [
  ['320 x 640', {width: 320, height: 640}, 1, true],
  ['a phone, 390 x 844 at 3', {width: 390, height: 844}, 3, true],
  ['a tablet, 768 x 1024 at 2', {width: 768, height: 1024}, 2, true],
  ['1366 x 768', {width: 1366, height: 768}, 1, false],
  ['1920 x 1080', {width: 1920, height: 1080}, 1, false],
];

// The lines' words fit their boxes, the bar lies inside the window, and
// where the stage is; [] when nothing is cut.
function layout(page) {
  return page.evaluate(() => {
    const cut = [];
    for (const id of ['status', 'help']) {
      const line = document.getElementById(id), box = line.parentElement.getBoundingClientRect();
      const r = line.getBoundingClientRect();
      if (line.scrollWidth > line.clientWidth + 1 || r.bottom > box.bottom + 0.5 || r.right > box.right + 0.5) {
        cut.push(`#${id} "${line.textContent}" (${r.width} x ${r.height} in ${box.width} x ${box.height})`);
      }
    }
    const bar = document.getElementById('bar').getBoundingClientRect();
    if (bar.bottom > innerHeight + 0.5 || bar.right > innerWidth + 0.5) cut.push(`the bar reaches ${bar.right}, ${bar.bottom}`);
    const s = document.getElementById('stage').getBoundingClientRect();
    return {cut, stage: [s.x, s.y, s.width, s.height], status: document.getElementById('status').textContent};
  });
}

for (const [name, viewport, scale, touch] of SIZES) {
  test(`the status and help lines are whole, and the stage stays put: ${name}`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {viewport, scale, touch});
    try {
      await v.waitTitle();
      const seen = [await layout(v.page)];
      await v.press(...GO);
      await v.waitReady();
      seen.push(await layout(v.page));
      await v.press(...NEW, {holdMs: CLICK_MS});
      await v.waitCursor('point selection', CROSS_HAIR, SELECTION_START);
      seen.push(await layout(v.page));
      await v.placeTriangle();
      await v.move(...PARK);
      await v.press(...PARK, {button: 'right'});
      await v.waitStatus(/^Drawing/);
      seen.push(await layout(v.page));
      await v.press(...EXIT, {holdMs: CLICK_MS});
      await v.waitStatus(/ended/);
      seen.push(await layout(v.page));
      assert.deepEqual(seen.map((s) => s.status).filter((s, i, all) => all.indexOf(s) === i).length, 5,
        `five different status lines: ${seen.map((s) => s.status)}`);
      for (const s of seen) assert.deepEqual(s.cut, [], `cut while the status says "${s.status}"`);
      for (const s of seen.slice(1)) assert.deepEqual(s.stage, seen[0].stage, `the stage moved at "${s.status}"`);
      assert.deepEqual(v.errors, []);
    } finally {
      await v.close();
    }
  });
}

const helpLine = (v) => v.page.textContent('#help');

test('the help line follows the device and what the program does', async () => {
  const mouse = await openVelmor(shared.browser, shared.site.url);
  try {
    await mouse.waitTitle();
    assert.match(await helpLine(mouse), /Ctrl\+S/);
    await mouse.startSelection();
    assert.match(await helpLine(mouse), /places a point/);
    assert.match(await helpLine(mouse), /right button/);
    await mouse.placeTriangle();
    await mouse.move(...PARK);
    await mouse.press(...PARK, {button: 'right'});
    await mouse.waitStatus(/^Drawing/);
    assert.doesNotMatch(await helpLine(mouse), /places a point/);
    await mouse.press(...EXIT, {holdMs: CLICK_MS});
    await mouse.waitStatus(/ended/);
    const ended = await helpLine(mouse);
    assert.doesNotMatch(ended, /point/, 'after Exit the help line speaks of points');
    assert.match(ended, /Start again/);
  } finally {
    await mouse.close();
  }
  const finger = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 390, height: 844}, scale: 3,
    touch: true});
  try {
    await finger.waitTitle();
    await finger.tap(...GO);
    await finger.waitReady();
    const words = await helpLine(finger);
    assert.match(words, /tap/i);
    assert.doesNotMatch(words, /Ctrl|key|F1|click/i, `a phone's help line: "${words}"`);
    // The help itself speaks of taps there.
    await finger.page.tap('#helpbutton');
    const help = await finger.page.textContent('#helpbox');
    assert.match(help, /two-finger tap/);
    assert.doesNotMatch(help, /Ctrl\+S|F1/);
    // The tap that closes it, on New, is the help's: no point selection starts.
    await finger.tap(...NEW);
    await finger.page.waitForFunction(() => document.getElementById('helpbox').hidden);
    await finger.page.waitForTimeout(500);
    assert.match(await finger.status(), /^Waiting/, 'the tap that closed the help reached the program');
    await finger.tap(...NEW);
    await finger.waitStatus(/^Choosing/);
  } finally {
    await finger.close();
  }
});

const helpOpen = (v) => v.page.evaluate(() => !document.getElementById('helpbox').hidden);

test("the help: F1, ? and the button open it; the click or key that closes it is not the program's", async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    await v.page.keyboard.press('F1');
    assert.equal(await helpOpen(v), true, 'F1 opened nothing');
    const help = await v.page.textContent('#helpbox');
    for (const key of ['Left button', 'Right button', 'Ctrl+S', '- and +', 'F1']) assert.ok(help.includes(key), key);
    // A click on Go closes it, and Go is not clicked: the title screen stays.
    await v.press(...GO);
    assert.equal(await helpOpen(v), false, 'the click did not close the help');
    await v.page.waitForTimeout(500);
    assert.match(await v.status(), /^Title screen/, 'the click that closed the help reached the program');
    // ? opens it; a key closes it and does nothing else (- would step the pace).
    await v.page.keyboard.press('Shift+Slash');
    assert.equal(await helpOpen(v), true, '? opened nothing');
    await v.page.keyboard.press('Minus');
    assert.equal(await helpOpen(v), false, 'a key did not close the help');
    await v.page.waitForTimeout(300);
    assert.equal(await v.page.textContent('#pace'), 'Full speed', 'the key that closed the help stepped the pace');
    // The button opens and closes it, saying so.
    await v.page.click('#helpbutton');
    assert.equal(await v.page.getAttribute('#helpbutton', 'aria-expanded'), 'true');
    await v.page.click('#helpbutton');
    assert.equal(await helpOpen(v), false);
    assert.equal(await v.page.getAttribute('#helpbutton', 'aria-expanded'), 'false');
    // Closed, a click on Go is the program's again.
    await v.press(...GO);
    await v.waitReady();
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});

test('a save says over the stage, in a live region, which file it made', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    await v.waitTitle();
    const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.click('#save')]);
    const name = download.suggestedFilename();
    await v.page.waitForFunction((n) => document.getElementById('notice').textContent.startsWith('Saved ' + n),
      name, {timeout: 5000});
    assert.equal(await v.page.getAttribute('#notice', 'aria-live'), 'polite');
    const box = await v.page.evaluate(() => {
      const n = document.getElementById('notice').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return {inside: n.left >= s.left && n.right <= s.right && n.top >= s.top && n.bottom <= s.bottom,
        shown: getComputedStyle(document.getElementById('notice')).opacity};
    });
    assert.ok(box.inside, 'the message is not over the stage');
    await v.page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).opacity === '1');
    // Gone after its few seconds.
    await v.page.waitForFunction(() => document.getElementById('notice').textContent === '', null, {timeout: 8000});
    assert.deepEqual(v.errors, []);
  } finally {
    await v.close();
  }
});

test('full screen keeps the bar: the pace, saving and the way back', async () => {
  const v = await openVelmor(shared.browser, shared.site.url, {viewport: {width: 1280, height: 800}});
  try {
    await v.waitTitle();
    await v.page.click('#fullscreen');
    await v.page.waitForFunction(() => !!document.fullscreenElement);
    // The button is renamed on the fullscreenchange event, after the state itself.
    await v.page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave full screen');
    for (const id of ['slower', 'faster', 'save', 'fullscreen', 'helpbutton']) {
      const reach = await v.page.evaluate((i) => {
        const r = document.getElementById(i).getBoundingClientRect();
        return r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      }, id);
      assert.ok(reach, `#${id} cannot be reached in full screen`);
    }
    await v.page.click('#slower');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === '1 000 000 dots/s');
    await v.page.click('#fullscreen');
    await v.page.waitForFunction(() => !document.fullscreenElement);
    // The button's words follow the fullscreenchange event, which comes after the element is gone.
    await v.page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Full screen', null,
      {timeout: 5000});
  } finally {
    await v.close();
  }
});

// [name, viewport, which side the picture fills]
const PHONES = [
  ['upright, 390 x 844', {width: 390, height: 844}, 'width'],
  ['on its side, 844 x 390', {width: 844, height: 390}, 'height'],
];
for (const [name, viewport, fills] of PHONES) {
  test(`a phone ${name}: the picture as large as the bar leaves, with nothing to spare around it`, async () => {
    const v = await openVelmor(shared.browser, shared.site.url, {viewport, scale: 3, touch: true});
    try {
      await v.waitTitle();
      const b = await v.box();
      const bar = await v.page.evaluate(() => {
        const r = document.getElementById('bar').getBoundingClientRect();
        return {x: r.left, y: r.top, w: r.width, h: r.height};
      });
      if (fills === 'width') {
        assert.ok(Math.abs(b.w - viewport.width) < 1, `the picture is ${b.w} wide of ${viewport.width}`);
        assert.ok(Math.abs(b.h - b.stage.h) < 1, `the stage is ${b.stage.h} tall around a picture ${b.h} tall`);
        assert.ok(bar.y >= b.y + b.h - 1, 'the bar is not under the picture');
      } else {
        assert.ok(Math.abs(b.h - viewport.height) < 1, `the picture is ${b.h} tall of ${viewport.height}`);
        assert.ok(Math.abs(b.w - b.stage.w) < 1, `the stage is ${b.stage.w} wide around a picture ${b.w} wide`);
        assert.ok(bar.x >= b.x + b.w - 1, 'the bar is not beside the picture');
      }
      assert.deepEqual((await layout(v.page)).cut, []);
    } finally {
      await v.close();
    }
  });
}
