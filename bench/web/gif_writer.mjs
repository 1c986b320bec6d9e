// The page's GIF writer (hosts/web/page/gif_writer.js) in Node, on the
// frames a chaos drawing of this script's own makes (not the program's: its
// own random source and colours), made as the module's recorder makes them
// (the rectangle around what changed, unchanged pixels transparent, 25
// frames a second): bytes and encoding time per second of recording at
// 1 000 and 10 000 dots a second, three points and fifteen. The desktop's
// figures for the program's own drawing are velmor-bench's record.*.
// Prints figures, asserts nothing. Usage: node bench/web/gif_writer.mjs [SECONDS]
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const VelmorGifWriter = vm.runInNewContext(
  `${readFileSync(join(root, 'hosts/web/page/gif_writer.js'), 'utf8')}; VelmorGifWriter`);
const PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const W = 640, H = 350, N = W * H, FPS = 25;
const seconds = Number(process.argv[2] || 10);

const figure = (name, value, unit, note = '') =>
  console.log(`${name.padEnd(36)} ${value.toFixed(3).padStart(14)} ${unit.padEnd(8)}${note ? '  # ' + note : ''}`);

const TRIANGLE = [[320, 40], [20, 340], [620, 340]];
const FIFTEEN = [[40, 50], [200, 60], [330, 45], [480, 70], [610, 50], [90, 180], [250, 150], [400, 200],
  [560, 170], [30, 300], [170, 330], [320, 280], [450, 330], [600, 300], [320, 120]];

function frameOf(before, after) {
  let [x0, y0, x1, y1] = [W, H, -1, -1];
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    if (before[y * W + x] === after[y * W + x]) continue;
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    y1 = y;
  }
  if (x1 < 0) return null;
  const [width, height] = [x1 - x0 + 1, y1 - y0 + 1];
  const pixels = new Uint8Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) {
    const i = (y0 + r) * W + x0 + c;
    pixels[r * width + c] = before[i] === after[i] ? 16 : after[i];
  }
  return {x: x0, y: y0, width, height, pixels, delayCs: 4, transparent: true};
}

for (const pace of [1000, 10000]) {
  for (const [name, points] of [['triangle', TRIANGLE], ['fifteen', FIFTEEN]]) {
    const picture = new Uint8Array(N);
    let last = picture.slice(), seed = 1, x = 320, y = 175;
    const writer = VelmorGifWriter(PALETTE);
    let encodeMs = 0;
    writer.frame({x: 0, y: 0, width: W, height: H, pixels: picture.slice(), delayCs: 4, transparent: false});
    for (let f = 0; f < seconds * FPS; f++) {
      for (let d = 0; d < pace / FPS; d++) {
        seed = (seed * 1103515245 + 12345) >>> 0;
        const k = (seed >>> 16) % points.length;
        x = (x + points[k][0]) >> 1;
        y = (y + points[k][1]) >> 1;
        picture[y * W + x] = 9 + k % 7;
      }
      const frame = frameOf(last, picture);
      const t = performance.now();
      if (frame) writer.frame(frame);
      encodeMs += performance.now() - t;
      last = picture.slice();
    }
    const bytes = writer.finish().reduce((n, c) => n + c.length, 0);
    figure(`page_gif.${pace}.${name}.bytes_per_second`, bytes / seconds, 'B/s', `${seconds} s recorded`);
    figure(`page_gif.${pace}.${name}.encode_ms_per_second`, encodeMs / seconds, 'ms/s',
      'encoding alone, in Node (the page runs it in a worker)');
  }
}
