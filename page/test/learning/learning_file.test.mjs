// The page's profile cache and the learning file: the add rule, the start-up pull, the export document with its
// folder tokens, and the import.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { createFakeHost } from '../support/host.mjs';
import { fnv1a } from '../../src/generator/primitives.js';
import {
  EXPORT_VERSION,
  applyImportedMidiLearningConfig,
  buildMidiLearningExportPayload,
  exportFileName,
  folderToken,
} from '../../src/learning/learning_file.js';
import {
  getActiveProfile,
  getLocalCache,
  pullBackendCache,
  upsertLocalProfile,
} from '../../src/learning/profile_cache.js';
import { bindProfileToStyleCumulative, getBindingsCache, getProfileForCfg } from '../../src/learning/bindings.js';
import { KEYS } from '../../src/learning/settings.js';
import { MemoryStorage } from '../support/storage.mjs';
import { MAX_NAME_LENGTH } from '../../src/core/name_bound.js';

const profile = (id, folder) => ({ profile_id: id, source_folder: folder, label: id, used_lead_tracks: 1 });

test('the add rule: replace by id or folder in place, keep the 24 newest, the last added is active', () => {
  const { win } = createPageWindow();
  for (let i = 0; i < 25; i += 1) upsertLocalProfile(win, profile(`p${i}`, `/m/${i}`));
  let cache = getLocalCache(win);
  assert.equal(cache.profiles.length, 24);
  assert.equal(cache.profiles[0].profile_id, 'p1');
  upsertLocalProfile(win, profile('again', '/m/5'));
  cache = getLocalCache(win);
  assert.equal(cache.profiles[4].profile_id, 'again');
  assert.equal(cache.latest_profile_id, 'again');
  assert.equal(getActiveProfile(win).profile_id, 'again');
  upsertLocalProfile(win, { label: 'no id' });
  assert.equal(getLocalCache(win).profiles.length, 24);
});

test('the start-up pull adds the backend profiles and keeps a merged one the bindings point at', async () => {
  const backend = {
    version: 'tv-midi-style-cache-v1',
    latest_profile_id: 'b2',
    profiles: [profile('b1', '/a'), profile('b2', '/b')],
  };
  const host = createFakeHost({ commands: { tv_get_midi_style_profiles_cache: () => backend } });
  const { win } = createPageWindow({ host });
  upsertLocalProfile(win, profile('b1', '/a'));
  upsertLocalProfile(win, profile('b2', '/b'));
  bindProfileToStyleCumulative(win, profile('b1', '/a'), 'FUNK', '*');
  const { profile: merged } = bindProfileToStyleCumulative(win, profile('b2', '/b'), 'FUNK', '*');
  assert.equal(await pullBackendCache(win), true);
  assert.equal(getProfileForCfg(win, { family: 'FUNK', preset: 'Funk_70s' }).profile_id, merged.profile_id);
  assert.equal(getLocalCache(win).latest_profile_id, 'b2');
  assert.equal(await pullBackendCache(createPageWindow().win), false, 'no host: nothing changes');
});

test('the export: name, fields, counts and each folder path as one token', () => {
  const { win, local } = createPageWindow();
  upsertLocalProfile(win, profile('f1', 'C:\\Music\\Funk'));
  upsertLocalProfile(win, { ...profile('m', '[merged:FUNK]'), merged_from_folders: ['C:\\Music\\Funk', ' ', '/x'] });
  upsertLocalProfile(win, profile('e', ''));
  bindProfileToStyleCumulative(win, profile('f1', 'C:\\Music\\Funk'), 'FUNK', '*');
  local.setItem(KEYS.influence, '35');
  assert.match(exportFileName(), /^tovalune_midi_learning_\d+\.json$/);
  const doc = buildMidiLearningExportPayload(win);
  assert.deepEqual(Object.keys(doc), [
    'version',
    'exported_at_utc',
    'app',
    'feature',
    'local_cache',
    'bindings_cache',
    'ui_state',
    'summary',
  ]);
  assert.equal(doc.version, 'tv-midi-learning-export-v1');
  const token = `[folder:${fnv1a('C:\\Music\\Funk').toString(16)}]`;
  const [f1, m, e] = doc.local_cache.profiles;
  assert.equal(f1.source_folder, token);
  assert.equal(folderToken(token), token, 'a token is never tokenised again');
  assert.deepEqual(m.merged_from_folders, [token, `[folder:${fnv1a('/x').toString(16)}]`]);
  assert.equal(e.source_folder, '');
  assert.deepEqual(doc.ui_state, {
    enabled: true,
    active_profile_id: 'e',
    target_family: '',
    target_preset: '*',
    influence_pct: 35,
  });
  assert.deepEqual(doc.summary, { profiles: 3, bindings: 1 });
  assert.equal(getLocalCache(win).profiles[0].source_folder, 'C:\\Music\\Funk', 'the page keeps its paths');
});

test('imported values that are objects (that cannot be made texts): the folder by its JSON, no influence', () => {
  const { win, local } = createPageWindow();
  const doc = {
    version: 'tv-midi-learning-export-v1',
    local_cache: { profiles: [profile('h', { toString: '' })] },
    ui_state: { influence_pct: { toString: {} } },
  };
  assert.deepEqual(applyImportedMidiLearningConfig(win, doc), { profileCount: 1, bindCount: 0 });
  assert.equal(getLocalCache(win).profiles[0].source_folder, `[folder:${fnv1a('{"toString":""}').toString(16)}]`);
  assert.equal(local.getItem(KEYS.influence), '0');
});

test('the import: replaces profiles and bindings, sets the settings, keeps tokens as exported', async (t) => {
  await t.test('a whole document', () => {
    const source = createPageWindow().win;
    upsertLocalProfile(source, profile('f1', '/music/funk'));
    bindProfileToStyleCumulative(source, profile('f1', '/music/funk'), 'FUNK', '*');
    const doc = JSON.parse(JSON.stringify(buildMidiLearningExportPayload(source)));
    doc.ui_state.enabled = false;
    const { win, local } = createPageWindow();
    upsertLocalProfile(win, profile('old', '/old'));
    assert.deepEqual(applyImportedMidiLearningConfig(win, doc), { profileCount: 1, bindCount: 1 });
    assert.equal(getLocalCache(win).profiles[0].source_folder, doc.local_cache.profiles[0].source_folder);
    assert.equal(getBindingsCache(win).bindings['FUNK|*'].profile_id, 'f1');
    assert.equal(local.getItem(KEYS.enabled), '0');
  });
  await t.test('without local_cache or ui_state: the profiles stay, the settings take the import defaults', () => {
    const { win, local } = createPageWindow();
    upsertLocalProfile(win, profile('keep', '/k'));
    local.setItem(KEYS.influence, '10');
    local.setItem(KEYS.family, 'FUNK');
    assert.deepEqual(applyImportedMidiLearningConfig(win, { version: EXPORT_VERSION }), {
      profileCount: 1,
      bindCount: 0,
    });
    assert.deepEqual(
      [KEYS.enabled, KEYS.influence, KEYS.family, KEYS.preset].map((k) => local.getItem(k)),
      ['1', '60', '', '*'],
    );
  });
  await t.test('not an object', () => {
    const { win } = createPageWindow();
    for (const bad of [null, [], 'text', 3]) {
      assert.throws(() => applyImportedMidiLearningConfig(win, bad), /Invalid JSON file/);
    }
  });
});

const exported = (win) => JSON.parse(JSON.stringify(buildMidiLearningExportPayload(win)));

test('an imported profile is replaced by a new analysis of its folder; the target keeps one merged profile', () => {
  const source = createPageWindow().win;
  const analyse = (win, p) => {
    upsertLocalProfile(win, p);
    return bindProfileToStyleCumulative(win, p, 'ROCK_STRAIGHT', '*');
  };
  analyse(source, profile('a', '/music/Rock/One'));
  analyse(source, profile('b', '/music/Rock/Two'));
  const { win } = createPageWindow();
  applyImportedMidiLearningConfig(win, exported(source));
  const bound = analyse(win, profile('a2', '/music/Rock/One'));
  assert.equal(bound.member_count, 2);
  assert.equal(bound.profile.label, 'Merged Rock / Any substyle (2 folders)');
  assert.deepEqual(getBindingsCache(win).bindings['ROCK_STRAIGHT|*'].member_profile_ids, ['b', 'a2']);
  const ids = getLocalCache(win).profiles.map((p) => p.profile_id);
  assert.deepEqual(ids.slice(0, 2), ['a2', 'b'], 'the imported profile of the folder was replaced in place');
  assert.equal(getLocalCache(win).profiles.filter((p) => p.is_merged_profile).length, 1);
});

test('the import refuses a foreign or broken file and changes nothing', async (t) => {
  const good = () => {
    const source = createPageWindow().win;
    upsertLocalProfile(source, profile('f1', '/music/funk'));
    bindProfileToStyleCumulative(source, profile('f1', '/music/funk'), 'FUNK', '*');
    return exported(source);
  };
  const cases = [
    ['no version', (d) => delete d.version, /version/],
    ['another version', (d) => (d.version = 'tv-midi-learning-export-v2'), /version/],
    ['a profile that is a number', (d) => d.local_cache.profiles.push(3), /not a style profile/],
    ['a null profile', (d) => d.local_cache.profiles.push(null), /not a style profile/],
    ['a profile without id', (d) => d.local_cache.profiles.push({ label: 'x' }), /not a style profile/],
    // Names no one would type: refused before anything is written.
    ['a profile label over the bound', (d) => (d.local_cache.profiles[0].label = 'é'.repeat(501)), /profile label/],
    ['a profile id of 4 M characters', (d) => (d.local_cache.profiles[0].profile_id = 'p'.repeat(4e6)), /profile id/],
    [
      'a binding key over the bound',
      (d) => (d.bindings_cache.bindings[`FUNK|${'x'.repeat(500)}`] = {}),
      /style binding key is longer than 500 characters/,
    ],
    ['a bound family over the bound', (d) => (d.bindings_cache.bindings['FUNK|*'].family = 'F'.repeat(501)), /family/],
    [
      'a member id over the bound',
      (d) => d.bindings_cache.bindings['FUNK|*'].member_profile_ids.push('m'.repeat(501)),
      /profile id/,
    ],
    ['a target preset over the bound', (d) => (d.ui_state.target_preset = '*'.repeat(501)), /target preset/],
  ];
  for (const [name, spoil, reason] of cases) {
    await t.test(name, () => {
      const { win, local } = createPageWindow();
      upsertLocalProfile(win, profile('old', '/old'));
      local.setItem(KEYS.influence, '10');
      const before = local.toObject();
      const doc = good();
      spoil(doc);
      assert.throws(() => applyImportedMidiLearningConfig(win, doc), reason);
      assert.deepEqual(local.toObject(), before);
    });
  }
  await t.test('names at the bound are taken', () => {
    const { win, local } = createPageWindow();
    const doc = good();
    const atBound = (c) => c.repeat(MAX_NAME_LENGTH);
    Object.assign(doc.local_cache.profiles[0], { label: atBound('🎷'), profile_id: atBound('p') });
    doc.bindings_cache.bindings['FUNK|*'].member_profile_ids = [atBound('p')];
    doc.ui_state.target_family = atBound('F');
    assert.deepEqual(applyImportedMidiLearningConfig(win, doc), { profileCount: 1, bindCount: 1 });
    assert.equal(getLocalCache(win).profiles[0].label, atBound('🎷'));
    assert.equal(local.getItem(KEYS.family), atBound('F'));
  });
});

// A file nested this deep parses, but copying or writing it out runs past the stack.
const nestedDeep = (depth) => JSON.parse(`${'{"n":'.repeat(depth)}1${'}'.repeat(depth)}`);

test('an import that fails half-way puts every imported key back', async (t) => {
  const good = () => {
    const source = createPageWindow().win;
    upsertLocalProfile(source, profile('new', '/music/new'));
    bindProfileToStyleCumulative(source, profile('new', '/music/new'), 'FUNK', '*');
    const doc = exported(source);
    doc.ui_state = { ...doc.ui_state, target_family: 'FUNK', target_preset: 'Funk_Classic', influence_pct: 90 };
    return doc;
  };
  const cases = [
    [
      'a write the storage refuses (the target family, after the profiles and bindings were stored)',
      { refuse: (key, value) => key === KEYS.family && value === 'FUNK' },
      (d) => d,
      /could not be stored \(nothing was changed\): the storage refused a write/,
    ],
    [
      'a write that throws: bindings nested 100,000 deep, after the profiles were stored',
      {},
      (d) => ({ ...d, bindings_cache: { ...d.bindings_cache, bindings: { deep: nestedDeep(100_000) } } }),
      /could not be stored \(nothing was changed\): RangeError/,
    ],
    [
      'a binding that throws when it is made a text, after the profiles were stored',
      {},
      (d) => ({ ...d, bindings_cache: { ...d.bindings_cache, bindings: { big: { size: 10n } } } }),
      /could not be stored \(nothing was changed\): TypeError/,
    ],
  ];
  for (const [name, storage, spoil, reason] of cases) {
    await t.test(name, () => {
      const local = new MemoryStorage({}, storage);
      const { win } = createPageWindow({ local });
      upsertLocalProfile(win, profile('old', '/old'));
      bindProfileToStyleCumulative(win, profile('old', '/old'), 'ROCK_STRAIGHT', '*');
      local.setItem(KEYS.family, 'ROCK_STRAIGHT');
      const before = local.toObject();
      assert.throws(() => applyImportedMidiLearningConfig(win, spoil(good())), reason);
      assert.deepEqual(local.toObject(), before);
    });
  }
});

test('an imported file of more than 24 profiles keeps the 24 last', () => {
  const { win } = createPageWindow();
  const profiles = Array.from({ length: 30 }, (_, i) => profile(`p${i}`, `/m/${i}`));
  const doc = { version: EXPORT_VERSION, local_cache: { profiles, latest_profile_id: 'p29' } };
  assert.equal(applyImportedMidiLearningConfig(win, doc).profileCount, 24);
  assert.equal(getLocalCache(win).profiles[0].profile_id, 'p6');
});
