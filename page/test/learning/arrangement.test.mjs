// The arrangement plan, the accompaniment learning per role and the track blueprint, over the profile learned from
// Debian's openttd-openmsx MIDI files and small crafted profiles.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyArrangementPost, buildAccompCfg, deriveAccompHints } from '../../src/learning/apply/accomp.js';
import { deriveArrangementRoleMeta } from '../../src/learning/apply/arrangement_meta.js';
import { buildArrangementPlan } from '../../src/learning/apply/arrangement_plan.js';
import { buildTrackBlueprint, effectiveTrackFlags } from '../../src/learning/apply/blueprint.js';
import { openmsxProfile } from './support/openmsx_profile.mjs';

const ALL = { drums: true, bass: true, chords: true, piano: true, lead: true };
const cfgOf = (seed, tracks = ALL, extra = {}) => ({ seed, mixSeed: seed * 31 + 7, tracks: { ...tracks }, ...extra });
const states = (plan) => Object.fromEntries(Object.entries(plan.roles).map(([r, p]) => [r, p?.enabled]));

test('plan: none at 5 %, one at 6 %, none without arrangement statistics; the same inputs give the same plan', () => {
  const profile = openmsxProfile();
  assert.equal(buildArrangementPlan(cfgOf(1), profile, 0.05), null);
  assert.equal(buildArrangementPlan(cfgOf(1), { ...profile, arrangement_mix_v1: undefined }, 0.6), null);
  assert.equal(buildArrangementPlan(cfgOf(1), null, 0.6), null);
  const plan = buildArrangementPlan(cfgOf(1), profile, 0.06);
  assert.equal(plan.source, 'arrangement_mix_v1');
  assert.equal(plan.profile_id, profile.profile_id);
  assert.deepEqual(buildArrangementPlan(cfgOf(1), profile, 0.06), plan);
  const seen = new Set();
  for (let s = 1; s <= 40; s += 1) seen.add(JSON.stringify([buildArrangementPlan(cfgOf(s), profile, 0.8).variant.id]));
  assert.ok(seen.size > 1, 'other seeds choose other arrangements');
});

test('a role the player switched off stays off; the lead is never switched off by a plan', () => {
  const profile = openmsxProfile();
  for (const off of ['drums', 'bass', 'chords', 'piano']) {
    for (let s = 1; s <= 15; s += 1) {
      const cfg = cfgOf(s, { ...ALL, [off]: false });
      const plan = buildArrangementPlan(cfg, profile, 1);
      assert.equal(plan.roles[off]?.enabled ?? false, false, `${off} seed ${s}`);
      assert.equal(plan.variant?.generator_roles[off] ?? false, false, `${off}: variant ${plan.variant?.id}`);
      assert.equal(plan.role_set?.flags[off] ?? false, false, `${off}: role set ${plan.role_set?.id}`);
      cfg.__tvArrangementPlanV1 = plan;
      assert.equal(effectiveTrackFlags(cfg)[off], false);
      assert.equal(plan.roles.lead.enabled, true, `lead seed ${s}`);
      assert.equal(effectiveTrackFlags(cfg).lead, true);
      assert.ok(buildTrackBlueprint(cfg, plan, {}, profile).some((t) => t.role === 'lead'));
    }
  }
  const some = new Set();
  for (let s = 1; s <= 40; s += 1) some.add(JSON.stringify(states(buildArrangementPlan(cfgOf(s), profile, 1))));
  assert.ok(some.size > 1, 'the plan does switch parts off at full influence');
});

test('role statistics: a role without CC7 and CC11 gets its level from velocity and prominence; unknown role none', () => {
  const mix = {
    role_velocity_stats: { bass: { present_ratio: 1, files_present: 4, avg_velocity: 127 } },
    role_importance_stats: { bass: { present_ratio: 1, files_present: 4, mean: 1 } },
    required_roles_ratio: { bass: 1 },
  };
  const meta = deriveArrangementRoleMeta({ arrangement_mix_v1: mix }, 'bass');
  assert.ok(meta.mixVol01 > 0.8, `mix level ${meta.mixVol01}`);
  assert.equal(deriveArrangementRoleMeta({ arrangement_mix_v1: mix }, 'drums'), null);
  const plan = buildArrangementPlan(cfgOf(3), { profile_id: 'p', arrangement_mix_v1: mix }, 0.5);
  assert.equal(plan.roles.drums, null);
  assert.equal(plan.roles.bass.enabled, true);
});

test('busyness and level per role', () => {
  const accomp = (activity) => ({
    profile_id: 'a',
    accomp_v1: { drums: { activity }, bass: { activity }, chords: { activity } },
  });
  const env = (profile, influence) => ({ profile, influence, ensurePlan: () => null });
  const base = { seed: 5, grooveSeed: 77, complexity: 'busy', energy: 'normal', __tvLearn: { drums: 0.1 } };
  const cases = [
    ['busy stays busy at 60 % for 0.55', 'drums', 0.55, 0.6, { complexity: 'busy', energy: 'normal' }],
    ['0.2 is a strong signal: busy to simple', 'bass', 0.2, 0.6, { complexity: 'simple', energy: 'chill' }],
    [
      'drums 0.7 at 50 %: aggressive, one level down',
      'drums',
      0.7,
      0.5,
      { complexity: 'medium', energy: 'aggressive' },
    ],
    ['chords never change energy', 'chords', 0.95, 1, { complexity: 'busy', energy: 'normal' }],
    ['bass 0.7 at 50 %: energy kept', 'bass', 0.7, 0.5, { complexity: 'medium', energy: 'normal' }],
  ];
  for (const [name, role, activity, influence, want] of cases) {
    const out = buildAccompCfg(base, role, env(accomp(activity), influence));
    assert.notEqual(out, base, name);
    assert.equal(out.complexity, want.complexity, name);
    assert.equal(out.energy, want.energy, name);
    assert.notEqual(out.grooveSeed, base.grooveSeed, `${name}: the pattern seed moves`);
    assert.equal(base.complexity, 'busy', 'the given configuration is not changed');
  }
  assert.equal(buildAccompCfg(base, 'drums', env(accomp(0.9), 0)), base, 'influence 0');
  assert.equal(buildAccompCfg(base, 'drums', env(null, 1)), base, 'no profile');
  const learned = buildAccompCfg(base, 'drums', env(accomp(1), 1)).__tvLearn;
  assert.ok(learned.drums > 0.1, 'a busy drum role raises the learned drum value');
  const neutral = deriveAccompHints({ accomp_v1: { samples: 3 } }, 'chords');
  assert.deepEqual([neutral.role01, neutral.seedShift, neutral.learnDelta, neutral.compBias], [0.5, 0, 0, 0]);
  const notes = [
    { t: 0, dur: 10, note: 40, vel: 100 },
    { t: 10, dur: 10, note: 41 },
  ];
  const plan = (enabled, velMul) => ({ roles: { bass: { enabled, velMul } } });
  assert.equal(applyArrangementPost('bass', plan(true, 1.01), notes), notes, 'a level within 1.5 % is left alone');
  assert.deepEqual(applyArrangementPost('bass', plan(false, 0), notes), []);
  assert.deepEqual(
    applyArrangementPost('bass', plan(true, 1.2), notes).map((n) => n.vel),
    [120, 108],
  );
  assert.equal(applyArrangementPost('drums', plan(false, 0), notes), notes, 'no role plan for drums');
});

test('blueprints: the default layout and a few role sets', () => {
  const names = (bp) => bp.map((t) => `${t.name}:${t.channel}:${t.program ?? '-'}:${t.source}`);
  const cases = [
    [
      'default',
      { leadInstrument: 'sax' },
      null,
      ['Drums:9:-:drums', 'Bass:1:33:bass', 'Chords:0:0:chords', 'Lead (sax):2:65:lead'],
    ],
    [
      'piano on',
      { tracks: ALL, leadInstrument: 'auto' },
      null,
      ['Drums:9:-:drums', 'Bass:1:33:bass', 'Chords:0:0:chords', 'Piano:3:0:piano', 'Lead:2:65:lead'],
    ],
    [
      'piano on, chords off',
      { tracks: { ...ALL, chords: false }, leadInstrument: 'sax' },
      null,
      ['Drums:9:-:drums', 'Bass:1:33:bass', 'Piano:0:0:piano', 'Lead (sax):2:65:lead'],
    ],
    [
      'guitar, strings and pad',
      { tracks: ALL, leadInstrument: 'sax' },
      { role_set: { roles: ['drums', 'bass', 'guitar', 'strings', 'pad', 'lead'] }, roles: {} },
      [
        'Drums:9:-:drums',
        'Bass:1:33:bass',
        'Guitar:0:0:chords',
        'Strings:3:0:piano',
        'Pad:4:0:piano',
        'Lead (sax):2:65:lead',
      ],
    ],
    [
      'chords disabled by the plan still lists harmonic roles; lead stays',
      { tracks: ALL, leadInstrument: 'sax' },
      {
        variant: { roles: ['drums', 'strings', 'strings', 'brass_section'] },
        roles: { chords: { enabled: false, userEnabled: true }, lead: { enabled: false } },
      },
      [
        'Drums:9:-:drums',
        'Bass:1:33:bass',
        'Strings:0:0:chords',
        'Strings 2:3:0:piano',
        'Brass section:4:0:piano',
        'Lead (sax):2:65:lead',
      ],
    ],
    [
      'lead off by the player',
      { tracks: { drums: true, lead: false }, leadInstrument: 'none' },
      null,
      ['Drums:9:-:drums', 'Bass:1:33:bass', 'Chords:0:0:chords'],
    ],
  ];
  for (const [name, cfg, plan, want] of cases) {
    assert.deepEqual(names(buildTrackBlueprint(cfg, plan, {}, null)), want, name);
  }
  const profile = openmsxProfile();
  const cfg = cfgOf(4, ALL, { leadInstrument: 'sax' });
  const bp = buildTrackBlueprint(
    cfg,
    { role_set: { roles: ['drums', 'bass', 'guitar', 'lead'] }, roles: {} },
    { bass: 38 },
    profile,
  );
  const guitar = bp.find((t) => t.role === 'guitar');
  const learnedGuitar = profile.instrumentation_v1.top_programs_by_role.guitar.map((e) => e.program);
  const learnedComp = profile.instrumentation_v1.top_programs_by_role.chords_comp.map((e) => e.program);
  assert.ok([...learnedGuitar, ...learnedComp].includes(guitar.program), `guitar program ${guitar.program} is learned`);
  assert.equal(bp.find((t) => t.role === 'bass').program, 38);
});
