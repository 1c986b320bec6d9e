// The 2D canvas's way of the sharp view (VelmorSharpCanvas, for
// sharp_view.js), where WebGL 2 is missing or drawn in software. Enlarging,
// the host scales the picture itself (hosts/common/sharp_scaler.h, the
// desktop's scale without a GPU) and the view puts only the areas that
// changed; shrinking on either axis, the blend the GPU's shader makes is
// computed here from the picture, rows then columns (a rectangle under
// 640 × 480, so a few million multiplications a picture).
var VelmorSharpCanvas = (function () {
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

  return function canvas2d(view, source) {
    const out = view.getContext('2d', {alpha: false});
    if (!out) return null;
    let small = null;  // while shrinking: {cols, rows, across (rows blended along, R, G, B), image}

    // (Plain names, not a destructuring of `small`: the build's JavaScript
    // optimiser drops object patterns in declarations.)
    function shrink(pixels) {
      const cols = small.cols, rows = small.rows, across = small.across, image = small.image;
      const w = image.width, data = image.data;
      for (let y = 0, q = 0; y < HEIGHT; y++) {
        for (let x = 0; x < w; x++, q += 3) {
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
      for (let y = 0, o = 0; y < image.height; y++) {
        for (let x = 0; x < w; x++, o += 4) {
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
      out.putImageData(image, 0, 0);
    }

    return {
      kind: 'canvas',
      resized() {
        const [w, h] = [view.width, view.height], [kx, ky] = VelmorSharpView.prescaleFor(w, h);
        if (w >= WIDTH && h >= HEIGHT) {
          small = null;
          return true;
        }
        small = {cols: tentTaps(w, WIDTH, kx), rows: tentTaps(h, HEIGHT, ky),
          across: new Float32Array(HEIGHT * w * 3), image: new ImageData(w, h)};
        shrink(source.getContext('2d').getImageData(0, 0, WIDTH, HEIGHT).data);
        return false;
      },
      present(pixels) {
        if (small) shrink(pixels);
      },
      // image: the scaled picture, as large as the view, of which the
      // w × h pixels at x, y (pixels of the view) are put.
      put(image, x, y, w, h) {
        out.putImageData(image, 0, 0, x, y, w, h);
      },
    };
  };
})();
