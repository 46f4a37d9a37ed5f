// The instrument parser over small in-memory sources: sections, includes, paths and the opcodes that shape a region.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { newParseState, parseFile } from '../../src/sfz/parser.js';
import { buildPatch, pickRegion } from '../../src/sfz/regions.js';
import { dbToGain, parseOps, stripComments } from '../../src/sfz/opcodes.js';

/** Parses `entry` of a source made of `files` (path -> text) and answers the playable regions and the files read. */
async function load(files, entry = 'Programs/x.sfz') {
  const reads = [];
  const state = newParseState();
  await parseFile(
    async (p) => {
      reads.push(p);
      return files[p];
    },
    entry,
    state,
  );
  return { regions: buildPatch(state.regions), reads };
}
const one = async (text) => (await load({ 'Programs/x.sfz': text })).regions;

const CASES = [
  ['a sample name with a blank keeps its first word', '<region> sample=My Sample.wav', [{ sampleRel: 'Programs/My' }]],
  [
    'two region headers on a line make one region, the last',
    '<region> sample=a.wav <region> sample=b.wav',
    [{ sampleRel: 'Programs/b.wav' }],
  ],
  [
    'a group and a region on one line open a group only',
    '<group> lovel=64 <region> sample=a.wav\n<region>',
    [{ sampleRel: 'Programs/a.wav', lovel: 64 }],
  ],
  [
    'comments end a value',
    '<region> sample=x.wav ; note\n<region> sample=y.wav// note\n<region> sample=a;b.wav',
    [{ sampleRel: 'Programs/x.wav' }, { sampleRel: 'Programs/y.wav' }, { sampleRel: 'Programs/a' }],
  ],
  [
    'key alone sets the range and the centre',
    '<region> sample=a.wav key=60',
    [{ lokey: 60, hikey: 60, keycenter: 60 }],
  ],
  ['pitch_keycenter wins over key', '<region> sample=a.wav key=60 pitch_keycenter=62', [{ lokey: 60, keycenter: 62 }]],
  [
    'swapped key and velocity ranges are put in order',
    '<region> sample=a.wav lokey=70 hikey=50 lovel=100 hivel=20',
    [{ lokey: 50, hikey: 70, keycenter: 50, lovel: 20, hivel: 100 }],
  ],
  [
    'a note name is not a number',
    '<region> sample=a.wav lokey=c4 hikey=72 pitch_keycenter=d4',
    [{ lokey: 0, hikey: 72, keycenter: 0 }],
  ],
  [
    '60.5 reads as 60, out-of-range keys clamp',
    '<region> sample=a.wav lokey=60.5 hikey=300',
    [{ lokey: 60, hikey: 127 }],
  ],
  ['tune and volume clamp', '<region> sample=a.wav tune=2000 volume=-90', [{ tuneCents: 1200, volDb: -60 }]],
  [
    'unreadable tune and volume fall back to 0',
    '<region> sample=a.wav tune=sharp volume=x',
    [{ tuneCents: 0, volDb: 0 }],
  ],
  [
    'unknown opcodes are ignored, a region without a sample dropped',
    '<region> loop_mode=one_shot ampeg_release=3 sample=a.wav\n<region> key=60',
    [{ sampleRel: 'Programs/a.wav' }],
  ],
  [
    'inheritance: global, master, group, region, later wins',
    [
      '<global> volume=-3 tune=5',
      '<master> volume=-6',
      '<group> lovel=10 tune=7',
      '<region> sample=a.wav tune=9',
      '<region> sample=b.wav',
      '<group> hivel=90',
      '<region> sample=c.wav',
    ].join('\n'),
    [{ volDb: -6, tuneCents: 9, lovel: 10 }, { tuneCents: 7 }, { lovel: 0, hivel: 90, tuneCents: 5 }],
  ],
  [
    'later global opcodes do not reach regions already made',
    '<global> volume=-3\n<region> sample=a.wav\n<global> volume=-9',
    [{ volDb: -3 }],
  ],
  [
    'opcodes on later lines join the current section',
    '<region>\nsample=a.wav\nkey=64',
    [{ sampleRel: 'Programs/a.wav', lokey: 64 }],
  ],
  ['opcodes before the first header are ignored', 'sample=z.wav\n<region> key=60', []],
  [
    'lines after an unknown header add to the section before it',
    '<region> sample=a.wav\n<curve>\nkey=61',
    [{ lokey: 61 }],
  ],
  [
    'default_path is put in front of the sample',
    '<control> default_path=Samples/\n<region> sample=a.wav',
    [{ sampleRel: 'Programs/Samples/a.wav' }],
  ],
  [
    'paths never climb above the root',
    '<control> default_path=../../../S\\\n<region> sample="./a.wav"',
    [{ sampleRel: 'S/a.wav' }],
  ],
  [
    'an empty group value hides the master one',
    '<master> sample=m.wav volume=-6\n<group> sample=\n<region>\n<group>\n<region>',
    [{ sampleRel: 'Programs/m.wav', volDb: -6 }],
  ],
  ['a lone CR is no line break', '<region> sample=a.wav\r<region> sample=b.wav', [{ sampleRel: 'Programs/b.wav' }]],
];

test('one file: sections, opcodes and their values', async (t) => {
  for (const [name, text, want] of CASES) {
    await t.test(name, async () => {
      const got = await one(text);
      assert.equal(got.length, want.length, JSON.stringify(got));
      want.forEach((w, i) => assert.deepEqual(Object.fromEntries(Object.keys(w).map((k) => [k, got[i][k]])), w));
    });
  }
});

test('includes', async (t) => {
  await t.test('a relative include resolves against the including file, its samples against itself', async () => {
    for (const line of ['#include "sub/voices.sfz"', '#INCLUDE   sub/voices.sfz']) {
      const { regions } = await load(
        {
          'Programs/Sax.sfz': line,
          'Programs/sub/voices.sfz': '<region> sample=../Samples/a.wav',
        },
        'Programs/Sax.sfz',
      );
      assert.deepEqual(
        regions.map((r) => r.sampleRel),
        ['Programs/Samples/a.wav'],
        line,
      );
    }
  });
  await t.test('cycles end and a file included twice counts once, at its first include', async () => {
    const { regions, reads } = await load({
      'Programs/x.sfz':
        '<region> sample=1.wav\n#include "a.sfz"\n<region> sample=2.wav\n#include "A.sfz"\n#include "x.sfz"',
      'Programs/a.sfz': '<region> sample=a.wav\n#include "b.sfz"',
      'Programs/b.sfz': '#include "a.sfz"\n<region> sample=b.wav',
    });
    assert.deepEqual(
      regions.map((r) => r.sampleRel.split('/').pop()),
      ['1.wav', 'a.wav', 'b.wav', '2.wav'],
    );
    assert.deepEqual(reads, ['Programs/x.sfz', 'Programs/a.sfz', 'Programs/b.sfz']);
  });
  await t.test('a missing or failing include adds nothing and the rest is read', async () => {
    const state = newParseState();
    await parseFile(
      async (p) => {
        if (p.endsWith('boom.sfz')) throw new Error('read failed');
        return { 'x.sfz': '#include "none.sfz"\n#include "boom.sfz"\n<region> sample=a.wav' }[p];
      },
      'x.sfz',
      state,
    );
    assert.deepEqual(
      buildPatch(state.regions).map((r) => r.sampleRel),
      ['a.wav'],
    );
  });
  await t.test('the included file starts with the current group; the includer keeps its own after', async () => {
    const { regions } = await load({
      'Programs/x.sfz': '<group> lovel=40\n#include "inc.sfz"\n<region> sample=after.wav',
      'Programs/inc.sfz': 'key=1\n<region> sample=in.wav\n<group> lovel=90\n<region> sample=in2.wav',
    });
    assert.deepEqual(
      regions.map((r) => [r.sampleRel.split('/').pop(), r.lovel, r.lokey]),
      [
        ['in.wav', 40, 0],
        ['in2.wav', 90, 0],
        ['after.wav', 40, 0],
      ],
    );
  });
});

test('a large program', async (t) => {
  const wideGroup = (ops, regions) =>
    [
      `<group> ${Array.from({ length: ops }, (_, i) => `xf_cc${i}=${i % 128}`).join(' ')} lovel=5`,
      ...Array.from({ length: regions }, (_, i) => `<region> sample=n${i}.wav key=${i % 128}`),
    ].join('\n');
  await t.test('regions do not each carry a copy of a wide group', async () => {
    const state = newParseState();
    await parseFile(async () => wideGroup(3000, 500), 'x.sfz', state);
    const held = state.regions.reduce((sum, r) => sum + Object.keys(r.ops).length, 0);
    assert.ok(held <= 500 * 3, `the regions hold ${held} opcodes`);
    const regions = buildPatch(state.regions);
    assert.deepEqual([regions.length, regions[499].lovel, regions[499].lokey], [500, 5, 499 % 128]);
  });
  await t.test('is read in slices: a timer set as it starts runs before it ends', async () => {
    let timerRan = false;
    const state = newParseState({ pause: () => new Promise((resolve) => setTimeout(resolve, 0)) });
    const parsing = parseFile(async () => wideGroup(10, 40000), 'x.sfz', state);
    setTimeout(() => (timerRan = true), 0);
    let ranFirst = null;
    await parsing.then(() => (ranFirst = timerRan));
    assert.equal(ranFirst, true);
    assert.equal(state.regions.length, 40000);
  });
  // Opcodes enough to fill several slices of one line; none of them shapes a region.
  const filler = Array.from({ length: 30000 }, (_, i) => `xf_cc${i}=${i % 128}`).join(' ');
  const LONG_LINES = [
    [
      'a region header: a name given again later wins',
      `<region> lokey=1 sample=early.wav ${filler} lokey=5 ${filler} sample=late.wav`,
      [{ sampleRel: 'Programs/late.wav', lokey: 5, keycenter: 5 }],
    ],
    [
      'a group header with another header token inside: the next region inherits all of its opcodes',
      `<group> lovel=9 ${filler} <curve>hivel=80 ${filler} <region>\n<region> sample=a.wav`,
      [{ sampleRel: 'Programs/a.wav', lovel: 9, hivel: 80 }],
    ],
    [
      'a control header whose default path comes last',
      `<control> ${filler} default_path=./Samples/\n<region> sample=a.wav`,
      [{ sampleRel: 'Programs/Samples/a.wav' }],
    ],
    [
      'a line of opcodes adds to the region above it; a header token there is an opcode name',
      `<region> sample=a.wav\n${filler} key=60 <curve>key=3 ${filler} tune=7`,
      [{ sampleRel: 'Programs/a.wav', lokey: 60, hikey: 60, keycenter: 60, tuneCents: 7 }],
    ],
  ];
  const REGION = { lokey: 0, hikey: 127, lovel: 0, hivel: 127, keycenter: 0, tuneCents: 0, volDb: 0 };
  await t.test('a long line is read in slices, with the result of a line read whole', async (tt) => {
    for (const [name, text, expected] of LONG_LINES) {
      await tt.test(name, async () => {
        let pauses = 0;
        const pause = () => {
          pauses += 1;
          return new Promise((resolve) => setTimeout(resolve, 0));
        };
        const state = newParseState({ pause });
        await parseFile(async () => text, 'Programs/x.sfz', state);
        // The first line alone fills the first slice: more than one pause means pauses inside it.
        assert.ok(pauses > 1, `${pauses} pause(s)`);
        assert.deepEqual(
          buildPatch(state.regions),
          expected.map((r) => ({ ...REGION, ...r })),
        );
        assert.deepEqual(buildPatch(state.regions), await one(text));
      });
    }
  });
  await t.test('a line of blanks that is not an include is read over at once', { timeout: 20000 }, async () => {
    assert.deepEqual(await one(`#include${' '.repeat(200000)}a\rb\n<region> sample=a.wav`), [
      { lokey: 0, hikey: 127, lovel: 0, hivel: 127, sampleRel: 'Programs/a.wav', keycenter: 0, tuneCents: 0, volDb: 0 },
    ]);
  });
});

test('the first region that holds a note and velocity sounds, never a layer', async () => {
  const regions = await one(
    '<region> sample=soft.wav hivel=63\n<region> sample=any.wav\n<region> sample=loud.wav lovel=64',
  );
  const patch = { regions };
  assert.equal(pickRegion(patch, 60.9, 63.7).sampleRel, 'Programs/soft.wav');
  assert.equal(pickRegion(patch, 60, 64).sampleRel, 'Programs/any.wav');
  assert.equal(pickRegion({ regions: regions.slice(2) }, 60, 10), undefined);
  assert.equal(pickRegion(null, 60, 64), undefined);
});

test('text helpers: comments, tokens, decibels', () => {
  assert.equal(stripComments('  key=60 // c;d '), 'key=60');
  assert.deepEqual(parseOps('=x a=1 b c= a=2'), { a: '2', c: '' });
  for (const [db, gain] of [
    [0, 1],
    [-6, 0.501],
    [20, 8],
    [Number.NaN, 1],
    [Infinity, 1],
    [30, 8],
    [-Infinity, 0],
  ]) {
    assert.ok(Math.abs(dbToGain(db) - gain) < 1e-3, `${db} dB`);
  }
});
