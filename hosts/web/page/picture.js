// The picture on the page (VelmorPicture): canvas#screen holds the 640 × 350
// picture (what the tests read) and canvas#view shows it sharp through
// VelmorSharpView, placed where the host lays it out in the stage; where the
// view cannot draw, #screen itself is shown. The picture's pixels stay in
// the module's memory: an image is made on them once, and again when the
// memory grows (a new buffer) or they move.
//
// The view opens on the 2D canvas's way, which needs to ask nothing of the
// GPU. Once the first picture is shown the page asks whether WebGL 2 runs on
// a GPU here (making a context takes a browser without one 15-20 ms, which
// the first picture does not wait for), and if so the view moves to a new
// canvas the GPU draws, in one go, and the host lays the picture out anew
// (it scales it no more).

// The host's scaled picture on the view (VelmorViewAreas, for
// VelmorPicture), where the host scales it: an image made on its pixels in
// the module's memory once, and again when they move.
var VelmorViewAreas = (function () {
  'use strict';

  let image = null;

  return {
    // The host's scaled picture, width × height canvas pixels at `at`, of
    // which only the `count` PageArea records at `areas` changed, put on
    // the view's way `sharp`.
    put(sharp, at, width, height, areas, count) {
      if (sharp.kind !== 'canvas') return;  // moved to the GPU: the host has yet to hear of it
      const d = image && image.data;
      if (!d || d.buffer !== HEAPU8.buffer || d.byteOffset !== at || image.width !== width || image.height !== height)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * width * height), width, height);
      for (let k = 0; k < count; k++) {
        const area = VelmorRecords.PageArea.read(areas, k);
        sharp.put(image, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1);
      }
    },
  };
})();

var VelmorPicture = (function () {
  'use strict';

  const canvas = document.getElementById('screen');
  let view = document.getElementById('view');
  let context = null, image = null, bytes = null;
  let sharp = null;      // VelmorSharpView on the view, once the picture has opened
  let shown = canvas;    // the canvas that shows the picture
  let asked = false;     // whether a picture has been shown (and the GPU asked for)

  function open() {
    context = canvas.getContext('2d', {alpha: false});
    if (!context) return false;
    if (!sharp && view) {
      sharp = VelmorSharpView(view, canvas, 'canvas') || VelmorSharpView(view, canvas, 'webgl');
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

  // `count` canvas pixels at `at`, of which only the `areaCount` PageArea
  // records at `areas` (picture pixels) changed.
  function present(at, count, areas, areaCount) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * count), 640, count / 640);
      bytes = new Uint8Array(HEAPU8.buffer, at, 4 * count);
    }
    const changed = [];  // [x, y, w, h] each
    for (let k = 0; k < areaCount; k++) {
      const area = VelmorRecords.PageArea.read(areas, k);
      const rect = [area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1];
      context.putImageData(image, 0, 0, ...rect);
      changed.push(rect);
    }
    if (sharp) sharp.present(bytes, changed);  // nothing to do where the host scales the picture
    if (!asked) {
      asked = true;
      window.dispatchEvent(new Event('velmor-shown'));  // the loader registers the service worker then
      if (sharp) setTimeout(toGpu, 0);
    }
  }

  function toGpu() {
    if (sharp.kind !== 'canvas' || !VelmorSharpView.onGpu()) return;
    const fresh = view.cloneNode(false);  // its id, class and place, without the 2D canvas
    const gpu = VelmorSharpView(fresh, canvas, 'webgl');
    if (!gpu) return;
    gpu.layout(view.width, view.height);  // draws what #screen holds
    view.replaceWith(fresh);
    view = shown = fresh;
    sharp = gpu;
    VelmorStage.relaid();
  }

  return {
    exists: () => !!canvas && canvas.width === 640 && canvas.height === 350,
    open,
    isOpen: () => document.body.classList.contains('graphics'),
    close() { document.body.classList.remove('graphics'); },
    layout,
    present,
    presentView: (at, width, height, areas, count) => VelmorViewAreas.put(sharp, at, width, height, areas, count),
    // The whole view scaled by the page itself, from #screen.
    redrawView() {
      if (sharp.kind === 'canvas') sharp.redraw();
    },
  };
})();
