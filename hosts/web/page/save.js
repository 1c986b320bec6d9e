// Saving the picture (VelmorSave): a 1280 × 960 PNG of the drawing, without
// the cursor, downloaded as "Velmor YYYY-MM-DD HH-MM-SS.png", and a message
// over the stage naming it. With the
// picture open a save waits for the host's next turn, which hands over the
// drawing; once it has closed (after the end too) the drawing the host gave
// at the close is saved.
var VelmorSave = (function () {
  'use strict';

  const SAVED_WIDTH = 1280, SAVED_HEIGHT = 960;  // pixels, 4:3
  let asked = 0;
  let kept = null;  // ImageData, 640 × 350
  let ended = false;

  const two = (n) => String(n).padStart(2, '0');
  function savedName(d, extension = '.png') {
    return `Velmor ${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ` +
      `${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}${extension}`;
  }

  function canvasOf(width, height, options) {
    const c = document.createElement('canvas');
    [c.width, c.height] = [width, height];
    return [c, c.getContext('2d', options)];
  }

  // Widened to a whole multiple without smoothing (640 × 350 to 1280 × 700),
  // then scaled smoothly to 1280 × 960, as the desktop saves it.
  function scaled(drawing) {
    const [plain, p] = canvasOf(drawing.width, drawing.height);
    p.putImageData(drawing, 0, 0);
    const k = Math.max(1, Math.min(Math.floor(SAVED_WIDTH / drawing.width), Math.floor(SAVED_HEIGHT / drawing.height)));
    const [wide, w] = canvasOf(drawing.width * k, drawing.height * k);
    w.imageSmoothingEnabled = false;
    w.drawImage(plain, 0, 0, wide.width, wide.height);
    const [out, o] = canvasOf(SAVED_WIDTH, SAVED_HEIGHT, {alpha: false});
    o.imageSmoothingEnabled = true;
    o.imageSmoothingQuality = 'high';
    o.drawImage(wide, 0, 0, SAVED_WIDTH, SAVED_HEIGHT);
    return out;
  }

  // The browser downloads the file (a hidden link clicked); the link's
  // address is let go a minute later, long after the download has begun.
  function offer(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function download(drawing) {
    const name = savedName(new Date());
    scaled(drawing).toBlob((blob) => {
      if (!blob) { VelmorMessages.say('The picture could not be saved.', true); return; }
      offer(blob, name);
      VelmorMessages.show(`Saved ${name}\nto your downloads`);
    }, 'image/png');
  }

  return {
    fileName: savedName,  // for a local time, with the extension given (a recording's too)
    offer,                // a file to download (a recording's too)
    ask() {
      if (VelmorPicture.isOpen() && !ended) {
        asked++;
        VelmorClock.inputCame();
      } else if (kept) {
        download(kept);
      }
    },
    // How many saves were asked for since the last take.
    take() {
      const n = asked;
      asked = 0;
      return n;
    },
    // The host's drawing (`count` canvas pixels at `at` in the module's
    // memory): copied, kept, and saved `saves` times; saves asked for
    // meanwhile are served with it.
    drawing(at, count, saves) {
      kept = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(at, at + 4 * count)), 640, count / 640);
      saves += asked;
      asked = 0;
      for (let i = 0; i < saves; i++) download(kept);
    },
    end() { ended = true; },
  };
})();
