import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AI_TITLE_BANKS } from '../../src/generator/data/title_banks.js';
import {
  TITLES_KEPT,
  createTitleMaker,
  titleCase,
  titleFileName,
  titleGroup,
  titleLooksGood,
  titleSlug,
} from '../../src/generator/titles.js';
import { FAMILY_CODES } from './support/songs.mjs';

function memoryStore(initial = null) {
  const store = {
    text: initial,
    read: () => store.text,
    write: (t) => {
      store.text = t;
    },
  };
  return store;
}

test('word banks: list sizes by bank, placeholders name lists the bank has', () => {
  const sizes = {
    // adj, noun, color, place, time, verb, suffix, weather (0 = no such list)
    jazz: [48, 47, 15, 19, 12, 0, 0, 0],
    rock: [45, 42, 12, 14, 6, 10, 10, 0],
    urban: [40, 38, 10, 10, 10, 10, 12, 0],
    lofi: [30, 30, 0, 12, 10, 0, 0, 10],
    cinematic: [34, 30, 12, 18, 9, 0, 0, 0],
    electronic: [33, 30, 12, 8, 7, 0, 12, 0],
    western: [20, 22, 6, 9, 6, 0, 0, 0],
    reggae: [20, 20, 6, 9, 6, 0, 8, 0],
    pop: [30, 30, 10, 7, 8, 10, 0, 0],
    world: [22, 22, 8, 15, 7, 0, 0, 0],
  };
  const names = ['adj', 'noun', 'color', 'place', 'time', 'verb', 'suffix', 'weather'];
  assert.deepEqual(Object.keys(AI_TITLE_BANKS).sort(), Object.keys(sizes).sort());
  for (const [bank, want] of Object.entries(sizes)) {
    const b = AI_TITLE_BANKS[bank];
    assert.deepEqual(
      names.map((n) => b[n]?.length ?? 0),
      want,
      bank,
    );
    for (const t of b.templates) for (const [, n] of t.matchAll(/\{(\w+)\}/g)) assert.ok(b[n]?.length, `${bank}: ${t}`);
    for (const n of names) assert.equal(new Set(b[n] ?? []).size, (b[n] ?? []).length, `${bank}.${n} repeats a word`);
  }
});

test('family groups', () => {
  for (const [family, group] of [
    ['JAZZ_SWING', 'jazz'],
    ['JAZZ_LATIN', 'jazz'],
    ['WORLD_BALKAN', 'world'],
    ['METAL', 'rock'],
    ['PUNK', 'rock'],
    ['TRAP_HALFTIME', 'urban'],
    ['LOFI', 'lofi'],
    ['CLASSICAL', 'cinematic'],
    ['DUBSTEP', 'electronic'],
    ['POP_SYNTH', 'electronic'],
    ['WESTERN', 'western'],
    ['REGGAE_ONE_DROP', 'reggae'],
    ['POP_MAINSTREAM', 'pop'],
    ['funk', 'urban'],
  ]) {
    assert.equal(titleGroup(family), group, family);
  }
});

test('slugs, title case, the looks-good rule and file names', () => {
  for (const [title, slug] of [
    ['Blue Hour 2AM', 'blue-hour-2am'],
    ['Café  Crème!', 'cafe-creme'],
    ['  --  ', ''],
    ['Route 66', 'route-66'],
  ]) {
    assert.equal(titleSlug(title), slug, title);
  }
  for (const [text, want] of [
    ['parade at 2AM', 'Parade at 2AM'],
    ['the 3am blues', 'The 3AM Blues'],
    ['Loose-Limbed  walk', 'Loose Limbed Walk'],
    ['LOUD_noise of THE night', 'LOUD Noise of the Night'],
    ['echo IN echo', 'Echo in Echo'],
  ]) {
    assert.equal(titleCase(text), want, text);
  }
  for (const [title, good] of [
    ['Velvet Mist', true],
    ['Midnight Midnight', false],
    ['Echo in Echo', false],
    ['Velvet', false],
    ['Ab Cd', false],
    ['One Two Three Four Five Six', false],
    ['Null Signal', false],
    ['Parade at 2AM', true],
    ['Blue Note Blue Room', true],
  ]) {
    assert.equal(titleLooksGood(title), good, title);
  }
  assert.equal(titleFileName('Parade at 2AM'), 'Parade_at_2AM.mid');
  assert.equal(titleFileName(''), 'ai_backing.mid');
});

test('titles are fresh: every family gets a good title, the same configuration twice gets two, stored slugs are refused', () => {
  const store = memoryStore();
  const maker = createTitleMaker(store);
  const seen = new Set();
  for (const family of FAMILY_CODES) {
    for (let k = 0; k < 3; k += 1) {
      const title = maker.__aiBuildGeneratedSongTitle({ family, seed: 42, prompt: 'same prompt', bpm: 120 });
      assert.ok(titleLooksGood(title), title);
      assert.ok(!seen.has(titleSlug(title)), `repeated ${title}`);
      seen.add(titleSlug(title));
    }
  }
  assert.deepEqual(JSON.parse(store.text), [...seen]);
  // a new run (page reload) over the same stored list does not give back any of them
  const again = createTitleMaker(memoryStore(store.text));
  for (let k = 0; k < 20; k += 1) {
    assert.ok(
      !seen.has(
        titleSlug(
          again.__aiBuildGeneratedSongTitle({ family: 'JAZZ_SWING', seed: 42, prompt: 'same prompt', bpm: 120 }),
        ),
      ),
    );
  }
});

test('the stored list keeps the last 1200 slugs; unreadable or failing storage is harmless', () => {
  const old = Array.from({ length: TITLES_KEPT }, (_, i) => `old-${i}`);
  const store = memoryStore(JSON.stringify(old));
  createTitleMaker(store).__aiBuildGeneratedSongTitle({ family: 'LOFI', seed: 1 });
  const list = JSON.parse(store.text);
  assert.equal(list.length, TITLES_KEPT);
  assert.equal(list[0], 'old-1');
  const broken = createTitleMaker({
    read: () => '{not json',
    write: () => {
      throw new Error('full');
    },
  });
  const a = broken.__aiBuildGeneratedSongTitle({ family: 'POP_MAINSTREAM', seed: 3 });
  const b = broken.__aiBuildGeneratedSongTitle({ family: 'POP_MAINSTREAM', seed: 3 });
  assert.ok(titleLooksGood(a) && titleLooksGood(b) && titleSlug(a) !== titleSlug(b));
});

test("when every try is refused the title is an adjective, a noun and the style's tag, then a number", () => {
  // a bank whose only template repeats a word: every try is refused
  const jazz = { templates: ['{adj} {adj}'], adj: ['Velvet'], noun: ['Mist'] };
  const maker = createTitleMaker(memoryStore(), { jazz });
  const first = maker.__aiBuildGeneratedSongTitle({ family: 'JAZZ_SWING', seed: 7, bpm: 160 });
  assert.ok(['Velvet Mist Take', 'Velvet Mist Rush'].includes(first), first);
  const titles = new Set([first]);
  for (let k = 0; k < 6; k += 1) {
    titles.add(maker.__aiBuildGeneratedSongTitle({ family: 'JAZZ_SWING', seed: 7, bpm: 160 }));
  }
  // Take, Rush, then the number 7 mod 900 + 100 = 107 once both tags are used
  assert.ok(
    titles.has('Velvet Mist Take') && titles.has('Velvet Mist Rush') && titles.has('Velvet Mist 107'),
    [...titles].join(' / '),
  );
  const plain = createTitleMaker(memoryStore(), { pop: { templates: ['{adj}'], adj: [], noun: [] } });
  assert.equal(
    plain.__aiBuildGeneratedSongTitle({ family: 'POP_MAINSTREAM', seed: 5, bpm: 100 }),
    'Midnight Signal 15',
  );
});
