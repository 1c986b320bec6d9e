// The picture shown sharp at any size (VelmorSharpView, used by picture.js):
// the 640 × 350 picture widened by whole numbers kx, ky without smoothing
// (as hosts/common/picture_fit.h chooses them: the rectangle's width / 640
// and height / 350, at least 1), then scaled linearly to the shown
// rectangle, one canvas pixel a device pixel. Every picture pixel comes out
// the same size wherever it is, and only the edges between picture pixels
// blend. Linear here is a tent one prescaled pixel wide when enlarging, one
// output pixel wide when shrinking (below 640 × 350 every picture column
// and row still counts), edges clamped. Two ways draw it: WebGL 2 on a GPU
// (sharp_gpu.js), else a 2D canvas (sharp_canvas.js).
var VelmorSharpView = (function () {
  'use strict';

  const WIDTH = 640, HEIGHT = 350;  // the picture, pixels

  // The view shows the picture that source (canvas#screen) holds; null when
  // the browser can draw on it neither way.
  function sharpView(view, source) {
    const way = VelmorSharpGpu(view, source) || VelmorSharpCanvas(view, source);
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
  }

  // The whole-number prescale for a rectangle of w × h device pixels, as picture_fit.h's PrescaleFor.
  sharpView.prescaleFor = (w, h) => [Math.max(1, Math.floor(w / WIDTH)), Math.max(1, Math.floor(h / HEIGHT))];
  return sharpView;
})();
