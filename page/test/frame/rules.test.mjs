// The frame's decisions as tables: where a dropdown goes, what the viewer header says, which windows each layout
// preset shows and docks, and when the left panel collapses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { menuPlacement } from '../../src/frame/top_bar.js';
import {
  HEADER_TEXT_FALLBACK,
  EMPTY_STATE_TEXTS,
  headerName,
  isLoadedName,
  metaLine,
} from '../../src/frame/header_text.js';
import { presetPlan } from '../../src/frame/dock_presets.js';
import { autoCollapses, collapsed, expandedEstimate, toggledOverride } from '../../src/frame/collapse.js';

test('menu placement: under the button, its left edge kept 8 px inside both edges', async (t) => {
  const cases = [
    [
      'near the right edge of a 400 px window',
      { buttonLeft: 330, buttonBottom: 48, windowWidth: 400 },
      { left: 202, top: 54 },
    ],
    [
      'on resize the real width counts',
      { buttonLeft: 330, buttonBottom: 48, windowWidth: 400, menuWidth: 240 },
      { left: 152, top: 54 },
    ],
    ['near the left edge', { buttonLeft: 2, buttonBottom: 40, windowWidth: 1600 }, { left: 8, top: 46 }],
    ['room to spare', { buttonLeft: 20, buttonBottom: 58, windowWidth: 1600 }, { left: 20, top: 64 }],
    [
      'a window narrower than the menu keeps it on screen at the left',
      { buttonLeft: 30, buttonBottom: 40, windowWidth: 150 },
      { left: 8, top: 46 },
    ],
  ];
  for (const [name, input, expected] of cases) {
    await t.test(name, () => assert.deepEqual(menuPlacement(input), expected));
  }
});

const t2 = (k) => HEADER_TEXT_FALLBACK[k];
const FR = { meta_track: 'Piste', meta_shift: 'Transp.', meta_speed: 'Vitesse' };

test('the header meta line: speed, transpose and saxophone', async (t) => {
  const cases = [
    [
      'defaults',
      t2,
      { track: '—', transpose: '0', key: 'alto', speed: 1 },
      'Track: — | Transpose: 0 | Sax: Alto | Speed: x1',
    ],
    [
      'transpose 3 and speed 0.5',
      t2,
      { track: 'Lead', transpose: '3', key: 'tenor', speed: 0.5 },
      'Track: Lead | Transpose: +3 | Sax: Tenor | Speed: x0.50',
    ],
    [
      'minus 2, slow 0.75',
      t2,
      { track: 'Bass', transpose: '-2', key: 'soprano', speed: 0.75 },
      'Track: Bass | Transpose: -2 | Sax: Soprano | Speed: x0.75',
    ],
    [
      'a transpose that is no number shows raw',
      t2,
      { track: '—', transpose: 'oct', key: 'baritone', speed: 0.25 },
      'Track: — | Transpose: oct | Sax: Baritone | Speed: x0.25',
    ],
    [
      'no transpose select shows 0; an unknown key is Alto',
      t2,
      { track: '—', transpose: undefined, key: 'bass', speed: 1 },
      'Track: — | Transpose: 0 | Sax: Alto | Speed: x1',
    ],
    [
      'French words, saxophone never translated',
      (k) => FR[k],
      { track: '—', transpose: '0', key: 'soprano', speed: 1 },
      'Piste: — | Transp.: 0 | Sax: Soprano | Vitesse: x1',
    ],
  ];
  for (const [name, tr, input, expected] of cases) {
    await t.test(name, () => assert.equal(metaLine(tr, input), expected));
  }
});

test('the header name and whether a file is loaded', async (t) => {
  const cases = [
    ['the chosen file wins', { fileName: 'song.mid', currentName: 'old.mid' }, 'song.mid', true],
    ['the remembered name', { currentName: '', loadedName: 'Jam in C', labelText: 'x' }, 'Jam in C', true],
    ['the player bar label', { labelText: 'scale.mid' }, 'scale.mid', true],
    ['an empty-state label is never a name', { labelText: 'Aucun fichier MIDI' }, 'None', false],
    ['any case', { labelText: 'AUCUN FICHIER' }, 'None', false],
    ['English empty state', { labelText: 'No MIDI file' }, 'No MIDI file', false],
    ['blank', { labelText: '   ' }, 'None', false],
  ];
  for (const [name, input, shown, loaded] of cases) {
    await t.test(name, () => {
      const n = headerName({ noneText: 'None', ...input });
      assert.deepEqual([n, isLoadedName(n, EMPTY_STATE_TEXTS)], [shown, loaded]);
    });
  }
});

const names = (plan) => plan.dock.map(([w, min]) => `${w}${min ? '(min)' : ''}`).join(' ');
const shownOf = (plan) =>
  Object.entries(plan.shown)
    .filter(([, on]) => on)
    .map(([w]) => w)
    .join(' ');

test('dock presets: the windows shown, and those docked in order with their folded state', async (t) => {
  const cases = [
    ['home', 'home', { viewerMode: 'home', source: '' }, 'metro(min) setup io(min)', 'io'],
    ['scales', 'scales', { viewerMode: 'scales', source: '' }, 'metro setup io(min) settings(min)', 'metro setup io'],
    ['midi', 'sequence', { viewerMode: 'sequence', source: 'import' }, 'metro(min) mixer io(min)', 'metro mixer io'],
    [
      'midi while the source is ai',
      'midi',
      { viewerMode: 'sequence', source: 'ai' },
      'mixer feedback io(min)',
      'mixer feedback io',
    ],
    ['work in the fingering view', 'fingering', { viewerMode: 'fingering', source: '' }, 'setup', 'setup'],
    ['work in hand entry', 'work', { viewerMode: 'sequence', source: 'manual' }, 'setup io(min)', 'setup io'],
    [
      'default',
      'default',
      { viewerMode: 'sequence', source: 'demo' },
      'metro setup(min) io(min) settings(min)',
      'metro setup io settings',
    ],
    [
      'unknown name lays out default',
      'nonsense',
      { viewerMode: 'sequence', source: '' },
      'metro setup(min) io(min) settings(min)',
      'metro setup io settings',
    ],
    [
      'debug docked last when on',
      ' Default ',
      { viewerMode: 'sequence', source: '', debugOn: true },
      'metro setup(min) io(min) settings(min) debug(min)',
      'metro setup io settings debug',
    ],
    [
      'ai_midi never shows debug',
      'ai-midi',
      { viewerMode: 'sequence', source: 'ai', debugOn: true },
      'mixer feedback io(min)',
      'mixer feedback io',
    ],
    ['the name counts as the view when none is set', 'fingering', { viewerMode: '', source: '' }, 'setup', 'setup'],
  ];
  for (const [name, preset, state, docked, shown] of cases) {
    await t.test(name, () => {
      const plan = presetPlan(preset, state);
      assert.deepEqual([names(plan), shownOf(plan)], [docked, shown]);
    });
  }
});

test('left panel collapse: window width and the expanded width', async (t) => {
  const cases = [
    ['1600 px window, 420 px panel: 1152 <= 1180', 1600, 420, 0, true],
    ['1920 px window, 420 px panel: 1472 > 1180', 1920, 420, 0, false],
    ['nothing measured or stored: 360 px, collapsed up to 1568', 1568, 0, 0, true],
    ['nothing measured or stored: 1569 expands', 1569, 0, 0, false],
    ['stored width used when nothing measured', 1900, 0, 700, true],
    ['a 700 px panel collapses up to 1908', 1908, 700, 0, true],
    ['and not at 1909', 1909, 700, 0, false],
    ['a stored width under 120 is no measurement', 1569, 0, 100, false],
    ['a window of width 0 never collapses', 0, 420, 0, false],
  ];
  for (const [name, width, remembered, stored, auto] of cases) {
    await t.test(name, () => assert.equal(autoCollapses(width, expandedEstimate(remembered, stored)), auto));
  }
});

test('left panel collapse: pages, the rule and the override', async (t) => {
  const cases = [
    ['no override, rule off', { auto: false, override: null }, false],
    ['override collapse', { auto: false, override: 'collapse' }, true],
    ['override expand loses to the rule', { auto: true, override: 'expand' }, true],
    ['override expand loses to the scales page', { scalesShown: true, override: 'expand' }, true],
    ['the help page', { helpShown: true, override: null }, true],
  ];
  for (const [name, s, expected] of cases) {
    await t.test(name, () =>
      assert.equal(collapsed({ scalesShown: false, helpShown: false, auto: false, ...s }), expected),
    );
  }
  assert.equal(
    toggledOverride({ auto: true, isCollapsed: true }),
    'collapse',
    'under the rule a click stores collapse',
  );
  assert.equal(toggledOverride({ auto: false, isCollapsed: false }), 'collapse');
  assert.equal(toggledOverride({ auto: false, isCollapsed: true }), 'expand');
});
