// The page side of the browser host (VelmorPage): the calls the module makes
// (hosts/web/page.cpp, as page.h declares them), each handed to the room
// that owns it: the clock and waits (clock.js), the stage (stage.js), the
// picture (picture.js, shown through sharp_view.js), the pointer (pointer.js,
// touch.js), the speaker (audio.js), the console (console.js), what the page
// says (messages.js), the help (help.js), the pace (pace.js), links
// (share.js), saves (save.js), recordings (record.js, encoded by
// gif_writer.js), the keys
// (keys.js) and the bar (bar.js). The records the module shares with the
// page are read and written by field name through VelmorRecords (records.js,
// made from page.h at build time by page_records.cpp). Built into velmor.js
// ahead of the program, after the rooms.
var VelmorPage = (function () {
  'use strict';

  // Writes the stage and the display into a PageInput at `at`, and with
  // `max`, the queued pointer records into the PagePointer array at
  // `pointers`, taking them.
  function input(at, pointers, max) {
    const stage = VelmorStage.measure();
    const count = VelmorPointer.take(max, (k, r) => VelmorRecords.PagePointer.write(pointers, k, {
      atMs: r.t, x: r.x, y: r.y, buttons: r.buttons, touch: r.touch ? 1 : 0, key: r.key || 0, keyFlags: r.keyFlags || 0,
    }));
    VelmorRecords.PageInput.write(at, 0, {
      frameMs: VelmorClock.frameMs(), frameAtMs: VelmorClock.frameAt(),
      stageWidth: stage.width, stageHeight: stage.height, layout: stage.layout, pointers: count,
    });
  }

  function end(status) {
    VelmorPace.end();
    VelmorSave.end();
    VelmorRecord.end();
    VelmorPicture.close();
    VelmorConsole.showNow();
    VelmorAudio.close();
    VelmorMessages.ended(status);
    VelmorHelp.ended();
    document.body.classList.add('ended');
    VelmorBar.end();
  }

  return {
    pointerKeys: VelmorKeys.pointerKeys,
    start(colours) {
      VelmorConsole.start(colours);
      VelmorMessages.say('');
    },
    hasScreen: VelmorPicture.exists,
    openScreen: VelmorPicture.open,
    closeScreen: VelmorPicture.close,
    layout: VelmorPicture.layout,
    present: VelmorPicture.present,
    presentView: VelmorPicture.presentView,
    redrawView: VelmorPicture.redrawView,
    input,
    takePaceStep: VelmorPace.take,
    showPace(dotsPerSecond, paused) {
      VelmorPace.show(dotsPerSecond, paused);
      VelmorShare.showPace(dotsPerSecond);
    },
    showPoints: VelmorShare.showPoints,
    sharedPoints: VelmorShare.sharedPoints,
    sharedPace: VelmorShare.sharedPace,
    note: VelmorMessages.note,
    message: VelmorMessages.show,
    placed: VelmorMessages.placed,
    takeSaves: VelmorSave.take,
    saveDrawing: VelmorSave.drawing,
    takeRecords: VelmorRecord.take,
    recordStart: VelmorRecord.start,
    recordFrame: VelmorRecord.frame,
    recordState: VelmorRecord.state,
    recordStop: VelmorRecord.stop,
    now: VelmorClock.now,
    wait: VelmorClock.wait,
    tone: VelmorAudio.tone,
    timeOfDay() {
      const d = new Date();
      return (d.getHours() << 24 | d.getMinutes() << 16 | d.getSeconds() << 8 | Math.floor(d.getMilliseconds() / 10)) >>> 0;
    },
    console: VelmorConsole.text,
    end,
    say: VelmorMessages.say,
    doing(what) {
      VelmorMessages.doing(what);
      VelmorHelp.doing(what);
    },
  };
})();
