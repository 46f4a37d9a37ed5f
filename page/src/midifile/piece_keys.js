// Keys of the per-piece memory: one piece key for the octave shift and scoped keys for the track and the mix.

const SEP = '§';
const text = (v) => (v === undefined || v === null ? null : String(v).trim());

/** The piece context with the fields the caller left out taken from the page's current piece. */
export function pieceContext(win, ctx = {}) {
  const c = ctx && typeof ctx === 'object' ? ctx : {};
  const pick = (given, ...fallbacks) => {
    const g = text(given);
    if (g !== null) return g;
    for (const f of fallbacks) {
      const v = text(f);
      if (v) return v;
    }
    return '';
  };
  return {
    source: pick(c.source, win.__tvCurrentMidiSource).toLowerCase(),
    name: pick(c.name, win.currentMidiFileName, win.loadedMidiName),
    importId: pick(c.importId, win.__tvCurrentImportedStableHash, win.__tvLastCapturedMidiHash),
    scalePath: pick(c.scalePath, win.__tvLastLoadedScalePath),
    scaleName: pick(c.scaleName, win.__tvLastLoadedScaleName),
  };
}

/** "midiShift§source§identifier", or "" when the piece has no identity. */
export function pieceKey(c) {
  const { source, name, importId, scalePath, scaleName } = c;
  if (['import', 'ai', 'demo'].includes(source)) {
    const id = importId || name;
    return id ? ['midiShift', source, id].join(SEP) : '';
  }
  if (source === 'scale') {
    const id = scalePath || scaleName || name;
    return id ? ['midiShift', 'scale', id].join(SEP) : '';
  }
  const id = importId || scalePath || scaleName || name;
  if (!source && !id) return '';
  return ['midiShift', source || 'generic', id].join(SEP);
}

export function scopedKey(key, scope) {
  if (!key) return '';
  const [, ...rest] = key.split(SEP);
  return ['midiPiece', scope, ...rest].join(SEP);
}
