// Runs in the program's page for page_user_data.sh, after the shared page-test helpers and a line setting
// window.tvMode: waits for the start-up restore, reports what the page holds, then changes a setting as a page
// step would (mode "report" changes nothing).
(async () => {
  await tvStep('restored', async () => {
    for (let i = 0; i < 400 && !window.__tvInitialRestorePromise; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    await window.__tvInitialRestorePromise;
    return {
      theme: localStorage.getItem('carnettoTheme'),
      sax: localStorage.getItem('tvSaxKey'),
      marker: localStorage.getItem('tvTestMarker'),
      dark: document.body.classList.contains('dark'),
    };
  });
  if (window.tvMode !== 'report') {
    localStorage.setItem('tvTestMarker', window.tvMode);
    tvReport('set', window.tvMode);
  }
  tvDone();
})();
