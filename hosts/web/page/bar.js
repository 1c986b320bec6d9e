// The bar under the stage (VelmorBar): its buttons and what each does
// (BUTTONS, by element id; a button the page lacks is left out), Full
// screen hidden where the page cannot fill the screen (and named for the way
// back while it does), Help, and the bar at the end: the pace buttons off,
// Start again offered, which keeps the pace. The bar's words are
// VelmorMessages' and VelmorPace's.
var VelmorBar = (function () {
  'use strict';

  const BUTTONS = {
    fullscreen: () => VelmorStage.toggleFullScreen(),
    slower: () => VelmorPace.ask(-1),
    faster: () => VelmorPace.ask(+1),
    pause: () => VelmorPace.pause(),
    step: () => VelmorPace.step(),
    save: () => VelmorSave.ask(),
    record: () => VelmorRecord.ask(),
    share: () => VelmorShare.share(),
    helpbutton: () => VelmorHelp.toggle(),
    again: () => {
      VelmorPace.keep();
      location.reload();
    },
  };
  const button = (id) => document.getElementById(id);

  for (const id of Object.keys(BUTTONS)) {
    const b = button(id);
    if (b) b.addEventListener('click', BUTTONS[id]);
  }
  const full = button('fullscreen');
  if (full && !VelmorStage.canFullScreen()) full.hidden = true;
  // In full screen the same button leads back.
  document.addEventListener('fullscreenchange', () => {
    if (full) full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });

  return {
    BUTTONS,
    end() {
      for (const id of ['slower', 'faster', 'pause', 'step']) if (button(id)) button(id).disabled = true;
      const again = button('again');
      if (again) {
        again.hidden = false;
        again.focus();
      }
    },
  };
})();
