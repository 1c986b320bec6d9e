// The speaker (VelmorAudio): the program's tones as square waves on a Web
// Audio context, placed on the audio clock at the run clock's distances.
// The context starts at the page's first press (browsers start audio only
// from a user's gesture), is suspended while the tab is hidden and after
// SILENCE_MS of silence, and is resumed by the next tone. Four parts: the
// tone sounding (VelmorAudioVoice), the silence's suspend and wake
// (VelmorAudioSilence), the context (VelmorAudioContext) and the speaker
// the program drives (VelmorAudio).

// The tone sounding (VelmorAudioVoice): one square wave at a time through
// the context's master gain, rising and falling in FADE_S.
var VelmorAudioVoice = (function () {
  'use strict';

  const FADE_S = 0.002;       // a tone's rise and fall, against clicks (seconds)
  const AUDIO_LEAD_S = 0.04;  // tones are scheduled this far behind the run clock (seconds)

  let voice = null;     // {oscillator, gain} while a tone sounds
  let audioOffset = 0;  // audio time (s) = run clock (s) + audioOffset, for the tone sounding

  // Each tone is placed AUDIO_LEAD_S behind the audio clock when it starts;
  // its changes and its end follow at the run clock's distances from that.
  function audioTime(audio, atMs) {
    const live = audio.currentTime;
    if (!voice) audioOffset = live + AUDIO_LEAD_S - atMs / 1000;
    return Math.max(atMs / 1000 + audioOffset, live);
  }

  function sound(audio, master, hertz, t) {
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
  }

  return {
    sounding: () => !!voice,
    // On the running context `audio`, from run-clock time atMs: a square
    // wave of `hertz`, or silence for 0. True when a tone sounding was
    // stopped; a graph that fails is let go.
    set(audio, master, hertz, atMs) {
      try {
        const t = audioTime(audio, atMs);
        if (hertz > 0) sound(audio, master, hertz, t);
        else if (voice) {
          hush(t);
          return true;
        }
      } catch (err) {
        voice = null;
      }
      return false;
    },
    drop() { voice = null; },  // the context is gone
  };
})();

// The silence (VelmorAudioSilence, made by VelmorAudioContext on its
// context, `contextOf()`): once the speaker has been silent for SILENCE_MS
// the context is suspended, and its next tone resumes it (the first press
// of the page allowed it to run).
var VelmorAudioSilence = function (contextOf) {
  'use strict';

  const SILENCE_MS = 2000;    // silent this long, the audio context is suspended (it costs a core's percents running)
  const WAKE_AUDIO_MS = 250;  // tones asked for while it resumes wait this long at most, then are let go

  let silence = 0;      // the timer that suspends a silent context
  let waking = null;    // tone changes asked for while a context suspended for silence resumes, [hertz, atMs]
  let everRan = false;  // a tone has played: the page may resume the context itself

  function armSilence() {
    const audio = contextOf();
    clearTimeout(silence);
    if (!audio || VelmorAudioVoice.sounding() || document.hidden) return;
    silence = setTimeout(() => {
      const current = contextOf();
      if (current && !VelmorAudioVoice.sounding() && !waking && current.state === 'running' && !document.hidden)
        current.suspend().catch(() => {});
    }, SILENCE_MS);
  }

  // A tone for a context suspended for silence: played (`play`) once it
  // runs again (late by the time that took, its changes as far apart as
  // asked), unless that took too long.
  function wake(hertz, atMs, play) {
    if (waking) {
      waking.push([hertz, atMs]);
      return;
    }
    waking = [[hertz, atMs]];
    const asked = VelmorClock.now();
    contextOf().resume().then(() => {
      const changes = waking, audio = contextOf();
      waking = null;
      if (!audio || audio.state !== 'running' || VelmorClock.now() - asked > WAKE_AUDIO_MS) return armSilence();
      for (const change of changes) play(change[0], change[1]);
    }, () => {
      waking = null;
    });
  }

  return {
    armSilence,
    wake,
    // Whether a tone must wait for the context to resume: it is resuming,
    // or was suspended for silence after a tone had played.
    mustWake(hertz) {
      const audio = contextOf();
      return !!audio && (!!waking || (audio.state === 'suspended' && !VelmorAudioVoice.sounding() && hertz > 0 &&
                                      !document.hidden && everRan));
    },
    // A tone is played now: the speaker is not silent.
    playing() {
      everRan = true;
      clearTimeout(silence);
    },
  };
};

// The context (VelmorAudioContext): made at the first press, suspended
// while the tab is hidden, closed at the end.
var VelmorAudioContext = (function () {
  'use strict';

  const LOUDNESS = 0.25;  // of full scale

  let audio = null;   // null before the first press, false where there is no audio
  let master = null;  // the gain every tone goes through
  const silence = VelmorAudioSilence(() => audio);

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
      if (audio.state === 'suspended' && !document.hidden) audio.resume().then(silence.armSilence, () => {});
    } catch (err) {
      audio = false;  // no audio: the program runs silent
    }
  }

  VelmorClock.onHidden(() => {
    if (audio) audio.suspend().catch(() => {});
  });
  VelmorClock.onShown(() => {
    if (audio) audio.resume().then(silence.armSilence, () => {});
  });

  return {
    start,
    silence,
    context: () => audio,
    master: () => master,
    // For good: the program has ended.
    close() {
      if (audio) audio.close().catch(() => {});
      audio = false;
    },
  };
})();

var VelmorAudio = (function () {
  'use strict';

  const context = VelmorAudioContext, silence = VelmorAudioContext.silence, voice = VelmorAudioVoice;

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

  // A tone starts only on a running context (one still waiting for its
  // gesture, or suspended in a hidden tab, stays silent); a tone sounding is
  // always stopped.
  function play(hertz, atMs) {
    const audio = context.context();
    if (silence.mustWake(hertz)) {
      silence.wake(hertz, atMs, play);
      return;
    }
    if (!audio || (audio.state !== 'running' && !(voice.sounding() && hertz === 0))) {
      if (!audio) voice.drop();
      return;
    }
    silence.playing();
    if (voice.set(audio, context.master(), hertz, atMs)) silence.armSilence();
  }

  return {
    start: context.start,
    // The speaker from run-clock time atMs on: a square wave of `hertz`, or silence for 0.
    tone(hertz, atMs) { toneChanges.push([hertz, atMs]); },
    // For good: the program has ended.
    close: context.close,
  };
})();
