// Shared by the live-playing window scripts: waits, clicks, connecting the fake instrument through the MIDI
// Input section, showing a sequence typed in hand entry, starting playback and reading the wall-clock time of the
// playhead.
window.tvLive = (() => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const $ = (id) => document.getElementById(id);

  async function until(what, test, limitMs = 20000, everyMs = 20) {
    const end = Date.now() + limitMs;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(everyMs);
    }
  }

  // Under Xvfb the web view paints in software: the page's glows, shadows, filters and particle animations then
  // take hundreds of ms a frame on the main thread, and note events wait behind them. Turning the effects off gives
  // the main thread the time it has on a machine with a GPU; the page's logic and clocks are untouched.
  function plainEffects() {
    const style = document.createElement('style');
    style.textContent =
      '*, *::before, *::after { animation: none !important; transition: none !important; ' +
      'filter: none !important; backdrop-filter: none !important; box-shadow: none !important; text-shadow: none !important; }';
    document.head.append(style);
  }

  const click = (id) => $(id).dispatchEvent(new MouseEvent('click', { bubbles: true }));
  const change = (el) => el.dispatchEvent(new Event('change', { bubbles: true }));

  // The page has started its instrument input and its start-up work has had time to finish.
  async function settle() {
    await until('the instrument input', () => window.__tvLive?.rt, 60000, 100);
    await sleep(3000);
  }

  // As a user: in the MIDI Input section of Settings, refresh the list, pick the instrument, enable scoring and connect.
  async function connect(deviceId) {
    const live = window.__tvLive;
    const select = $('midiInputSelect');
    click('midiInputRefreshBtn');
    await until(`${deviceId} in the device list`, () => [...select.options].some((o) => o.value === deviceId), 15000);
    select.value = deviceId;
    change(select);
    const enable = $('midiScoringEnableChk');
    enable.checked = true;
    change(enable);
    click('midiInputConnectBtn');
    await until('the connection', () => live.rt.connected, 15000);
    return { status: live.rt.status, device: live.rt.deviceName };
  }

  // The instrument's latency offset, typed into the section's field.
  function setLatencyOffset(deviceId, ms) {
    const field = $('midiLatencyOffsetInput');
    field.value = String(ms);
    change(field);
  }

  // As a user: Home's Vezezo Dori tile opens hand entry, whose Instrument Setup window holds the note text.
  async function showSequence(text) {
    click('homeOpenCarnettoBtn2');
    await until(
      'the note text of hand entry',
      () => window.sequenceMode === true && $('noteSequence').getClientRects().length > 0,
    );
    $('noteSequence').value = text;
    click('applySequence');
    const onsets = await until('the onsets of the sequence', () => {
      const on = window.lastSeqStartSecDense;
      return Array.isArray(on) && on.length === text.split(/\s+/).length && on.every(Number.isFinite) ? on : null;
    });
    return { items: window.lastSeqItems.map((it) => (typeof it === 'object' ? it.note : it)), onsets: [...onsets] };
  }

  // Clicks Play from a stopped player and waits until the run has armed its end; answers the wall-clock time (ms)
  // at which the playhead is at 0 s, read from the same audio clock the scorer reads.
  async function play() {
    const st = window.midiPreviewState;
    const before = st.playGen;
    click('midiPreviewBtn');
    await until('the playback run', () => st.playGen !== before && st.ctx?.state === 'running' && st.timer, 120000, 2);
    return Date.now() + (st.startCtxTime - st.offsetSec - st.ctx.currentTime) * 1000;
  }

  const playing = () => window.midiPreviewState?.ctx?.state === 'running';

  // Every pop-up's main word with the wall-clock time it was added.
  function watchPopups() {
    const seen = [];
    const observer = new MutationObserver((records) => {
      const at = Date.now();
      for (const r of records) {
        for (const node of r.addedNodes) {
          if (node.nodeType === 1 && node.classList.contains('tv-score-fx-slot')) {
            seen.push({ at, word: node.querySelector('.tv-score-fx-main')?.textContent ?? '' });
          }
        }
      }
    });
    observer.observe(document.body, { childList: true, subtree: true });
    return seen;
  }

  return {
    sleep,
    until,
    click,
    plainEffects,
    settle,
    connect,
    setLatencyOffset,
    showSequence,
    play,
    playing,
    watchPopups,
  };
})();
