// How many grid slots a free lead note is held over: 1, 2, 3, 4, 6 or 8.
import { HOLD_BASE, HOLD_BY_FAMILY, HOLD_WORLD } from './data/holds.js';
import { clamp, energyLevel } from './deps.js';
import { isJazz, isWorld } from './style.js';

const MULTS = [2, 3, 4, 6, 8];
const CAPS = [0.48, 0.28, 0.18, 0.1, 0.06];
const add = (p, deltas) =>
  deltas.forEach((d, i) => {
    p[i] += d;
  });
const mul = (p, factors) =>
  factors.forEach((f, i) => {
    p[i] *= f;
  });

/** The five hold chances (2, 3, 4, 6, 8 slots) after every rule, before the draw. */
export function holdChances(cfg, comp, family, strongBeat, isChordTone, phraseEnd, slotIndex, isChorus, soloFlag) {
  const fam = family ?? '';
  const p = [...(HOLD_BY_FAMILY[fam] ?? (isWorld(fam) ? HOLD_WORLD : HOLD_BASE))];
  if (isJazz(fam)) add(p, [-0.07, -0.05, -0.03, -0.01, -0.008]);
  if (comp === 0) add(p, [0.06, 0.03, 0.015, 0, 0]);
  if (comp === 2) add(p, [-0.03, -0.02, -0.01, 0, 0]);
  const e = energyLevel(cfg);
  if (e === 2) add(p, [0.02, 0.015, 0, 0, 0]);
  if (e === 0) add(p, [0.03, 0.02, 0, 0, 0]);
  if (isChorus) add(p, [0.02, 0.015, 0, 0, 0]);
  if (soloFlag) add(p, [0.05, 0.03, 0.02, 0.01, 0]);
  add(p, [0.02, 0.01, 0, 0, 0]);
  const anchored = strongBeat && isChordTone;
  if (!((phraseEnd && slotIndex >= 4) || anchored)) mul(p, [0.7, 0.35, 0.2, 0.1, 0.05]);
  if (slotIndex <= 1 && !anchored) mul(p, [0.85, 0.75, 0.6, 0.4, 0.3]);
  return p.map((v, i) => clamp(v, 0, CAPS[i]));
}

export function chooseHoldMult(
  S,
  cfg,
  comp,
  family,
  strongBeat,
  isChordTone,
  phraseEnd,
  slotIndex,
  isChorus,
  soloFlag,
) {
  const p = holdChances(cfg, comp, family, strongBeat, isChordTone, phraseEnd, slotIndex, isChorus, soloFlag);
  const u = S.rng();
  let acc = 0;
  for (let i = 4; i >= 0; i -= 1) {
    acc += p[i];
    if (u < acc) return MULTS[i];
  }
  return 1;
}
