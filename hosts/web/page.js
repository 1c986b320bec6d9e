// The page side of the browser host (VelmorPage, called from page.cpp): the
// picture (held on canvas#screen, shown sharp through VelmorSharpView on
// canvas#view) and the text console in the stage, the pointer (mouse, pen and
// touch), the run clock and the waits that suspend the program, the hidden
// tab's pause, the speaker on a Web Audio context, and the bar's pace and
// save controls with their keys. Built into velmor.js
// ahead of the program.
var VelmorPage = (function () {
  'use strict';

  const WAKE_INPUT = 1, WAKE_FRAME = 2, WAKE_TIME = 4;  // as in page.h
  const FRAME_HISTORY = 120;  // frame gaps kept to find the display's refresh interval
  const TAP_WINDOW_MS = 120;  // a second finger down within this of the first: a right-button tap
  const FADE_S = 0.002;       // a tone's rise and fall, against clicks (seconds)
  const AUDIO_LEAD_S = 0.04;  // tones are scheduled this far behind the run clock (seconds)
  const LOUDNESS = 0.25;      // of full scale
  const SILENCE_MS = 2000;    // silent this long, the audio context is suspended (it costs a core's percents running)
  const WAKE_AUDIO_MS = 250;  // tones asked for while it resumes wait this long at most, then are let go

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');  // the picture, 640 × 350: what the tests read
  const view = document.getElementById('view');       // the picture as shown
  const consoleView = document.getElementById('console');
  const statusLine = document.getElementById('status');
  const againButton = document.getElementById('again');
  const fullButton = document.getElementById('fullscreen');
  const slowerButton = document.getElementById('slower');
  const fasterButton = document.getElementById('faster');
  const paceView = document.getElementById('pace');
  const saveButton = document.getElementById('save');

  let palette = [];  // '#rrggbb' per colour number, for the console
  let context = null, image = null, bytes = null;
  let viewImage = null;  // the host's scaled picture for the view, where it scales it
  let sharp = null;     // VelmorSharpView on the view, once the picture has opened
  let shown = canvas;   // the canvas that shows the picture: the view, or #screen itself where the view cannot draw

  // ---- the run clock: ms since the page opened, less the time spent hidden ----
  let hiddenSince = document.hidden ? performance.now() : -1;
  let hiddenTotal = 0;
  function now() { return (hiddenSince >= 0 ? hiddenSince : performance.now()) - hiddenTotal; }

  // ---- waits ----
  let waiter = null;   // {wakeOn, until, resolve, timer}
  let news = true;     // input the program has not taken
  let frameAsked = false;
  let lastFrameTime = -1;
  const frameGaps = [];
  let frameMs = 1000 / 60;
  let frameAt = -1;  // the last frame's start on the run clock (ms)

  // Nothing wakes the program while the tab is hidden: it goes on when shown.
  function wake(why) {
    if (!waiter || !(waiter.wakeOn & why) || document.hidden) return;
    const w = waiter;
    waiter = null;
    clearTimeout(w.timer);
    w.resolve(why);
  }

  function armTimer() {
    const w = waiter;
    if (!w || !(w.wakeOn & WAKE_TIME) || document.hidden) return;
    clearTimeout(w.timer);
    w.timer = setTimeout(() => {
      if (now() >= w.until) wake(WAKE_TIME); else armTimer();
    }, Math.max(0, w.until - now()));
  }

  function onFrame(t) {
    frameAsked = false;
    if (lastFrameTime >= 0) {
      // The refresh interval: the mean of the recent gaps between two frames
      // waited for one after the other, leaving out those of two refreshes
      // or more (a slice that overran is not the display's rate).
      const gap = t - lastFrameTime;
      if (gap > 2 && gap < 50) {
        frameGaps.push(gap);
        if (frameGaps.length > FRAME_HISTORY) frameGaps.shift();
        const single = Math.min(...frameGaps) * 1.4;
        const one = frameGaps.filter((g) => g < single);
        frameMs = one.reduce((a, b) => a + b, 0) / one.length;
      }
    }
    lastFrameTime = t;
    frameAt = t - hiddenTotal;
    wake(WAKE_FRAME);
  }

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(onFrame);
  }

  function wait(wakeOn, until) {
    if (toneChanges.length) playTones();
    return new Promise((resolve) => {
      waiter = {wakeOn, until, resolve, timer: 0};
      if (document.hidden) return;  // the visibility handler goes on
      if ((wakeOn & WAKE_INPUT) && news) return wake(WAKE_INPUT);
      if ((wakeOn & WAKE_TIME) && now() >= until) return wake(WAKE_TIME);
      if (wakeOn & WAKE_FRAME) askFrame(); else lastFrameTime = -1;
      armTimer();
    });
  }

  // ---- the pointer ----
  // Everything the pointer does is queued for the program, in order, with
  // its time on the run clock, its place (device pixels of the stage) and
  // the buttons held after it; the host hands it on to the mouse driver at
  // its next turn. Moves one after another with the same buttons are folded
  // into the last; a full queue lets its oldest record go.
  const QUEUE_MAX = 256;  // as PagePointerMax in page.h
  const queue = [];       // {t, x, y, buttons, touch, move}
  // As the last record queued left them: buttons, finger, time (run clock), place.
  let queuedButtons = 0, queuedTouch = false, queuedAt = 0, queuedX = 0, queuedY = 0;
  let layouts = 0;        // counts stage resizes and pixel-ratio changes
  const touches = new Set();
  // The fingers' gesture: {first, kind: 'pending' | 'left' | 'right' | 'done',
  // x, y, timer}; x, y: the first finger's place, device pixels of the stage.
  let gesture = null;

  function inputCame() {
    news = true;
    wake(WAKE_INPUT);
  }

  // When an event happened, on the run clock (ms).
  function eventTime(e) {
    const t = e && e.timeStamp > 0 ? e.timeStamp - hiddenTotal : now();
    return Math.min(t, now());
  }

  // Where an event is, device pixels from the stage's top left corner.
  function stagePlace(e) {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    return [(e.clientX - box.left) * ratio, (e.clientY - box.top) * ratio];
  }

  function report(t, x, y, buttons, touch) {
    t = Math.max(t, queuedAt);
    const move = buttons === queuedButtons && touch === queuedTouch;
    const last = queue[queue.length - 1];
    if (move && last && last.move) {
      last.t = t;
      last.x = x;
      last.y = y;
    } else {
      if (queue.length >= QUEUE_MAX) queue.shift();
      queue.push({t, x, y, buttons, touch, move});
    }
    [queuedButtons, queuedTouch, queuedAt, queuedX, queuedY] = [buttons, touch, t, x, y];
    inputCame();
  }

  // Whatever is held is let go now (the window lost the focus, the tab was hidden).
  function letGo() {
    if (gesture) clearTimeout(gesture.timer);
    gesture = null;
    touches.clear();
    if (queuedButtons !== 0) report(now(), queuedX, queuedY, 0, queuedTouch);
  }

  // A finger is the left button. Two fingers down within TAP_WINDOW_MS are
  // the right button instead, so the first finger's press is reported only
  // once the page knows it is the left button, there and then: as it is
  // lifted for a quicker tap (press and release: a short drag places its
  // point where it ends), TAP_WINDOW_MS after it landed otherwise.
  function touchDown(e) {
    touches.add(e.pointerId);
    if (!gesture) {
      const [x, y] = stagePlace(e);
      const g = gesture = {first: e.pointerId, kind: 'pending', x, y, timer: 0};
      g.timer = setTimeout(() => {
        if (g.kind !== 'pending') return;
        g.kind = 'left';
        report(now(), g.x, g.y, 1, true);
      }, TAP_WINDOW_MS);
    } else if (gesture.kind === 'pending') {
      clearTimeout(gesture.timer);
      gesture.kind = 'right';
      report(eventTime(e), gesture.x, gesture.y, 2, true);
    }
  }

  function touchMove(e) {
    const g = gesture;
    if (!g || e.pointerId !== g.first) return;
    [g.x, g.y] = stagePlace(e);
    if (g.kind === 'left' || g.kind === 'right') report(eventTime(e), g.x, g.y, g.kind === 'left' ? 1 : 2, true);
  }

  function touchUp(e) {
    touches.delete(e.pointerId);
    const g = gesture;
    if (!g) return;
    if (e.pointerId === g.first) [g.x, g.y] = stagePlace(e);
    if (g.kind === 'pending' && e.pointerId === g.first) {
      clearTimeout(g.timer);
      const t = eventTime(e);
      report(t, g.x, g.y, 1, true);
      report(t, g.x, g.y, 0, true);
      g.kind = 'done';
    } else if ((g.kind === 'left' && e.pointerId === g.first) || g.kind === 'right') {
      report(eventTime(e), g.x, g.y, 0, true);
      g.kind = 'done';
    }
    if (touches.size === 0) gesture = null;
  }

  // What the pointer does while the tab is hidden is not the program's to see.
  function onPointer(e) {
    if (document.hidden) return;
    if (e.pointerType === 'touch') {
      if (e.type === 'pointerdown') touchDown(e);
      else if (e.type === 'pointerup' || e.type === 'pointercancel') touchUp(e);
      else touchMove(e);
    } else {
      // A mouse or a pen; its buttons 1 left, 2 right, 4 middle are the driver's own bits.
      report(eventTime(e), ...stagePlace(e), e.type === 'pointercancel' ? 0 : e.buttons & 7, false);
    }
    if (e.type === 'pointerdown') {
      startAudio();
      if (stage.setPointerCapture) try { stage.setPointerCapture(e.pointerId); } catch (err) { /* gone already */ }
      e.preventDefault();
    } else if (e.type === 'pointerup') {
      startAudio();
    }
  }

  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) stage.addEventListener(type, onPointer);
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', letGo);

  // Writes the stage into a PageInput (page.h) at `at`, and with `max`, the
  // queued pointer records into the PagePointer array at `pointers`, taking them.
  // The stage's size is measured once a layout (the host lays the picture
  // out anew only when the count changes), in whole device pixels rounded
  // down: the stage clips a last row or column it only partly covers. A
  // new pixel ratio is a new layout even when no event told of it (under
  // emulation no media query reports it).
  let stageSize = null, sizedFor = -1, sizedRatio = 0;
  function takeInput(at, pointers, max) {
    const ratio = window.devicePixelRatio || 1;
    if (sizedFor === layouts && ratio !== sizedRatio) layouts++;
    if (sizedFor !== layouts) {
      const box = stage.getBoundingClientRect();
      const whole = (v) => Math.max(1, Math.floor(v * ratio + 1 / 128));
      stageSize = [whole(box.width), whole(box.height)];
      sizedFor = layouts;
      sizedRatio = ratio;
    }
    HEAPF64[at >> 3] = frameMs;
    HEAPF64[(at >> 3) + 1] = frameAt;
    const i = at >> 2;
    [HEAP32[i + 4], HEAP32[i + 5]] = stageSize;
    HEAP32[i + 6] = layouts;
    const n = Math.min(queue.length, max);
    for (let k = 0; k < n; k++) {
      const r = queue[k], f = (pointers >> 3) + 4 * k, w = (pointers >> 2) + 8 * k;
      HEAPF64[f] = r.t;
      HEAPF64[f + 1] = r.x;
      HEAPF64[f + 2] = r.y;
      HEAP32[w + 6] = r.buttons;
      HEAP32[w + 7] = r.touch ? 1 : 0;
    }
    HEAP32[i + 7] = n;
    if (max > 0) {
      queue.splice(0, n);
      news = queue.length > 0;
    }
  }

  // ---- the stage: the picture's place, pixel ratio, full screen ----
  function relaid() {
    layouts++;
    inputCame();
  }
  if (window.ResizeObserver) new ResizeObserver(relaid).observe(stage);
  window.addEventListener('resize', relaid);
  (function watchRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', () => { relaid(); watchRatio(); }, {once: true});
  })();

  // The picture's rectangle from the host, in device pixels of the stage:
  // the shown canvas placed there, drawn anew at that size. Layout keeps
  // lengths in 64ths of a CSS pixel, which a device pixel is not at every
  // ratio (a third of a pixel at 3): so the canvas is laid out w × h CSS
  // pixels large and scaled down by the ratio, and moved by a transform,
  // which lands it on whole device pixels at any ratio.
  function layout(x, y, w, h) {
    const ratio = window.devicePixelRatio || 1;
    shown.style.width = w + 'px';
    shown.style.height = h + 'px';
    shown.style.transform = `translate(${x / ratio}px, ${y / ratio}px) scale(${1 / ratio})`;
    return sharp ? sharp.layout(w, h) : false;
  }

  if (fullButton) {
    if (!stage.requestFullscreen) fullButton.hidden = true;
    fullButton.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen(); else stage.requestFullscreen().catch(() => {});
    });
  }

  // ---- the hidden tab: the program pauses, and takes no stale input ----
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      letGo();  // the program's last record: nothing held
      if (hiddenSince < 0) hiddenSince = performance.now();
      if (waiter) clearTimeout(waiter.timer);
      if (audio) audio.suspend().catch(() => {});
    } else {
      if (hiddenSince >= 0) hiddenTotal += performance.now() - hiddenSince;
      hiddenSince = -1;
      lastFrameTime = -1;
      if (audio) audio.resume().then(armSilence, () => {});
      if (waiter) {
        if (waiter.wakeOn & WAKE_FRAME) askFrame();
        armTimer();
      }
      inputCame();
    }
  });

  // ---- the speaker ----
  let audio = null, master = null, voice = null;  // voice: {oscillator, gain} while a tone sounds
  let audioOffset = 0;  // audio time (s) = run clock (s) + audioOffset, for the tone sounding
  let silence = 0;      // the timer that suspends a silent context
  let waking = null;    // tone changes asked for while a context suspended for silence resumes, [hertz, atMs]
  let everRan = false;  // a tone has played: the page may resume the context itself

  // Once the speaker has been silent for SILENCE_MS the context is
  // suspended, and its next tone resumes it (the first press of the page
  // allowed it to run).
  function armSilence() {
    clearTimeout(silence);
    if (!audio || voice || document.hidden) return;
    silence = setTimeout(() => {
      if (audio && !voice && !waking && audio.state === 'running' && !document.hidden) audio.suspend().catch(() => {});
    }, SILENCE_MS);
  }

  // A tone for a context suspended for silence: played once it runs again
  // (late by the time that took, its changes as far apart as asked),
  // unless that took too long.
  function wakeAudio(hertz, atMs) {
    if (waking) {
      waking.push([hertz, atMs]);
      return;
    }
    waking = [[hertz, atMs]];
    const asked = now();
    audio.resume().then(() => {
      const changes = waking;
      waking = null;
      if (!audio || audio.state !== 'running' || now() - asked > WAKE_AUDIO_MS) return armSilence();
      for (const change of changes) play(change[0], change[1]);
    }, () => {
      waking = null;
    });
  }

  // Browsers start audio only from a user's gesture: the first press (Go).
  function startAudio() {
    if (audio === false) return;
    try {
      if (!audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) { audio = false; return; }
        audio = new Context();
        master = audio.createGain();
        master.gain.value = LOUDNESS;
        master.connect(audio.destination);
      }
      if (audio.state === 'suspended' && !document.hidden) audio.resume().then(armSilence, () => {});
    } catch (err) {
      audio = false;  // no audio: the program runs silent
    }
  }

  // Each tone is placed AUDIO_LEAD_S behind the audio clock when it starts;
  // its changes and its end follow at the run clock's distances from that.
  function audioTime(atMs) {
    const live = audio.currentTime;
    if (!voice) audioOffset = live + AUDIO_LEAD_S - atMs / 1000;
    return Math.max(atMs / 1000 + audioOffset, live);
  }

  // The program's tone changes wait for its next wait, so a change costs it
  // no time: the audio graph is built while the program is suspended.
  const toneChanges = [];
  function tone(hertz, atMs) {
    toneChanges.push([hertz, atMs]);
  }

  function playTones() {
    for (const change of toneChanges) play(change[0], change[1]);
    toneChanges.length = 0;
  }

  // A tone starts only on a running context (one still waiting for its
  // gesture, or suspended in a hidden tab, stays silent); a tone sounding is
  // always stopped.
  function play(hertz, atMs) {
    if (audio && (waking || (audio.state === 'suspended' && !voice && hertz > 0 && !document.hidden && everRan))) {
      wakeAudio(hertz, atMs);
      return;
    }
    if (!audio || (audio.state !== 'running' && !(voice && hertz === 0))) {
      if (!audio) voice = null;
      return;
    }
    everRan = true;
    clearTimeout(silence);
    try {
      const t = audioTime(atMs);
      if (hertz > 0) {
        if (voice) {
          voice.oscillator.frequency.setValueAtTime(hertz, t);
          return;
        }
        const oscillator = audio.createOscillator(), gain = audio.createGain();
        oscillator.type = 'square';
        oscillator.frequency.setValueAtTime(hertz, t);
        gain.gain.setValueAtTime(0, t);
        gain.gain.linearRampToValueAtTime(1, t + FADE_S);
        oscillator.connect(gain);
        gain.connect(master);
        oscillator.start(t);
        voice = {oscillator, gain};
      } else if (voice) {
        voice.gain.gain.setValueAtTime(1, t);
        voice.gain.gain.linearRampToValueAtTime(0, t + FADE_S);
        voice.oscillator.stop(t + FADE_S + 0.01);
        voice = null;
        armSilence();
      }
    } catch (err) {
      voice = null;
    }
  }

  // ---- the text console: 80 × 25 cells, 1-based, wrap and scroll ----
  const COLUMNS = 80, ROWS = 25;
  const text = {
    cells: [], column: 1, row: 1, fg: 7, bg: 0,  // fg, bg: the colours last written, for a new row
    blank(fg, bg) { return {ch: ' ', fg, bg}; },
    clear(fg, bg) {
      this.fg = fg;
      this.bg = bg;
      this.cells = [];
      for (let i = 0; i < COLUMNS * ROWS; i++) this.cells.push(this.blank(fg, bg));
      this.column = this.row = 1;
      this.show();
    },
    move(column, row) {
      this.column = column;
      this.row = row;
      this.show();
    },
    nextRow(fg, bg) {
      this.column = 1;
      if (this.row < ROWS) { this.row++; return; }
      this.cells.splice(0, COLUMNS);
      for (let i = 0; i < COLUMNS; i++) this.cells.push(this.blank(fg, bg));
    },
    text(bytes, fg, bg) {
      this.fg = fg;
      this.bg = bg;
      for (const b of bytes) {
        const ch = b < 0x20 || b === 0x7f ? ' ' : String.fromCharCode(b);
        this.cells[(this.row - 1) * COLUMNS + this.column - 1] = {ch, fg, bg};
        if (++this.column > COLUMNS) this.nextRow(fg, bg);
      }
      this.show();
    },
    lineEnd() {
      this.nextRow(this.fg, this.bg);
      this.show();
    },
    // Runs of one colour pair as spans, rows as lines; the cursor's cell marked.
    show() {
      const out = document.createDocumentFragment();
      for (let r = 0; r < ROWS; r++) {
        let run = null, colours = '';
        for (let c = 0; c < COLUMNS; c++) {
          const cell = this.cells[r * COLUMNS + c];
          const cursor = r + 1 === this.row && c + 1 === this.column;
          const key = cell.fg + ',' + cell.bg + (cursor ? ',cursor' : '');
          if (!run || key !== colours) {
            run = document.createElement('span');
            run.style.color = palette[cell.fg];
            run.style.backgroundColor = palette[cell.bg];
            if (cursor) run.className = 'cursor';
            out.appendChild(run);
            colours = key;
          }
          run.textContent += cell.ch;
        }
        if (r + 1 < ROWS) out.appendChild(document.createTextNode('\n'));
      }
      consoleView.replaceChildren(out);
    },
  };

  // ---- the pace: steps asked for in the bar or with - and + ----
  // The program reads no keyboard: the keys are the page's alone. Queued
  // steps wake the program; the host applies them in its next turn and
  // shows the pace in force.
  const PACE_STEPS_MAX = 16;
  const paceSteps = [];
  let ended = false;

  function askPace(direction) {
    if (ended || paceSteps.length >= PACE_STEPS_MAX) return;
    paceSteps.push(direction);
    inputCame();
  }

  // "Full speed", or "10 000 dots/s": a plain space every three digits.
  function paceText(dotsPerSecond) {
    if (dotsPerSecond === 0) return 'Full speed';
    return String(dotsPerSecond).replace(/\B(?=(\d{3})+$)/g, ' ') + ' dots/s';
  }

  function showPace(dotsPerSecond) {
    if (paceView) paceView.textContent = paceText(dotsPerSecond);
  }

  if (slowerButton) slowerButton.addEventListener('click', () => askPace(-1));
  if (fasterButton) fasterButton.addEventListener('click', () => askPace(+1));

  // ---- saving the picture: a 1280 × 960 PNG of the drawing, without the cursor ----
  // With the picture open a save waits for the host's next turn, which hands
  // over the drawing; once it has closed (after Exit too) the drawing the
  // host gave at the close is saved.
  const SAVED_WIDTH = 1280, SAVED_HEIGHT = 960;  // pixels, 4:3
  let savesAsked = 0;
  let keptDrawing = null;  // ImageData, 640 × 350

  function askSave() {
    if (document.body.classList.contains('graphics') && !ended) {
      savesAsked++;
      inputCame();
    } else if (keptDrawing) {
      download(keptDrawing);
    }
  }

  const two = (n) => String(n).padStart(2, '0');
  function savedName(d) {
    return `Velmor ${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ` +
      `${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}.png`;
  }

  // Widened to a whole multiple without smoothing (640 × 350 to 1280 × 700),
  // then scaled smoothly to 1280 × 960, as the desktop saves it.
  function download(drawing) {
    const name = savedName(new Date());
    const plain = document.createElement('canvas');
    [plain.width, plain.height] = [drawing.width, drawing.height];
    plain.getContext('2d').putImageData(drawing, 0, 0);
    const k = Math.max(1, Math.min(Math.floor(SAVED_WIDTH / drawing.width), Math.floor(SAVED_HEIGHT / drawing.height)));
    const wide = document.createElement('canvas');
    [wide.width, wide.height] = [drawing.width * k, drawing.height * k];
    const w = wide.getContext('2d');
    w.imageSmoothingEnabled = false;
    w.drawImage(plain, 0, 0, wide.width, wide.height);
    const out = document.createElement('canvas');
    [out.width, out.height] = [SAVED_WIDTH, SAVED_HEIGHT];
    const o = out.getContext('2d', {alpha: false});
    o.imageSmoothingEnabled = true;
    o.imageSmoothingQuality = 'high';
    o.drawImage(wide, 0, 0, SAVED_WIDTH, SAVED_HEIGHT);
    out.toBlob((blob) => {
      if (!blob) { say('The picture could not be saved.', true); return; }
      const url = URL.createObjectURL(blob);
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.hidden = true;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }, 'image/png');
  }

  // The host's drawing (canvas pixels in the module's memory): copied, kept,
  // and saved `saves` times; saves asked for meanwhile are served with it.
  function saveDrawing(at, count, saves) {
    keptDrawing = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(at, at + 4 * count)), 640, count / 640);
    saves += savesAsked;
    savesAsked = 0;
    for (let i = 0; i < saves; i++) download(keptDrawing);
  }

  if (saveButton) saveButton.addEventListener('click', askSave);

  window.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 's' || e.key === 'S')) {
      e.preventDefault();  // not the browser's own save of the page
      if (!e.repeat) askSave();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey || e.repeat) return;
    const slower = e.key === '-' || e.code === 'NumpadSubtract';
    const faster = e.key === '+' || e.key === '=' || e.code === 'NumpadAdd';
    if (!slower && !faster) return;
    e.preventDefault();
    askPace(slower ? -1 : +1);
  });

  // ---- what the page says ----
  function say(message, trouble) {
    if (!statusLine) return;
    statusLine.textContent = message;
    document.body.classList.toggle('trouble', !!trouble);
  }

  // What the program is doing (PageDoing in page.h), in words for the status line.
  const DOING = {
    1: 'Title screen: click Go to start.',
    2: 'Waiting for a click: New chooses points, Exit ends.',
    3: 'Choosing points: a click places one; the right button or a two-finger tap draws.',
    4: 'Drawing the figure: New chooses new points, Exit ends.',
  };
  function doing(what) {
    if (!ended) say(DOING[what] || '');
  }

  function end(status) {
    ended = true;
    paceSteps.length = 0;
    for (const b of [slowerButton, fasterButton]) if (b) b.disabled = true;
    closeScreen();
    if (audio) audio.close().catch(() => {});
    audio = false;
    say(status === 0 ? 'Velmor has ended.' : 'Velmor stopped with status ' + status + '.', status !== 0);
    document.body.classList.add('ended');
    if (againButton) {
      againButton.hidden = false;
      againButton.focus();
    }
  }

  if (againButton) againButton.addEventListener('click', () => location.reload());

  function closeScreen() {
    document.body.classList.remove('graphics');
  }

  return {
    start(colours) {
      palette = Array.from(colours, (c) => '#' + c.toString(16).padStart(6, '0'));
      text.clear(7, 0);
      say('');
    },
    hasScreen() { return !!canvas && canvas.width === 640 && canvas.height === 350; },
    openScreen() {
      context = canvas.getContext('2d', {alpha: false});
      if (!context) return false;
      if (!sharp && view) {
        sharp = VelmorSharpView(view, canvas);
        if (sharp) shown = view;
      }
      shown.classList.add('shown');
      document.body.classList.add('graphics');
      return true;
    },
    closeScreen,
    layout,
    // The pixels stay in the module's memory: an image is made on them
    // once, and again when the memory grows (a new buffer) or they move.
    present(at, count, top, bottom) {
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * count), 640, count / 640);
        bytes = new Uint8Array(HEAPU8.buffer, at, 4 * count);
      }
      context.putImageData(image, 0, 0, 0, top, 640, bottom - top + 1);
      if (sharp) sharp.present(bytes);  // nothing to do where the host scales the picture
    },
    presentView(at, width, height, areas) {
      const d = viewImage && viewImage.data;
      if (!d || d.buffer !== HEAPU8.buffer || d.byteOffset !== at || viewImage.width !== width || viewImage.height !== height)
        viewImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, 4 * width * height), width, height);
      sharp.put(viewImage, areas);
    },
    input: takeInput,
    takePaceStep() { return paceSteps.length ? paceSteps.shift() : 0; },
    showPace,
    takeSaves() {
      const n = savesAsked;
      savesAsked = 0;
      return n;
    },
    saveDrawing,
    now,
    wait,
    tone,
    timeOfDay() {
      const d = new Date();
      return (d.getHours() << 24 | d.getMinutes() << 16 | d.getSeconds() << 8 | Math.floor(d.getMilliseconds() / 10)) >>> 0;
    },
    console: text,
    end,
    say,
    doing,
  };
})();
