// What the stage shows, measured against the picture (the 640 × 350 colour
// numbers of canvas#screen): a screenshot of the stage in device pixels and
// the rectangle the picture is shown in (scale sx, sy: device pixels a
// picture pixel). A sharp scaling widens the picture by whole numbers and
// blends linearly from there, so each output pixel is a blend of the
// picture pixels near it; these checks hold for it and fail for a
// nearest-pixel scaling at a factor that is not whole, or a blend wider
// than the widening allows:
// - colours: an output pixel whose picture pixels within reach are all one
//   colour shows that colour; any other shows a blend of the colours within
//   reach; the bars around the rectangle are black;
// - presence: the output pixel under each picture pixel's centre holds
//   that pixel's colour at a share of at least min(1, sx) · min(1, sy) / 8
//   (a linear blend gives at least twice that);
// - widths: a run of one colour along a row (or a column) of the picture,
//   where the rows (columns) around it are the same, shows as much of its
//   colour as its length times the scale, within WIDTH_SLACK.
// Shares come from solving the shown colour as a blend of up to three
// colours (a least-squares fit); pixels with more colours within reach, or
// three in a line, are not measured, and the checks say how many were.
import {PALETTE} from './velmor.mjs';

export const COLOUR_SLACK = 3;    // per channel, 0-255: rounding of the blend
export const FIT_SLACK = 4;       // distance in RGB, 0-255: of a shown colour from its fitted blend
export const WIDTH_SLACK = 0.3;   // device pixels, of a run's width (a linear blend's own ripple: under 0.2)

const rgbOf = PALETTE.map((c) => [c >> 16 & 255, c >> 8 & 255, c & 255]);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const minus = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];

// The weights of `colours` (1 to 3 colour numbers) that blend closest to
// rgb, and how far that blend is; null when the colours are three in a line.
export function fitBlend(rgb, colours) {
  const c = colours.map((k) => rgbOf[k]);
  let w;
  if (c.length === 1) {
    w = [1];
  } else if (c.length === 2) {
    const d = minus(c[0], c[1]);
    const t = dot(minus(rgb, c[1]), d) / dot(d, d);
    w = [t, 1 - t];
  } else {
    const d1 = minus(c[0], c[2]), d2 = minus(c[1], c[2]), e = minus(rgb, c[2]);
    const a = dot(d1, d1), b = dot(d1, d2), d = dot(d2, d2), det = a * d - b * b;
    if (det < 1e-3 * a * d) return null;
    const p = (dot(d1, e) * d - dot(d2, e) * b) / det, q = (dot(d2, e) * a - dot(d1, e) * b) / det;
    w = [p, q, 1 - p - q];
  }
  const blend = [0, 1, 2].map((i) => c.reduce((s, ci, k) => s + w[k] * ci[i], 0));
  return {weights: w, distance: Math.hypot(...minus(rgb, blend))};
}

// One screenshot against one picture. shot: {width, height, rgb(x, y)} in
// device pixels of the stage; rect: the shown rectangle, device pixels.
export class Shown {
  constructor(picture, shot, rect) {
    Object.assign(this, {picture, shot, rect});
    this.sx = rect.w / picture.width;
    this.sy = rect.h / picture.height;
    // How far past a picture pixel's edges a blend may take in its colour,
    // picture pixels: enlarging, within half a prescaled pixel (the picture
    // widened by the whole number k = scale rounded down, at least 1, as
    // the desktop's rule has it, then blended linearly); shrinking, where
    // an output pixel's blend reaches one output pixel either side of its
    // centre, that less half a picture pixel.
    const reach = (scale) => Math.max(0.5 / Math.max(1, Math.floor(scale)), 1 / scale - 0.5) + 0.01;
    this.reachX = reach(this.sx);
    this.reachY = reach(this.sy);
  }

  rgb(x, y) {
    const c = this.shot.rgb(x, y);
    return [c >> 16 & 255, c >> 8 & 255, c & 255];
  }

  // The picture columns (rows) within reach of output column x (row y): [first, last].
  columnsOf(x) { return this.within(x, this.rect.x, this.sx, this.reachX, this.picture.width); }
  rowsOf(y) { return this.within(y, this.rect.y, this.sy, this.reachY, this.picture.height); }
  within(o, start, scale, reach, size) {
    const u = (o + 0.5 - start) / scale;
    return [Math.max(0, Math.floor(u - reach)), Math.min(size - 1, Math.floor(u + reach))];
  }

  // The distinct colours of the picture pixels within reach of output pixel (x, y).
  coloursNear(x, y) {
    const [c0, c1] = this.columnsOf(x), [r0, r1] = this.rowsOf(y);
    const seen = new Set();
    for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) seen.add(this.picture.at(c, r));
    return [...seen];
  }

  // Output pixels off the palette where no blend is, or outside the blend of
  // what is near them, and bar pixels that are not black: [x, y, why].
  colourProblems() {
    const out = [];
    const {x: rx, y: ry, w, h} = this.rect;
    for (let y = 0; y < this.shot.height; y++) {
      for (let x = 0; x < this.shot.width; x++) {
        const rgb = this.rgb(x, y);
        if (x < rx || y < ry || x >= rx + w || y >= ry + h) {
          if (rgb.some((v) => v !== 0)) out.push([x, y, `bar not black: ${rgb}`]);
          continue;
        }
        const near = this.coloursNear(x, y);
        if (near.length === 1) {
          if (minus(rgb, rgbOf[near[0]]).some((v) => Math.abs(v) > COLOUR_SLACK)) {
            out.push([x, y, `${rgb} where all is colour ${near[0]}`]);
          }
        } else if (near.length <= 3) {
          const fit = fitBlend(rgb, near);
          if (fit && (fit.distance > FIT_SLACK || fit.weights.some((v) => v < -0.03))) {
            out.push([x, y, `${rgb}: no blend of colours ${near}`]);
          }
        } else {
          for (let i = 0; i < 3; i++) {
            const lo = Math.min(...near.map((k) => rgbOf[k][i])), hi = Math.max(...near.map((k) => rgbOf[k][i]));
            if (rgb[i] < lo - COLOUR_SLACK || rgb[i] > hi + COLOUR_SLACK) {
              out.push([x, y, `${rgb} outside colours ${near}`]);
              break;
            }
          }
        }
      }
    }
    return out;
  }

  // The output pixel under picture pixel (px, py)'s centre.
  centreOf(px, py) {
    return [Math.floor(this.rect.x + (px + 0.5) * this.sx), Math.floor(this.rect.y + (py + 0.5) * this.sy)];
  }

  // Picture pixels whose colour has too little a share under their centre:
  // {missing: [[px, py, share]], measured}.
  presence() {
    const least = Math.min(1, this.sx) * Math.min(1, this.sy) / 8;
    const missing = [];
    let measured = 0;
    for (let py = 0; py < this.picture.height; py++) {
      for (let px = 0; px < this.picture.width; px++) {
        const [x, y] = this.centreOf(px, py);
        const near = this.coloursNear(x, y);
        if (near.length > 3) continue;
        const fit = fitBlend(this.rgb(x, y), near);
        if (!fit) continue;
        measured++;
        const share = fit.weights[near.indexOf(this.picture.at(px, py))];
        if (share < least) missing.push([px, py, +share.toFixed(2)]);
      }
    }
    return {missing, measured};
  }

  // Runs whose width as shown is off by more than WIDTH_SLACK, along rows
  // (axis 'x') or columns ('y'): {wrong: [[where, got, want]], measured}.
  widths(axis) {
    const across = axis === 'x';
    const lines = across ? this.picture.height : this.picture.width;
    const length = across ? this.picture.width : this.picture.height;
    const colourAt = (line, i) => (across ? this.picture.at(i, line) : this.picture.at(line, i));
    const scale = across ? this.sx : this.sy, reach = across ? this.reachX : this.reachY;
    // Picture pixels either side of a run that a window around it needs.
    const margin = Math.ceil(2 * reach + 1 / scale) + 1;
    const wrong = [];
    let measured = 0;
    for (let line = 0; line < lines; line++) {
      // The output line through the picture line's centre, and the picture
      // lines within its reach: where they all agree, the blend is along the line alone.
      const [ox, oy] = across ? this.centreOf(0, line) : this.centreOf(line, 0);
      const [l0, l1] = across ? this.rowsOf(oy) : this.columnsOf(ox);
      const same = (i) => {
        for (let l = l0; l <= l1; l++) if (colourAt(l, i) !== colourAt(line, i)) return false;
        return true;
      };
      for (let s = 0; s < length;) {
        if (!same(s)) { s++; continue; }
        let e = s;
        while (e + 1 < length && same(e + 1)) e++;
        for (let r = s; r <= e;) {
          let re = r;
          while (re < e && colourAt(line, re + 1) === colourAt(line, r)) re++;
          const run = {c: colourAt(line, r), s: r, e: re};
          const stretch = [Math.max(s, r - margin), Math.min(e, re + margin)];
          if (this.measureRun(line, stretch, run, {across, colourAt, ox, oy, wrong})) measured++;
          r = re + 1;
        }
        s = e + 1;
      }
    }
    return {wrong, measured};
  }

  // One run of a stretch [s, e] of a line where the lines around agree,
  // from the output pixels whose reach lies inside the stretch: measured
  // (true) when its colour is in no other run of the stretch, the stretch
  // holds at most three colours, and no output pixel outside those reaches it.
  measureRun(line, [s, e], run, {across, colourAt, ox, oy, wrong}) {
    const scale = across ? this.sx : this.sy, start = across ? this.rect.x : this.rect.y;
    const end = start + (across ? this.rect.w : this.rect.h) - 1;
    const reachOf = (o) => (across ? this.columnsOf(o) : this.rowsOf(o));
    let a = Math.max(start, Math.floor(start + s * scale) - 2), b = Math.min(end, Math.ceil(start + (e + 1) * scale) + 2);
    while (a <= b && reachOf(a)[0] < s) a++;
    while (b >= a && reachOf(b)[1] > e) b--;
    if (a >= b) return false;
    const before = a > start ? reachOf(a - 1)[1] : -1, after = b < end ? reachOf(b + 1)[0] : Infinity;
    if (run.s <= before || run.e >= after) return false;
    const colours = new Set();
    for (let i = s; i <= e; i++) {
      const c = colourAt(line, i);
      if (c === run.c && (i < run.s || i > run.e)) return false;
      colours.add(c);
    }
    if (colours.size > 3) return false;
    const list = [...colours], k = list.indexOf(run.c);
    let got = 0;
    for (let o = a; o <= b; o++) {
      const fit = fitBlend(across ? this.rgb(o, oy) : this.rgb(ox, o), list);
      if (!fit) return false;
      got += fit.weights[k];
    }
    const want = (run.e - run.s + 1) * scale;
    if (Math.abs(got - want) > WIDTH_SLACK) {
      const at = across ? `row ${line}, columns ${run.s}-${run.e}` : `column ${line}, rows ${run.s}-${run.e}`;
      wrong.push([at, +got.toFixed(2), +want.toFixed(2)]);
    }
    return true;
  }
}
