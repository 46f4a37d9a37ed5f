import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { __sfMakeSaxOutputBodyProfile, growlStageValues, planSaxGrowl } from '../../src/sound/sax_output_profile.js';
import { __sfEnsureSaxOutputFx } from '../../src/sound/sax_output_chain.js';
import {
  __sfApplySaxGrowlFx,
  __sfStabilizeSaxOutputFx,
  __sfTriggerSaxOutputBloom,
} from '../../src/sound/sax_output_moves.js';

const near = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;

function chainRecord() {
  const ctx = new FakeAudioContext();
  const rec = { ctx, node: ctx.createGain(), fx: null, timeouts: [] };
  const dest = ctx.createGain();
  __sfEnsureSaxOutputFx(rec, ctx, dest);
  return { ctx, rec, dest };
}

test('output body profile', async (t) => {
  await t.test('alto note 64 velocity 92', () => {
    const p = __sfMakeSaxOutputBodyProfile('alto', 64, 92);
    const dyn = 50 / 68;
    assert.ok(near(p.wetBase, 0.08 + dyn * 0.012) && near(p.delaySec, 0.0059) && near(p.bodyFreq, 520));
    assert.ok(near(p.lpFreq, 2640 + dyn * 220));
    assert.equal(p.dryGain, 1.02);
  });
  for (const [name, kind, note, vel, field, expected] of [
    ['tenor base body frequency', 'tenor', 64, 92, 'bodyFreq', 410],
    ['low note raises the shelf', 'tenor', 36, 127, 'lowShelfGain', 3.6 + 1.3 + 0.7],
    ['body frequency clamps high', 'alto', 127, 92, 'bodyFreq', 520 + 32 * 3.1],
    ['ring frequency floor', 'tenor', 36, 1, 'ringFreq', 910 - 28 * 4.6],
    ['delay shrinks for high notes', 'alto', 96, 92, 'delaySec', 0.0059 - 0.00025],
    ['missing numbers default to 64 / 92', 'alto', undefined, 'x', 'bodyFreq', 520],
  ]) {
    await t.test(name, () =>
      assert.ok(
        near(__sfMakeSaxOutputBodyProfile(kind, note, vel)[field], expected),
        `${field}: ${__sfMakeSaxOutputBodyProfile(kind, note, vel)[field]}`,
      ),
    );
  }
});

test('growl plan', async (t) => {
  await t.test('no growl for a note of 0.33 s', () => assert.deepEqual(planSaxGrowl('alto', 110, 0, 0.33, null), []));
  await t.test('a 1.2 s note with rising modulation gets five stages and a release', () => {
    const opts = { ccOn: [[1, 10]], ccSchedule: [{ t: 0.1, cc: 1, val: 60 }] };
    const plan = planSaxGrowl('alto', 110, 0, 1.2, opts);
    assert.deepEqual(
      plan.map((s) => s.phase),
      ['grow_start', 'grow_q1', 'grow_mid', 'grow_q3', 'grow_end', 'release'],
    );
    [0.1, 0.288, 0.6, 0.912, 1.104, 1.144].forEach((time, i) => assert.ok(near(plan[i].t, time), `${plan[i].t}`));
    assert.ok(
      plan.slice(0, 5).every((s, i, a) => i === 0 || s.amount >= a[i - 1].amount),
      'growl grows',
    );
  });
  await t.test('pitch-bend turns raise the growl amount', () => {
    const plain = planSaxGrowl('alto', 90, 0, 1, null);
    const wavy = planSaxGrowl('alto', 90, 0, 1, {
      pbSchedule: [8600, 7700, 8600, 7700].map((val, i) => ({ t: i, val })),
    });
    assert.ok(near(wavy[4].amount - plain[4].amount, 0.18 * (1.02 + 0.06 * (28 / 50) + 0.1 * 0.6), 1e-9));
  });
  await t.test('stage values', () => {
    const rel = growlStageValues('alto', 64, 92, 1, 'release');
    assert.equal(rel.mix, 0.0001);
    assert.equal(rel.flutterDepth, 0);
    assert.equal(rel.ringDb, undefined);
    const end = growlStageValues('tenor', 64, 127, 1.55, 'grow_end');
    assert.ok(end.drive <= 9.6 && end.mix <= 0.31 && end.bandHz >= 540);
  });
});

test('chain states', async (t) => {
  await t.test('stop state leaves the dry path untouched', () => {
    const { rec } = chainRecord();
    __sfStabilizeSaxOutputFx(rec, 'alto', 'stop');
    assert.deepEqual(
      rec.fx.dry.gain.events.map((e) => e[0]),
      ['cancel'],
    );
    assert.deepEqual(rec.fx.wet.gain.last('target').slice(1), [0.0001, 0.001, 0.012]);
  });
  await t.test('rest state silences the growl and sets the filters', () => {
    const { rec } = chainRecord();
    __sfStabilizeSaxOutputFx(rec, 'tenor', 'prepare', 5);
    assert.deepEqual(rec.fx.growlMix.gain.last('set').slice(1), [0.0001, 5]);
    assert.equal(rec.fx.hp.frequency.last('set')[1], 115);
  });
  await t.test('bloom swells and settles', () => {
    const { rec } = chainRecord();
    __sfTriggerSaxOutputBloom(rec, 'alto', 64, 92);
    const p = __sfMakeSaxOutputBodyProfile('alto', 64, 92);
    const ev = rec.fx.wet.gain.events.filter((e) => e[0] === 'linear');
    assert.ok(near(ev[0][1], p.wetPeak) && near(ev[0][2], 0.021) && near(ev[1][1], p.wetBase) && near(ev[1][2], 0.181));
  });
  await t.test('growl stage approaches its values', () => {
    const { rec } = chainRecord();
    __sfApplySaxGrowlFx(rec, 'alto', 64, 92, 0.8, 'grow_mid', 2);
    const v = growlStageValues('alto', 64, 92, 0.8, 'grow_mid');
    assert.deepEqual(rec.fx.growlMix.gain.last('target').slice(1), [v.mix, 2, 0.022]);
    assert.deepEqual(rec.fx.growlLfoDepth.gain.last('target').slice(1), [v.flutterDepth, 2, 0.024]);
  });
  await t.test('a failed build feeds the destination directly', () => {
    const ctx = new FakeAudioContext();
    const rec = { ctx, node: ctx.createGain(), fx: null };
    const dest = ctx.createGain();
    ctx.failConnect = (from, to) => from === rec.node && to !== dest;
    assert.equal(__sfEnsureSaxOutputFx(rec, ctx, dest), null);
    assert.deepEqual(rec.node.outputs, [dest]);
  });
});
