// The automatic mix with the style learning bound: the scene picked from how prominent drums, bass and chords were
// in the player's files, the arrangement plan's switched-off roles and mix deltas, and the family's profile when
// none is bound to the exact style. Small crafted profiles and plans, stored in a real page window's storage.
import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { __mmPresetForCfg, autoMixerState } from '../../src/generator/mix.js';
import { familyFallbackProfile, pickMixScene } from '../../src/generator/mix_learning.js';
import { bindStylePort } from '../../src/generator/style_port.js';
import { bindSongAssemblyPort } from '../../src/learning/generation_hooks.js';
import { KEYS, setInfluencePct, setProfileUse } from '../../src/learning/settings.js';
import { createPageWindow } from '../support/page_window.mjs';

afterEach(() => bindStylePort(null));

const NAMES = ['Drums', 'Bass', 'Chords', 'Piano', 'Lead (sax)'];
const near = (a, b) => Math.abs(a - b) < 1e-9;
const ROLES = ['drums', 'bass', 'chords', 'piano', 'lead'];
const levels = (mix) => ROLES.map((r) => Math.round(mix[r] * 1e6) / 1e6);

// ROCK_STRAIGHT at normal energy without learning: drums 0.65, bass 0.85, chords 0.50, piano 0.45, lead 0.90.
const ROCK = [0.65, 0.85, 0.5, 0.45, 0.9];
const rockCfg = (extra = {}) => ({ family: 'ROCK_STRAIGHT', preset: 'Rock_Classic', energy: 'normal', ...extra });

// A profile whose files kept each accompaniment role as prominent as `importance` (0..1) says.
function profileOf(id, importance, extra = {}) {
  const stat = (mean) => ({ present_ratio: 1, files_present: 5, mean });
  return {
    profile_id: id,
    label: id,
    source_folder: `/music/${id}`,
    arrangement_mix_v1: {
      role_importance_stats: {
        drums: stat(importance.drums),
        bass: stat(importance.bass),
        chords_comp: stat(importance.chords),
      },
    },
    ...extra,
  };
}
const GROOVE = { drums: 1, bass: 1, chords: 0.2 };
const HARMONY = { drums: 0.2, bass: 0.3, chords: 1 };

function learnedWindow({ profiles = [], bindings = {}, influence = 60 } = {}) {
  const { win } = createPageWindow();
  win.localStorage.setItem(KEYS.cache, JSON.stringify({ version: 'tv-midi-style-cache-v1', profiles }));
  win.localStorage.setItem(KEYS.bindings, JSON.stringify({ version: 'tv-midi-style-bindings-v1', bindings }));
  setInfluencePct(win, influence);
  bindSongAssemblyPort(win);
  return win;
}
const binding = (family, preset, profileId, members = 1, updated = '100') => ({
  profile_id: profileId,
  family,
  preset,
  member_profile_ids: Array.from({ length: members }, (_, i) => `${profileId}-${i}`),
  updated_at_utc: updated,
});

test('scenes by the role01 of drums, bass and chords', () => {
  for (const [role01, scene] of [
    [{ drums: 0.8, bass: 0.7, chords: 0.7 }, 'full band'],
    [{ drums: 0.8, bass: 0.7, chords: 0.4 }, 'groove'],
    [{ drums: 0.3, bass: 0.4, chords: 0.7 }, 'harmony'],
    [{ drums: 0.3, bass: 0.2, chords: 0.4 }, 'sparse'],
    [{ drums: 0.5, bass: 0.5, chords: 0.5 }, null],
    [{ drums: 0.62, bass: 0.6, chords: 0.58 }, null],
  ]) {
    assert.equal(pickMixScene(role01)?.name ?? null, scene, JSON.stringify(role01));
  }
});

test('the arrangement plan: a switched-off part is tucked away, the others move by their mix delta', () => {
  const plan = (roles) => ({ source: 'arrangement_mix_v1', roles });
  const on = (mixDelta) => ({ enabled: true, mixDelta });
  const all = (mixDelta) => Object.fromEntries(ROLES.map((r) => [r, on(mixDelta)]));
  const cases = [
    ['drums off', { drums: { enabled: false, mixDelta: 0.2 } }, {}, [0.02, 0.85, 0.5, 0.45, 0.9]],
    ['bass off', { bass: { enabled: false, mixDelta: 0 } }, {}, [0.65, 0.02, 0.5, 0.45, 0.9]],
    ['chords off', { chords: { enabled: false } }, {}, [0.65, 0.85, 0.02, 0.45, 0.9]],
    ['every part down 0.2', all(-0.2), {}, [0.65 - 0.19, 0.85 - 0.19, 0.5 - 0.196, 0.45 - 0.164, 0.9 - 0.076]],
    [
      'piano and lead switched off by the player',
      all(-0.2),
      { piano: false, lead: false },
      [0.46, 0.66, 0.304, ...ROCK.slice(3)],
    ],
    [
      'a disabled piano plan still only moves',
      { piano: { enabled: false, mixDelta: 0.1 } },
      {},
      [...ROCK.slice(0, 3), 0.532, 0.9],
    ],
    ['up, clamped to 1', { drums: on(0.24), bass: on(0.24) }, {}, [0.878, 1, 0.5, 0.45, 0.9]],
    ['no role plans', {}, {}, ROCK],
    ['a delta that is not a number', { drums: on('x'), chords: on(null) }, {}, ROCK],
  ];
  for (const [what, roles, tracks, want] of cases) {
    learnedWindow();
    const cfg = rockCfg({
      tracks: { drums: true, bass: true, chords: true, ...tracks },
      __tvArrangementPlanV1: plan(roles),
    });
    const got = levels(__mmPresetForCfg(cfg));
    assert.ok(
      got.every((v, i) => near(v, want[i])),
      `${what}: ${got} (want ${want})`,
    );
  }
});

test('the scene of the profile that applies moves the levels by the influence; 0 % counts as 58 %', () => {
  const cases = [
    // influence, profile bound to the exact style, drums, bass, chords, piano
    [60, HARMONY, 0.65 - 0.03, 0.85, 0.5 + 0.03, 0.45 + 0.024],
    [100, GROOVE, 0.65 + 0.06, 0.85 + 0.03, 0.5 - 0.04, 0.45 - 0.03],
    [0, GROOVE, 0.65 + 0.0348, 0.85 + 0.0174, 0.5 - 0.0232, 0.45 - 0.0174],
    [60, { drums: 0.5, bass: 0.5, chords: 0.5 }, ...ROCK.slice(0, 4)],
  ];
  for (const [influence, importance, ...want] of cases) {
    learnedWindow({
      profiles: [profileOf('p1', importance)],
      bindings: { 'ROCK_STRAIGHT|Rock_Classic': binding('ROCK_STRAIGHT', 'Rock_Classic', 'p1') },
      influence,
    });
    // A stored empty plan keeps the plan's own moves out of this case.
    const got = levels(__mmPresetForCfg(rockCfg({ __tvArrangementPlanV1: { roles: {} } })));
    assert.ok(
      want.every((v, i) => near(v, got[i])),
      `${influence} ${JSON.stringify(importance)}: ${got}`,
    );
    assert.equal(got[4], 0.9);
  }
});

test("family profile when none is bound to the exact style: the family's '*' binding, then more members, then newer", () => {
  const profiles = ['star', 'many', 'new', 'old', 'gone-elsewhere', 'shuffle'].map((id) => ({ profile_id: id }));
  const cache = { profiles };
  const cases = [
    ['star first', ['R|*', 'star', 1, '1'], ['R|A', 'many', 4, '9'], 'star'],
    ['more members', ['R|A', 'new', 1, '9'], ['R|B', 'many', 3, '1'], 'many'],
    ['newer', ['R|A', 'old', 2, '50'], ['R|B', 'new', 2, '900'], 'new'],
    ['profile left the cache', ['R|*', 'missing', 5, '9'], ['R|B', 'old', 1, '1'], 'old'],
    ['other family only', ['RX|*', 'shuffle', 5, '9'], ['X|R|', 'star', 1, '1'], null],
  ];
  for (const [what, ...rest] of cases) {
    const want = rest.pop();
    const bindings = Object.fromEntries(
      rest.map(([key, id, n, t]) => [key, binding(key.split('|')[0], key.split('|')[1], id, n, t)]),
    );
    assert.equal(familyFallbackProfile({ family: 'R' }, { bindings }, cache)?.profile_id ?? null, want, what);
  }
  assert.equal(familyFallbackProfile({ family: '' }, { bindings: { '|*': binding('', '*', 'star') } }, cache), null);
  assert.equal(familyFallbackProfile({ family: 'R' }, null, cache), null);
});

test('the mix takes the family profile, but not with profile use switched off', () => {
  const stored = {
    profiles: [profileOf('harmony', HARMONY), profileOf('groove', GROOVE)],
    bindings: {
      'ROCK_STRAIGHT|Rock_Indie': binding('ROCK_STRAIGHT', 'Rock_Indie', 'harmony', 1, '100'),
      'ROCK_STRAIGHT|Rock_Grunge': binding('ROCK_STRAIGHT', 'Rock_Grunge', 'groove', 2, '50'),
      'FUNK|*': binding('FUNK', '*', 'harmony', 9, '999'),
    },
    influence: 100,
  };
  const cfg = () => rockCfg({ __tvArrangementPlanV1: { roles: {} } });
  const win = learnedWindow(stored);
  assert.deepEqual(
    levels(__mmPresetForCfg(cfg())),
    levels({ drums: 0.71, bass: 0.88, chords: 0.46, piano: 0.42, lead: 0.9 }),
  );
  setProfileUse(win, false);
  assert.deepEqual(levels(__mmPresetForCfg(cfg())), ROCK);
});

test('without learning, or with nothing learned, the mix is the style mix; the final mix keeps the lead in front', () => {
  const planned = () =>
    rockCfg({
      __tvArrangementPlanV1: { roles: { drums: { enabled: false }, chords: { enabled: true, mixDelta: -0.2 } } },
    });
  assert.deepEqual(levels(__mmPresetForCfg(planned())), ROCK, 'no learning bound');
  learnedWindow();
  assert.deepEqual(levels(__mmPresetForCfg(rockCfg())), ROCK, 'learning bound, no profile and no plan');
  // (No piano track: a rock piano may take the spotlight.)
  const { tracks } = autoMixerState({ ...planned(), mixSeed: 0 }, ['Drums', 'Bass', 'Chords', 'Lead (sax)'], null);
  assert.deepEqual(
    Object.values(tracks).map((t) => Math.round(t.vol * 1e6) / 1e6),
    [0.02, 0.85, 0.304, 0.9],
  );
  const up = autoMixerState(
    rockCfg({
      mixSeed: 0,
      __tvArrangementPlanV1: {
        roles: { lead: { enabled: true, mixDelta: -0.24 }, drums: { enabled: true, mixDelta: 0.24 } },
      },
    }),
    NAMES,
    null,
  );
  assert.deepEqual([up.tracks[0].vol, up.tracks[4].vol], [0.65, 0.9], 'the policy holds for the applied mix');
});
