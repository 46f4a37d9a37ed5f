// The second run with the same user data: the key and the instrument chosen in Settings are back, and the page
// reconnects the fake instrument by itself.
(async () => {
  const $ = (id) => document.getElementById(id);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const end = Date.now() + 60000;
  while (
    !(window.__tvLive?.rt?.connected && $('busyOverlay')?.getAttribute('aria-hidden') === 'true') &&
    Date.now() < end
  ) {
    await sleep(50);
  }
  tvReport('restored', {
    key: $('saxKeySettings').value,
    selected: localStorage.getItem('midi_selected_input'),
    status: $('midiInputStatusText')?.textContent,
    shownDevice: $('midiInputSelect')?.value,
  });
  tvDone();
})();
