// The page's keys (VelmorKeys): the program reads no keyboard, so every key
// is the page's own. KEYS lists them, each with what it does; a key with a
// modifier not listed, or held down (repeating), does nothing.
var VelmorKeys = (function () {
  'use strict';

  // test(e): whether the event is this key; act(): what it does. `modifier`:
  // Ctrl (or Cmd) is part of the key; otherwise it must not be held.
  const KEYS = [
    {name: 'Ctrl+S', modifier: true, test: (e) => e.key === 's' || e.key === 'S', act: () => VelmorSave.ask()},
    {name: '-', test: (e) => e.key === '-' || e.code === 'NumpadSubtract', act: () => VelmorPace.ask(-1)},
    {name: '+', test: (e) => e.key === '+' || e.key === '=' || e.code === 'NumpadAdd', act: () => VelmorPace.ask(+1)},
    {name: 'P', test: (e) => e.key === 'p' || e.key === 'P', act: () => VelmorPace.pause()},
    {name: '.', test: (e) => e.key === '.' || e.code === 'NumpadDecimal', act: () => VelmorPace.step()},
  ];

  // A key of the list is the page's: the browser's own action for it does
  // not happen (Ctrl+S saving the page, even on a repeat); a plain key
  // repeating is left to the browser.
  window.addEventListener('keydown', (e) => {
    if (!e.repeat) VelmorPace.keyPressed();  // any key: a replay hands over, a resting figure wakes
    const ctrl = (e.ctrlKey || e.metaKey) && !e.altKey;
    const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    const key = KEYS.find((k) => (k.modifier ? ctrl : plain) && k.test(e));
    if (!key || (e.repeat && !key.modifier)) return;
    e.preventDefault();
    if (!e.repeat) key.act();
  });

  return {KEYS};
})();
