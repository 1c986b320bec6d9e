// The 2D canvas's way of the sharp view (VelmorSharpCanvas, for
// sharp_view.js), where WebGL 2 is missing or drawn in software. Enlarging,
// the host scales the picture itself (hosts/common/sharp_scaler.h, the
// desktop's scale without a GPU) and the view puts only the areas that
// changed, but draws a whole picture itself with the canvas's own smoothing
// (redraw); shrinking on either axis, the blend the GPU's shader makes is
// computed here from the picture, rows then columns (a rectangle under
// 640 × 480, so a few million multiplications a whole picture; a present
// blends only the view pixels that read what changed). Two parts: the
// shrinking blend (VelmorSharpShrink) and the way itself (VelmorSharpCanvas).

// The shrinking blend (VelmorSharpShrink, for VelmorSharpCanvas): below
// 640 × 350 on either axis, each view pixel blends the picture pixels under
// a tent one view pixel wide, as the GPU's shader does.
var VelmorSharpShrink = (function () {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels

  // One axis's taps, as the shader takes them, for n output pixels over a
  // picture side of `size` pixels prescaled by k: output pixel i blends
  // picture pixels index[first[i]] to index[first[i + 1] - 1] by their
  // weights, which sum to 1.
  function tentTaps(n, size, k) {
    const m = size * k, scale = m / n, reach = Math.max(1, scale);
    const first = new Int32Array(n + 1), index = [], weight = [];
    for (let i = 0; i < n; i++) {
      const v = (i + 0.5) * scale;
      let total = 0;
      first[i] = index.length;
      for (let t = Math.ceil(v - reach - 0.5); t <= Math.floor(v + reach - 0.5); t++) {
        const w = 1 - Math.abs(t + 0.5 - v) / reach;
        if (w <= 0) continue;
        index.push(Math.floor(Math.min(Math.max(t, 0), m - 1) / k));
        weight.push(w);
        total += w;
      }
      for (let t = first[i]; t < weight.length; t++) weight[t] /= total;
    }
    first[n] = index.length;
    return {first, index: Int32Array.from(index), weight: Float32Array.from(weight)};
  }

  // For each picture pixel along an axis, the first and the last output
  // pixel whose taps read it (reach[2p], reach[2p + 1]; none: first > last).
  function reachOf(taps, size) {
    const reach = new Int32Array(2 * size);
    for (let p = 0; p < size; p++) {
      reach[2 * p] = taps.first.length;
      reach[2 * p + 1] = -1;
    }
    for (let i = 0; i + 1 < taps.first.length; i++) {
      for (let t = taps.first[i]; t < taps.first[i + 1]; t++) {
        const p = taps.index[t];
        reach[2 * p] = Math.min(reach[2 * p], i);
        reach[2 * p + 1] = Math.max(reach[2 * p + 1], i);
      }
    }
    return reach;
  }

  // The output pixels whose taps read picture pixels from to from + n - 1:
  // [first, last], first > last for none.
  function reached(reach, from, n) {
    let first = Infinity, last = -1;
    for (let p = from; p < from + n; p++) {
      first = Math.min(first, reach[2 * p]);
      last = Math.max(last, reach[2 * p + 1]);
    }
    return [first, last];
  }

  // Picture rows y0 to y1 blended along into small.across, output columns
  // x0 to x1 (`pixels`: the picture's bytes R, G, B, A, row by row).
  function along(small, pixels, y0, y1, x0, x1) {
    const cols = small.cols, across = small.across, w = small.image.width;
    for (let y = y0; y <= y1; y++) {
      for (let x = x0, q = (y * w + x0) * 3; x <= x1; x++, q += 3) {
        let r = 0, g = 0, b = 0;
        for (let t = cols.first[x]; t < cols.first[x + 1]; t++) {
          const p = (y * WIDTH + cols.index[t]) * 4, c = cols.weight[t];
          r += c * pixels[p];
          g += c * pixels[p + 1];
          b += c * pixels[p + 2];
        }
        across[q] = r;
        across[q + 1] = g;
        across[q + 2] = b;
      }
    }
  }

  // Output rows y0 to y1, columns x0 to x1, blended down from small.across
  // into small.image.
  function down(small, y0, y1, x0, x1) {
    const rows = small.rows, across = small.across, image = small.image;
    const w = image.width, data = image.data;
    for (let y = y0; y <= y1; y++) {
      for (let x = x0, o = (y * w + x0) * 4; x <= x1; x++, o += 4) {
        let r = 0, g = 0, b = 0;
        for (let t = rows.first[y]; t < rows.first[y + 1]; t++) {
          const p = (rows.index[t] * w + x) * 3, c = rows.weight[t];
          r += c * across[p];
          g += c * across[p + 1];
          b += c * across[p + 2];
        }
        data[o] = r;
        data[o + 1] = g;
        data[o + 2] = b;
        data[o + 3] = 255;
      }
    }
  }

  // The picture (`pixels`) blended into small.image, rows then columns:
  // all of it, or with `changed` ([x, y, w, h] rectangles of picture
  // pixels, the only ones that changed since the last blend) only the
  // output pixels that read them. Answers the output rectangles blended
  // anew, [x, y, w, h] each. (Plain names, not a destructuring of `small`:
  // the build's JavaScript optimiser drops object patterns in declarations.)
  function blend(small, pixels, changed) {
    const w = small.image.width, h = small.image.height;
    if (!changed) {
      along(small, pixels, 0, HEIGHT - 1, 0, w - 1);
      down(small, 0, h - 1, 0, w - 1);
      return [[0, 0, w, h]];
    }
    const blended = [];
    for (const rect of changed) {  // every row blended along first: the blends down read them
      const xs = reached(small.colReach, rect[0], rect[2]), ys = reached(small.rowReach, rect[1], rect[3]);
      if (xs[0] > xs[1] || ys[0] > ys[1]) continue;
      along(small, pixels, rect[1], rect[1] + rect[3] - 1, xs[0], xs[1]);
      blended.push([xs[0], ys[0], xs[1] - xs[0] + 1, ys[1] - ys[0] + 1]);
    }
    for (const out of blended) down(small, out[1], out[1] + out[3] - 1, out[0], out[0] + out[2] - 1);
    return blended;
  }

  return {
    // What a shrink to w × h view pixels needs, the picture prescaled by kx,
    // ky: {cols, rows, colReach, rowReach, across (rows blended along, R, G,
    // B), image}.
    plan(w, h, kx, ky) {
      const cols = tentTaps(w, WIDTH, kx), rows = tentTaps(h, HEIGHT, ky);
      return {cols, rows, colReach: reachOf(cols, WIDTH), rowReach: reachOf(rows, HEIGHT),
        across: new Float32Array(HEIGHT * w * 3), image: new ImageData(w, h)};
    },
    blend,
  };
})();

// The 2D canvas's way on `view`, of the picture `source` (canvas#screen)
// holds; null without a 2D canvas.
var VelmorSharpCanvas = function (view, source) {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels
  const out = view.getContext('2d', {alpha: false});
  if (!out) return null;
  const wide = document.createElement('canvas');  // the picture widened by kx, ky, where either is over 1
  const widened = wide.getContext('2d', {alpha: false});
  let widen = false;
  let small = null;  // while shrinking: {cols, rows, across (rows blended along, R, G, B), image}

  // The picture's bytes R, G, B, A (`pixels`) shrunk onto the view: all of
  // it, or only where the rectangles in `changed` reach.
  function shrink(pixels, changed) {
    for (const rect of VelmorSharpShrink.blend(small, pixels, changed)) out.putImageData(small.image, 0, 0, ...rect);
  }

  return {
    kind: 'canvas',
    resized() {
      const [w, h] = [view.width, view.height], [kx, ky] = VelmorSharpView.prescaleFor(w, h);
      if (w >= WIDTH && h >= HEIGHT) {
        small = null;
        widen = kx > 1 || ky > 1;
        if (widen) [wide.width, wide.height] = [WIDTH * kx, HEIGHT * ky];
        return true;
      }
      small = VelmorSharpShrink.plan(w, h, kx, ky);
      shrink(source.getContext('2d').getImageData(0, 0, WIDTH, HEIGHT).data);
      return false;
    },
    // pixels: the picture's bytes R, G, B, A, row by row, of which only the
    // rectangles [x, y, w, h] in `changed` (picture pixels) changed.
    present(pixels, changed) {
      if (small) shrink(pixels, changed);
    },
    // image: the scaled picture, as large as the view, of which the
    // w × h pixels at x, y (pixels of the view) are put.
    put(image, x, y, w, h) {
      out.putImageData(image, 0, 0, x, y, w, h);
    },
    // Enlarging: the whole view from source, widened without smoothing,
    // then linear (the host's scale, by the browser's own canvas).
    redraw() {
      if (widen) {
        widened.imageSmoothingEnabled = false;
        widened.drawImage(source, 0, 0, wide.width, wide.height);
      }
      out.imageSmoothingEnabled = true;
      out.imageSmoothingQuality = 'low';  // linear; 'medium' adds mipmaps, and costs more
      out.drawImage(widen ? wide : source, 0, 0, view.width, view.height);
    },
  };
};
