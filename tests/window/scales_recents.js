// Runs in the program's page for scales_recents.sh, after the shared page-test helpers and a line setting
// window.tvMode: "practise" opens the Scales page, starts practising C Major and reports its recents entry and the
// cache file of its bytes; "reopen" reports the recents after the restart (the user-data document keeps no library
// path: the loader finds it again by the file name) and reopens the newest entry.
const wait = async (test, tries = 400) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const recents = () => JSON.parse(localStorage.getItem('tv_menu_recents_midi_v2_clean') ?? '[]');
// The recents write an entry's bytes once the page is quiet after the import: asks for the cache file until it is
// there.
const cachePath = async (key) => {
  for (let i = 0; ; i += 1) {
    try {
      return await tvHostInvoke('tv_midi_cache_path', { key });
    } catch (error) {
      if (i >= 400 || !String(error?.message ?? error).includes('cache miss')) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const entryFacts = (e) =>
  e && { source: e.source, name: e.name, relPath: e.relPath, len: e.len, b64: e.b64, hash: e.hash };

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  document.getElementById('busyOverlay')?.remove();
  if (window.tvMode === 'practise') {
    await tvStep('practised', async () => {
      window.showViewerScales();
      // The library arrives after the first paint: the page lists it then.
      const scale = () => document.querySelector('.fileBtn[data-path="Major Scales/Major/C Major.mid"]');
      await wait(scale);
      scale().click();
      document.querySelector('#scalePracticeMenu [data-diff="easy"]').click();
      document.getElementById('scalePracticeApply').click();
      await wait(() => recents()[0]?.relPath === 'Major Scales/Major/C Major.mid');
      await wait(() => document.getElementById('noteSequence').value !== '');
      return {
        entry: entryFacts(recents()[0]),
        speed: document.getElementById('midiSpeed').value,
        cache: await cachePath(recents()[0].hash),
      };
    });
  } else {
    await tvStep('reopened', async () => {
      const entry = recents()[0];
      window.showViewerHome();
      await window.__tvLoadRecentUnified(entry);
      return {
        entry: entryFacts(entry),
        source: window.__tvCurrentMidiSource,
        path: window.__tvLastLoadedScalePath,
        notes: document.getElementById('noteSequence').value.split(' ').length,
        label: document.getElementById('midiLoadBtn').textContent,
        after: entryFacts(recents()[0]),
      };
    });
  }
  tvDone();
})();
