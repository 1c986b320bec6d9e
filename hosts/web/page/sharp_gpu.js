// The GPU's way of the sharp view (VelmorSharpGpu, for sharp_view.js): WebGL
// 2 widens the picture by whole numbers and scales it linearly to the view
// in one pass, with a shader for enlarging (one fetch a pixel through the
// texture's linear filter) and one for shrinking (a tent one output pixel
// wide). Null where WebGL 2 is missing or drawn in software (there it costs
// several times what a 2D canvas does). Three parts: the shaders
// (VelmorSharpGpuShaders), WebGL 2 here (VelmorGpu: whether it runs on a
// GPU, and the programs linked) and the view's way on it (VelmorSharpGpu).

// The shaders (VelmorSharpGpuShaders, for VelmorSharpGpu).
var VelmorSharpGpuShaders = (function () {
  'use strict';

  // What both scaling programs start with: the picture and its inputs.
  const INPUTS = `#version 300 es
    precision highp float;
    precision highp int;
    const int WIDTH = 640, HEIGHT = 350;  // the picture, pixels
    uniform highp sampler2D picture;
    uniform ivec2 outSize;
    uniform ivec2 prescale;
    out vec4 colour;
`;

  return {
    vertex: `#version 300 es
      void main() {  // one triangle over the whole canvas
        vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
        gl_Position = vec4(p, 0.0, 1.0);
      }`,

    // Each program gets: picture, the 640 × 350 texture (linear filter);
    // outSize, the canvas (device pixels); prescale, kx and ky. An output
    // pixel's centre along an axis lies at v, in prescaled pixels.
    //
    // Enlarging both ways (the usual case), an output pixel blends the two
    // prescaled pixels either side of v: one fetch through the texture's
    // linear filter, at the point between the two picture pixels they were
    // widened from that gives that blend (the middle of one when both are the
    // same one).
    enlarging: INPUTS + `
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
        float x = along(gl_FragCoord.x, outSize.x, WIDTH, prescale.x);
        float y = along(float(outSize.y) - gl_FragCoord.y, outSize.y, HEIGHT, prescale.y);  // rows from the top
        colour = vec4(texture(picture, vec2(x, y)).rgb, 1.0);
      }`,

    // Shrinking one way or both: on a shrinking axis an output pixel blends
    // the prescaled pixels under a tent one output pixel wide either side of
    // v, each fetched at the centre of its picture pixel; on an enlarging
    // one, the single fetch point as above.
    shrinking: INPUTS + `
      const int MAX_TAPS = 64;  // per axis and output pixel: a rectangle of 21 × 12 pixels or more needs no more

      struct Axis { int m; int k; float v; float reach; int first; int count; };

      Axis axis(float centre, int n, int size, int k) {
        Axis a;
        a.m = size * k;
        a.k = k;
        a.reach = float(a.m) / float(n);
        a.v = centre * a.reach;
        a.first = int(ceil(a.v - a.reach - 0.5));
        a.count = a.reach <= 1.0 ? 1 : min(int(floor(a.v + a.reach - 0.5)) - a.first + 1, MAX_TAPS);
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
        Axis ax = axis(gl_FragCoord.x, outSize.x, WIDTH, prescale.x);
        Axis ay = axis(float(outSize.y) - gl_FragCoord.y, outSize.y, HEIGHT, prescale.y);  // rows from the top
        vec4 sum = vec4(0.0);
        float total = 0.0;
        for (int j = 0; j < ay.count; j++) {
          vec2 y = tap(ay, j);
          for (int i = 0; i < ax.count; i++) {
            vec2 x = tap(ax, i);
            float w = x.y * y.y;
            if (w <= 0.0) continue;
            sum += w * texture(picture, vec2(x.x / float(WIDTH), y.x / float(HEIGHT)));
            total += w;
          }
        }
        colour = vec4((sum / total).rgb, 1.0);
      }`,
  };
})();

// WebGL 2 here (VelmorGpu, for VelmorSharpGpu): whether it runs on a GPU,
// asked once, the context's options, and a program linked from shaders.
var VelmorGpu = (function () {
  'use strict';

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
  function probe() {
    const gl = document.createElement('canvas').getContext('webgl2', CONTEXT);
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const names = [gl.getParameter(gl.RENDERER), info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : ''];
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return !names.some((name) => SOFTWARE.test(String(name)));
  }
  // Asked once (making a WebGL context takes a browser without a GPU some
  // 15-20 ms: the view asks only once the first picture is shown).
  let gpuHere = null;
  function onGpu() {
    if (gpuHere === null) {
      try {
        gpuHere = probe();
      } catch (err) {
        gpuHere = false;  // the 2D canvas's way, then
      }
    }
    return gpuHere;
  }

  // A program of the vertex and `fragment` shaders, its picture on texture
  // unit 0: {program, outSize, prescale}, the uniforms' places.
  function link(gl, fragment) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VelmorSharpGpuShaders.vertex));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragment));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
    return {program, outSize: gl.getUniformLocation(program, 'outSize'), prescale: gl.getUniformLocation(program, 'prescale')};
  }

  return {CONTEXT, onGpu, link};
})();

// The GPU's way; null without WebGL 2 on a GPU. `source` (canvas#screen)
// holds the picture: the way starts with it, and takes it again when a
// lost context comes back.
var VelmorSharpGpu = function (view, source) {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels
  const gl = VelmorGpu.onGpu() ? view.getContext('webgl2', VelmorGpu.CONTEXT) : null;
  if (!gl) return null;
  let programs = null, ready = false;  // programs: {enlarging, shrinking}, each {program, outSize, prescale}

  function setUp() {
    const shaders = VelmorSharpGpuShaders;
    programs = {enlarging: VelmorGpu.link(gl, shaders.enlarging), shrinking: VelmorGpu.link(gl, shaders.shrinking)};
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
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, gl.RGBA, gl.UNSIGNED_BYTE, source);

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
    gl.uniform2i(use.prescale, ...VelmorSharpView.prescaleFor(w, h));
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }

  return {
    kind: 'webgl',
    resized() {
      draw();
      return false;
    },
    // pixels: the picture's bytes R, G, B, A, row by row, of which only
    // the rectangles [x, y, w, h] in `changed` (picture pixels) are
    // uploaded.
    present(pixels, changed) {
      if (!ready) return;
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, WIDTH);
      for (const rect of changed) {  // (no pattern in the loop: the build's optimiser drops them)
        gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, rect[0]);
        gl.pixelStorei(gl.UNPACK_SKIP_ROWS, rect[1]);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, ...rect, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      }
      for (const p of [gl.UNPACK_ROW_LENGTH, gl.UNPACK_SKIP_PIXELS, gl.UNPACK_SKIP_ROWS]) gl.pixelStorei(p, 0);
      draw();
    },
  };
};
VelmorSharpGpu.onGpu = VelmorGpu.onGpu;  // whether WebGL 2 runs on a GPU here
