// The drawing's pace (VelmorPace): steps asked for (the bar's Slower and
// Faster, the keys - and +), the pause and the steps of a dot (Pause and
// Step, the keys P and .) and any key the user pressed are queued as codes
// and wake the program; the host applies them in its next turn and shows
// the pace in force, or "Paused", in span#pace (Pause then reads Resume).
var VelmorPace = (function () {
  'use strict';

  const STEPS_MAX = 16;
  // The queue's codes, as the host reads them (web_host.cpp): -1 slower, +1 faster.
  const PAUSE = 2, STEP = 3, KEY = 4;
  const paceView = document.getElementById('pace');
  const pauseButton = document.getElementById('pause');
  const steps = [];
  let ended = false;

  // "Full speed", or "10 000 dots/s": a plain space every three digits.
  function words(dotsPerSecond) {
    if (dotsPerSecond === 0) return 'Full speed';
    return String(dotsPerSecond).replace(/\B(?=(\d{3})+$)/g, ' ') + ' dots/s';
  }

  function ask(code) {
    if (ended || steps.length >= STEPS_MAX) return;
    steps.push(code);
    VelmorClock.inputCame();
  }

  return {
    // direction: -1 slower, +1 faster.
    ask,
    pause: () => ask(PAUSE),
    step: () => ask(STEP),
    keyPressed: () => ask(KEY),
    take: () => (steps.length ? steps.shift() : 0),
    show(dotsPerSecond, paused) {
      if (paceView) paceView.textContent = paused ? 'Paused' : words(dotsPerSecond);
      if (pauseButton) pauseButton.textContent = paused ? 'Resume' : 'Pause';
    },
    end() {
      ended = true;
      steps.length = 0;
    },
  };
})();
