// The page's GIF writer (hosts/web/page/gif_writer.js) on its own, in Node:
// frames of a known sequence (dots added, a change back to black, a whole
// picture of noise that fills the LZW table many times over, one pixel in
// a corner) read back by ImageMagick: each frame at its place and size,
// transparent exactly where asked, the pictures composed exactly, the
// delays as given, the loop extension there.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';
import vm from 'node:vm';
import {readGif} from './gif.mjs';
import {PALETTE, ROOT} from './velmor.mjs';

const W = 640, H = 350, TRANSPARENT = 16;
const source = readFileSync(join(ROOT, 'hosts/web/page/gif_writer.js'), 'utf8');
const VelmorGifWriter = vm.runInNewContext(`${source}; VelmorGifWriter`);

// A seeded sequence of pictures and the frames that make them: each frame
// the rectangle around the changes, unchanged pixels in it transparent.
function sequence() {
  let seed = 12345;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) % n;
  const pictures = [new Uint8Array(W * H)];
  const steps = [
    (p) => { for (let i = 0; i < 400; i++) p[random(W * H)] = 1 + random(15); },
    (p) => { for (let i = 0; i < 4000; i++) p[random(W * H)] = 1 + random(15); },
    (p) => { for (let i = 0, n = 0; n < 2; i++) if (p[i]) { p[i] = 0; n++; } },  // two dots back to black
    (p) => { for (let i = 0; i < W * H; i++) p[i] = random(16); },
    (p) => { p[W * H - 1] ^= 1; },
    (p) => { p[0] = 15; },
  ];
  for (const step of steps) {
    const p = pictures[pictures.length - 1].slice();
    step(p);
    pictures.push(p);
  }
  const frames = [];
  for (let k = 0; k < pictures.length; k++) {
    const [a, b] = [pictures[k - 1], pictures[k]];
    let [x0, y0, x1, y1] = [W, H, -1, -1];
    for (let i = 0; i < W * H; i++) {
      if (a && a[i] === b[i]) continue;
      const [x, y] = [i % W, Math.floor(i / W)];
      [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x), Math.max(y1, y)];
    }
    const [width, height] = [x1 - x0 + 1, y1 - y0 + 1];
    const pixels = new Uint8Array(width * height);
    for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) {
      const i = (y0 + r) * W + x0 + c;
      pixels[r * width + c] = a && a[i] === b[i] ? TRANSPARENT : b[i];
    }
    frames.push({x: x0, y: y0, width, height, pixels, delayCs: 4 * (k + 1) + (k === 6 ? 200 : 0), transparent: !!a});
  }
  return {pictures, frames};
}

test('gif writer: frames decode back at their places, transparent where asked, with their delays and the loop', () => {
  const {pictures, frames} = sequence();
  const writer = VelmorGifWriter(PALETTE);
  for (const f of frames) writer.frame({...f, pixels: f.pixels.slice()});
  const chunks = writer.finish();
  const bytes = Buffer.concat(chunks);
  assert.equal(bytes.length, writer.bytes(), 'the bytes counted');
  const gif = readGif(bytes);
  assert.ok(gif.whole, 'a GIF89a with its trailer');
  assert.ok(gif.loops, 'the NETSCAPE2.0 loop extension before the frames');
  assert.equal(gif.frames.length, frames.length, 'frames');
  for (const [k, f] of frames.entries()) {
    const got = gif.frames[k];
    assert.deepEqual([got.x, got.y, got.width, got.height], [f.x, f.y, f.width, f.height], `frame ${k}: its rectangle`);
    assert.equal(got.delayCs, f.delayCs, `frame ${k}: its delay`);
    const wrong = [];
    for (let i = 0; i < f.pixels.length; i++) if (got.pixels[i] !== f.pixels[i]) wrong.push([i, f.pixels[i], got.pixels[i]]);
    assert.deepEqual(wrong.slice(0, 8), [], `frame ${k}: ${wrong.length} pixels differ from what was written [i, want, got]`);
    const shown = [];
    for (let i = 0; i < W * H; i++) if (got.picture[i] !== pictures[k][i]) shown.push(i);
    assert.deepEqual(shown.slice(0, 8), [], `frame ${k}: ${shown.length} composed pixels differ from the picture`);
  }
});
