// The picture shown sharp at any size (VelmorSharpView, used by picture.js):
// the 640 × 350 picture widened by whole numbers kx, ky without smoothing
// (as hosts/common/picture_fit.h chooses them: the rectangle's width / 640
// and height / 350, at least 1), then scaled linearly to the shown
// rectangle, one canvas pixel a device pixel. Every picture pixel comes out
// the same size wherever it is, and only the edges between picture pixels
// blend. Linear here is a tent one prescaled pixel wide when enlarging, one
// output pixel wide when shrinking (below 640 × 350 every picture column
// and row still counts), edges clamped. Two ways draw it: WebGL 2 on a GPU
// (sharp_gpu.js) and a 2D canvas (sharp_canvas.js); picture.js chooses.
var VelmorSharpView = (function () {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels

  // The view shows the picture that source (canvas#screen) holds, the
  // `kind` of way: 'webgl' (null without WebGL 2 on a GPU) or 'canvas'
  // (null without a 2D canvas).
  function sharpView(view, source, kind) {
    const way = kind === 'webgl' ? VelmorSharpGpu(view, source) : VelmorSharpCanvas(view, source);
    if (!way) return null;
    view.dataset.scaling = way.kind;
    return {
      kind: way.kind,
      // The shown rectangle, device pixels: the canvas gets one pixel per
      // device pixel, set again even at the same size, which clears it (the
      // host counts on a layout leaving the view black), and the picture is
      // drawn again. True when the caller scales the picture from now on,
      // and gives it to put(); present() then does nothing.
      layout(w, h) {
        [view.width, view.height] = [w, h];
        return way.resized();
      },
      present: way.present,
      put: way.put,
    };
  }

  // The whole-number prescale for a rectangle of w × h device pixels, as picture_fit.h's PrescaleFor.
  sharpView.prescaleFor = (w, h) => [Math.max(1, Math.floor(w / WIDTH)), Math.max(1, Math.floor(h / HEIGHT))];
  sharpView.onGpu = () => VelmorSharpGpu.onGpu();  // whether WebGL 2 runs on a GPU here
  return sharpView;
})();
