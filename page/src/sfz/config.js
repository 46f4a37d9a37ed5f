// The voice configuration: per voice kind a mode ("default" is the SoundFont) and a program path, stored as JSON.
export const KINDS = ['sax', 'bass', 'drums', 'chords', 'piano'];
export const CFG_KEY = 'tv_sfz_cfg_v1';
/** The sampled mode of each voice. */
export const SFZ_MODE = { sax: 'reedmoor', bass: 'lowbraid', drums: 'drumkit', chords: 'keys', piano: 'keys' };

const slot = (v) => ({
  mode: typeof v?.mode === 'string' ? v.mode : 'default',
  prog: typeof v?.prog === 'string' ? v.prog : '',
});
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

export const defaultCfg = () => Object.fromEntries(KINDS.map((k) => [k, slot(null)]));

/** The stored configuration, defaults where it says nothing; an older "keys" slot fills chords and piano. */
export function parseCfg(text) {
  const cfg = defaultCfg();
  let stored;
  try {
    stored = JSON.parse(text);
  } catch {
    /* a value that is not JSON gives the defaults */
    return cfg;
  }
  if (!isObject(stored)) return cfg;
  for (const kind of KINDS) if (isObject(stored[kind])) cfg[kind] = slot(stored[kind]);
  if (isObject(stored.keys)) {
    for (const kind of ['chords', 'piano']) {
      if (!isObject(stored[kind])) cfg[kind] = { mode: slot(stored.keys).mode, prog: slot(stored.keys).prog };
    }
  }
  return cfg;
}

export function loadCfg(storage) {
  try {
    return parseCfg(storage?.getItem(CFG_KEY) ?? 'null');
  } catch {
    /* storage that cannot be read gives the defaults */
    return defaultCfg();
  }
}

export function saveCfg(storage, cfg) {
  try {
    storage?.setItem(CFG_KEY, JSON.stringify(Object.fromEntries(KINDS.map((k) => [k, slot(cfg[k])]))));
  } catch {
    /* a full or missing storage keeps the configuration for this run only */
  }
}

/** Per voice, the rules of its default program: [exact path] or [text the lower-cased path contains]. */
const RULES = {
  sax: [
    ['=', 'Programs/Sax.sfz'],
    ['=', 'Programs/Sax1.sfz'],
    ['~', 'programs/sax'],
    ['=', 'Programs/alto_map_forte_dynamic.sfz'],
    ['=', 'Programs/alto_map_forte_condenser.sfz'],
    ['~', 'alto_map_forte'],
    ['~', 'programs/alto_map'],
    ['~', 'reedmoor'],
  ],
  bass: [
    ['=', 'lowbraid_kit_full.sfz'],
    ['=', 'Programs/lowbraid_kit_full.sfz'],
    ['~', 'lowbraid_kit_full'],
    ['~', 'lowbraid_kit'],
    ['~', 'lowbraid_alt'],
    ['~', 'lowbraid'],
    ['~', 'bass'],
  ],
  drums: [
    ['=', 'Programs/Kit.sfz'],
    ['=', 'Programs/Kit_b.sfz'],
    ['~', 'programs/kit'],
    ['~', '/kit'],
    ['~', 'drumkit'],
    ['~', 'drum'],
  ],
  chords: [
    ['~', 'chord'],
    ['~', 'chords'],
    ['~', 'guitar'],
    ['~', 'rhythm'],
    ['~', 'pad'],
  ],
  piano: [
    ['~', 'piano'],
    ['~', 'keys'],
    ['~', 'keyboard'],
  ],
};

export const sameText = (a, b) => String(a).toLowerCase() === String(b).toLowerCase();

/** The voice's default program among `list`: the first rule that hits, else the first program; empty for none. */
export function pickDefaultProgram(kind, list) {
  for (const [how, text] of RULES[kind] ?? []) {
    const hit = list.find((p) => (how === '=' ? sameText(p, text) : p.toLowerCase().includes(text)));
    if (hit) return hit;
  }
  return list[0] ?? '';
}
