// The run clock and the waits (VelmorClock): the run clock is ms since the
// page opened less the time the tab spent hidden, so a hidden tab's pause is
// no time; a wait suspends the program until input comes, the display's
// next refresh or a time on that clock, and measures the display's refresh
// interval on the way. The hidden tab's pause is kept here too: nothing
// wakes the program while the tab is hidden, and the other rooms hear of it
// (onHidden, onShown). The rooms wake a waiting program with inputCame.
var VelmorClock = (function () {
  'use strict';

  const WAKE = VelmorRecords.Wake;  // what a wait may end on, a bit each
  const FRAME_HISTORY = 120;  // frame gaps kept to find the display's refresh interval

  let hiddenSince = document.hidden ? performance.now() : -1;
  let hiddenTotal = 0;  // ms
  function now() { return (hiddenSince >= 0 ? hiddenSince : performance.now()) - hiddenTotal; }

  // When an event happened, on the run clock (ms).
  function eventTime(e) {
    const t = e && e.timeStamp > 0 ? e.timeStamp - hiddenTotal : now();
    return Math.min(t, now());
  }

  let waiter = null;  // {wakeOn, until, resolve, timer}
  let news = true;    // input the program has not taken
  let frameAsked = false, lastFrameTime = -1;
  const frameGaps = [];
  let frameMs = 1000 / 60;
  let frameAt = -1;  // the last frame's start on the run clock (ms)
  const beforeWait = [], hidden = [], shown = [];  // the rooms' calls

  function wake(why) {
    if (!waiter || !(waiter.wakeOn & why) || document.hidden) return;
    const w = waiter;
    waiter = null;
    clearTimeout(w.timer);
    w.resolve(why);
  }

  function armTimer() {
    const w = waiter;
    if (!w || !(w.wakeOn & WAKE.Time) || document.hidden) return;
    clearTimeout(w.timer);
    w.timer = setTimeout(() => {
      if (now() >= w.until) wake(WAKE.Time); else armTimer();
    }, Math.max(0, w.until - now()));
  }

  // The refresh interval: the mean of the recent gaps between two frames
  // waited for one after the other, leaving out those of two refreshes or
  // more (a slice that overran is not the display's rate).
  function measureGap(gap) {
    if (!(gap > 2 && gap < 50)) return;
    frameGaps.push(gap);
    if (frameGaps.length > FRAME_HISTORY) frameGaps.shift();
    const single = Math.min(...frameGaps) * 1.4;
    const one = frameGaps.filter((g) => g < single);
    frameMs = one.reduce((a, b) => a + b, 0) / one.length;
  }

  function onFrame(t) {
    frameAsked = false;
    if (lastFrameTime >= 0) measureGap(t - lastFrameTime);
    lastFrameTime = t;
    frameAt = t - hiddenTotal;
    wake(WAKE.Frame);
  }

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(onFrame);
  }

  function wait(wakeOn, until) {
    for (const call of beforeWait) call();
    return new Promise((resolve) => {
      waiter = {wakeOn, until, resolve, timer: 0};
      if (document.hidden) return;  // the visibility handler goes on
      if ((wakeOn & WAKE.Input) && news) return wake(WAKE.Input);
      if ((wakeOn & WAKE.Time) && now() >= until) return wake(WAKE.Time);
      if (wakeOn & WAKE.Frame) askFrame(); else lastFrameTime = -1;
      armTimer();
    });
  }

  function inputCame() {
    news = true;
    wake(WAKE.Input);
  }

  // The hidden tab: the program pauses, and takes no stale input.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      for (const call of hidden) call();
      if (hiddenSince < 0) hiddenSince = performance.now();
      if (waiter) clearTimeout(waiter.timer);
      return;
    }
    if (hiddenSince >= 0) hiddenTotal += performance.now() - hiddenSince;
    hiddenSince = -1;
    lastFrameTime = -1;
    for (const call of shown) call();
    if (waiter) {
      if (waiter.wakeOn & WAKE.Frame) askFrame();
      armTimer();
    }
    inputCame();
  });

  return {
    now,
    eventTime,
    wait,
    inputCame,
    inputTaken(more) { news = more; },  // the program took its input; `more` is still queued
    frameMs: () => frameMs,
    frameAt: () => frameAt,
    beforeWait: (call) => beforeWait.push(call),  // work done while the program is suspended
    onHidden: (call) => hidden.push(call),
    onShown: (call) => shown.push(call),
  };
})();
