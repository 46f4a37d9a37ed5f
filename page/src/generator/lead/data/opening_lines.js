// The opening phrase skeletons per opening profile: lines of scale steps from the anchor, the largest move per note
// and whether a note lands on a chord tone.

export const OPENING_LINES = Object.freeze({
  airy: ['0,0,1,1,2,2,1,0', '0,1,1,2,2,1,0,0', '0,0,1,0,1,2,1,0', '0,-1,0,1,1,0,-1,0'],
  urban: ['0,0,1,1,2,1,0,0', '0,1,1,2,1,0,0,1', '0,0,1,0,1,1,0,-1', '0,-1,0,1,1,0,1,0'],
  jazz: [
    '0,1,2,1,2,3,2,1',
    '0,1,1,2,3,2,1,0',
    '0,2,1,2,3,2,1,0',
    '0,1,2,2,1,2,1,0',
    '0,-1,1,2,1,2,1,0',
    '0,1,0,2,3,2,1,0',
  ],
  latin_dance: ['0,1,2,1,2,1,0,1', '0,1,1,2,2,1,0,1', '0,2,1,2,1,0,1,0', '0,1,2,1,0,1,2,1', '0,1,0,1,2,1,0,1'],
  drive: [
    '0,1,1,2,2,1,0,1',
    '0,1,2,2,1,0,1,0',
    '0,0,1,2,1,2,1,0',
    '0,-1,0,1,2,1,0,-1',
    '0,1,0,1,2,1,0,-1',
    '0,0,1,1,2,1,0,1',
  ],
});

const SEQS = {
  airy: ['1,1,1,2,2,2,2,2', '1,0,1,0,0,1,0,1'],
  urban: ['1,1,1,2,2,2,2,2', '1,0,1,0,0,1,0,1'],
  jazz: ['1,1,2,2,2,3,3,3', '1,0,1,0,1,0,1,1'],
  latin_dance: ['1,1,2,2,2,3,3,3', '1,0,1,0,1,0,1,1'],
  drive: ['1,1,2,2,2,2,3,3', '1,0,1,0,1,0,1,1'],
};

const nums = (text) => Object.freeze(text.split(',').map(Number));

export const OPENING_PATHS = Object.freeze(
  Object.fromEntries(Object.entries(OPENING_LINES).map(([name, lines]) => [name, Object.freeze(lines.map(nums))])),
);

export const OPENING_SEQS = Object.freeze(
  Object.fromEntries(
    Object.entries(SEQS).map(([name, [leap, bias]]) => [name, { leapSeq: nums(leap), chordBiasSeq: nums(bias) }]),
  ),
);
