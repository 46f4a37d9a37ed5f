// The instrument parser: a program of three files (x.sfz includes a.sfz and sub/b.sfz), made of the format's tokens
// and free text. It never throws; every region it builds is in range.
import { packFiles } from '../../../tools/sfz_packs/make_packs.mjs';
import { newParseState, parseFile } from '../../src/sfz/parser.js';
import { buildPatch } from '../../src/sfz/regions.js';

const TOKENS = [
  '<region>',
  '<group>',
  '<global>',
  '<master>',
  '<control>',
  '<curve>',
  '<REGION>',
  '#include "a.sfz"',
  '#include sub/b.sfz',
  '#INCLUDE "../x.sfz"',
  '#include',
  'sample=',
  'key=',
  'lokey=',
  'hikey=',
  'lovel=',
  'hivel=',
  'pitch_keycenter=',
  'tune=',
  'volume=',
  'default_path=',
  '..',
  '../',
  './',
  '/',
  '\\',
  '"',
  ' ',
  '\t',
  '\n',
  '\r',
  '\r\n',
  '//',
  ';',
  '=',
  '60',
  '-1',
  '128',
  '1e309',
  '-0',
  'NaN',
  'c4',
  'a.wav',
  'My Sample.wav',
  '__proto__=',
];

function fileArbitrary(fc) {
  const piece = fc.oneof({ weight: 4, arbitrary: fc.constantFrom(...TOKENS) }, fc.string({ maxLength: 12 }));
  return fc.array(piece, { maxLength: 200 }).map((parts) => parts.join(''));
}

const within = (v, lo, hi) => Number.isFinite(v) && v >= lo && v <= hi;
const isKey = (v) => Number.isInteger(v) && within(v, 0, 127);

function checkRegion(r) {
  const ok =
    isKey(r.lokey) &&
    isKey(r.hikey) &&
    r.lokey <= r.hikey &&
    isKey(r.lovel) &&
    isKey(r.hivel) &&
    r.lovel <= r.hivel &&
    isKey(r.keycenter) &&
    within(r.tuneCents, -1200, 1200) &&
    within(r.volDb, -60, 12) &&
    typeof r.sampleRel === 'string' &&
    !r.sampleRel.split('/').includes('..') &&
    !r.sampleRel.startsWith('/');
  if (!ok) throw new Error(`a region out of range: ${JSON.stringify(r)}`);
}

export async function makeTarget(fc) {
  const file = fileArbitrary(fc);
  const programs = Object.entries(packFiles())
    .filter(([path]) => path.endsWith('.sfz'))
    .map(([, text]) => String(text));
  return {
    seeds: programs.map((x) => ({ x, a: '', b: '' })),
    arbitrary: fc.record({ x: file, a: file, b: file }),
    own: () => false,
    async parse({ x, a, b }) {
      const files = { 'x.sfz': x, 'a.sfz': a, 'sub/b.sfz': b };
      const state = newParseState({ pause: () => Promise.resolve() });
      await parseFile(async (rel) => files[rel] ?? null, 'x.sfz', state);
      buildPatch(state.regions).forEach(checkRegion);
    },
  };
}
