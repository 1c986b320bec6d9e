// The drawing's pace (VelmorPace): steps asked for (the bar's Slower and
// Faster, the keys - and +), the pause and the steps of a dot (Pause and
// Step, the keys P and .) and any key the user pressed are queued as codes
// and wake the program; the host applies them in its next turn and shows
// the pace in force, or "Paused", in span#pace (Pause then reads Resume),
// with Slower off at the slowest step and Faster off at full speed, and a
// message over the stage after a step or a pause that was asked for. Start
// again keeps the pace: it is left in the tab's session storage for the next
// start, which asks for the steps down to it before the program's first turn.
var VelmorPace = (function () {
  'use strict';

  const STEPS_MAX = 16;
  // The machine's steps, fastest first (0: full speed).
  const STEPS = [0, 1000000, 100000, 10000, 1000, 100, 10, 1];
  // The queue's codes, as the host reads them (web_host.cpp): -1 slower, +1 faster.
  const PAUSE = 2, STEP = 3, KEY = 4;
  const KEPT = 'velmor.pace';  // session storage: the pace Start again keeps
  const paceView = document.getElementById('pace');
  const slower = document.getElementById('slower'), faster = document.getElementById('faster');
  const pauseButton = document.getElementById('pause');
  const steps = [];
  let ended = false, asked = false, shown = 0, pausedShown = false;

  // "Full speed", "1 dot/s" or "10 000 dots/s": a plain space every three digits.
  function words(dotsPerSecond) {
    if (dotsPerSecond === 0) return 'Full speed';
    return String(dotsPerSecond).replace(/\B(?=(\d{3})+$)/g, ' ') + (dotsPerSecond === 1 ? ' dot/s' : ' dots/s');
  }

  // code: -1 slower, +1 faster, or PAUSE, STEP, KEY.
  function queue(code) {
    if (ended || steps.length >= STEPS_MAX) return;
    steps.push(code);
    VelmorClock.inputCame();
  }

  function ask(direction) {
    queue(direction);
    asked = true;
  }

  try {
    const kept = Number(sessionStorage.getItem(KEPT));
    sessionStorage.removeItem(KEPT);
    for (let i = 0; i < STEPS.indexOf(kept); i++) queue(-1);
  } catch (e) { /* no storage (a page from disk in some browsers): the pace starts at full */ }

  return {
    // direction: -1 slower, +1 faster.
    ask,
    pause: () => queue(PAUSE),
    step: () => queue(STEP),
    keyPressed: () => queue(KEY),
    take: () => (steps.length ? steps.shift() : 0),
    show(dotsPerSecond, paused) {
      shown = dotsPerSecond;
      if (paceView) paceView.textContent = paused ? 'Paused' : words(dotsPerSecond);
      if (pauseButton) pauseButton.textContent = paused ? 'Resume' : 'Pause';
      if (slower) slower.disabled = ended || dotsPerSecond === STEPS[STEPS.length - 1];
      if (faster) faster.disabled = ended || dotsPerSecond === 0;
      if (!!paused !== pausedShown) {
        pausedShown = !!paused;
        VelmorMessages.show(paused ? 'Paused: Step or . draws one dot, Resume or P goes on.' : 'Drawing again.', 'pace');
      }
      if (!asked) return;
      asked = false;
      const end = dotsPerSecond === 0 ? ', the fastest' : dotsPerSecond === STEPS[STEPS.length - 1] ? ', the slowest' : '';
      VelmorMessages.show('Pace: ' + words(dotsPerSecond).replace('Full speed', 'full speed') + end, 'pace');
    },
    // Start again: the pace in force for the next start.
    keep() {
      try {
        sessionStorage.setItem(KEPT, String(shown));
      } catch (e) { /* no storage: the next start is at full speed */ }
    },
    end() {
      ended = true;
      steps.length = 0;
    },
  };
})();
