// Songs shaped by the profile learned from Debian's openttd-openmsx files, pinned byte for byte: the 60 suggested
// prompts, three seeds each, generated one after another at 100 % so that the fragment bank fills and is drawn
// from as it is in use. A change to the learning's arithmetic, its order of draws or its caches shows here.
// After a deliberate change: TV_UPDATE_GOLDEN=1 node --test page/test/learning/learned_songs.test.mjs
import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { buildConfig } from '../../src/generator/config.js';
import { PROMPT_SUGGESTIONS } from '../../src/generator/data/prompt_suggestions.js';
import { clearWrappers } from '../../src/generator/hooks.js';
import { buildSongFile } from '../../src/generator/song_file.js';
import { bindStylePort } from '../../src/generator/style_port.js';
import { installGenerationHooks } from '../../src/learning/generation_hooks.js';
import { upsertLocalProfile } from '../../src/learning/profile_cache.js';
import { setInfluencePct } from '../../src/learning/settings.js';
import { createPageWindow } from '../support/page_window.mjs';
import { openmsxProfile } from './support/openmsx_profile.mjs';

const FIXTURE = new URL('./fixtures/learned_song_digests.json', import.meta.url);
const SEEDS = ['1', '77', '4242'];
const UI = {
  tracks: { drums: true, bass: true, chords: true, piano: false, lead: true },
  tracksUserSet: { drums: true },
};
const sha1 = (data) => createHash('sha1').update(data).digest('hex');

afterEach(() => {
  clearWrappers();
  bindStylePort(null);
});

test('songs with the openmsx profile at 100 % stay the same, byte for byte', () => {
  const { win } = createPageWindow();
  // The bank stamps its bars with the time, and the stamps order equal bars: the time stands still here.
  win.Date = class extends Date {
    static now() {
      return 1_765_000_000_000;
    }
  };
  const profile = { ...openmsxProfile(), profile_id: 'midi_style_openmsx_fixed', created_at_utc: '0' };
  upsertLocalProfile(win, profile);
  setInfluencePct(win, 100);
  installGenerationHooks(win);
  const got = { profile: sha1(JSON.stringify(profile)), songs: {} };
  PROMPT_SUGGESTIONS.slice(0, 60).forEach((prompt) => {
    const hash = createHash('sha1');
    for (const seed of SEEDS) hash.update(buildSongFile(buildConfig(prompt, 32, seed, UI, false)).bytes);
    got.songs[prompt] = hash.digest('hex');
  });
  if (process.env.TV_UPDATE_GOLDEN === '1') writeFileSync(FIXTURE, `${JSON.stringify(got, null, 2)}\n`);
  const want = JSON.parse(readFileSync(FIXTURE, 'utf8'));
  assert.equal(got.profile, want.profile, 'the backend learned another profile from the same files');
  const changed = Object.keys(want.songs).filter((prompt) => got.songs[prompt] !== want.songs[prompt]);
  assert.deepEqual(changed, [], 'the first prompt listed is the first whose songs changed');
});
