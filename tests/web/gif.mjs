// GIF files read back with ImageMagick (a decoder of its own): every frame
// as composed (whole 640 × 350 pictures of colour numbers), each frame's
// own rectangle with its transparent pixels, the delays, and the loop.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {PALETTE} from './velmor.mjs';

const W = 640, H = 350;
const COLOUR = new Map(PALETTE.map((c, i) => [c, i]));
// The application extension that loops for ever.
export const LOOP = Buffer.from([0x21, 0xFF, 0x0B, ...Buffer.from('NETSCAPE2.0'), 3, 1, 0, 0, 0]);

export function readGif(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-gif-'));
  try {
    const file = join(dir, 'r.gif');
    writeFileSync(file, bytes);
    const run = (...args) => execFileSync(args[0], args.slice(1), {maxBuffer: 1 << 30});
    const info = run('identify', '-format', '%T %W %H %w %h %X %Y\n', file).toString().trim().split('\n')
      .map((line) => line.split(' ').map(Number));
    const composed = run('convert', file, '-coalesce', '-depth', '8', 'rgb:-');
    const own = run('convert', file, '-depth', '8', 'rgba:-');
    const frames = [];
    let at = 0;
    for (const [k, [delayCs, , , width, height, x, y]] of info.entries()) {
      const picture = new Int8Array(W * H);
      for (let i = 0; i < W * H; i++) {
        const o = (k * W * H + i) * 3;
        picture[i] = COLOUR.get(composed[o] << 16 | composed[o + 1] << 8 | composed[o + 2]) ?? -1;
      }
      // The frame's own pixels: its colour numbers, 16 where transparent.
      const pixels = new Int8Array(width * height);
      for (let i = 0; i < width * height; i++, at += 4)
        pixels[i] = own[at + 3] === 0 ? 16 : COLOUR.get(own[at] << 16 | own[at + 1] << 8 | own[at + 2]) ?? -1;
      frames.push({delayCs, x, y, width, height, pixels, picture});
    }
    return {frames, loops: Buffer.from(bytes).subarray(0, 1024).includes(LOOP), whole:
      bytes[bytes.length - 1] === 0x3B && Buffer.from(bytes).subarray(0, 6).toString() === 'GIF89a'};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}
