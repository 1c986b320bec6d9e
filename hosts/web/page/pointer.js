// The pointer (VelmorPointer): everything a mouse, a pen or a finger does on
// the stage is queued for the program, in order, with its time on the run
// clock, its place (device pixels of the stage) and the buttons held after
// it; the host takes the queue at its next turn and hands it on to the mouse
// driver. Moves one after another with the same buttons are folded into the
// last; a full queue lets its oldest record go. Fingers become buttons in
// touch.js; while the help is open its closing press goes to it instead
// (help.js); a press also lets the speaker start (browsers start audio only
// from a user's gesture).
var VelmorPointer = (function () {
  'use strict';

  const QUEUE_MAX = VelmorRecords.PagePointerMax;
  const queue = [];  // {t, x, y, buttons, touch, move}
  // As the last record queued left them: buttons, finger, time (run clock), place.
  let queuedButtons = 0, queuedTouch = false, queuedAt = 0, queuedX = 0, queuedY = 0;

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
    VelmorClock.inputCame();
  }

  // A key of the pointer's on the stage (keys.js), in order with the
  // pointer's records: its DOM keyCode and flags (VelmorRecords.KeyFlags).
  function reportKey(t, key, keyFlags) {
    t = Math.max(t, queuedAt);
    if (queue.length >= QUEUE_MAX) queue.shift();
    queue.push({t, x: queuedX, y: queuedY, buttons: queuedButtons, touch: queuedTouch, move: false, key, keyFlags});
    queuedAt = t;
    VelmorClock.inputCame();
  }

  // Whatever is held is let go now (the window lost the focus, the tab was hidden).
  function letGo() {
    VelmorTouch.reset();
    if (queuedButtons !== 0) report(VelmorClock.now(), queuedX, queuedY, 0, queuedTouch);
  }

  // What the pointer does while the tab is hidden is not the program's to see.
  function onPointer(e) {
    if (document.hidden || VelmorHelp.takesPointer(e)) return;
    if (e.pointerType === 'touch') {
      VelmorTouch.handle(e);
    } else {
      // A mouse or a pen; its buttons 1 left, 2 right, 4 middle are the driver's own bits.
      const buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
      report(VelmorClock.eventTime(e), ...VelmorStage.place(e), buttons, false);
    }
    if (e.type === 'pointerdown') {
      VelmorAudio.start();
      const stage = VelmorStage.element;
      if (stage.setPointerCapture) try { stage.setPointerCapture(e.pointerId); } catch (err) { /* gone already */ }
      e.preventDefault();  // no text selection, no drag; and so no focus by the browser:
      if (document.activeElement !== stage) {
        // The keys follow the click. The ring is the keyboard's: a focus
        // the pointer gave shows none (velmor.css), until the focus leaves.
        stage.classList.add('pointed');
        stage.focus({preventScroll: true});
      }
    } else if (e.type === 'pointerup') {
      VelmorAudio.start();
    }
  }

  const stage = VelmorStage.element;
  stage.addEventListener('blur', () => stage.classList.remove('pointed'));
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) stage.addEventListener(type, onPointer);
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', letGo);
  VelmorClock.onHidden(letGo);  // the program's last record: nothing held

  return {
    report,
    reportKey,
    // Up to `max` of the queued records, oldest first, each handed to
    // write(k, record); taken from the queue unless max is 0. Answers how many.
    take(max, write) {
      const n = Math.min(queue.length, max);
      for (let k = 0; k < n; k++) write(k, queue[k]);
      if (max > 0) {
        queue.splice(0, n);
        VelmorClock.inputTaken(queue.length > 0);
      }
      return n;
    },
  };
})();
