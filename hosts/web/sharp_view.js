// The picture shown sharp at any size (VelmorSharpView, used by page.js):
// the 640 × 350 picture widened by whole numbers kx, ky without smoothing
// (as hosts/common/picture_fit.h chooses them: the rectangle's width / 640
// and height / 350, at least 1), then scaled linearly to the shown
// rectangle, one canvas pixel a device pixel. Every picture pixel comes out
// the same size wherever it is, and only the edges between picture pixels
// blend. Linear here is a tent one prescaled pixel wide when enlarging, one
// output pixel wide when shrinking (below 640 × 350 every picture column
// and row still counts), edges clamped.
//
// WebGL 2 does it in one pass on the GPU. Where WebGL is missing or drawn
// in software (there WebGL costs several times what a 2D canvas does) a 2D
// canvas shows it: enlarging, the host scales the picture itself
// (hosts/common/sharp_scaler.h, the desktop's scale without a GPU) and puts
// only the areas that changed; shrinking, this file blends it. Built into
// velmor.js ahead of page.js.
var VelmorSharpView = (function () {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels
  const MAX_TAPS = 64;              // per axis and output pixel: a rectangle of 21 × 12 pixels or more needs no more

  const VERTEX = `#version 300 es
    void main() {  // one triangle over the whole canvas
      vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
      gl_Position = vec4(p, 0.0, 1.0);
    }`;

  // Each program gets: picture, the 640 × 350 texture (linear filter);
  // outSize, the canvas (device pixels); prescale, kx and ky. An output
  // pixel's centre along an axis lies at v, in prescaled pixels.
  //
  // Enlarging both ways (the usual case), an output pixel blends the two
  // prescaled pixels either side of v: one fetch through the texture's
  // linear filter, at the point between the two picture pixels they were
  // widened from that gives that blend (the middle of one when both are the
  // same one).
  const ENLARGING = `#version 300 es
    precision highp float;
    precision highp int;
    uniform highp sampler2D picture;
    uniform ivec2 outSize;
    uniform ivec2 prescale;
    out vec4 colour;

    // centre: the output pixel's centre, output pixels; n output pixels over
    // size picture pixels. In floats: a GPU without integer division
    // emulates it slowly; (t + 0.5) / k is never near a whole number.
    float along(float centre, int n, int size, int k) {
      float kf = float(k), m = float(size * k);
      float v = centre * m / float(n), t = floor(v - 0.5);
      float p = floor((clamp(t, 0.0, m - 1.0) + 0.5) / kf), q = floor((clamp(t + 1.0, 0.0, m - 1.0) + 0.5) / kf);
      return (p + 0.5 + (q - p) * (v - 0.5 - t)) / float(size);
    }

    void main() {
      float x = along(gl_FragCoord.x, outSize.x, ${WIDTH}, prescale.x);
      float y = along(float(outSize.y) - gl_FragCoord.y, outSize.y, ${HEIGHT}, prescale.y);  // rows from the top
      colour = vec4(texture(picture, vec2(x, y)).rgb, 1.0);
    }`;

  // Shrinking one way or both: on a shrinking axis an output pixel blends
  // the prescaled pixels under a tent one output pixel wide either side of
  // v, each fetched at the centre of its picture pixel; on an enlarging
  // one, the single fetch point as above.
  const SHRINKING = `#version 300 es
    precision highp float;
    precision highp int;
    uniform highp sampler2D picture;
    uniform ivec2 outSize;
    uniform ivec2 prescale;
    out vec4 colour;

    struct Axis { int m; int k; float v; float reach; int first; int count; };

    Axis axis(float centre, int n, int size, int k) {
      Axis a;
      a.m = size * k;
      a.k = k;
      a.reach = float(a.m) / float(n);
      a.v = centre * a.reach;
      a.first = int(ceil(a.v - a.reach - 0.5));
      a.count = a.reach <= 1.0 ? 1 : min(int(floor(a.v + a.reach - 0.5)) - a.first + 1, ${MAX_TAPS});
      return a;
    }

    int source(Axis a, int t) { return clamp(t, 0, a.m - 1) / a.k; }

    // The j-th tap: x, the texture coordinate (picture pixels); y, its weight.
    vec2 tap(Axis a, int j) {
      if (a.reach <= 1.0) {
        int t = int(floor(a.v - 0.5));
        int p = source(a, t);
        return vec2(float(p) + 0.5 + float(source(a, t + 1) - p) * (a.v - 0.5 - float(t)), 1.0);
      }
      int t = a.first + j;
      return vec2(float(source(a, t)) + 0.5, max(0.0, 1.0 - abs(float(t) + 0.5 - a.v) / a.reach));
    }

    void main() {
      Axis ax = axis(gl_FragCoord.x, outSize.x, ${WIDTH}, prescale.x);
      Axis ay = axis(float(outSize.y) - gl_FragCoord.y, outSize.y, ${HEIGHT}, prescale.y);  // rows from the top
      vec4 sum = vec4(0.0);
      float total = 0.0;
      for (int j = 0; j < ay.count; j++) {
        vec2 y = tap(ay, j);
        for (int i = 0; i < ax.count; i++) {
          vec2 x = tap(ax, i);
          float w = x.y * y.y;
          if (w <= 0.0) continue;
          sum += w * texture(picture, vec2(x.x / ${WIDTH}.0, y.x / ${HEIGHT}.0));
          total += w;
        }
      }
      colour = vec4((sum / total).rgb, 1.0);
    }`;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }

  const CONTEXT = {alpha: false, antialias: false, depth: false, stencil: false, powerPreference: 'low-power',
    failIfMajorPerformanceCaveat: true};
  const SOFTWARE = /SwiftShader|llvmpipe|softpipe|software|Basic Render/i;  // renderers without a GPU

  // Whether WebGL 2 here runs on a GPU, asked of a canvas of its own (a
  // canvas that once gave a WebGL context gives no 2D one): a browser may
  // grant a context drawn in software, which its renderer's name tells.
  function onGpu() {
    const gl = document.createElement('canvas').getContext('webgl2', CONTEXT);
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const names = [gl.getParameter(gl.RENDERER), info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : ''];
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return !names.some((name) => SOFTWARE.test(String(name)));
  }

  // The GPU's way; null without WebGL 2 on a GPU. `source` (canvas#screen)
  // holds the picture again when a lost context comes back.
  function gpu(view, source) {
    const gl = onGpu() ? view.getContext('webgl2', CONTEXT) : null;
    if (!gl) return null;
    let programs = null, ready = false;  // programs: {enlarging, shrinking}, each {program, outSize, prescale}

    function link(fragment) {
      const program = gl.createProgram();
      gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX));
      gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragment));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
      gl.useProgram(program);
      gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
      return {program, outSize: gl.getUniformLocation(program, 'outSize'), prescale: gl.getUniformLocation(program, 'prescale')};
    }

    function setUp() {
      programs = {enlarging: link(ENLARGING), shrinking: link(SHRINKING)};
      gl.bindVertexArray(gl.createVertexArray());
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, WIDTH, HEIGHT);
      for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.LINEAR);
      for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
      ready = true;
    }
    try {
      setUp();
    } catch (err) {
      return null;
    }

    view.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();  // asks for it back
      ready = false;
    });
    view.addEventListener('webglcontextrestored', () => {
      setUp();
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, gl.RGBA, gl.UNSIGNED_BYTE, source);
      draw();
    });

    function draw() {
      if (!ready) return;
      const [w, h] = [view.width, view.height];
      const use = w >= WIDTH && h >= HEIGHT ? programs.enlarging : programs.shrinking;
      gl.useProgram(use.program);
      gl.viewport(0, 0, w, h);
      gl.uniform2i(use.outSize, w, h);
      gl.uniform2i(use.prescale, ...prescaleFor(w, h));
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    }

    return {
      kind: 'webgl',
      resized() {
        draw();
        return false;
      },
      // pixels: the picture's bytes R, G, B, A, row by row.
      present(pixels) {
        if (!ready) return;
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        draw();
      },
    };
  }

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

  // The 2D canvas's way. Enlarging, the host's scaled picture is put
  // (putImageData) where it changed. Shrinking on either axis: the shader's
  // blend computed here from the picture, rows then columns, and put on the
  // view (a rectangle under 640 × 480, so a few million multiplications a
  // picture).
  function canvas2d(view, source) {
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
        const [w, h] = [view.width, view.height], [kx, ky] = prescaleFor(w, h);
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
      // image: the scaled picture, as large as the view; areas: top,
      // bottom, left, right (inclusive) of each area that changed.
      put(image, areas) {
        for (let i = 0; i + 3 < areas.length; i += 4)
          out.putImageData(image, 0, 0, areas[i + 2], areas[i], areas[i + 3] - areas[i + 2] + 1, areas[i + 1] - areas[i] + 1);
      },
    };
  }

  // The whole-number prescale for a rectangle of w × h device pixels, as picture_fit.h's PrescaleFor.
  function prescaleFor(w, h) {
    return [Math.max(1, Math.floor(w / WIDTH)), Math.max(1, Math.floor(h / HEIGHT))];
  }

  // The view shows the picture that source (canvas#screen) holds; null when
  // the browser can draw on it neither way.
  return function (view, source) {
    const way = gpu(view, source) || canvas2d(view, source);
    if (!way) return null;
    view.dataset.scaling = way.kind;
    return {
      // The shown rectangle, device pixels: the canvas gets one pixel per
      // device pixel (which clears it), and the picture is drawn again.
      // True when the caller scales the picture from now on, and gives it
      // to put(); present() then does nothing.
      layout(w, h) {
        if (view.width !== w || view.height !== h) [view.width, view.height] = [w, h];
        return way.resized();
      },
      present: way.present,
      put: way.put,
    };
  };
})();
