// What the page says (VelmorMessages): the status line in the bar, what the
// program is doing in words, troubles (in red, shown whole) and how the
// program ended; and the short messages over the stage (show: a save, the
// pace), one at a time for a few seconds each, in div#notice, a live region
// that screen readers announce. Messages shown to the user, in the bar or
// over the stage, are this room's: the queue over the stage is
// VelmorNotices, the status line VelmorMessages.
var VelmorNotices = (function () {
  'use strict';

  const notice = document.getElementById('notice');

  // The messages over the stage, as the desktop's window shows them: alone a
  // message stays SHOWN_MS, with another waiting behind it LEAST_SHOWN_MS; one
  // of the same topic as one shown or waiting takes its place.
  const SHOWN_MS = 4000, LEAST_SHOWN_MS = 1500, MOST_WAITING = 8;
  const queue = [];  // {text, topic}; the first is shown
  let shownAt = 0, timer = 0;

  function next() {
    clearTimeout(timer);
    timer = 0;
    if (!notice) return;
    if (!queue.length) {
      notice.classList.remove('shown');
      notice.textContent = '';
      return;
    }
    if (notice.textContent !== queue[0].text) notice.textContent = queue[0].text;
    notice.classList.add('shown');
    const endsAt = shownAt + (queue.length > 1 ? LEAST_SHOWN_MS : SHOWN_MS);
    timer = setTimeout(() => {
      queue.shift();
      shownAt = performance.now();
      next();
    }, Math.max(0, endsAt - performance.now()));
  }

  function show(text, topic) {
    const same = topic ? queue.findIndex((m) => m.topic === topic) : -1;
    if (same >= 0) {
      queue[same].text = text;
      if (same === 0) shownAt = performance.now();
    } else {
      if (!queue.length) shownAt = performance.now();
      queue.push({text, topic});
      if (queue.length > MOST_WAITING + 1) queue.splice(1, 1);
    }
    next();
  }

  return {show};
})();

var VelmorMessages = (function () {
  'use strict';

  const statusLine = document.getElementById('status');
  let ended = false;
  let note = null;  // said with the title screen's words: {text, trouble}

  function say(message, trouble) {
    if (!statusLine) return;
    statusLine.textContent = message;
    document.body.classList.toggle('trouble', !!trouble);
  }

  // What the program is doing (PageDoing in page.h), in words.
  const DOING = VelmorRecords.Doing;
  const WORDS = {
    [DOING.Title]: 'Title screen: click Go to start.',
    [DOING.Waiting]: 'Waiting for a click: New chooses points, Exit ends.',
    [DOING.Choosing]: 'Choosing points, 0 of 15 placed: a click places one; the right button or a two-finger tap draws.',
    [DOING.Drawing]: 'Drawing the figure: New chooses new points, Exit ends.',
  };
  const ENDED = 'Velmor has ended.';
  // While choosing points, the count placed (as the host tells it) in the words.
  const choosing = (n) => WORDS[DOING.Choosing].replace('0 of 15', n + ' of 15');
  let doingNow = null;

  // A line's box holds hidden copies of every text it can show, so it is as
  // tall as the longest of them (velmor.css, .lines).
  function sizeFor(line, texts) {
    const box = line && line.parentElement;
    if (!box) return;
    for (const old of box.querySelectorAll('.sizer')) old.remove();
    for (const text of texts) {
      const copy = document.createElement('span');
      copy.className = 'sizer';
      copy.setAttribute('aria-hidden', 'true');
      copy.textContent = text;
      box.appendChild(copy);
    }
  }
  sizeFor(statusLine, [...Object.values(WORDS), choosing(15), ENDED, statusLine ? statusLine.textContent : '']);

  return {
    say,
    show: (text, topic) => VelmorNotices.show(text, topic),
    WORDS,
    doing(what) {
      if (ended) return;
      doingNow = what;
      if (what === DOING.Title && note) say(note.text + ' ' + WORDS[what], note.trouble);
      else say(WORDS[what] || '');
      if (what !== DOING.Title) note = null;
    },
    // Points placed while choosing: the status line says how many.
    placed(n) {
      if (!ended && doingNow === DOING.Choosing) say(choosing(n));
    },
    // Said before the title screen's words until the program leaves it.
    note(text, trouble) {
      note = {text, trouble: !!trouble};
      sizeFor(statusLine, [...Object.values(WORDS), choosing(15), ENDED, text + ' ' + WORDS[DOING.Title]]);
      say(text + ' ' + WORDS[DOING.Title], trouble);
    },
    ended(status) {
      ended = true;
      // The stage shows the console now: it is described by what it says too.
      VelmorStage.element.setAttribute('aria-describedby', 'status console');
      say(status === 0 ? ENDED : 'Velmor stopped with status ' + status + '.', status !== 0);
    },
  };
})();
