// The layout presets: which tool windows each view shows, which it docks, in what order and whether folded.
// `presetPlan` decides from plain values; `applyDockPreset` carries the plan out on the page.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { hideOutOfStack, openCarnettoPopup, setDockedStyle, stack, zone } from './dock.js';
import { quietBackdrop, setMinimized, showWindow } from '../core/window_frame.js';
import { refreshThemeLabel } from '../i18n/current.js';
import { refreshMixer } from '../sound/mixer_window.js';

/** The tool windows a preset places: element, minimise button and backdrop. */
export const TOOL_WINDOWS = Object.freeze({
  metro: { id: 'metroPopup', min: 'metroMinBtn', backdrop: 'metroBackdrop' },
  setup: { id: 'carnettoPopup', min: 'carnettoMinBtn', backdrop: 'carnettoBackdrop' },
  mixer: { id: 'midiMixerModal', min: 'midiMixerMinBtn', backdrop: 'midiMixerBackdrop' },
  feedback: { id: 'aiFbModal', min: 'aiFbMinBtn', backdrop: 'aiFbBackdrop' },
  io: { id: 'ioModal', min: 'ioMinBtn', backdrop: 'ioBackdrop' },
  settings: { id: 'settingsModal', min: 'settingsMinBtn', backdrop: 'settingsBackdrop' },
  debug: { id: 'debugPanel', min: 'debugMinBtn', backdrop: null },
});

const ALIASES = {
  home: 'home',
  scales: 'scales',
  scalesmenu: 'scales',
  scale: 'scales',
  scaleoverlay: 'scales',
  work: 'work',
  manual: 'work',
  fingering: 'work',
  newgrid: 'work',
  grid: 'work',
  midi: 'midi',
  importmidi: 'midi',
  'sequence-midi': 'midi',
  sequence: 'midi',
  ai_midi: 'ai_midi',
  aimidi: 'ai_midi',
  midi_ai: 'ai_midi',
  'ai-midi': 'ai_midi',
};

/** The preset's own windows, docked in this order: [window, minimised]. */
const PRESET_DOCK = {
  home: [
    ['metro', true],
    ['setup', false],
  ],
  scales: [
    ['metro', false],
    ['setup', false],
  ],
  midi: [
    ['metro', true],
    ['mixer', false],
  ],
  work: [['setup', false]],
  ai_midi: [
    ['mixer', false],
    ['feedback', false],
  ],
  default: [
    ['metro', false],
    ['setup', true],
  ],
};

export function presetName(name, source) {
  const p =
    ALIASES[
      String(name ?? '')
        .trim()
        .toLowerCase()
    ] ?? 'default';
  return p === 'midi' && source === 'ai' ? 'ai_midi' : p;
}

/**
 * @param {string} name the preset asked for
 * @param {{viewerMode: string, source: string, debugOn: boolean}} s
 * @returns {{preset: string, openSetup: boolean, shown: Object<string, boolean>, dock: Array<[string, boolean]>}}
 */
export function presetPlan(name, { viewerMode, source, debugOn }) {
  const preset = presetName(name, source);
  const view = typeof viewerMode === 'string' && viewerMode !== '' ? viewerMode : String(name ?? '');
  const fingering = view === 'fingering';
  const handEntry = view === 'sequence' && source === 'manual';
  const shown = {
    metro: !['work', 'ai_midi', 'home'].includes(preset),
    setup: ['scales', 'work', 'default'].includes(preset),
    mixer: preset === 'midi' || preset === 'ai_midi',
    feedback: preset === 'ai_midi',
    io: !fingering,
    settings: !fingering && !handEntry && !['midi', 'ai_midi', 'scales', 'home'].includes(preset),
    debug: Boolean(debugOn) && preset !== 'ai_midi',
  };
  const dock = [...PRESET_DOCK[preset]];
  if (!fingering) dock.push(['io', true]);
  if (!fingering && !handEntry && !['home', 'midi', 'ai_midi'].includes(preset)) dock.push(['settings', true]);
  if (shown.debug) dock.push(['debug', true]);
  return { preset, openSetup: ['scales', 'work', 'default'].includes(preset), shown, dock };
}

const el = (win, key) => byId(win, TOOL_WINDOWS[key].id);

export function applyDockPreset(win, name) {
  const st = stack(win);
  if (!st) return;
  const plan = presetPlan(name, {
    viewerMode: win.__viewerMode,
    source: win.__tvCurrentMidiSource,
    debugOn: Boolean(byId(win, 'debugEnableChk')?.checked),
  });
  if (plan.openSetup) openCarnettoPopup(win);
  for (const [key, shown] of Object.entries(plan.shown)) {
    const w = el(win, key);
    if (!w) continue;
    if (!shown) {
      hideOutOfStack(win, w);
      continue;
    }
    showWindow(w);
    if (key === 'mixer') refreshMixer(win);
  }
  for (const key of ['metro', 'setup', 'io', 'settings', 'mixer', 'feedback']) {
    quietBackdrop(byId(win, TOOL_WINDOWS[key].backdrop));
  }
  const own = new Set(Object.values(TOOL_WINDOWS).map((w) => w.id));
  const others = [...st.children].filter((c) => !own.has(c.id));
  // Looked up before the stack is emptied: a window taken out of the document is no longer found by its id.
  const docking = plan.dock.map(([key, minimized]) => [key, minimized, el(win, key)]);
  st.replaceChildren();
  for (const [key, minimized, w] of docking) {
    if (!w) continue;
    st.append(w);
    setDockedStyle(w);
    setMinimized(w, byId(win, TOOL_WINDOWS[key].min), minimized);
    if (key === 'settings') refreshThemeLabel(win);
  }
  st.append(...others);
  // The stack is shown from its top from the next frame on, when it is laid out anyway: scrolled now, it would lay
  // the page out in the middle of the change.
  attempt('dock preset', () =>
    win.requestAnimationFrame(() =>
      attempt('dock preset', () => {
        zone(win).scrollTop = 0;
      }),
    ),
  );
}
