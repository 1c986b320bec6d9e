// Reads PNG files: the committed reference pictures (tests/reference/NAME.png:
// 8-bit indexed, the 16 colours as their palette) as colour numbers,
// 640 × 350, and the page's saved pictures (8-bit RGB or RGBA) as pixels.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';
import {PALETTE} from './velmor.mjs';

// The image's header, palette and unfiltered rows (non-interlaced, 8 bits
// a sample): {width, height, colourType, channels, palette, rows: Uint8Array[]}.
export function decodePng(data, what = 'PNG') {
  if (data.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${what} is not a PNG`);
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  let palette = null;
  while (pos < data.length) {
    const length = data.readUInt32BE(pos), kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || ![2, 3, 6].includes(colourType)) {
        throw new Error(`${what}: not 8-bit indexed, RGB or RGBA, non-interlaced`);
      }
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const channels = {2: 3, 3: 1, 6: 4}[colourType], stride = width * channels;
  const raw = inflateSync(Buffer.concat(idat));
  const rows = [];
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[x] = (line[x] + predicted) & 255;
    }
    rows.push(line);
    prev = line;
  }
  return {width, height, colourType, channels, palette, rows};
}

export function readReference(path) {
  const png = decodePng(readFileSync(path), path);
  if (png.colourType !== 3) throw new Error(`${path}: not 8-bit indexed`);
  const colourOf = [];
  for (let i = 0; i < png.palette.length; i += 3) {
    colourOf.push(PALETTE.indexOf(png.palette[i] << 16 | png.palette[i + 1] << 8 | png.palette[i + 2]));
  }
  const out = new Uint8Array(png.width * png.height);
  png.rows.forEach((line, y) => {
    for (let x = 0; x < png.width; x++) out[y * png.width + x] = colourOf[line[x]];
  });
  return {width: png.width, height: png.height, pixels: out};
}

// An RGB or RGBA PNG as {width, height, rgb(x, y) → 0xRRGGBB, alpha(x, y)}.
export function readRgbPng(data) {
  const png = decodePng(data);
  if (png.colourType === 3) throw new Error('an indexed PNG where RGB was expected');
  const n = png.channels;
  return {
    width: png.width,
    height: png.height,
    rgb: (x, y) => {
      const r = png.rows[y];
      return r[n * x] << 16 | r[n * x + 1] << 8 | r[n * x + 2];
    },
    alpha: (x, y) => (n === 4 ? png.rows[y][n * x + 3] : 255),
  };
}
