import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  __SONG_TEMPLATES,
  __buildSongRoles,
  __getSongPlan,
  __pickSongTemplateIndex,
  __songTargetBars,
  sectionOfBar,
  songRoleOfBar,
} from '../../src/generator/form.js';
import { mulberry32 } from '../../src/generator/primitives.js';
import { applyCadence, buildProgression, repeatToBars } from '../../src/generator/progression.js';

/** Roles as run-length text: "intro 4, verse 8, ...". */
function runs(roles) {
  const out = [];
  for (const r of roles) {
    if (out.length && out.at(-1)[0] === r) out.at(-1)[1] += 1;
    else out.push([r, 1]);
  }
  return out.map(([r, n]) => `${r} ${n}`).join(', ');
}

test('template lengths and the trimming or growing of the roles', () => {
  assert.deepEqual([33, 55, 56, 79, 80, 111, 112, 128].map(__songTargetBars), [48, 48, 64, 64, 96, 96, 128, 128]);
  const cases = [
    [33, 0, 'intro 4, verse 8, chorus 4, verse 8, chorus 5, outro 4'],
    [79, 0, 'intro 4, verse 8, chorus 8, verse 8, chorus 8, bridge 4, solo 27, chorus 8, outro 4'],
    [128, 1, 'intro 4, verse 16, chorus 16, verse 16, chorus 16, solo 40, chorus 16, outro 4'],
    [80, 0, 'intro 4, verse 12, chorus 12, verse 12, chorus 12, bridge 12, chorus 12, outro 4'],
    [48, 5, 'intro 4, verse 8, chorus 4, verse 8, chorus 4, solo 8, chorus 8, outro 4'],
    [40, 3, 'intro 4, verse 8, bridge 4, chorus 4, verse 8, chorus 8, outro 4'],
  ];
  for (const [bars, index, want] of cases) {
    assert.equal(runs(__buildSongRoles(bars, index, {})), want, `${bars} on ${__SONG_TEMPLATES[index].id}`);
  }
  for (let bars = 33; bars <= 40; bars += 1) {
    for (let index = 0; index < 6; index += 1) {
      assert.ok(!__buildSongRoles(bars, index, {}).includes('solo'), `${bars}/${index}`);
    }
  }
});

test('template choice: one draw from the structure value mixed with the template length', () => {
  const mix = (seed, len) => (seed ^ Number((BigInt(len) * 2654435761n) % 4294967296n)) >>> 0;
  for (const [cfg, len] of [
    [{ seed: 5 }, 48],
    [{ seed: 5, structureSeed: 77 }, 64],
    [{ seed: -1 }, 128],
  ]) {
    const seed = (cfg.structureSeed ?? cfg.seed) >>> 0;
    assert.equal(__pickSongTemplateIndex(cfg, len), Math.floor(mulberry32(mix(seed, len))() * 6));
  }
});

test('song plan: cached per bars and seed, solo span, roles by bar', () => {
  const cfg = { structure: 'song', lengthBars: 64, seed: 11, structureSeed: 3 };
  const plan = __getSongPlan(cfg);
  assert.equal(__getSongPlan(cfg), plan);
  assert.equal(plan.roles.length, 64);
  const start = plan.roles.indexOf('solo');
  assert.equal(plan.soloStartBar, start);
  assert.ok(plan.roles.slice(plan.soloStartBar, plan.soloEndBar).every((r) => r === 'solo'));
  assert.notEqual(plan.roles[plan.soloEndBar], 'solo');
  assert.equal(songRoleOfBar(cfg, 0), 'intro');
  assert.equal(songRoleOfBar(cfg, 64), null);
  cfg.lengthBars = 48;
  assert.notEqual(__getSongPlan(cfg), plan);
  assert.equal(__getSongPlan(cfg).roles.length, 48);
  assert.equal(__getSongPlan({ structure: 'auto', lengthBars: 64, seed: 1 }), null);
  const noSolo = __getSongPlan({ structure: 'song', lengthBars: 36, seed: 1 });
  assert.deepEqual([noSolo.soloStartBar, noSolo.soloEndBar], [null, null]);
});

test('section letters', () => {
  const letters = (cfg) => Array.from({ length: cfg.lengthBars }, (_, b) => sectionOfBar(cfg, b)).join('');
  const cases = [
    [{ structure: 'verse-chorus', lengthBars: 16 }, 'AAAABBBBAAAABBBB'],
    [{ structure: 'aaba', lengthBars: 12 }, 'AAAAAAAAABBB'],
    [{ structure: 'aaba', lengthBars: 32 }, 'AAAAAAAABBBBAAAAAAAAAAAAAAAAAAAA'],
    [{ structure: 'aaba', lengthBars: 4 }, 'AAAB'],
    [{ structure: '12-bar', lengthBars: 12 }, 'AAAAAAAAAAAA'],
    [{ lengthBars: 4 }, 'AAAA'],
  ];
  for (const [cfg, want] of cases) assert.equal(letters(cfg), want, `${cfg.structure} ${cfg.lengthBars}`);
  const song = { structure: 'song', lengthBars: 48, seed: 1 };
  const plan = __getSongPlan(song);
  assert.equal(letters(song), plan.roles.map((r) => (r === 'chorus' ? 'B' : 'A')).join(''));
});

/** A generator that hands out the given draws and counts them. */
function scripted(draws) {
  const rng = () => draws[rng.used++];
  rng.used = 0;
  return rng;
}

const BLUES = [1, 1, 1, 1, 4, 4, 1, 1, 5, 4, 1, 5];

test('progressions: fixed loops and the twelve-bar blues draw nothing', () => {
  const cases = [
    ['12-bar pop in C major', { family: 'POP_MAINSTREAM', norm: 'pop', lengthBars: 12, key: { mode: 'major' } }, BLUES],
    ['24-bar blues', { family: 'POP_MAINSTREAM', norm: 'blues', lengthBars: 24 }, [...BLUES, ...BLUES]],
    ['8-bar blues', { family: 'POP_MAINSTREAM', norm: 'blues', lengthBars: 8 }, BLUES.slice(0, 8)],
    ['12-bar structure', { family: 'RNB', norm: 'x', structure: '12-bar', lengthBars: 16 }, [...BLUES, 1, 1, 1, 1]],
    ['shuffle word', { family: 'ROCK_SHUFFLE', norm: 'shuffle', structure: 'auto', lengthBars: 4 }, [1, 1, 1, 1]],
    [
      'jazz swing blues keeps its loop',
      { family: 'JAZZ_SWING', norm: 'jazz blues', lengthBars: 12 },
      repeatToBars([2, 5, 1, 6], 12),
    ],
    ['baladi', { family: 'WORLD_ARABIC', norm: 'baladi', lengthBars: 4 }, [1, 1, 7, 7]],
    ['russian lament', { family: 'WORLD_SLAVIC', norm: 'russian lament', lengthBars: 4 }, [1, 7, 1, 5]],
    [
      'russian folk preset',
      { family: 'WORLD_SLAVIC', preset: 'Slavic_RussianFolk', norm: 'x', lengthBars: 4 },
      [1, 7, 6, 7],
    ],
    ['baroque', { family: 'CLASSICAL', norm: 'baroque', lengthBars: 10 }, [1, 4, 7, 3, 6, 2, 5, 1, 1, 4]],
    ['bossa', { family: 'JAZZ_LATIN', norm: 'bossa', lengthBars: 4 }, [2, 5, 1, 6]],
    ['salsa', { family: 'JAZZ_LATIN', norm: 'salsa', lengthBars: 4 }, [1, 4, 2, 5]],
    ['modal', { family: 'JAZZ_MODAL', norm: 'modal', lengthBars: 3 }, [1, 1, 1]],
    ['horror', { family: 'CINEMATIC_SCORE', norm: 'horror', features: { horror: true }, lengthBars: 4 }, [1, 2, 1, 2]],
    ['fusion funk', { family: 'JAZZ_FUSION', norm: 'fusion funk', lengthBars: 4 }, [1, 4, 1, 5]],
  ];
  for (const [label, cfg, want] of cases) {
    const rng = scripted([]);
    assert.deepEqual(buildProgression(cfg, rng), want, label);
    assert.equal(rng.used, 0, label);
  }
});

test('progressions with draws: one-draw families and the two-loop pools', () => {
  const cases = [
    ['ambient minor', { family: 'AMBIENT_PAD', norm: 'pad', lengthBars: 4 }, [0.5], [1, 4, 1, 4]],
    [
      'ambient major',
      { family: 'AMBIENT_PAD', norm: 'pad', lengthBars: 4, key: { mode: 'major' } },
      [0.5],
      [1, 5, 6, 4],
    ],
    ['western', { family: 'WESTERN', norm: 'x', lengthBars: 4 }, [0.99], [1, 4, 1, 5]],
    [
      'cinematic epic major',
      { family: 'CINEMATIC_SCORE', norm: 'x', features: { epic: true }, lengthBars: 4, key: { mode: 'major' } },
      [0.9],
      [6, 4, 1, 5],
    ],
    ['cinematic minor', { family: 'CINEMATIC_SCORE', norm: 'x', lengthBars: 4 }, [0], [1, 6, 4, 7]],
    [
      'pop major, two different loops, verse-chorus',
      { family: 'POP_MAINSTREAM', norm: 'x', structure: 'verse-chorus', lengthBars: 8, key: { mode: 'major' } },
      [0, 0.9],
      [1, 5, 6, 4, 1, 2, 5, 1],
    ],
    [
      'same pick: third draw k, loop B = k + 1',
      { family: 'METAL', norm: 'x', structure: 'verse-chorus', lengthBars: 8 },
      [0.1, 0.1, 0.9],
      [1, 7, 6, 6, 1, 7, 6, 6],
    ],
    [
      'same pick: third draw may land on A again',
      { family: 'METAL', norm: 'x', structure: 'verse-chorus', lengthBars: 8 },
      [0.5, 0.5, 0.3],
      [1, 1, 7, 6, 1, 1, 7, 6],
    ],
    [
      'loop position runs on with the bar',
      { family: 'RNB', norm: 'x', structure: 'aaba', lengthBars: 16 },
      [0, 0.5],
      [6, 4, 1, 5, 6, 4, 1, 5, 1, 4, 6, 5, 6, 4, 1, 5],
    ],
    ['unknown family uses the generic pools', { family: 'NOPE', norm: 'x', lengthBars: 4 }, [6 / 7, 0], [1, 4, 6, 5]],
  ];
  for (const [label, cfg, draws, want] of cases) {
    const rng = scripted(draws);
    assert.deepEqual(buildProgression(cfg, rng), want, label);
    assert.equal(rng.used, draws.length, `${label}: draws`);
  }
});

test('repeatToBars', () => {
  assert.deepEqual(repeatToBars([1, 2, 3], 7), [1, 2, 3, 1, 2, 3, 1]);
  assert.deepEqual(repeatToBars(5, 3), [5, 5, 5]);
  assert.deepEqual(repeatToBars([1, 2], 0), []);
});

test('the cadence: tonic first and last, dominant before the last', () => {
  const cases = [
    ['4 bars', [6, 4, 2, 6], [1, 4, 5, 1]],
    ['12-bar blues', [1, 1, 1, 1, 4, 4, 1, 1, 5, 4, 1, 5], [1, 1, 1, 1, 4, 4, 1, 1, 5, 4, 5, 1]],
    ['2 bars', [3, 3], [5, 1]],
  ];
  for (const [label, prog, want] of cases) assert.deepEqual(applyCadence(prog), want, label);
});
