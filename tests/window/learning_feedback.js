// Runs in the program's page for learning_feedback.sh: generates a song, plays it and pauses it, and reports the
// feedback window that opens; then rates the drums down and saves, and reports the store and the next configuration.
const wait = async (test, tries = 1200) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const $ = (id) => document.getElementById(id);
const fbOpen = () => $('aiFbModal')?.getAttribute('aria-hidden') === 'false' && $('aiFbModal').style.display !== 'none';

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  // The generator and the learning are installed after the page's first paint.
  await wait(() => typeof window.tvOpenAiBacking === 'function' && typeof window.tvOpenStyleLearning === 'function');
  $('busyOverlay')?.remove();
  await tvStep('generated', async () => {
    window.tvOpenAiBacking('home');
    $('aiStyleInput').value = 'funk in E minor, 8 bars';
    $('aiMidiGenerate').click();
    if (!(await wait(() => window.lastGeneratedAiMidi && window.lastSeqItems?.length > 0))) throw new Error('no song');
    return { family: window.lastGeneratedAiMidi.cfg.family, key: window.lastGeneratedAiMidi.cfg.__tvLearnKey };
  });
  await tvStep('opened', async () => {
    // A generated piece starts by itself after its count-down; Play is clicked only when it did not.
    const counting = () => Boolean(document.querySelector('#tvLaunchCountdown.tv-show'));
    await wait(() => !counting() && window.__isPlaying());
    if (!window.__isPlaying()) $('midiPreviewBtn').click();
    if (!(await wait(() => !counting() && window.__isPlaying()))) throw new Error('it does not play');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    $('midiPreviewBtn').click();
    if (!(await wait(() => !window.__isPlaying() && fbOpen()))) throw new Error('the feedback window did not open');
    return {
      thumbs: document.querySelectorAll('#aiFbGrid button').length,
      active: document.querySelectorAll('#aiFbGrid .is-active').length,
    };
  });
  tvReport('screenshot', 'feedback');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await tvStep('saved', async () => {
    // The dock shows the window with the piece; Save counts once the pause has opened it for the song, a poll later.
    const saved = () => {
      document.querySelector('#aiFbGrid [data-aspect="drums_pattern"][data-val="-1"]').click();
      $('aiFbSave').click();
      return $('aiFbEffect').textContent === 'Feedback saved. Future generations can use it.';
    };
    let done = false;
    for (let i = 0; i < 200 && !done; i += 1) {
      done = saved();
      if (!done) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    if (!done) throw new Error(`not saved: ${$('aiFbEffect').textContent}`);
    const store = JSON.parse(localStorage.getItem('tv_ai_learn_v1'));
    const key = window.lastGeneratedAiMidi.cfg.__tvLearnKey;
    const next = window.tvAiLearn_applyCfg({ ...window.lastGeneratedAiMidi.cfg });
    return {
      effect: $('aiFbEffect').textContent,
      n: store.styles[key].n,
      drums: store.global.seeds.drums,
      learned: next.__tvLearn.drums_pattern,
    };
  });
  tvDone();
})();
