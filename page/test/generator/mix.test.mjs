import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FAMILY_CODES } from './support/songs.mjs';
import { builderFor } from '../../src/generator/hooks.js';
import {
  __mmApplySaxFirstMixRules,
  __mmPresetForCfg,
  __mmRoleFromName,
  autoMixerState,
} from '../../src/generator/mix.js';

const NAMES = ['Drums', 'Bass', 'Chords', 'Piano', 'Lead (sax)'];
const near = (a, b) => Math.abs(a - b) < 1e-9;

test('role from track name', () => {
  for (const [name, role] of [
    ['Drums', 'drums'],
    ['Bass', 'bass'],
    ['Chords', 'chords'],
    ['Piano', 'piano'],
    ['Lead (sax)', 'lead'],
    ['Keyboard Bass', 'bass'],
    ['Rhythm Guitar', 'chords'],
    ['Whatever', 'drums'],
    ['Electric Keys', 'piano'],
    ['Alto Sax Solo', 'lead'],
    ['Strings', 'other'],
    ['', 'other'],
    [null, 'other'],
  ]) {
    assert.equal(__mmRoleFromName(name), role, String(name));
  }
});

test('the sax-first policy', () => {
  for (const [role, v, want] of [
    ['lead', 0.2, 0.9],
    ['LEAD', 1, 0.9],
    ['drums', 0.9, 0.65],
    ['drums', 0.1, 0.1],
    ['bass', 0.5, 0.85],
    ['bass', 1, 0.95],
    ['chords', 0.8, 0.5],
    ['piano', 0.9, 0.55],
    ['other', 1.4, 1],
    ['other', NaN, 0.7],
    ['other', 'x', 0.7],
  ]) {
    assert.equal(__mmApplySaxFirstMixRules(role, v), want, `${role} ${v}`);
  }
});

test('mix presets per family and energy', () => {
  const cases = [
    // family, preset, energy, extra, drums, bass, chords, piano (lead is always 0.90)
    ['CINEMATIC_SCORE', 'CINEMATIC_SCORE', 'normal', {}, 0.25, 0.85, 0.5, 0.55],
    ['AMBIENT_PAD', 'AMBIENT_PAD', 'chill', {}, 0.02, 0.85, 0.5, 0.55],
    ['CLASSICAL', 'CLASSICAL', 'aggressive', {}, 0.06, 0.85, 0.5, 0.55],
    ['ROCK_STRAIGHT', 'ROCK_STRAIGHT', 'normal', {}, 0.65, 0.85, 0.5, 0.45],
    ['ROCK_STRAIGHT', 'x', 'aggressive', { decade: 80 }, 0.65, 0.9, 0.5, 0.39],
    ['WESTERN', 'WESTERN', 'chill', {}, 0.65, 0.85, 0.5, 0.52],
    ['CINEMATIC_SCORE', 'Horror_Tension', 'normal', {}, 0.04, 0.85, 0.5, 0.55],
    ['RNB', 'Love_Ballad', 'normal', {}, 0.65, 0.85, 0.5, 0.55],
    ['UNKNOWN', 'x', 'normal', {}, 0.65, 0.85, 0.5, 0.55],
    [
      'JAZZ_SWING',
      'JAZZ_SWING',
      'normal',
      { __tvLearn: { bass: 1, chords: -1, overall: -1, lead: -1 } },
      0.65,
      0.92,
      0.5,
      0.55,
    ],
    ['HIPHOP_BOOMBAP', 'HIPHOP_BOOMBAP', 'normal', { __tvLearn: { bass: 1 } }, 0.65, 0.95, 0.5, 0.55],
  ];
  for (const [family, preset, energy, extra, drums, bass, chords, piano] of cases) {
    const mix = __mmPresetForCfg({ family, preset, energy, ...extra });
    const where = `${family}/${preset}/${energy}`;
    assert.ok(
      near(mix.drums, drums) && near(mix.bass, bass) && near(mix.chords, chords) && near(mix.piano, piano),
      `${where}: ${JSON.stringify(mix)}`,
    );
    assert.equal(mix.lead, 0.9, where);
    assert.equal(mix.other, 0.7, where);
  }
  assert.equal(builderFor('mix'), __mmPresetForCfg);
});

test('the mix after Generate: sax-first for every family, energy and learning; seeded jitter; mute kept; viewed track audible', () => {
  for (const family of FAMILY_CODES) {
    for (const energy of ['chill', 'normal', 'aggressive']) {
      for (const mixSeed of [0, 12345, 4000000000]) {
        const cfg = {
          family,
          preset: family,
          energy,
          mixSeed,
          seed: 9,
          __tvLearn: { bass: -1, chords: 1, lead: 1, overall: -1 },
        };
        const { tracks } = autoMixerState(cfg, NAMES, {
          viewerTrack: null,
          tracks: { 1: { mute: true, vol: 0.2 }, 7: { mute: false, vol: 1 } },
        });
        const where = `${family} ${energy} ${mixSeed}`;
        assert.deepEqual(Object.keys(tracks), ['0', '1', '2', '3', '4'], where);
        assert.ok(
          tracks[0].vol <= 0.65 &&
            tracks[1].vol >= 0.85 &&
            tracks[1].vol <= 0.95 &&
            tracks[2].vol <= 0.5 &&
            tracks[3].vol <= 0.55,
          where,
        );
        assert.equal(tracks[4].vol, 0.9, where);
        assert.deepEqual([tracks[0].mute, tracks[1].mute], [false, true], where);
        assert.deepEqual(
          autoMixerState(cfg, NAMES, null).tracks[2],
          { mute: false, vol: tracks[2].vol },
          'same volumes on the second run',
        );
      }
    }
  }
  const quiet = autoMixerState({ family: 'CINEMATIC_SCORE', energy: 'normal', mixSeed: 0 }, NAMES, null).tracks;
  assert.equal(quiet[0].vol, 0.25, 'no jitter with a mix seed of 0');
  const jittered = autoMixerState({ family: 'CINEMATIC_SCORE', energy: 'normal', mixSeed: 77 }, NAMES, null).tracks;
  assert.ok(Math.abs(jittered[0].vol - 0.25) <= 0.035 * 0.8 + 1e-9 && jittered[0].vol !== 0.25);
  const viewed = autoMixerState({ family: 'CINEMATIC_SCORE', mixSeed: 0 }, NAMES, { viewerTrack: 2, tracks: {} });
  assert.equal(viewed.tracks[2].vol, 0.85);
});

test('a rock piano sits at 0.55 in the spotlight or near its target, fixed by the mix seed', () => {
  const seen = new Set();
  for (let mixSeed = 1; mixSeed <= 40; mixSeed += 1) {
    const cfg = { family: 'ROCK_STRAIGHT', preset: 'ROCK_STRAIGHT', energy: 'normal', mixSeed };
    const piano = autoMixerState(cfg, NAMES, null).tracks[3].vol;
    assert.ok(piano === 0.55 || Math.abs(piano - 0.45) <= 0.035 * 1.1 + 1e-9, `seed ${mixSeed}: ${piano}`);
    assert.equal(autoMixerState(cfg, NAMES, null).tracks[3].vol, piano);
    seen.add(piano === 0.55);
  }
  assert.deepEqual([...seen].sort(), [false, true]);
});
