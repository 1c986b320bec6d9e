// Recording the drawing (VelmorRecord): the Record button ("Stop" while
// recording) and Ctrl+R start and stop it; the module's recorder
// (hosts/web/web_recording.cpp) takes the frames in its turns and hands
// them here, and a worker made from VelmorGifWriter's own source encodes
// them off the page's thread. Where the page cannot make a worker (opened
// from disk in some browsers), the frames are encoded here in idle time
// instead. The finished GIF downloads as "Velmor YYYY-MM-DD HH-MM-SS.gif",
// named for when the recording started, as the desktop names it.
// Its parts: the encoders and the download (VelmorRecordFiles), and the
// recording the button and the module drive.
var VelmorRecordFiles = (function () {
  'use strict';

  // The worker: VelmorGifWriter and a message loop, from their source.
  function workerEncoder(colours) {
    const source = `var VelmorGifWriter = ${VelmorGifWriter.toString()};
      let writer = null;
      onmessage = (e) => {
        const m = e.data;
        if (m.start) writer = VelmorGifWriter(m.start);
        if (m.frame) { writer.frame(m.frame); postMessage({bytes: writer.bytes()}); }
        if (m.finish) postMessage({chunks: writer.finish()});
      };`;
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    let worker;
    try {
      worker = new Worker(url);
    } finally {
      URL.revokeObjectURL(url);
    }
    let bytes = 0, done = null, posted = 0, encoded = 0;
    worker.onmessage = (e) => {
      if (e.data.bytes !== undefined) [bytes, encoded] = [e.data.bytes, encoded + 1];
      if (e.data.chunks) {
        worker.terminate();
        done(e.data.chunks);
      }
    };
    worker.postMessage({start: Array.from(colours)});
    return {
      frame(f) {
        posted++;
        worker.postMessage({frame: f}, [f.pixels.buffer]);
      },
      bytes: () => bytes,
      waiting: () => posted - encoded,
      finish: () => new Promise((resolve) => { done = resolve; worker.postMessage({finish: true}); }),
    };
  }

  // The same on the page's thread, a frame at a time when the page is idle.
  function idleEncoder(colours) {
    const writer = VelmorGifWriter(colours);
    const queue = [];
    let finished = null;
    const later = window.requestIdleCallback || ((f) => setTimeout(f, 0));
    function work() {
      if (queue.length > 0) writer.frame(queue.shift());
      if (queue.length > 0) later(work);
      else if (finished) finished(writer.finish());
    }
    return {
      frame(f) {
        queue.push(f);
        if (queue.length === 1) later(work);
      },
      bytes: () => writer.bytes(),
      waiting: () => queue.length,
      finish: () => new Promise((resolve) => {
        finished = resolve;
        if (queue.length === 0) resolve(writer.finish());
      }),
    };
  }

  function download(chunks, fileName) {
    VelmorSave.offer(new Blob(chunks, {type: 'image/gif'}), fileName);
  }

  return {workerEncoder, idleEncoder, download};
})();

var VelmorRecord = (function () {
  'use strict';

  const button = document.getElementById('record');
  let asked = 0;
  let ended = false;
  let encoder = null;  // the recording going's
  let name = '';

  function show(recording) {
    if (!button) return;
    button.textContent = recording ? 'Stop' : 'Record';
    button.title = recording ? 'Stop recording (Ctrl+R)' : 'Record the drawing (Ctrl+R)';
    button.setAttribute('aria-pressed', recording ? 'true' : 'false');
  }

  const WHY = {1: '', 2: ' It reached its 60 seconds.', 3: ' It reached its 20 MB.'};

  return {
    // Ctrl+R or the button: taken by the module in its next turn.
    ask() {
      if (!VelmorPicture.isOpen() || ended) return;
      asked++;
      VelmorClock.inputCame();
    },
    take() {
      const n = asked;
      asked = 0;
      return n;
    },
    // The module's recorder: a recording starts, with the 16 colours.
    start(colours) {
      try {
        encoder = VelmorRecordFiles.workerEncoder(colours);
      } catch (e) {
        encoder = VelmorRecordFiles.idleEncoder(colours);
      }
      name = VelmorSave.fileName(new Date(), '.gif');
      show(true);
      VelmorMessages.show('Recording the drawing: Stop or Ctrl+R ends it.', 'recording');
    },
    // A frame: `count` pixels at `at` in the module's memory, copied.
    frame(x, y, width, height, at, delayCs, transparent) {
      if (!encoder) return;
      encoder.frame({x, y, width, height, pixels: HEAPU8.slice(at, at + width * height), delayCs, transparent});
    },
    // 2: the file has maxBytes; 1: more than `queue` frames wait for the encoder; 0: ready.
    state(queue, maxBytes) {
      if (!encoder) return 0;
      if (encoder.bytes() >= maxBytes) return 2;
      return encoder.waiting() > queue ? 1 : 0;
    },
    // The recording ended (why: 1 asked or closed, 2 its length, 3 its
    // size), lasting lengthMs: the file is finished and downloaded.
    stop(lengthMs, why) {
      if (!encoder) return;
      const [finishing, fileName] = [encoder.finish(), name];
      encoder = null;
      show(false);
      finishing.then((chunks) => {
        VelmorRecordFiles.download(chunks, fileName);
        const kb = Math.round(chunks.reduce((n, c) => n + c.length, 0) / 1024);
        VelmorMessages.show(`Saved the recording as ${fileName} (${(lengthMs / 1000).toFixed(1)} s, ${kb} KB).` +
          (WHY[why] || ''));
      });
    },
    end() {
      ended = true;
      if (button) button.disabled = true;
    },
  };
})();
