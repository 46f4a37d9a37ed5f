// Builds the lead of many random configurations per family and checks what must hold of every lead.
import assert from 'node:assert/strict';
import { composeLeadBars, createLeadState } from '../../../../src/generator/lead/build.js';
import { runPostPasses } from '../../../../src/generator/lead/post.js';
import { mulberry32 } from '../../../../src/generator/primitives.js';
import { randomConfig } from './configs.mjs';

function checkBarLoop(S, cfg, where) {
  // A classical lead with a swing feel may keep 90 % of a swung last eighth past the bar end less 3 ticks.
  const barEndRule = !(cfg.family === 'CLASSICAL' && cfg.feel === 'swing');
  for (const n of S.notes) {
    assert.ok(n.note >= S.range.min && n.note <= S.range.max, `${where}: bar loop note ${n.note}`);
    assert.ok(n.dur >= 1, `${where}: bar loop length ${n.dur}`);
    if (barEndRule) {
      const end = (Math.floor(n.t / S.bar) + 1) * S.bar - 3;
      assert.ok(n.t + n.dur <= end, `${where}: note at ${n.t} ends ${n.t + n.dur} past ${end}`);
    }
  }
}

function checkFinal(S, notes, where) {
  notes.forEach((n, i) => {
    assert.ok(Number.isInteger(n.t) && Number.isInteger(n.dur) && Number.isInteger(n.note), `${where}: integers`);
    assert.ok(n.note >= 48 && n.note >= S.range.min && n.note <= S.range.max, `${where}: note ${n.note}`);
    assert.ok(n.dur >= 1 && n.vel >= 1 && n.vel <= 127, `${where}: length ${n.dur} velocity ${n.vel}`);
    if (n.vib) {
      assert.ok(n.vib.on === true && Number.isInteger(n.vib.tailMs) && Number.isInteger(n.vib.depthCents), where);
    }
    const next = notes[i + 1];
    if (!next) return;
    assert.ok(next.t > n.t, `${where}: starts ${n.t} then ${next.t}`);
    if (next.t - n.t >= 5) assert.ok(n.t + n.dur <= next.t - 4, `${where}: ${n.t}+${n.dur} reaches ${next.t}`);
    else assert.equal(n.dur, 1, where);
  });
}

/** Builds one lead step by step and checks the bar loop's notes and the finished lead; answers the lead. */
export function checkLead(cfg, progression, rngStart, where) {
  const S = createLeadState(cfg, mulberry32(rngStart), 480, progression);
  composeLeadBars(S);
  checkBarLoop(S, cfg, where);
  const notes = runPostPasses(S);
  checkFinal(S, notes, where);
  return notes;
}

export function checkFamily(family, starts) {
  for (let start = 1; start <= starts; start += 1) {
    const { cfg, progression, rngStart } = randomConfig(family, start);
    checkLead(cfg, progression, rngStart, `${family} #${start}`);
  }
}
