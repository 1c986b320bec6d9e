// The help (VelmorHelp): the keys and what the mouse or a tap does, over the
// stage (div#helpbox), opened by F1, `?` or the bar's Help; while it is open
// the next key, click or tap closes it and goes no further (the press and
// the rest of that pointer's gesture are the help's alone, never the
// program's). The help line under the bar (span#help), which follows the
// device (the last pointer used: a finger or not) and what the program is
// doing. Its words are this room's. In three parts: the words
// (VelmorHelpWords), the box over the stage (VelmorHelpBox) and the help
// itself, which follows the device and the program.
// What the help says: the keys and buttons by device (HELP), how it closes
// (CLOSE), and the help line by device and by what the program is doing (LINE).
var VelmorHelpWords = (function () {
  'use strict';

  const DOING = VelmorRecords.Doing;
  // What the help says, by device.
  const HELP = {
    mouse: [
      ['Left button', 'a click on Go, New or Exit; places a point when choosing points'],
      ['Right button', 'ends the choosing of points, and the figure grows'],
      ['Arrow keys, on the picture (Tab to it)', 'move the cursor a pixel; held, faster; with Shift ten pixels'],
      ['Enter or Space', 'the left button'],
      ['Backspace or the Menu key', 'the right button'],
      ['- and +, Slower and Faster', 'the drawing a step slower or faster, down to 1 dot a second'],
      ['P, Pause and Resume', 'pauses the drawing and goes on'],
      ['., Step', 'draws one dot (pausing first); the newest dot is ringed'],
      ['Ctrl+S, Save picture', 'saves the picture, 1280 \u00d7 960, into your downloads'],
      ['Share', "copies a link of the figure: its points and the pace, replayed after Go"],
      ['Full screen', 'the page on the whole screen; the bar stays'],
      ['F1, ?, Help', 'this help'],
    ],
    touch: [
      ['A tap', 'a click on Go, New or Exit; places a point when choosing points'],
      ['A two-finger tap', 'ends the choosing of points, and the figure grows'],
      ['A finger moved', 'drags the cursor'],
      ['Slower and Faster', 'the drawing a step slower or faster, down to 1 dot a second'],
      ['Pause and Resume', 'pauses the drawing and goes on'],
      ['Step', 'draws one dot (pausing first); the newest dot is ringed'],
      ['Save picture', 'saves the picture, 1280 \u00d7 960, into your downloads'],
      ['Share', 'copies a link of the figure: its points and the pace, replayed after Go'],
      ['Full screen', 'the page on the whole screen; the bar stays'],
    ],
  };
  const CLOSE = {mouse: 'Any key or click closes this help.', touch: 'A tap closes this help.'};

  // The help line, by device and by what the program is doing.
  const LINE = {
    mouse: {
      [DOING.Title]: 'A left click on Go starts, or Tab to the picture and Enter. Keys: - and + set the pace, Ctrl+S saves, F1 shows them all.',
      [DOING.Waiting]: 'A left click on New chooses points, on Exit ends; the arrows and Enter do as the mouse. F1 shows the keys.',
      [DOING.Choosing]: 'A left click or Enter places a point; the right button or Backspace ends the choosing, and the figure grows.',
      [DOING.Drawing]: 'Keys: - and + set the pace, P pauses, . draws one dot, Ctrl+S saves the picture. A click on New or Exit.',
      ended: 'Save picture saves the last picture; Start again draws anew.',
    },
    touch: {
      [DOING.Title]: 'A tap on Go starts. Help says what a tap does.',
      [DOING.Waiting]: 'A tap on New chooses points, on Exit ends.',
      [DOING.Choosing]: 'A tap places a point; a two-finger tap ends the choosing, and the figure grows.',
      [DOING.Drawing]: 'Slower and Faster set the pace, Pause and Step hold it, Save picture saves it. A tap on New or Exit.',
      ended: 'Save picture saves the last picture; Start again draws anew.',
    },
  };

  return {HELP, CLOSE, LINE};
})();

// The box over the stage: filled with the words for a device, opened with
// the focus on it, closed with the focus back where it was.
var VelmorHelpBox = (function () {
  'use strict';

  const box = document.getElementById('helpbox');
  const keys = document.getElementById('helpkeys');
  const closing = document.getElementById('helpclose');
  const button = document.getElementById('helpbutton');
  let before = null;  // what had the focus when the help opened

  function fill(device) {
    keys.replaceChildren();
    for (const item of VelmorHelpWords.HELP[device]) {  // no pattern in a for-of: the build's optimiser drops it
      const dt = document.createElement('dt');
      dt.textContent = item[0];
      const dd = document.createElement('dd');
      dd.textContent = item[1];
      keys.append(dt, dd);
    }
    closing.textContent = VelmorHelpWords.CLOSE[device];
  }

  const isOpen = () => !!box && !box.hidden;

  return {
    fill,
    isOpen,
    open(device) {
      if (!box || !box.hidden) return;
      fill(device);
      box.hidden = false;
      if (button) button.setAttribute('aria-expanded', 'true');
      before = document.activeElement;
      box.focus({preventScroll: true});
    },
    close() {
      if (!box || box.hidden) return;
      box.hidden = true;
      if (button) button.setAttribute('aria-expanded', 'false');
      if (document.activeElement === box && before && before.focus) before.focus({preventScroll: true});
      before = null;
    },
    // Whether a press is on the bar's Help button (which closes the help by its own click).
    onButton: (target) => !!button && button.contains(target),
  };
})();

var VelmorHelp = (function () {
  'use strict';

  const line = document.getElementById('help');
  const LINE = VelmorHelpWords.LINE;

  // Touch until a mouse or a pen is seen, where the screen has no finer pointer.
  let device = window.matchMedia && !window.matchMedia('(any-pointer: fine)').matches ? 'touch' : 'mouse';
  let state = VelmorRecords.Doing.Title;
  let takenPointer = null;  // the pointer whose press closed the help: its gesture is the help's

  function showLine() {
    if (line) line.textContent = LINE[device][state] || '';
  }

  const isOpen = VelmorHelpBox.isOpen;
  const open = () => VelmorHelpBox.open(device);
  const close = VelmorHelpBox.close;

  // Every help line, hidden beside the one shown, sizes its box (velmor.css, .lines).
  if (line && line.parentElement) {
    for (const text of new Set([...Object.values(LINE.mouse), ...Object.values(LINE.touch)])) {
      const copy = document.createElement('span');
      copy.className = 'sizer';
      copy.setAttribute('aria-hidden', 'true');
      copy.textContent = text;
      line.parentElement.appendChild(copy);
    }
  }
  showLine();

  // A press anywhere closes the help: on the bar's buttons they then do
  // what they do (the Help button closes it by its own click).
  window.addEventListener('pointerdown', (e) => {
    const was = device;
    device = e.pointerType === 'touch' ? 'touch' : 'mouse';
    if (device !== was) {
      showLine();
      if (isOpen()) VelmorHelpBox.fill(device);
    }
    if (isOpen() && !VelmorHelpBox.onButton(e.target) && !VelmorStage.element.contains(e.target)) close();
  }, true);

  return {
    open,
    close,
    isOpen,
    toggle: () => (isOpen() ? close() : open()),
    // A pointer event on the stage: true when it is the help's.
    takesPointer(e) {
      if (takenPointer !== null && e.pointerId === takenPointer) {
        if (e.type === 'pointerup' || e.type === 'pointercancel') takenPointer = null;
        e.preventDefault();
        return true;
      }
      if (e.type !== 'pointerdown' || !isOpen()) return false;
      close();
      takenPointer = e.pointerId;
      e.preventDefault();
      return true;
    },
    // A key press: true when it is the help's (it was open; now it is closed).
    takesKey(e) {
      if (!isOpen()) return false;
      if (!e.repeat) close();
      return true;
    },
    doing(what) {
      state = what;
      showLine();
    },
    ended() {
      state = 'ended';
      showLine();
      close();
    },
    device: () => device,
  };
})();
