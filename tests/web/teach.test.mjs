// Teaching and sharing in the page: Pause holds the drawing and the bar says
// so, Step draws a dot at a time with the newest ringed; Share writes the
// figure's link (read back through the clipboard); opening that link says a
// shared figure waits, and Go replays its points (marks where the link says,
// then the figure); a link that cannot be read says why, and Velmor starts
// as usual.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {ARROW, GO, INTERIOR, PARK, STRIP_START, TRIANGLE, hasMarks, mark, openVelmor, sharedBrowserAndSite,
  storedPoint} from './velmor.mjs';

const shared = sharedBrowserAndSite();

async function toDrawing(v) {
  await v.startSelection();
  await v.placeTriangle();
  await v.move(...PARK);
  await v.press(...PARK, {button: 'right'});
  await v.waitCursor("the drawing's strip", ARROW, STRIP_START);
}

const lit = (p) => p.ink(...INTERIOR, [[STRIP_START[0], STRIP_START[1], STRIP_START[0] + 15, STRIP_START[1] + 15]]).size;

// The message over the stage (div#notice, VelmorMessages.show) once it matches `words`.
async function waitNotice(v, words) {
  const handle = await v.page.waitForFunction((source) => {
    const text = document.getElementById('notice').textContent;
    return new RegExp(source).test(text) ? text : '';
  }, words.source, {timeout: 10000});
  return handle.jsonValue();
}

function changed(a, b) {
  const out = [];
  for (let y = INTERIOR[1]; y <= INTERIOR[3]; y++)
    for (let x = INTERIOR[0]; x <= INTERIOR[2]; x++) if (a.at(x, y) !== b.at(x, y)) out.push([x, y]);
  return out;
}

// The random source: state' = state * A + 1 (mod 2^32); a dot goes toward
// point (state' >> 16) mod the points, half-way, the half truncated toward 0.
const LCG_A = 134775813;
const nextState = (s) => (Math.imul(s, LCG_A) + 1) >>> 0;
const previousState = (s) => Math.imul((s - 1) >>> 0, 0xd94fa8cd /* A's inverse mod 2^32 */) >>> 0;
const halfToward = (a, b) => a + Math.trunc((b - a) / 2);
function nextDot(at, state, points) {
  const v = (state >>> 16) % points.length;
  return {at: [halfToward(at[0], points[v][0]), halfToward(at[1], points[v][1])], colour: v + 1};
}
// The ring the page draws round the newest dot: 4 pixels round, 1 wide.
const ring = ([x, y]) => {
  const out = [];
  for (let dy = -4; dy <= 4; dy++) for (let dx = -4; dx <= 4; dx++) {
    const d2 = dx * dx + dy * dy;
    if (d2 >= 10 && d2 <= 17) out.push([x + dx, y + dy]);
  }
  return out;
};
function dotAndRing({at, colour}) {
  return (p) => {
    if (p.at(...at) !== colour) return `the dot at ${at} is colour ${p.at(...at)}, not ${colour}`;
    const off = ring(at).filter(([x, y]) => p.at(x, y) !== (colour === 15 ? 14 : 15));
    return off.length ? `the ring round ${at} lacks ${JSON.stringify(off.slice(0, 4))}` : '';
  };
}

// The dots' places are worked out from the random source's state, read from
// the module's memory, so a dot that lands on its own pixel (the drawing
// starts on point 1, and a dot toward it stays there) is told from a step
// that drew nothing.
test('pause and step: the drawing holds, the bar says Paused, Step draws one dot with a ring, Resume goes on', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    assert.equal(previousState(nextState(12345)), 12345, "the random source's step back");
    const points = TRIANGLE.map((hot) => storedPoint(hot));
    await v.waitTitle();
    await v.page.click('#pause');  // paused before the figure starts
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === 'Paused');
    assert.equal(await v.page.textContent('#pause'), 'Resume');
    await waitNotice(v, /^Paused: Step or \. draws one dot/);
    await toDrawing(v);
    await v.page.waitForTimeout(300);
    const held = await v.picture();
    let state = await v.seed();
    await v.page.waitForTimeout(500);
    assert.deepEqual(changed(held, await v.picture()), [], 'the picture changed while paused');
    assert.equal(await v.seed(), state, 'the random source stepped while paused');
    assert.ok(lit(held) < 200, `${lit(held)} pixels lit while paused`);
    // The drawing starts at point 1. Its first dot comes before its first
    // poll, and that poll, the first after the half-second delay that shows
    // the points, is the delay's own: the hold takes the second.
    const first = nextDot(points[0], previousState(state), points);
    assert.equal(held.at(...first.at), first.colour, `the first dot at ${first.at}`);
    let dot = nextDot(first.at, state, points);
    assert.equal(dotAndRing(dot)(held), '', 'the second dot, held');
    let last = held;
    for (let k = 0; k < 5; k++) {
      await v.page.click('#step');
      await v.page.waitForFunction((s) => Module.HEAPU32[Module._RandSeed >> 2] !== s, state, {timeout: 5000});
      await v.page.waitForTimeout(200);
      const now = await v.seed();
      assert.equal(now, nextState(state), `step ${k} drew more than one dot`);
      const next = nextDot(dot.at, now, points);
      const shown = await v.waitPicture(`step ${k}'s dot at ${next.at}`, dotAndRing(next), 5000);
      const far = (a, [x, y]) => Math.max(Math.abs(x - a[0]), Math.abs(y - a[1])) > 4;
      const away = changed(last, shown).filter((q) => far(dot.at, q) && far(next.at, q));
      assert.deepEqual(away, [], `step ${k} changed pixels away from its dot and the last`);
      [dot, state, last] = [next, now, shown];
    }
    await v.page.keyboard.press('p');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === 'Full speed');
    await v.waitPicture('the figure growing again', (p) => (lit(p) > 5000 ? '' : `${lit(p)} pixels`));
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});

test('a figure as a link: Share copies it, and the link replays its points after Go', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  let link;
  try {
    await v.context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: shared.site.url});
    await v.page.click('#slower');
    await v.page.click('#slower');
    await v.page.click('#slower');
    await v.page.click('#slower');  // 1 000 dots/s
    await toDrawing(v);
    await v.page.click('#share');
    const said = await waitNotice(v, /The link of this figure is copied/);
    link = await v.page.evaluate(() => navigator.clipboard.readText());
    const want = TRIANGLE.map((hot) => storedPoint(hot).join(',')).join(';');
    assert.equal(link, shared.site.url.replace(/#.*$/, '') + '#points=' + want + '&pace=1000');
    assert.ok(said.includes(link), 'the message says the link');
  } finally {
    await v.close();
  }
  const o = await openVelmor(shared.browser, link);
  try {
    await o.waitTitle();
    await o.waitStatus(/A shared figure is waiting: click Go/);
    assert.equal(await o.page.textContent('#pace'), '1 000 dots/s', "the link's pace");
    await o.page.waitForTimeout(500);
    assert.equal((await o.picture()).count(1, ...INTERIOR), 0, 'nothing replayed before Go');
    await o.press(...GO);
    let marks = new Map();
    for (const [k, hot] of TRIANGLE.entries()) {
      marks = new Map([...marks, ...mark(hot, k + 1)]);
      await o.waitPicture(`point ${k + 1}'s mark`, hasMarks(marks), 5000);
    }
    await o.waitCursor("the drawing's strip after the replay", ARROW, STRIP_START);
    await o.waitPicture('the figure growing', (p) => (lit(p) > 300 ? '' : `${lit(p)} pixels`));
    assert.deepEqual(o.errors, [], 'page errors');
  } finally {
    await o.close();
  }
});

test('a link that cannot be read says why, and Velmor starts as usual', async () => {
  const cases = [
    ['320,60;700,60', /Point 2 \(700,60\) is outside the drawing area/],
    ['320,60;abc', /Point 2 \("abc"\) is not a point/],
    [Array.from({length: 16}, (_, i) => `${20 + i},40`).join(';'), /16 points were given: a figure has at most 15/],
  ];
  for (const [points, words] of cases) {
    const v = await openVelmor(shared.browser, shared.site.url + '#points=' + points);
    try {
      await v.waitTitle();
      const said = await waitNotice(v, words);
      assert.match(said, /This link's figure cannot be drawn/);
      await v.startSelection();  // the user's own clicks work as ever
      assert.deepEqual(v.errors, [], 'page errors');
    } finally {
      await v.close();
    }
  }
});

// The seed advances once a dot: the steps between two readings.
function seedSteps(from, to) {
  let n = 0;
  for (let s = from; s !== to && n < 1e7; n++) s = (Math.imul(s, 134775813) + 1) >>> 0;
  return n;
}

test('the slow paces hold in the page: 10 dots/s draws 10 dots a second, not one a display refresh', async () => {
  const v = await openVelmor(shared.browser, shared.site.url);
  try {
    for (let i = 0; i < 6; i++) await v.page.click('#slower');
    await v.page.waitForFunction(() => document.getElementById('pace').textContent === '10 dots/s');
    await toDrawing(v);
    await v.page.waitForTimeout(500);
    const s0 = await v.seed(), t0 = Date.now();
    await v.page.waitForTimeout(3000);
    const dots = seedSteps(s0, await v.seed()), seconds = (Date.now() - t0) / 1000;
    assert.ok(Math.abs(dots - 10 * seconds) <= 3, `${dots} dots in ${seconds.toFixed(2)} s at 10 dots/s`);
    assert.deepEqual(v.errors, [], 'page errors');
  } finally {
    await v.close();
  }
});
