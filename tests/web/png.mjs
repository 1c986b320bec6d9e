// Reads the committed reference pictures (tests/reference/NAME.png: 8-bit
// indexed, the 16 colours as their palette) as colour numbers, 640 × 350.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';
import {PALETTE} from './velmor.mjs';

export function readReference(path) {
  const data = readFileSync(path);
  if (data.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${path} is not a PNG`);
  let pos = 8, width = 0, height = 0;
  const idat = [];
  let colourOf = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos), kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) throw new Error(`${path}: not 8-bit indexed`);
    } else if (kind === 'PLTE') {
      colourOf = [];
      for (let i = 0; i < length; i += 3) colourOf.push(PALETTE.indexOf(body[i] << 16 | body[i + 1] << 8 | body[i + 2]));
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const out = new Uint8Array(width * height);
  let prev = new Uint8Array(width);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (width + 1)];
    const line = Uint8Array.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; x++) {
      const a = x ? line[x - 1] : 0, b = prev[x], c = x ? prev[x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[x] = (line[x] + predicted) & 255;
    }
    for (let x = 0; x < width; x++) out[y * width + x] = colourOf[line[x]];
    prev = line;
  }
  return {width, height, pixels: out};
}
