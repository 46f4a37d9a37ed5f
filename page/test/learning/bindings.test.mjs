// Target styles, cumulative bindings with their merged profile, the profile that applies to a configuration, and
// the influence setting.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import {
  bindProfileToStyleCumulative,
  clearStyleBinding,
  getBindingsCache,
  getProfileForCfg,
} from '../../src/learning/bindings.js';
import { getLocalCache, upsertLocalProfile } from '../../src/learning/profile_cache.js';
import { KEYS, getInfluencePct, setInfluencePct } from '../../src/learning/settings.js';
import { inferFamilyFromPresetCode, PRESETS } from '../../src/learning/style_table.js';
import { presetListForFamily, styleBindingKey, targetStyleLabel } from '../../src/learning/targets.js';

const profile = (id, folder, extra = {}) => ({ profile_id: id, source_folder: folder, label: id, ...extra });

function analysed(win, p, family, preset) {
  upsertLocalProfile(win, p);
  return bindProfileToStyleCumulative(win, p, family, preset);
}

test('style keys, labels and the family of preset codes', () => {
  const cases = [
    [styleBindingKey(' ROCK_STRAIGHT ', ''), 'ROCK_STRAIGHT|*'],
    [styleBindingKey('JAZZ_SWING', ' Jazz_Modal '), 'JAZZ_SWING|Jazz_Modal'],
    [targetStyleLabel({ family: '', preset: 'x' }), 'No target style selected'],
    [targetStyleLabel({ family: 'JAZZ_MODAL', preset: '*' }), 'Jazz / Any substyle'],
    [targetStyleLabel({ family: 'ROCK_STRAIGHT', preset: 'Salsa' }), 'Rock / Salsa'],
    [inferFamilyFromPresetCode('Jazz_Spiritual'), 'JAZZ_MODAL'],
    [inferFamilyFromPresetCode('Jazz_Smooth'), 'JAZZ_FUSION'],
    [inferFamilyFromPresetCode('Blues_Rock_Shuffle'), 'ROCK_SHUFFLE'],
    [inferFamilyFromPresetCode('Love_Song_RnB'), 'RNB'],
    [inferFamilyFromPresetCode('Love_Song'), 'POP_MAINSTREAM'],
    [inferFamilyFromPresetCode('*'), ''],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
  assert.equal(PRESETS.length, 79);
  assert.ok(
    PRESETS.every((p) => inferFamilyFromPresetCode(p) !== ''),
    'every preset has a family',
  );
  assert.equal(presetListForFamily('JAZZ_SWING').length, 12);
  assert.equal(presetListForFamily('').length, 79);
});

test('binding a first, a second and a re-analysed folder to one target style', () => {
  const { win } = createPageWindow();
  const first = analysed(win, profile('p1', '/m/rock1'), 'ROCK_STRAIGHT', '*');
  assert.deepEqual(
    { id: first.profile.profile_id, n: first.member_count, merged: first.merged },
    { id: 'p1', n: 1, merged: false },
  );
  const second = analysed(win, profile('p2', '/m/rock2'), 'ROCK_STRAIGHT', '');
  assert.match(second.profile.profile_id, /^tvm_merge_ROCK_STRAIGHT___\d+$/);
  assert.equal(second.profile.source_folder, '[merged:ROCK_STRAIGHT]');
  assert.equal(second.profile.label, 'Merged Rock / Any substyle (2 folders)');
  let binding = getBindingsCache(win).bindings['ROCK_STRAIGHT|*'];
  assert.deepEqual(binding.member_profile_ids, ['p1', 'p2']);
  assert.equal(binding.profile_id, second.profile.profile_id);
  assert.equal(getLocalCache(win).latest_profile_id, second.profile.profile_id);

  const again = analysed(win, profile('p3', '/m/rock1'), 'ROCK_STRAIGHT', '*');
  binding = getBindingsCache(win).bindings['ROCK_STRAIGHT|*'];
  assert.equal(again.member_count, 2);
  assert.deepEqual(binding.member_profile_ids, ['p2', 'p3']);
  assert.equal(
    getLocalCache(win).profiles.filter((p) => p.is_merged_profile).length,
    1,
    'one merged profile per target',
  );
});

test('the merge of two profiles: weighted means, sums, arrays whole, texts from the later member', () => {
  const { win } = createPageWindow();
  analysed(
    win,
    profile('a', '/a', {
      used_lead_tracks: 30,
      analyzed_files: 31,
      midi_files: 33,
      avg_phrase_notes: 6,
      density_quartiles_notes_per_bar: [1, 2, 3],
      hints: { long_ratio: 0.2, files: 4 },
      profile_version: 'v-a',
      ok: false,
    }),
    'FUNK',
    'Funk_70s',
  );
  const { profile: merged } = analysed(
    win,
    profile('b', '/b', {
      used_lead_tracks: 10,
      analyzed_files: 12,
      avg_phrase_notes: 10,
      density_quartiles_notes_per_bar: [4, 5, 6],
      hints: { long_ratio: 0.6, files: 1, extra: 'x' },
      profile_version: 'v-b',
      ok: true,
    }),
    'FUNK',
    'Funk_70s',
  );
  assert.equal(merged.avg_phrase_notes, 7);
  assert.equal(merged.used_lead_tracks, 40);
  assert.equal(merged.analyzed_files, 43);
  assert.equal(merged.midi_files, 33, 'a member without the field counts 0');
  assert.deepEqual(merged.density_quartiles_notes_per_bar, [4, 5, 6]);
  assert.deepEqual(merged.hints, { long_ratio: 0.3, files: 5, extra: 'x' });
  assert.equal(merged.profile_version, 'v-b');
  assert.equal(merged.ok, true);
  assert.deepEqual(merged.merged_from_profile_ids, ['a', 'b']);
  assert.deepEqual(merged.merged_from_folders, ['/a', '/b']);
  assert.equal(merged.merged_total_weight, 40);
  assert.equal(merged.source_folder, '[merged:FUNK/Funk_70s]');
  assert.deepEqual(Object.keys(merged).slice(-5), [
    'is_merged_profile',
    'merged_profile_count',
    'merged_from_profile_ids',
    'merged_from_folders',
    'merged_total_weight',
  ]);
});

test('which profile applies to a configuration', async (t) => {
  const { win, local } = createPageWindow();
  upsertLocalProfile(win, profile('active', '/x'));
  await t.test('no binding at all: the active profile', () => {
    assert.equal(getProfileForCfg(win, { family: 'ROCK_STRAIGHT' })?.profile_id, 'active');
  });
  analysed(win, profile('jazz', '/j'), 'JAZZ_SWING', '*');
  analysed(win, profile('modal', '/jm'), 'JAZZ_SWING', 'Jazz_Modal');
  await t.test('the Jazz families count as one; the exact preset first, then any substyle', () => {
    assert.equal(getProfileForCfg(win, { family: 'JAZZ_MODAL', preset: 'Jazz_Modal' })?.profile_id, 'modal');
    assert.equal(getProfileForCfg(win, { family: 'JAZZ_FUSION', preset: 'Jazz_Funk' })?.profile_id, 'jazz');
  });
  await t.test('another style with bindings present: none, even with an active profile', () => {
    assert.equal(getProfileForCfg(win, { family: 'ROCK_STRAIGHT', preset: 'Rock_Classic' }), null);
  });
  await t.test('profile use off: none whatever is bound', () => {
    local.setItem(KEYS.enabled, '0');
    assert.equal(getProfileForCfg(win, { family: 'JAZZ_SWING' }), null);
    local.setItem(KEYS.enabled, '1');
  });
  await t.test('a cleared binding no longer applies', () => {
    assert.equal(clearStyleBinding(win, 'JAZZ_SWING', 'Jazz_Modal'), true);
    assert.equal(clearStyleBinding(win, 'JAZZ_SWING', 'Jazz_Modal'), false);
    assert.equal(getProfileForCfg(win, { family: 'JAZZ_MODAL', preset: 'Jazz_Modal' })?.profile_id, 'jazz');
  });
});

test('influence parsing: stored and set values', () => {
  const { win, local } = createPageWindow();
  const cases = [
    ['unset reads 60', null, undefined, 60, null],
    ['"abc" reads 60', 'abc', undefined, 60, 'abc'],
    ['" 42%" reads 42', ' 42%', undefined, 42, ' 42%'],
    ['setting "abc" stores 0', null, 'abc', 0, '0'],
    ['setting 150 stores 100', null, 150, 100, '100'],
    ['setting -5 stores 0', null, '-5', 0, '0'],
  ];
  for (const [name, stored, set, want, storedAfter] of cases) {
    if (stored === null) local.removeItem(KEYS.influence);
    else local.setItem(KEYS.influence, stored);
    if (set !== undefined) assert.equal(setInfluencePct(win, set), want, name);
    assert.equal(getInfluencePct(win), want, name);
    assert.equal(local.getItem(KEYS.influence), storedAfter, name);
  }
});
