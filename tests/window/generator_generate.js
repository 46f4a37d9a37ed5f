// Runs in the program's page for generator_generate.sh: opens the Jam Generation dialog and reports where its prompt
// field is (the shell types the prompt there and presses Enter once the page has it), then reports the generated song as tiles, plays it,
// goes back through "Again!" and generates the same song once more.
const wait = async (test, tries = 1200) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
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

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  $('busyOverlay')?.remove();
  await tvStep('opened', async () => {
    window.tvOpenAiBacking('home');
    $('aiStyleInput').addEventListener(
      'mousedown',
      () => {
        window.tvPromptClicked = true;
      },
      { once: true },
    );
    setSeed('42');
    $('aiAdvancedBack').click();
    $('aiStyleInput').value = '';
    return centre($('aiStyleInput'));
  });
  // The shell's click reaching the field proves that the window has the X focus the typed keys go to.
  await tvStep('focused', async () =>
    wait(() => window.tvPromptClicked === true && document.hasFocus() && document.activeElement === $('aiStyleInput')),
  );
  await tvStep('typed', async () => {
    if (!(await wait(() => $('aiStyleInput').value.endsWith('solo')))) {
      throw new Error(`typed so far: "${$('aiStyleInput').value}"`);
    }
    return $('aiStyleInput').value;
  });
  await tvStep('generated', async () => {
    if (!(await wait(() => window.lastGeneratedAiMidi && window.lastSeqItems?.length > 0))) throw new Error('no song');
    return {
      prompt: window.lastGeneratedAiMidi.cfg.prompt,
      seed: window.lastGeneratedAiMidi.cfg.seed,
      file: window.lastGeneratedAiMidi.filename,
      label: $('midiLoadBtn').textContent,
      tiles: window.lastSeqItems.length,
      tracks: window.midiData.tracks.map((t) => t.name),
      dialog: shown('aiMidiModal'),
      recents: recents().map((e) => [e.source, e.name]),
    };
  });
  await tvStep('played', async () => {
    $('midiPreviewBtn').click();
    if (!(await wait(() => window.getCurrentPlayheadSec() > 0.5))) throw new Error('the playhead does not move');
    await new Promise((resolve) => setTimeout(resolve, 300));
    return {
      playing: window.midiPreviewState.ctx?.state,
      at: window.getCurrentPlayheadSec(),
      label: $('midiSeekLabel').textContent,
    };
  });
  await new Promise((resolve) => setTimeout(resolve, 400));
  tvReport('screenshot', 'playing');
  await new Promise((resolve) => setTimeout(resolve, 4000)); // the shell takes its screenshot meanwhile
  await tvStep('again', async () => {
    const first = window.lastGeneratedAiMidi.filename;
    $('topAiBackingBtn').click();
    if (!(await wait(() => shown('confirmModal')))) throw new Error('no question before clearing the sequence');
    $('confirmOk').click();
    if (!(await wait(() => shown('aiMidiModal')))) throw new Error('the dialog did not reopen');
    setSeed('42');
    $('aiMidiGenerate').click();
    if (!(await wait(() => window.lastGeneratedAiMidi.filename !== first && window.lastSeqItems?.length > 0))) {
      throw new Error('no second song');
    }
    return { first, second: window.lastGeneratedAiMidi.filename, recents: recents().map((e) => [e.source, e.name]) };
  });
  tvDone();
})();
