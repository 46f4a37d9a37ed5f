// The page's MIDI reader: the fixture files with bytes changed, cut short or grown, and free bytes. It answers a
// song or refuses the file with one of its own texts.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ERR_NO_HEADER, ERR_NO_TRACK, ERR_SMPTE, parseMidi } from '../../src/midifile/smf_read.js';

const FIXTURES = fileURLToPath(new URL('../../../tests/fixtures/smf_reader/', import.meta.url));
const OWN = new Set([ERR_NO_HEADER, ERR_NO_TRACK, ERR_SMPTE]);

function fixtures() {
  return readdirSync(FIXTURES)
    .filter((f) => f.endsWith('.hex'))
    .map((f) => Uint8Array.from(Buffer.from(readFileSync(join(FIXTURES, f), 'utf8').replace(/\s+/g, ''), 'hex')));
}

/** `seed` with bytes set at some offsets, then cut at `cut` (its whole length when larger). */
function mutate(seed, edits, cut) {
  const bytes = Uint8Array.from(seed);
  for (const { at, byte } of edits) if (bytes.length) bytes[at % bytes.length] = byte;
  return bytes.subarray(0, Math.min(bytes.length, cut));
}

export async function makeTarget(fc) {
  const seeds = fixtures();
  const edit = fc.record({ at: fc.nat(), byte: fc.integer({ min: 0, max: 255 }) });
  const mutated = fc
    .tuple(fc.constantFrom(...seeds), fc.array(edit, { maxLength: 8 }), fc.nat({ max: 4096 }))
    .map(([seed, edits, cut]) => mutate(seed, edits, cut));
  const grown = fc
    .tuple(fc.constantFrom(...seeds), fc.uint8Array({ maxLength: 256 }))
    .map(([seed, tail]) => Uint8Array.from([...seed, ...tail]));
  return {
    seeds,
    arbitrary: fc.oneof({ weight: 3, arbitrary: mutated }, grown, fc.uint8Array({ maxLength: 512 })),
    own: (error) => OWN.has(error?.message),
    parse: (bytes) => parseMidi(bytes),
  };
}
