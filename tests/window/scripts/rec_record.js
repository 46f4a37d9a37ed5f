// Recording in hand entry: the fake instrument is connected from the MIDI Input section, hand entry is opened from
// Home, REC counts in, and the shell plays three notes on the instrument once the page says it records.
(async () => {
  const { until, click, plainEffects, settle, connect } = window.tvLive;
  plainEffects();
  await settle();
  await tvStep('connected', () => connect('fake:wind'));
  await tvStep('hand-entry', async () => {
    click('homeOpenCarnettoBtn2');
    await until('hand entry', () => window.__tvIsVezezoDoriContext?.() && window.sequenceMode, 20000);
    return true;
  });
  await tvStep('rec-ready', () =>
    until(
      'REC enabled',
      () => {
        const rec = document.getElementById('tvVezezoDoriRecBtn');
        return rec?.classList.contains('tv-show') && !rec.disabled ? rec.getAttribute('aria-label') : null;
      },
      20000,
    ),
  );
  click('tvVezezoDoriRecBtn');
  const counted = await until(
    'the count-down',
    () =>
      document.getElementById('tvSketchRecCountdown')?.classList.contains('tv-show')
        ? document.querySelector('#tvSketchRecCountdown .tv-cd-text').textContent
        : null,
    10000,
    5,
  );
  tvReport('countdown-first', counted);
  await tvStep('recording', () =>
    until(
      'the recording',
      () => window.__tvVezezoDoriRecUiState.phase === 'recording' && window.__tvVezezoDoriRecUiState.phase,
      20000,
      10,
    ),
  );
  // The shell plays the notes now; a busy machine may deliver them late, never out of order.
  await tvStep('notes', () =>
    until(
      'three recorded notes',
      () => {
        const items = window.lastSeqItems ?? [];
        const held = window.__tvVezezoDoriLiveCaptureState?.active;
        return items.length === 3 && !held ? items.map((it) => it.note) : null;
      },
      60000,
      20,
    ),
  );
  const items = window.lastSeqItems;
  tvReport(
    'in-order',
    items.every((it, i) => i === 0 || it.startTicks > items[i - 1].startTicks),
  );
  tvReport('first-onset', items[0].startTicks);
  tvReport('text', document.getElementById('noteSequence').value);
  tvDone();
})();
