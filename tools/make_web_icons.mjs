// Writes the browser page's icons as PNG files (RGBA), drawn by the program
// itself: the pixels come from web_icon_pixels.cpp, built with emscripten for
// Node.js; this compresses them.
//   node make_web_icons.mjs TOOL.js OUTDIR SIZE...   writes OUTDIR/velmor-SIZE.png
// SIZE "maskable" writes OUTDIR/velmor-maskable.png: 512 × 512 and opaque
// black to the edges, the 144-pixel icon doubled in its middle, inside the
// circle of 80% of its width that any mask leaves whole.
// A size above the largest the drawing area holds (300 pixels) is drawn at
// its largest whole fraction that fits, each pixel repeated (512: the
// 256-pixel icon, each pixel 2 × 2), so it stays as sharp as the figure.
import {writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';
import {deflateSync} from 'node:zlib';

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(kind, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(kind, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

// A `size` × `size` RGBA PNG of pixels drawn at `drawn` × `drawn`, each repeated size / drawn times.
function png(rgba, drawn, size) {
  const k = size / drawn, stride = 1 + 4 * size;
  const raw = Buffer.alloc(size * stride);  // each row: filter byte 0 (none), then the pixels
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const from = 4 * (Math.floor(y / k) * drawn + Math.floor(x / k));
      raw.set(rgba.subarray(from, from + 4), y * stride + 1 + 4 * x);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits a sample, RGBA, deflate, adaptive filters, not interlaced
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

const [tool, dir, ...sizes] = process.argv.slice(2);
if (!tool || !dir || !sizes.length) {
  console.error('usage: node make_web_icons.mjs TOOL.js OUTDIR SIZE...');
  process.exit(2);
}
const icons = await createRequire(import.meta.url)(resolve(tool))();
const largest = icons._IconLargestSize();
const MASKABLE = 512, MASKABLE_DRAWN = 144;  // pixels: 288 shown, its corners within 204.8 of the centre

// The drawn icon at twice its size in the middle of an opaque black square.
function maskable(rgba, drawn) {
  const out = new Uint8Array(4 * MASKABLE * MASKABLE);
  const offset = (MASKABLE - 2 * drawn) / 2;
  for (let y = 0; y < MASKABLE; y++) {
    for (let x = 0; x < MASKABLE; x++) {
      const fx = Math.floor((x - offset) / 2), fy = Math.floor((y - offset) / 2);
      const inside = fx >= 0 && fy >= 0 && fx < drawn && fy < drawn;
      const from = 4 * (fy * drawn + fx);
      const alpha = inside ? rgba[from + 3] / 255 : 0;  // the icon over black
      for (let c = 0; c < 3; c++) out[4 * (y * MASKABLE + x) + c] = inside ? Math.round(rgba[from + c] * alpha) : 0;
      out[4 * (y * MASKABLE + x) + 3] = 255;
    }
  }
  return out;
}

for (const text of sizes) {
  if (text === 'maskable') {
    const at = icons._IconPixels(MASKABLE_DRAWN);
    const rgba = maskable(icons.HEAPU8.subarray(at, at + 4 * MASKABLE_DRAWN * MASKABLE_DRAWN), MASKABLE_DRAWN);
    writeFileSync(`${dir}/velmor-maskable.png`, png(rgba, MASKABLE, MASKABLE));
    continue;
  }
  const size = Number(text);
  let drawn = size;
  for (let k = 2; drawn > largest && k <= size; k++) if (size % k === 0) drawn = size / k;
  const at = Number.isInteger(size) && size >= 1 ? icons._IconPixels(drawn) : 0;
  if (!at) {
    console.error(`make_web_icons: size ${text} is not a whole number of pixels the icon can be drawn at`);
    process.exit(2);
  }
  writeFileSync(`${dir}/velmor-${size}.png`, png(icons.HEAPU8.subarray(at, at + 4 * drawn * drawn), drawn, size));
}
