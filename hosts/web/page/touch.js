// Fingers on the stage (VelmorTouch): a finger is the left button. Two
// fingers down within TAP_WINDOW_MS are the right button instead, so the
// first finger's press is reported only once the page knows it is the left
// button, there and then: as it is lifted for a quicker tap (press and
// release: a short drag places its point where it ends), TAP_WINDOW_MS
// after it landed otherwise. The buttons go to VelmorPointer's queue.
var VelmorTouch = (function () {
  'use strict';

  const TAP_WINDOW_MS = 120;  // a second finger down within this of the first: a right-button tap
  const touches = new Set();
  // The fingers' gesture: {first, kind: 'pending' | 'left' | 'right' | 'done',
  // x, y, timer}; x, y: the first finger's place, device pixels of the stage.
  let gesture = null;

  const report = (t, g, buttons) => VelmorPointer.report(t, g.x, g.y, buttons, true);

  function down(e) {
    touches.add(e.pointerId);
    if (!gesture) {
      const [x, y] = VelmorStage.place(e);
      const g = gesture = {first: e.pointerId, kind: 'pending', x, y, timer: 0};
      g.timer = setTimeout(() => {
        if (g.kind !== 'pending') return;
        g.kind = 'left';
        report(VelmorClock.now(), g, 1);
      }, TAP_WINDOW_MS);
    } else if (gesture.kind === 'pending') {
      clearTimeout(gesture.timer);
      gesture.kind = 'right';
      report(VelmorClock.eventTime(e), gesture, 2);
    }
  }

  function move(e) {
    const g = gesture;
    if (!g || e.pointerId !== g.first) return;
    [g.x, g.y] = VelmorStage.place(e);
    if (g.kind === 'left' || g.kind === 'right') report(VelmorClock.eventTime(e), g, g.kind === 'left' ? 1 : 2);
  }

  function up(e) {
    touches.delete(e.pointerId);
    const g = gesture;
    if (!g) return;
    if (e.pointerId === g.first) [g.x, g.y] = VelmorStage.place(e);
    if (g.kind === 'pending' && e.pointerId === g.first) {
      clearTimeout(g.timer);
      const t = VelmorClock.eventTime(e);
      report(t, g, 1);
      report(t, g, 0);
      g.kind = 'done';
    } else if ((g.kind === 'left' && e.pointerId === g.first) || g.kind === 'right') {
      report(VelmorClock.eventTime(e), g, 0);
      g.kind = 'done';
    }
    if (touches.size === 0) gesture = null;
  }

  return {
    handle(e) {
      if (e.type === 'pointerdown') down(e);
      else if (e.type === 'pointerup' || e.type === 'pointercancel') up(e);
      else move(e);
    },
    // Every finger forgotten (the pointer's let-go reports the release).
    reset() {
      if (gesture) clearTimeout(gesture.timer);
      gesture = null;
      touches.clear();
    },
  };
})();
