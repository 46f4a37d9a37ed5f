// Run inside the program (after `window.tvMode = "save" | "restart"`): a fingering preset saved in the first run is
// listed again in the second, preselected as the start-up preset and applied by the Apply button.
(async () => {
  const $ = (id) => document.getElementById(id);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (what, test, ms = 60000) => {
    const end = Date.now() + ms;
    while (!test()) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  };
  const info = () => $('fingeringPresetInfo')?.textContent;
  const options = () => [...$('fingeringPresetSelect').options].map((o) => o.textContent);
  await until(
    'the page',
    () => $('busyOverlay')?.getAttribute('aria-hidden') === 'true' && window.__tvFingering?.imagesSettled(),
  );
  window.showCarnettoFromHome();
  if (window.tvMode === 'save') {
    await tvStep('saved', async () => {
      await until('the presets card', () => info()?.startsWith('Built-in preset selected'));
      window.__tvApplyCarnettoJsonObject({ E4: [2, 3], Bb3: [8] }, 'my keys');
      $('fingeringPresetSaveBtn').click();
      await until('the name dialog', () => $('textInputModal').style.display !== 'none');
      $('textInputField').value = 'Window preset';
      $('textInputOk').click();
      await until('the saved preset', () => info() === 'Preset saved: Window preset');
      $('fingeringPresetSetDefaultBtn').click();
      await until('the start-up choice', () => info() === 'Will use at startup: Window preset');
      return {
        options: options(),
        startup: localStorage.getItem('tv_fingering_default_preset_id_v1')?.startsWith('preset_'),
      };
    });
    await window.tvPersistUserDataNow?.();
  } else {
    await tvStep('restarted', async () => {
      await until('the start-up preset', () => info()?.startsWith('Startup preset'));
      const shown = { options: options(), info: info(), binding: window.__tvFingering.noteMapRaw.E4?.length ?? null };
      $('fingeringPresetLoadBtn').click();
      await until('the applied preset', () => info() === 'Active preset: Window preset');
      return { ...shown, applied: window.__tvFingering.noteMapRaw };
    });
  }
  tvDone();
})();
