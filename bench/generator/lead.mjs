// Leads per second for a 64-bar song, per family, in node (V8). Prints; asserts nothing.
// Usage: node bench/generator/lead.mjs [ROUNDS]
import { buildLead } from '../../page/src/generator/lead/build.js';
import { mulberry32 } from '../../page/src/generator/primitives.js';

const rounds = Number(process.argv[2]) || 40;
const FAMILIES = ['POP_MAINSTREAM', 'ROCK_STRAIGHT', 'JAZZ_SWING', 'FUNK', 'LOFI', 'CLASSICAL', 'EDM_HOUSE_TECHNO',
  'WORLD_ARABIC'];
const BARS = 64;
const roles = Array.from({ length: BARS }, (_, b) => (b < 4 ? 'intro' : b >= 40 && b < 52 ? 'solo'
  : Math.floor(b / 8) % 2 ? 'chorus' : 'verse'));

function config(family, seed) {
  return {
    family, preset: family, norm: family.toLowerCase(), seed, bpm: 120, key: { pc: 7, mode: 'major', name: 'G' },
    scaleId: 'major', lengthBars: BARS, structure: 'song', feel: 'auto', energy: 'normal', complexity: 'medium',
    soloTarget: null, _songPlan: { bars: BARS, roles, soloStartBar: 40, soloEndBar: 52, seed },
  };
}

const progression = Array.from({ length: BARS }, (_, b) => [1, 5, 6, 4][b % 4]);
// Warm-up: the first builds run before the engine has compiled the hot paths.
for (let i = 0; i < 150; i += 1) buildLead(config(FAMILIES[i % FAMILIES.length], i), mulberry32(i), 480, progression);

let total = 0;
let totalMs = 0;
for (const family of FAMILIES) {
  let notes = 0;
  const t0 = performance.now();
  for (let r = 0; r < rounds; r += 1) notes += buildLead(config(family, r + 1), mulberry32(r + 1), 480, progression).length;
  const ms = performance.now() - t0;
  total += rounds;
  totalMs += ms;
  console.log(`${family.padEnd(18)} ${(rounds / (ms / 1000)).toFixed(0).padStart(6)} leads/s  `
    + `${(ms / rounds).toFixed(2)} ms/lead  ${(notes / rounds).toFixed(0)} notes/lead`);
}
console.log(`all families         ${(total / (totalMs / 1000)).toFixed(0).padStart(6)} leads/s (64 bars, 480 ppq)`);
