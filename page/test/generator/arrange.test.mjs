import { test } from 'node:test';
import assert from 'node:assert/strict';
import { altSoloWindow, isPianoSoloBar } from '../../src/generator/arrange/alt_solos.js';
import { accompanimentBreaks, breakBars } from '../../src/generator/arrange/breaks.js';
import { leadTonic } from '../../src/generator/arrange/intro_outro.js';
import { __getSongPlan } from '../../src/generator/form.js';
import { buildConfig } from '../../src/generator/config.js';
import { buildSongParts } from '../../src/generator/song_file.js';
import { songConfig } from './support/songs.mjs';

const ALL_ON = { drums: true, bass: true, chords: true, piano: true, lead: true };
const song = (family, bars, over = {}) =>
  songConfig(family, family, 3, {
    lengthBars: bars,
    structure: 'auto',
    tracks: ALL_ON,
    noPianoAcc: false,
    soloTarget: null,
    ...over,
  });

test('break bars by length and form', () => {
  const cases = [
    // bars, structure, expected break bars (intro/outro 2 from 12 bars; phrase ends or the bar before a section change)
    [4, 'auto', []],
    [8, 'auto', []],
    [12, 'auto', []],
    [16, 'auto', [7]],
    [16, 'verse-chorus', [7]],
    [16, 'aaba', [7]],
    [24, 'auto', [7, 15]],
    [24, 'aaba', [7, 11]],
    [32, 'verse-chorus', [7, 11]],
    [32, 'auto', [7, 15]],
  ];
  for (const [bars, structure, want] of cases) {
    assert.deepEqual(breakBars(song('FUNK', bars, { structure })).taken, want, `${bars} bars ${structure}`);
  }
});

test('a break bar ends its harmony at the bar line and carries a mini solo or a fill that stops at beat 4 and a half', () => {
  for (let seed = 0; seed < 8; seed += 1) {
    const cfg = songConfig('ROCK_STRAIGHT', 'ROCK_STRAIGHT', seed, {
      lengthBars: 16,
      structure: 'auto',
      tracks: ALL_ON,
      noPianoAcc: false,
      soloTarget: null,
    });
    const { parts } = buildSongParts(cfg);
    const T = 7 * 1920;
    for (const name of ['bass', 'chords', 'piano']) {
      assert.ok(
        parts[name].every((n) => (n.t < T && n.t + n.dur <= T) || n.t >= T + 1920),
        `${name} seed ${seed}`,
      );
    }
    const bar = parts.drums.filter((n) => n.t >= T && n.t < T + 1920).map((n) => [n.t - T, n.note]);
    assert.ok(
      bar.every(([p]) => p < 1680),
      `seed ${seed}`,
    );
    const fill = [1440, 1500, 1560, 1620].every((p) => bar.some(([q, n]) => q === p && n === 38));
    const mini =
      bar.some(([p, n]) => p === 0 && n === 49) &&
      bar.some(([p, n]) => p === 1440 && n === 38) &&
      bar.some(([p, n]) => p === 1440 && n === 36);
    assert.ok(fill || mini, `seed ${seed}: ${JSON.stringify(bar)}`);
    assert.ok(
      parts.drums.some((n) => n.t === T + 1920 && n.note === 49) &&
        parts.drums.some((n) => n.t === T + 1920 && n.note === 36),
    );
  }
});

test('a 4-bar song has no intro, a 1-bar outro and no breaks', () => {
  const cfg = song('POP_MAINSTREAM', 4);
  const { parts } = buildSongParts(cfg);
  assert.ok(
    parts.lead.some((n) => n.t < 1920),
    'bar 0 keeps its lead',
  );
  assert.deepEqual(breakBars(cfg).taken, []);
  assert.deepEqual(
    parts.bass.filter((n) => n.t >= 5760).map((n) => [n.t, n.dur]),
    [[5760, 2400]],
  );
});

test('the classical family: the whole lead lies within 52..74, no breaks and no drop-outs', () => {
  for (let seed = 0; seed < 4; seed += 1) {
    const cfg = songConfig('CLASSICAL', 'CLASSICAL', seed, {
      lengthBars: 24,
      structure: 'auto',
      tracks: ALL_ON,
      noPianoAcc: false,
      soloTarget: null,
    });
    const { parts } = buildSongParts(cfg);
    assert.ok(parts.lead.length > 0 && parts.lead.every((n) => n.note >= 52 && n.note <= 74), `seed ${seed}`);
    const before = JSON.stringify(parts);
    accompanimentBreaks(cfg, parts);
    assert.equal(JSON.stringify(parts), before, `seed ${seed}: breaks or drop-outs in a classical song`);
  }
});

test('alternating saxophone and piano solos on a 16-bar song', () => {
  for (let seed = 0; seed < 4; seed += 1) {
    const cfg = songConfig('JAZZ_SWING', 'JAZZ_SWING', seed, {
      lengthBars: 16,
      structure: 'auto',
      tracks: ALL_ON,
      noPianoAcc: false,
      soloTarget: 'alt_sax_piano',
    });
    const { parts } = buildSongParts(cfg);
    assert.deepEqual(cfg._altSoloPlan, { startBar: 2, endBar: 14, phraseBars: 4 });
    assert.deepEqual(
      [5, 6, 9, 10].map((b) => isPianoSoloBar(cfg._altSoloPlan, b)),
      [false, true, true, false],
    );
    const pianoBars = (n) => n.t >= 6 * 1920 && n.t < 10 * 1920;
    // only pads there: held, soft, no vibrato, within 58..78
    assert.ok(
      parts.lead
        .filter(pianoBars)
        .every((n) => !n.vib && n.note >= 58 && n.note <= 78 && n.dur >= 1910 - 960 && n.vel <= 65),
      `seed ${seed}`,
    );
    for (const name of ['lead', 'piano']) {
      for (const cut of [11520, 19200]) {
        // a note starting just before the phrase line keeps its least length of 30 ticks
        assert.ok(
          parts[name].every((n) => !(n.t < cut && n.t + n.dur > cut) || (n.dur === 30 && n.t > cut - 30)),
          `${name} crosses ${cut}, seed ${seed}`,
        );
      }
    }
    assert.ok(parts.piano.some(pianoBars), 'the piano plays its phrase');
  }
});

test('a piano solo in the song form holds notes only inside the solo section', () => {
  const cfg = songConfig('JAZZ_SWING', 'JAZZ_SWING', 2, {
    lengthBars: 48,
    structure: 'song',
    tracks: ALL_ON,
    noPianoAcc: false,
    soloTarget: 'piano',
  });
  const { parts } = buildSongParts(cfg);
  const plan = __getSongPlan(cfg);
  assert.ok(plan.soloStartBar !== null);
  const last = 47 * 1920;
  const body = parts.piano.filter((n) => n.t < last);
  assert.ok(body.length > 0 && body.every((n) => n.t >= plan.soloStartBar * 1920 && n.t < plan.soloEndBar * 1920));
  assert.deepEqual(altSoloWindow(cfg), { startBar: plan.soloStartBar, endBar: plan.soloEndBar, phraseBars: 4 });
});

test("the lead's closing tonic is the one within 50..70 nearest the last pitch, the lower on a tie", () => {
  for (const [pc, pitch, want] of [
    [0, 60, 60],
    [0, 66, 60],
    [0, 67, 60],
    [4, 58, 52],
    [4, 59, 64],
    [11, 80, 59],
    [7, 61, 55],
    [7, 62, 67],
  ]) {
    assert.equal(leadTonic(pc, pitch), want, `pc ${pc} near ${pitch}`);
  }
});

// The saxophone plays one note at a time: where the arrangement joins two lines (the final tonic after the last
// bar's notes are dropped, the solo line after the normal one and back), a held note ends as the next one starts.
// The classical family's legato reaches 12 ticks into the next note on purpose and is left out.
test('no two lead notes sound together at the final tonic or where an alternating solo window begins and ends', () => {
  const UI = { tracks: ALL_ON, tracksUserSet: { drums: false } };
  const prompts = [
    'rock 80s with sax solo in Am 120bpm',
    'lofi chill piano solo',
    'R&B love song',
    'horror film',
    'western',
    'funk with sax solo and piano solo',
    'blues song with sax solo and piano solo',
    'jazz alternating sax piano solo',
  ];
  const heldPast = (lead, at) => {
    const next = Math.min(...lead.filter((n) => n.t >= at).map((n) => n.t));
    return lead.filter((n) => n.t < at && n.t + n.dur > next).map((n) => `${n.t}+${n.dur}`);
  };
  for (const prompt of prompts) {
    for (const [bars, seed] of [
      [16, '3'],
      [32, '7'],
      [48, 'night'],
      [24, '11'],
    ]) {
      const cfg = buildConfig(prompt, bars, seed, UI, false);
      const { lead } = buildSongParts(cfg).parts;
      const joins = [(cfg.lengthBars - 1) * 1920];
      if (cfg._altSoloPlan) joins.push(cfg._altSoloPlan.startBar * 1920, cfg._altSoloPlan.endBar * 1920);
      for (const at of joins) assert.deepEqual(heldPast(lead, at), [], `${prompt} ${bars} bars seed ${seed} at ${at}`);
    }
  }
});
