// The Settings controls the SoundFont engine reads and writes: engine and instrument selects, status pill,
// play button; and the hook that preloads when the SoundFont engine is chosen.

const pickEl = (doc, ...ids) => ids.map((id) => doc?.getElementById(id)).find(Boolean) ?? null;

/** The engine the Settings (or the player bar's) select names: "soundfont", else "builtin". */
export function getMidiEngine(win) {
  try {
    return pickEl(win.document, 'midiEngineSettings', 'midiEngine')?.value === 'soundfont' ? 'soundfont' : 'builtin';
  } catch {
    /* no engine select yet: the built-in engine */
    return 'builtin';
  }
}

export function createSoundFontUi(win) {
  const doc = () => win.document;
  return {
    getMidiEngine: () => getMidiEngine(win),
    getSoundFontInstrument() {
      try {
        return pickEl(doc(), 'sfInstrumentSettings', 'sfInstrument')?.value === 'tenor' ? 'tenor' : 'alto';
      } catch {
        /* no instrument select yet: alto */
        return 'alto';
      }
    },
    setStatus(text) {
      const el = doc()?.getElementById('sfLoadStatus');
      if (el) el.textContent = text;
    },
    setPlayEnabled(enabled) {
      const el = doc()?.getElementById('midiPreviewBtn');
      if (!el) return;
      el.disabled = !enabled;
      el.style.opacity = enabled ? '' : '0.55';
      el.style.cursor = enabled ? '' : 'not-allowed';
    },
  };
}

/** Preload on a change to the SoundFont engine or instrument, and once 50 ms after start. Answers a remover. */
export function installEngineHook(win, ui, preload, clock = win) {
  const update = () => {
    if (ui.getMidiEngine() === 'soundfont') {
      preload.forget();
      preload.preloadWithUI();
    } else {
      ui.setStatus('Idle');
      ui.setPlayEnabled(true);
    }
  };
  const onInstrument = () => {
    if (ui.getMidiEngine() !== 'soundfont') return;
    preload.forget();
    preload.preloadWithUI();
  };
  const doc = win.document;
  // Delegated, so selects added after start-up are heard; the Settings select wins over its hidden twin.
  const onChange = (event) => {
    const target = event.target;
    if (target && target === pickEl(doc, 'midiEngineSettings', 'midiEngine')) update();
    else if (target && target === pickEl(doc, 'sfInstrumentSettings', 'sfInstrument')) onInstrument();
  };
  doc.addEventListener('change', onChange);
  const tid = clock.setTimeout(update, 50);
  return () => {
    doc.removeEventListener('change', onChange);
    clock.clearTimeout(tid);
  };
}
