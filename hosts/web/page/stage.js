// The stage (VelmorStage): the box the picture or the console fills, its
// size in whole device pixels, the count of its layouts (a resize or a new
// pixel ratio each: the host lays the picture out anew when it changes),
// where an event is on it, and full screen.
var VelmorStage = (function () {
  'use strict';

  const stage = document.getElementById('stage');
  let layouts = 0;
  let size = null, sizedFor = -1, sizedRatio = 0;

  function relaid() {
    layouts++;
    VelmorClock.inputCame();
  }
  if (window.ResizeObserver) new ResizeObserver(relaid).observe(stage);
  window.addEventListener('resize', relaid);
  (function watchRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', () => { relaid(); watchRatio(); }, {once: true});
  })();

  // The stage's size, measured once a layout, in whole device pixels
  // rounded down (the stage clips a last row or column it only partly
  // covers), and the layout it is for. A new pixel ratio is a new layout
  // even when no event told of it (under emulation no media query reports it).
  function measure() {
    const ratio = window.devicePixelRatio || 1;
    if (sizedFor === layouts && ratio !== sizedRatio) layouts++;
    if (sizedFor !== layouts) {
      const box = stage.getBoundingClientRect();
      const whole = (v) => Math.max(1, Math.floor(v * ratio + 1 / 128));
      size = {width: whole(box.width), height: whole(box.height), layout: layouts};
      sizedFor = layouts;
      sizedRatio = ratio;
    }
    return size;
  }

  // Where an event is, device pixels from the stage's top left corner.
  function place(e) {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    return [(e.clientX - box.left) * ratio, (e.clientY - box.top) * ratio];
  }

  return {
    element: stage,
    measure,
    place,
    relaid,  // the host is to lay the picture out anew
    canFullScreen: () => !!stage.requestFullscreen,
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen(); else stage.requestFullscreen().catch(() => {});
    },
  };
})();
