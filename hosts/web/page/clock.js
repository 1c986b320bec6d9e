// The run clock and the waits (VelmorClock): the run clock is ms since the
// page opened less the time the tab spent hidden, so a hidden tab's pause is
// no time; a wait suspends the program until input comes, the display's
// next refresh or a time on that clock, and measures the display's refresh
// interval on the way (VelmorRefresh). The hidden tab's pause is kept here
// too: nothing wakes the program while the tab is hidden, and the other
// rooms hear of it (onHidden, onShown). The rooms wake a waiting program
// with inputCame. Three parts: the refresh (VelmorRefresh), the program's
// one wait (VelmorWaits, made by the clock) and the clock itself.

// The display's refresh (VelmorRefresh): asked for once however often a
// wait asks, and its interval measured from the refreshes waited for.
var VelmorRefresh = (function () {
  'use strict';

  const FRAME_HISTORY = 120;  // frame gaps kept to find the display's refresh interval

  let asked = false;
  let lastAt = -1;  // the last refresh waited for (ms, performance.now's clock), -1 for none just before
  const gaps = [];
  let intervalMs = 1000 / 60;
  let onRefresh = null;

  // The refresh interval: the mean of the recent gaps between two frames
  // waited for one after the other, leaving out those of two refreshes or
  // more (a slice that overran is not the display's rate).
  function measureGap(gap) {
    if (!(gap > 2 && gap < 50)) return;
    gaps.push(gap);
    if (gaps.length > FRAME_HISTORY) gaps.shift();
    const single = Math.min(...gaps) * 1.4;
    const one = gaps.filter((g) => g < single);
    intervalMs = one.reduce((a, b) => a + b, 0) / one.length;
  }

  function onFrame(t) {
    asked = false;
    if (lastAt >= 0) measureGap(t - lastAt);
    lastAt = t;
    onRefresh(t);
  }

  return {
    // At the next refresh call(t), t its time (ms, performance.now's clock).
    ask(call) {
      onRefresh = call;
      if (asked) return;
      asked = true;
      requestAnimationFrame(onFrame);
    },
    // The next refresh waited for comes after a wait for something else or
    // a hidden spell: its gap is not the display's.
    forget() { lastAt = -1; },
    intervalMs: () => intervalMs,
  };
})();

// The program's one wait (for VelmorClock): what it waits for (a bit each
// of VelmorRecords.Wake), until when on the run clock `now`, and what ends
// it; `refreshed(t)` hears of each refresh waited for (t on performance.now's
// clock). Nothing ends a wait while the tab is hidden.
var VelmorWaits = function (now, refreshed) {
  'use strict';

  const WAKE = VelmorRecords.Wake;  // what a wait may end on, a bit each
  let waiter = null;  // {wakeOn, until, resolve, timer}
  let news = true;    // input the program has not taken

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

  function askFrame() {
    VelmorRefresh.ask((t) => {
      refreshed(t);
      wake(WAKE.Frame);
    });
  }

  function inputCame() {
    news = true;
    wake(WAKE.Input);
  }

  return {
    wait(wakeOn, until) {
      return new Promise((resolve) => {
        waiter = {wakeOn, until, resolve, timer: 0};
        if (document.hidden) return;  // the visibility handler goes on
        if ((wakeOn & WAKE.Input) && news) return wake(WAKE.Input);
        if ((wakeOn & WAKE.Time) && now() >= until) return wake(WAKE.Time);
        if (wakeOn & WAKE.Frame) askFrame(); else VelmorRefresh.forget();
        armTimer();
      });
    },
    inputCame,
    inputTaken(more) { news = more; },
    // The tab hidden: no timer runs on.
    paused() {
      if (waiter) clearTimeout(waiter.timer);
    },
    // The tab shown again: the wait goes on, and takes what came meanwhile.
    resumed() {
      if (waiter) {
        if (waiter.wakeOn & WAKE.Frame) askFrame();
        armTimer();
      }
      inputCame();
    },
  };
};

var VelmorClock = (function () {
  'use strict';

  let hiddenSince = document.hidden ? performance.now() : -1;
  let hiddenTotal = 0;  // ms
  function now() { return (hiddenSince >= 0 ? hiddenSince : performance.now()) - hiddenTotal; }

  // When an event happened, on the run clock (ms).
  function eventTime(e) {
    const t = e && e.timeStamp > 0 ? e.timeStamp - hiddenTotal : now();
    return Math.min(t, now());
  }

  let frameAt = -1;  // the last frame's start on the run clock (ms)
  const waits = VelmorWaits(now, (t) => { frameAt = t - hiddenTotal; });
  const beforeWait = [], hidden = [], shown = [];  // the rooms' calls

  // The hidden tab: the program pauses, and takes no stale input.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      for (const call of hidden) call();
      if (hiddenSince < 0) hiddenSince = performance.now();
      waits.paused();
      return;
    }
    if (hiddenSince >= 0) hiddenTotal += performance.now() - hiddenSince;
    hiddenSince = -1;
    VelmorRefresh.forget();
    for (const call of shown) call();
    waits.resumed();
  });

  return {
    now,
    eventTime,
    wait(wakeOn, until) {
      for (const call of beforeWait) call();
      return waits.wait(wakeOn, until);
    },
    inputCame: waits.inputCame,
    inputTaken: waits.inputTaken,  // the program took its input; `more` is still queued
    frameMs: VelmorRefresh.intervalMs,
    frameAt: () => frameAt,
    beforeWait: (call) => beforeWait.push(call),  // work done while the program is suspended
    onHidden: (call) => hidden.push(call),
    onShown: (call) => shown.push(call),
  };
})();
