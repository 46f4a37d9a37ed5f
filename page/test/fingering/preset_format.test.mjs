// Preset names, file names and what an imported preset file may hold.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  displayName,
  importedPreset,
  newPresetId,
  nameFromFileName,
  presetDocument,
  presetFileName,
  presetName,
} from '../../src/fingering/preset_format.js';
import { MAX_NAME_LENGTH, NameTooLong } from '../../src/core/name_bound.js';

test('names and file names', async (t) => {
  const names = [
    { typed: '  My   alto\tsax ', name: 'My alto sax', file: 'My_alto_sax.tovalune-fingering-preset.json' },
    { typed: 'My Sax', name: 'My Sax', file: 'My_Sax.tovalune-fingering-preset.json' },
    { typed: 'a/b:c*?"<>|d', name: 'a/b:c*?"<>|d', file: 'a_b_c_d.tovalune-fingering-preset.json' },
    { typed: '../../etc', name: '../../etc', file: '.._.._etc.tovalune-fingering-preset.json' },
    { typed: '__x__', name: '__x__', file: 'x.tovalune-fingering-preset.json' },
    { typed: '   ', name: 'Preset', file: 'Preset.tovalune-fingering-preset.json' },
    { typed: '***', name: '***', file: 'preset.tovalune-fingering-preset.json' },
  ];
  for (const c of names) {
    await t.test(JSON.stringify(c.typed), () => {
      assert.equal(presetName(c.typed), c.name);
      assert.equal(presetFileName(presetName(c.typed)), c.file);
    });
  }
  const fromFiles = [
    ['My Sax.tovalune-fingering-preset.json', 'My Sax'],
    ['tenor.JSON', 'tenor'],
    [' alto .Tovalune-Fingering-Preset.json', 'alto'],
    ['preset.txt', 'preset.txt'],
  ];
  for (const [file, name] of fromFiles) {
    await t.test(`name of ${file}`, () => assert.equal(nameFromFileName(file), name));
  }
  for (const [text, shown] of [
    ['Alto • startup', 'Alto'],
    ['Alto•Default', 'Alto'],
    ['Alto • later', 'Alto • later'],
    ['', 'Built-in preset'],
  ]) {
    await t.test(`display name of ${JSON.stringify(text)}`, () => assert.equal(displayName(text), shown));
  }
  assert.match(
    newPresetId(1700000000000, () => 0.123456789),
    /^preset_loyw3v28_[0-9a-z]{1,6}$/,
  );
});

test('import acceptance', async (t) => {
  const inst = { version: 1, regions: [] };
  const bindings = { E4: [1] };
  const cases = [
    {
      name: 'our own document keeps its meta',
      value: {
        kind: 'tovalune-fingering-preset',
        version: 7,
        meta: { name: ' Alto  1 ', by: 'me' },
        instrument: inst,
        bindings,
      },
      file: 'x.json',
      meta: { name: 'Alto 1', by: 'me' },
      version: 7,
    },
    {
      name: 'our own document without meta takes the file name',
      value: { kind: 'tovalune-fingering-preset', meta: 'x', instrument: inst, bindings },
      file: 'My Sax.tovalune-fingering-preset.json',
      meta: { name: 'My Sax' },
    },
    {
      name: "another product's kind is wrapped under the file name",
      value: { kind: 'other-app', meta: { name: 'Theirs' }, instrument: inst, bindings },
      file: 'theirs.json',
      meta: { name: 'theirs' },
      version: 1,
    },
    {
      name: 'a name that is an object (one that cannot be made a text) takes the file name',
      value: { kind: 'tovalune-fingering-preset', meta: { name: { toString: [] } }, instrument: inst, bindings },
      file: 'Hand made.json',
      meta: { name: 'Hand made' },
    },
    {
      name: 'no file name: "Imported preset"',
      value: { instrument: inst, bindings },
      file: '.json',
      meta: { name: 'Imported preset' },
    },
    {
      name: 'no bindings',
      value: { kind: 'tovalune-fingering-preset', instrument: inst },
      file: 'a.json',
      refused: true,
    },
    {
      name: 'a name at the length bound, in characters that take two units each',
      value: {
        kind: 'tovalune-fingering-preset',
        meta: { name: '🎷'.repeat(MAX_NAME_LENGTH) },
        instrument: inst,
        bindings,
      },
      file: 'a.json',
      meta: { name: '🎷'.repeat(MAX_NAME_LENGTH) },
    },
    {
      name: 'a long name in a document of another kind is not read',
      value: { kind: 'other-app', meta: { name: 'x'.repeat(4e6) }, instrument: inst, bindings },
      file: 'theirs.json',
      meta: { name: 'theirs' },
    },
    {
      name: 'a name one character over the bound',
      value: {
        kind: 'tovalune-fingering-preset',
        meta: { name: 'é'.repeat(MAX_NAME_LENGTH + 1) },
        instrument: inst,
        bindings,
      },
      file: 'a.json',
      tooLong: true,
    },
    {
      name: 'a name of four million characters',
      value: { kind: 'tovalune-fingering-preset', meta: { name: 'x'.repeat(4e6) }, instrument: inst, bindings },
      file: 'a.json',
      tooLong: true,
    },
    {
      name: 'a file name over the bound, when it names the preset',
      value: { instrument: inst, bindings },
      file: `${'a'.repeat(MAX_NAME_LENGTH + 1)}.json`,
      tooLong: true,
    },
    { name: 'no instrument', value: { instrument: null, bindings }, file: 'a.json', refused: true },
    { name: 'an array', value: [inst, bindings], file: 'a.json', refused: true },
    { name: 'null', value: null, file: 'a.json', refused: true },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      if (c.tooLong) {
        return assert.throws(
          () => importedPreset(c.value, c.file),
          (e) => e instanceof NameTooLong,
        );
      }
      const doc = importedPreset(c.value, c.file);
      if (c.refused) return assert.equal(doc, null);
      assert.equal(doc.kind, 'tovalune-fingering-preset');
      assert.deepEqual(doc.meta, c.meta);
      if (c.version) assert.equal(doc.version, c.version);
      assert.deepEqual([doc.instrument, doc.bindings], [inst, bindings]);
      assert.notEqual(doc.bindings, bindings, 'a copy');
      return undefined;
    });
  }
});

test('a document built from the current setup', () => {
  const doc = presetDocument('Alto', { version: 1 }, { E4: [2] }, Date.UTC(2026, 0, 2, 3, 4, 5, 6));
  assert.deepEqual(Object.keys(doc), ['kind', 'version', 'meta', 'instrument', 'bindings']);
  assert.deepEqual(doc.meta, { name: 'Alto', exportedAtUtc: '2026-01-02T03:04:05.006Z' });
});
