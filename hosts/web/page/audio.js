// The speaker (VelmorAudio): the program's tones as square waves on a Web
// Audio context, placed on the audio clock at the run clock's distances.
// The context starts at the page's first press (browsers start audio only
// from a user's gesture), is suspended while the tab is hidden and after
// SILENCE_MS of silence, and is resumed by the next tone.
var VelmorAudio = (function () {
  'use strict';

  const FADE_S = 0.002;       // a tone's rise and fall, against clicks (seconds)
  const AUDIO_LEAD_S = 0.04;  // tones are scheduled this far behind the run clock (seconds)
  const LOUDNESS = 0.25;      // of full scale
  const SILENCE_MS = 2000;    // silent this long, the audio context is suspended (it costs a core's percents running)
  const WAKE_AUDIO_MS = 250;  // tones asked for while it resumes wait this long at most, then are let go

  let audio = null, master = null, voice = null;  // voice: {oscillator, gain} while a tone sounds
  let audioOffset = 0;  // audio time (s) = run clock (s) + audioOffset, for the tone sounding
  let silence = 0;      // the timer that suspends a silent context
  let waking = null;    // tone changes asked for while a context suspended for silence resumes, [hertz, atMs]
  let everRan = false;  // a tone has played: the page may resume the context itself

  // Once the speaker has been silent for SILENCE_MS the context is
  // suspended, and its next tone resumes it (the first press of the page
  // allowed it to run).
  function armSilence() {
    clearTimeout(silence);
    if (!audio || voice || document.hidden) return;
    silence = setTimeout(() => {
      if (audio && !voice && !waking && audio.state === 'running' && !document.hidden) audio.suspend().catch(() => {});
    }, SILENCE_MS);
  }

  // A tone for a context suspended for silence: played once it runs again
  // (late by the time that took, its changes as far apart as asked),
  // unless that took too long.
  function wakeAudio(hertz, atMs) {
    if (waking) {
      waking.push([hertz, atMs]);
      return;
    }
    waking = [[hertz, atMs]];
    const asked = VelmorClock.now();
    audio.resume().then(() => {
      const changes = waking;
      waking = null;
      if (!audio || audio.state !== 'running' || VelmorClock.now() - asked > WAKE_AUDIO_MS) return armSilence();
      for (const change of changes) play(change[0], change[1]);
    }, () => {
      waking = null;
    });
  }

  // Browsers start audio only from a user's gesture: the first press (Go).
  function start() {
    if (audio === false) return;
    try {
      if (!audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) { audio = false; return; }
        audio = new Context();
        master = audio.createGain();
        master.gain.value = LOUDNESS;
        master.connect(audio.destination);
      }
      if (audio.state === 'suspended' && !document.hidden) audio.resume().then(armSilence, () => {});
    } catch (err) {
      audio = false;  // no audio: the program runs silent
    }
  }

  // Each tone is placed AUDIO_LEAD_S behind the audio clock when it starts;
  // its changes and its end follow at the run clock's distances from that.
  function audioTime(atMs) {
    const live = audio.currentTime;
    if (!voice) audioOffset = live + AUDIO_LEAD_S - atMs / 1000;
    return Math.max(atMs / 1000 + audioOffset, live);
  }

  // The program's tone changes wait for its next wait, so a change costs it
  // no time: the audio graph is built while the program is suspended.
  const toneChanges = [];
  function playTones() {
    for (const change of toneChanges) play(change[0], change[1]);
    toneChanges.length = 0;
  }
  VelmorClock.beforeWait(() => {
    if (toneChanges.length) playTones();
  });

  function sound(hertz, t) {
    if (voice) {
      voice.oscillator.frequency.setValueAtTime(hertz, t);
      return;
    }
    const oscillator = audio.createOscillator(), gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.setValueAtTime(hertz, t);
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(1, t + FADE_S);
    oscillator.connect(gain);
    gain.connect(master);
    oscillator.start(t);
    voice = {oscillator, gain};
  }

  function hush(t) {
    voice.gain.gain.setValueAtTime(1, t);
    voice.gain.gain.linearRampToValueAtTime(0, t + FADE_S);
    voice.oscillator.stop(t + FADE_S + 0.01);
    voice = null;
    armSilence();
  }

  // A tone starts only on a running context (one still waiting for its
  // gesture, or suspended in a hidden tab, stays silent); a tone sounding is
  // always stopped.
  function play(hertz, atMs) {
    if (audio && (waking || (audio.state === 'suspended' && !voice && hertz > 0 && !document.hidden && everRan))) {
      wakeAudio(hertz, atMs);
      return;
    }
    if (!audio || (audio.state !== 'running' && !(voice && hertz === 0))) {
      if (!audio) voice = null;
      return;
    }
    everRan = true;
    clearTimeout(silence);
    try {
      const t = audioTime(atMs);
      if (hertz > 0) sound(hertz, t);
      else if (voice) hush(t);
    } catch (err) {
      voice = null;
    }
  }

  VelmorClock.onHidden(() => {
    if (audio) audio.suspend().catch(() => {});
  });
  VelmorClock.onShown(() => {
    if (audio) audio.resume().then(armSilence, () => {});
  });

  return {
    start,
    // The speaker from run-clock time atMs on: a square wave of `hertz`, or silence for 0.
    tone(hertz, atMs) { toneChanges.push([hertz, atMs]); },
    // For good: the program has ended.
    close() {
      if (audio) audio.close().catch(() => {});
      audio = false;
    },
  };
})();
