// The recording's GIF writer (VelmorGifWriter), the page's own: a 640 × 350
// GIF89a with one colour table (the 16 colours, then the transparent entry),
// the NETSCAPE2.0 extension that loops it for ever, and for each frame a
// graphic control block (its delay in centiseconds, the transparent entry
// where some of its pixels are left as they were, nothing disposed) and the
// image of its rectangle, LZW-coded. Frames come as the module's recorder
// makes them (hosts/common/recording.h): a rectangle at (x, y) and its
// pixels, colour numbers or 16 for transparent.
//
// Written here rather than taken from a library: the npm registry's small
// encoders write every frame at the picture's corner, and a whole picture a
// frame with the rest transparent came out half as large again (measured:
// 243 KB against 160 KB for ten seconds of a triangle at 1 000 dots/s).
// Self-contained: the page runs it in a worker made from its own source
// (record.js), so it names nothing outside itself.
var VelmorGifWriter = function (colours) {
  'use strict';

  const WIDTH = 640, HEIGHT = 350, TRANSPARENT = 16, TABLE_BITS = 5;  // 32 entries
  const chunks = [];
  let bytes = 0;

  // Bytes into a buffer that grows, handed on as one chunk.
  function output() {
    let buf = new Uint8Array(4096), n = 0;
    const room = (k) => {
      if (n + k <= buf.length) return;
      const bigger = new Uint8Array(Math.max(buf.length * 2, n + k));
      bigger.set(buf.subarray(0, n));
      buf = bigger;
    };
    return {
      byte(v) { room(1); buf[n++] = v; },
      u16(v) { room(2); buf[n++] = v & 255; buf[n++] = v >> 8 & 255; },
      text(s) { for (let i = 0; i < s.length; i++) this.byte(s.charCodeAt(i)); },
      done() { const c = buf.slice(0, n); chunks.push(c); bytes += n; },
    };
  }

  // LZW with a code table keyed by (prefix code, pixel): codes of minCode + 1
  // bits and up to 12, cleared when all 4096 are taken, in 255-byte blocks.
  const table = new Int16Array(4096 << TABLE_BITS).fill(-1);
  const used = new Int32Array(4096);
  function lzw(out, pixels) {
    const minCode = TABLE_BITS, clear = 1 << minCode, end = clear + 1;
    const block = new Uint8Array(255);
    let blockLength = 0, acc = 0, bits = 0, size = minCode + 1, next = end + 1, taken = 0;
    const flush = () => {
      out.byte(blockLength);
      for (let i = 0; i < blockLength; i++) out.byte(block[i]);
      blockLength = 0;
    };
    const put = (code) => {
      acc |= code << bits;
      bits += size;
      while (bits >= 8) {
        block[blockLength++] = acc & 255;
        acc >>>= 8;
        bits -= 8;
        if (blockLength === 255) flush();
      }
    };
    const forget = () => { for (let i = 0; i < taken; i++) table[used[i]] = -1; taken = 0; };
    out.byte(minCode);
    put(clear);
    let prefix = pixels[0];
    for (let i = 1; i < pixels.length; i++) {
      const p = pixels[i], key = prefix << TABLE_BITS | p, code = table[key];
      if (code >= 0) { prefix = code; continue; }
      put(prefix);
      if (next < 4096) {
        table[key] = next;
        used[taken++] = key;
        if (next === 1 << size && size < 12) size++;  // the decoder widens here too, a code later
        next++;
      } else {
        put(clear);
        forget();
        next = end + 1;
        size = minCode + 1;
      }
      prefix = p;
    }
    put(prefix);
    put(end);
    forget();
    if (bits > 0) {
      block[blockLength++] = acc & 255;
      if (blockLength === 255) flush();
    }
    if (blockLength > 0) flush();
    out.byte(0);  // the image's last block
  }

  const head = output();
  head.text('GIF89a');
  head.u16(WIDTH);
  head.u16(HEIGHT);
  head.byte(0x80 | 7 << 4 | (TABLE_BITS - 1));  // a global table of 2^5 entries, 8 bits a channel
  head.byte(0);                                  // background: colour 0
  head.byte(0);                                  // square pixels unsaid
  for (let i = 0; i < 1 << TABLE_BITS; i++) {
    const c = i < colours.length ? colours[i] : 0;
    head.byte(c >> 16 & 255);
    head.byte(c >> 8 & 255);
    head.byte(c & 255);
  }
  head.byte(0x21); head.byte(0xFF); head.byte(11); head.text('NETSCAPE2.0');
  head.byte(3); head.byte(1); head.u16(0); head.byte(0);  // loop for ever
  head.done();

  return {
    // One frame: {x, y, width, height, pixels (Uint8Array), delayCs, transparent}.
    frame(f) {
      const out = output();
      out.byte(0x21); out.byte(0xF9); out.byte(4);
      out.byte(1 << 2 | (f.transparent ? 1 : 0));  // nothing disposed; a transparent entry or not
      out.u16(f.delayCs);
      out.byte(f.transparent ? TRANSPARENT : 0);
      out.byte(0);
      out.byte(0x2C);
      out.u16(f.x); out.u16(f.y); out.u16(f.width); out.u16(f.height);
      out.byte(0);  // no local table, not interlaced
      lzw(out, f.pixels);
      out.done();
    },
    bytes: () => bytes,
    // The trailer; every chunk of the file, in order.
    finish() {
      const out = output();
      out.byte(0x3B);
      out.done();
      return chunks;
    },
  };
};
