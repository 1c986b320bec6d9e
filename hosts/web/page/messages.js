// What the page says (VelmorMessages): the status line in the bar, what the
// program is doing in words, troubles (in red, shown whole) and how the
// program ended. Messages shown to the user, in the bar or over the stage,
// are this room's.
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
    [DOING.Choosing]: 'Choosing points: a click places one; the right button or a two-finger tap draws.',
    [DOING.Drawing]: 'Drawing the figure: New chooses new points, Exit ends.',
  };

  return {
    say,
    doing(what) {
      if (ended) return;
      if (what === DOING.Title && note) say(note.text + ' ' + WORDS[what], note.trouble);
      else say(WORDS[what] || '');
      if (what !== DOING.Title) note = null;
    },
    // Said before the title screen's words until the program leaves it.
    note(text, trouble) {
      note = {text, trouble: !!trouble};
      say(text + ' ' + WORDS[DOING.Title], trouble);
    },
    ended(status) {
      ended = true;
      say(status === 0 ? 'Velmor has ended.' : 'Velmor stopped with status ' + status + '.', status !== 0);
    },
  };
})();
