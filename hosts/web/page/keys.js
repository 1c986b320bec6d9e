// The page's keys (VelmorKeys): the program reads no keyboard, so every key
// is the page's own. KEYS lists them, each with what it does; a key with a
// modifier not listed, or held down (repeating), does nothing. While the
// help is open the next key is the help's (help.js). The keys that drive
// the pointer (arrows, Enter, Space, Backspace, the Menu key: the module's
// key map, hosts/common/key_pointer.h) are forwarded as they come, while
// the stage has the focus, to the pointer's queue; the module tells the page
// at its start which presses it takes (pointerKeys), and the browser's own
// action for those (scrolling, a click on the page) does not happen. Losing
// the focus lets every key go.
var VelmorKeys = (function () {
  'use strict';

  const FLAGS = VelmorRecords.KeyFlags;
  let taken = new Map();  // keyCode → mask of the modifier sets (bit m) the pointer takes it with
  const down = new Set();  // keyCodes whose press went to the module, until released
  const stage = VelmorStage.element;

  function mods(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }
  function onKey(e) {
    if (document.hidden) return;
    const pressed = e.type === 'keydown';
    const m = mods(e);
    if (pressed ? ((taken.get(e.keyCode) || 0) >> m & 1) === 0 : !down.has(e.keyCode)) return;
    e.preventDefault();
    if (pressed) {
      down.add(e.keyCode);
      VelmorAudio.start();  // a key is a gesture: the speaker may start
    } else {
      down.delete(e.keyCode);
    }
    const flags = (pressed ? FLAGS.Down : 0) | (e.repeat ? FLAGS.Repeat : 0) | m << FLAGS.ModsShift;
    VelmorPointer.reportKey(VelmorClock.eventTime(e), e.keyCode, flags);
  }
  function letGo() {
    if (down.size === 0) return;
    down.clear();
    VelmorPointer.reportKey(VelmorClock.now(), 0, FLAGS.LetGo);
  }
  stage.addEventListener('keydown', onKey);
  stage.addEventListener('keyup', onKey);
  stage.addEventListener('blur', letGo);
  VelmorClock.onHidden(letGo);

  // test(e): whether the event is this key; act(): what it does. `modifier`:
  // Ctrl (or Cmd) is part of the key; otherwise it must not be held.
  const KEYS = [
    {name: 'Ctrl+S', modifier: true, test: (e) => e.key === 's' || e.key === 'S', act: () => VelmorSave.ask()},
    {name: 'Ctrl+R', modifier: true, test: (e) => e.key === 'r' || e.key === 'R', act: () => VelmorRecord.ask()},
    {name: '-', test: (e) => e.key === '-' || e.code === 'NumpadSubtract', act: () => VelmorPace.ask(-1)},
    {name: '+', test: (e) => e.key === '+' || e.key === '=' || e.code === 'NumpadAdd', act: () => VelmorPace.ask(+1)},
    {name: 'F1, ?', test: (e) => e.key === 'F1' || e.key === '?', act: () => VelmorHelp.open()},
    {name: 'P', test: (e) => e.key === 'p' || e.key === 'P', act: () => VelmorPace.pause()},
    {name: '.', test: (e) => e.key === '.' || e.code === 'NumpadDecimal', act: () => VelmorPace.step()},
  ];

  // A key of the list is the page's: the browser's own action for it does
  // not happen (Ctrl+S saving the page, even on a repeat); a plain key
  // repeating is left to the browser.
  window.addEventListener('keydown', (e) => {
    // With the help open any key closes it and does nothing else.
    if (VelmorHelp.takesKey(e)) {
      e.preventDefault();
      return;
    }
    if (!e.repeat) VelmorPace.keyPressed();  // any key: a replay hands over, a resting figure wakes
    const ctrl = (e.ctrlKey || e.metaKey) && !e.altKey;
    const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    const key = KEYS.find((k) => (k.modifier ? ctrl : plain) && k.test(e));
    if (!key || (e.repeat && !key.modifier)) return;
    e.preventDefault();
    if (!e.repeat) key.act();
  });

  return {
    KEYS,
    // pairs: keyCode, mask, keyCode, mask, ... (page.h, PageKeysTaken).
    pointerKeys(pairs) {
      taken = new Map();
      for (let i = 0; i + 1 < pairs.length; i += 2) taken.set(pairs[i], pairs[i + 1]);
    },
  };
})();
