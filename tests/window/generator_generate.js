// Runs in the program's page for generator_generate.sh. Each step reports where the shell clicks next, so the shell
// works the window as a user does: the prompt field, "Again!" and the question's OK. The page opens the Jam Generation
// dialog, fixes the random start value (42) and reads back what the clicks and keys did.
const wait = async (test, tries = 1200) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
// Two frames: what the last step changed is on the screen before the shell takes its picture.
const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
const $ = (id) => document.getElementById(id);
const recents = () => JSON.parse(localStorage.getItem('tv_menu_recents_midi_v2_clean') ?? '[]');
const shown = (id) => $(id).style.display !== 'none';
const centre = (el) => {
  const r = el.getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
};
const setSeed = (seed) => {
  if (!shown('aiAdvancedSection')) $('aiAdvancedToggle').click();
  if (!shown('aiSeedInputRow')) $('aiManualSeedToggle').click();
  $('aiSeedInput').value = seed;
};
const clicked = (id) => {
  const seen = { on: false };
  $(id).addEventListener('mousedown', () => (seen.on = true), { once: true });
  return seen;
};
// A run of the player has begun and its playhead is past half a second: the count-down of the generated song is
// over (it readies the audio context before the run, so a running context alone is no proof).
const playing = () => {
  const st = window.midiPreviewState;
  return (
    st.ctx?.state === 'running' &&
    st.startCtxTime > 0 &&
    !st.isPaused &&
    window.getCurrentPlayheadSec() > 0.5 &&
    !$('tvLaunchCountdown')?.classList.contains('tv-show')
  );
};
const song = () => ({
  prompt: window.lastGeneratedAiMidi.cfg.prompt,
  seed: window.lastGeneratedAiMidi.cfg.seed,
  file: window.lastGeneratedAiMidi.filename,
  label: $('midiLoadBtn').textContent,
  tiles: window.lastSeqItems.length,
  tracks: window.midiData.tracks.map((t) => t.name),
  dialog: shown('aiMidiModal'),
  recents: recents().map((e) => [e.source, e.name]),
});

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  // The generator and the learning are installed after the page's first paint.
  await wait(() => typeof window.tvOpenAiBacking === 'function' && typeof window.tvOpenStyleLearning === 'function');
  $('busyOverlay')?.remove();
  let field = null;
  await tvStep('opened', async () => {
    window.tvOpenAiBacking('home');
    setSeed('42');
    $('aiAdvancedBack').click();
    $('aiStyleInput').value = '';
    // The dialog focuses its prompt when it opens: let go of that, so that the shell's click is what focuses it.
    $('aiStyleInput').blur();
    field = clicked('aiStyleInput');
    await painted();
    return centre($('aiStyleInput'));
  });
  // The shell's click reaching the field proves that the window has the X focus the typed keys go to. The shell
  // clicks again when a click does not arrive (a suggestion list the window shows takes the first click to close).
  await tvStep('focused', async () => {
    if (await wait(() => field.on && document.hasFocus() && document.activeElement === $('aiStyleInput'))) return true;
    throw new Error(`clicked=${field.on} focus=${document.hasFocus()} active=${document.activeElement?.id}`);
  });
  await tvStep('typed', async () => {
    if (!(await wait(() => $('aiStyleInput').value.endsWith('solo')))) {
      throw new Error(`typed so far: "${$('aiStyleInput').value}"`);
    }
    await painted();
    return $('aiStyleInput').value;
  });
  await tvStep('generated', async () => {
    if (!(await wait(() => window.lastGeneratedAiMidi && window.lastSeqItems?.length > 0))) throw new Error('no song');
    return song();
  });
  // The generated song counts in and plays by itself.
  let again = null;
  await tvStep('played', async () => {
    if (!(await wait(playing, 3600))) throw new Error('the song does not play');
    again = clicked('topAiBackingBtn');
    await painted();
    return { at: window.getCurrentPlayheadSec(), again: centre($('topAiBackingBtn')) };
  });
  const first = window.lastGeneratedAiMidi.filename;
  // "Again!" asks before it clears the sequence; the shell answers OK.
  await tvStep('asked', async () => {
    if (!(await wait(() => again.on && shown('confirmModal')))) throw new Error('no question before clearing');
    await painted();
    return centre($('confirmOk'));
  });
  await tvStep('again', async () => {
    if (!(await wait(() => shown('aiMidiModal') && !shown('confirmModal')))) {
      throw new Error('the dialog did not reopen');
    }
    const prompt = $('aiStyleInput').value;
    setSeed('42');
    $('aiMidiGenerate').click();
    if (!(await wait(() => window.lastGeneratedAiMidi.filename !== first && window.lastSeqItems?.length > 0))) {
      throw new Error('no second song');
    }
    return {
      prompt,
      first,
      second: window.lastGeneratedAiMidi.filename,
      recents: recents().map((e) => [e.source, e.name]),
    };
  });
  tvDone();
})();
