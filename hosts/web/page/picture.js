// The picture on the page (VelmorPicture): canvas#screen holds the 640 × 350
// picture (what the tests read) and canvas#view shows it sharp through
// VelmorSharpView, placed where the host lays it out in the stage; where the
// view cannot draw, #screen itself is shown. The picture's pixels stay in
// the module's memory: an image is made on them once, and again when the
// memory grows (a new buffer) or they move.
var VelmorPicture = (function () {
  'use strict';

  const canvas = document.getElementById('screen');
  const view = document.getElementById('view');
  let context = null, image = null, bytes = null;
  let viewImage = null;  // the host's scaled picture for the view, where it scales it
  let sharp = null;      // VelmorSharpView on the view, once the picture has opened
  let shown = canvas;    // the canvas that shows the picture

  function open() {
    context = canvas.getContext('2d', {alpha: false});
    if (!context) return false;
    if (!sharp && view) {
      sharp = VelmorSharpView(view, canvas);
      if (sharp) shown = view;
    }
    shown.classList.add('shown');
    document.body.classList.add('graphics');
    return true;
  }

  // The picture's rectangle from the host, in device pixels of the stage:
  // the shown canvas placed there, drawn anew at that size. Layout keeps
  // lengths in 64ths of a CSS pixel, which a device pixel is not at every
  // ratio (a third of a pixel at 3): so the canvas is laid out w × h CSS
  // pixels large and scaled down by the ratio, and moved by a transform,
  // which lands it on whole device pixels at any ratio. True when the host
  // scales the picture for the view from now on (presentView).
  function layout(x, y, w, h) {
    const ratio = window.devicePixelRatio || 1;
    shown.style.width = w + 'px';
    shown.style.height = h + 'px';
    shown.style.transform = `translate(${x / ratio}px, ${y / ratio}px) scale(${1 / ratio})`;
    return sharp ? sharp.layout(w, h) : false;
  }

  // `count` canvas pixels at `at`, of which only rows top to bottom changed.
  function present(at, count, top, bottom) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * count), 640, count / 640);
      bytes = new Uint8Array(HEAPU8.buffer, at, 4 * count);
    }
    context.putImageData(image, 0, 0, 0, top, 640, bottom - top + 1);
    if (sharp) sharp.present(bytes);  // nothing to do where the host scales the picture
  }

  // The host's scaled picture, width × height canvas pixels at `at`, and the areas that changed.
  function presentView(at, width, height, areas) {
    const d = viewImage && viewImage.data;
    if (!d || d.buffer !== HEAPU8.buffer || d.byteOffset !== at || viewImage.width !== width || viewImage.height !== height)
      viewImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * width * height), width, height);
    sharp.put(viewImage, areas);
  }

  return {
    exists: () => !!canvas && canvas.width === 640 && canvas.height === 350,
    open,
    isOpen: () => document.body.classList.contains('graphics'),
    close() { document.body.classList.remove('graphics'); },
    layout,
    present,
    presentView,
  };
})();
