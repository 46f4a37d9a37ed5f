// A new user's first run, by clicks in the page: the Menu opens Settings, the fake instrument is chosen and
// connected in its MIDI Input section and the tenor key chosen; then the Menu leads to the fingering chart and to
// the Import/Export window. The settings are written to the user-data document before the run ends.
(async () => {
  const $ = (id) => document.getElementById(id);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function until(what, test, limitMs = 30000) {
    const end = Date.now() + limitMs;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  }
  const click = (el) => el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
  const choose = (el, value) => {
    el.value = value;
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const menu = (...path) => {
    click($('quickStartMenuBtn'));
    for (const id of path) click($(id));
  };
  const shown = (el) => Boolean(el) && getComputedStyle(el).display !== 'none' && el.getBoundingClientRect().height > 0;

  await until('the page', () => window.__tvLive?.rt && $('busyOverlay')?.getAttribute('aria-hidden') === 'true', 60000);
  await tvStep('settings', async () => {
    menu('tvMenuSettings');
    await until('the Settings window', () => shown($('settingsModal')));
    return {
      open: shown($('settingsModal')),
      midiSection: shown($('midiInputConfigRow')),
      userData: shown($('userDataConfigRow')),
    };
  });
  await tvStep('connected', async () => {
    click($('midiInputRefreshBtn'));
    await until('the fake instrument in the list', () =>
      [...$('midiInputSelect').options].some((o) => o.value === 'fake:wind'),
    );
    choose($('midiInputSelect'), 'fake:wind');
    click($('midiInputConnectBtn'));
    await until('the connection', () => $('midiInputStatusText').textContent === 'Connected');
    choose($('saxKeySettings'), 'tenor');
    return {
      status: $('midiInputStatusText').textContent,
      button: $('midiInputConnectBtn').textContent,
      device: $('midiInputSelect').selectedOptions[0]?.textContent,
      key: $('saxKeySettings').value,
      sf: $('sfInstrumentSettings').value,
    };
  });
  tvReport('shot', 'settings');
  await sleep(1500);
  await tvStep('chart', async () => {
    click($('settingsClose'));
    menu('tvMenuTools', 'tvMenuToolFingering');
    await until('the fingering view', () => window.__viewerMode === 'fingering' && shown($('cv')));
    return { view: window.__viewerMode, chart: shown($('cv')), settingsClosed: !shown($('settingsModal')) };
  });
  await tvStep('import-export', async () => {
    menu('tvMenuExport');
    await until('the Import/Export window', () => shown($('ioMainPage')));
    return { shown: shown($('ioModal')), docked: $('ioModal').classList.contains('docked') };
  });
  tvReport('shot', 'tools');
  await sleep(1500);
  await tvStep('saved', () => window.tvPersistUserDataNow());
  tvDone();
})();
