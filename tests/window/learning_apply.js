// Runs in the program's page for learning_apply.sh: learns a profile from the folder the script names through the
// backend's analysis, takes it into the page's profile cache, generates a song from the Jam Generation dialog and
// reports the style-learning window's "Generation impact" line and the song's tracks.
const wait = async (test, tries = 2400) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const $ = (id) => document.getElementById(id);

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  // The generator and the learning are installed after the page's first paint.
  await wait(() => typeof window.tvOpenAiBacking === 'function' && typeof window.tvOpenStyleLearning === 'function');
  $('busyOverlay')?.remove();
  await tvStep('learned', async () => {
    const answer = await window.__HOST__.core.invoke('tv_analyze_midi_folder', { folderPath: window.tvTestFolder });
    const p = answer.profile;
    const cache = {
      version: 'tv-midi-style-cache-v1',
      profiles: [p],
      latest_profile_id: p.profile_id,
      updated_at_utc: '1',
    };
    localStorage.setItem('tv_midi_style_profiles_cache_v1', JSON.stringify(cache));
    localStorage.setItem('tv_midi_style_active_profile_v1', p.profile_id);
    localStorage.setItem('tv_midi_style_profile_influence_pct_v1', '100');
    return { label: p.label, files: p.analyzed_files };
  });
  await tvStep('generated', async () => {
    window.tvOpenAiBacking('home');
    $('aiStyleInput').value = 'funky groove in E minor, 16 bars';
    $('aiMidiGenerate').click();
    if (!(await wait(() => window.lastGeneratedAiMidi && $('aiMidiModal').style.display === 'none'))) {
      throw new Error('no song');
    }
    return { tracks: window.midiData.tracks.map((t) => t.name), applied: window.__tvMidiLastAppliedInfo };
  });
  await tvStep('impact', async () => {
    window.tvOpenStyleLearning();
    await wait(() => ($('tvMidiAppliedInfo')?.textContent ?? '').includes('applied'));
    return $('tvMidiAppliedInfo')?.textContent ?? '';
  });
  tvReport('screenshot', 'impact');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  tvDone();
})();
