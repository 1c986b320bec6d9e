// The drawing's pace (VelmorPace): steps asked for (the bar's Slower and
// Faster, the keys - and +) are queued and wake the program; the host
// applies them in its next turn and shows the pace in force in span#pace.
var VelmorPace = (function () {
  'use strict';

  const STEPS_MAX = 16;
  const paceView = document.getElementById('pace');
  const steps = [];
  let ended = false;

  // "Full speed", or "10 000 dots/s": a plain space every three digits.
  function words(dotsPerSecond) {
    if (dotsPerSecond === 0) return 'Full speed';
    return String(dotsPerSecond).replace(/\B(?=(\d{3})+$)/g, ' ') + ' dots/s';
  }

  return {
    // direction: -1 slower, +1 faster.
    ask(direction) {
      if (ended || steps.length >= STEPS_MAX) return;
      steps.push(direction);
      VelmorClock.inputCame();
    },
    take: () => (steps.length ? steps.shift() : 0),
    show(dotsPerSecond) {
      if (paceView) paceView.textContent = words(dotsPerSecond);
    },
    end() {
      ended = true;
      steps.length = 0;
    },
  };
})();
