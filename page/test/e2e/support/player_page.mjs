// A booted page on the built-in engine, its busy overlay gone; status lines go to `window.__statuses` and page
// errors to `errors`.
export async function openPlayerPage(browser, url, viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(url);
  await page.waitForFunction(
    () => typeof window.previewTrack === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => {
    window.__statuses = [];
    window.addEventListener('tv:status', (e) => window.__statuses.push(e.detail.message));
    const engine = document.getElementById('midiEngine');
    engine.value = 'builtin';
    engine.dispatchEvent(new Event('change', { bubbles: true }));
    document.getElementById('busyOverlay')?.remove();
  });
  return { page, errors };
}
