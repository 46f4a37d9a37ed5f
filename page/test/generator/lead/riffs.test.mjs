import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  leadPatternBank,
  leadPatternStyleId,
  leadTemplateWeight,
  chooseLeadPatternTemplate,
  staticPatternInfluence,
} from '../../../src/generator/lead/patterns.js';
import { hookActiveInBar, hookStartRules } from '../../../src/generator/lead/riffs.js';
import { mulberry32 } from '../../../src/generator/primitives.js';
import { leadState } from './support/state.mjs';

test('pattern style by family, preset and words', () => {
  const cases = [
    [{ family: 'WORLD_ARABIC' }, 'arabic'],
    [{ family: 'FUNK', preset: 'Indian_Ghazal' }, 'indian'],
    [{ family: 'WORLD_KLEZMER' }, 'eastern'],
    [{ family: 'CLASSICAL' }, 'classical'],
    [{ family: 'AMBIENT_PAD' }, 'cinematic'],
    [{ family: 'FUNK', norm: 'funky reggae' }, 'reggae'],
    [{ family: 'TRAP_HALFTIME' }, 'urban'],
    [{ family: 'DNB' }, 'electro'],
    [{ family: 'ROCK_STRAIGHT', preset: 'Synthpop_80s' }, 'pop'],
    [{ family: 'JAZZ_FUSION' }, 'funksoul'],
    [{ family: 'JAZZ_SWING' }, 'jazz'],
    [{ family: 'ROCK_SHUFFLE' }, 'blues'],
    [{ family: 'METAL' }, 'rock'],
    [{ family: 'WESTERN' }, 'default'],
    [{ family: 'WESTERN', norm: 'western blues' }, 'blues'],
  ];
  for (const [cfg, want] of cases) {
    assert.equal(leadPatternStyleId({ preset: '', norm: '', ...cfg }), want, JSON.stringify(cfg));
  }
});

test('static pattern influence and template weights', () => {
  const infl = ['CLASSICAL', 'AMBIENT_PAD', 'FUNK'].map((family) => staticPatternInfluence({ family }));
  [0.7, 0.68, 0.74].forEach((v, i) => assert.ok(Math.abs(infl[i] - v) < 1e-12, `${infl[i]}`));
  const S = leadState({ family: 'JAZZ_SWING', preset: 'Jazz_Bebop_Fast', norm: 'bebop ballad' });
  const bank = leadPatternBank(S);
  const w = (id, kind, meta) =>
    leadTemplateWeight(
      S,
      bank.find((t) => t.id === id),
      kind,
      meta,
    );
  assert.ok(Math.abs(w('swing_lick', 'hook', {}) - (1 + 0.55 + 0.35)) < 1e-9);
  assert.ok(Math.abs(w('anthem_rise', 'hook', { chorus: true }) - (1 + 0.5 - 0.22)) < 1e-9);
  assert.ok(Math.abs(w('swing_lick', 'motif', { soloFlag: true }) - (1 + 0.4 + 0.5 + 0.35)) < 1e-9);
  assert.ok(Math.abs(w('modal_wave', 'motif', {}) - (1 + 0.55)) < 1e-9);
});

test('a reggae hook never plays the downbeat; template choice leaves the lead generator alone', () => {
  // The reggae cells start on the off-beat eighth; their answer cells also use slots 4 and 6 as written in the table.
  const S = leadState({ family: 'REGGAE_ONE_DROP' });
  for (const tpl of leadPatternBank(S)) {
    for (const cell of [tpl.rhA, tpl.rhB, tpl.rhCad]) assert.ok(cell[0] === 1 && !cell.includes(0), tpl.id);
  }
  let calls = 0;
  S.rng = () => {
    calls += 1;
    return 0.5;
  };
  const a = chooseLeadPatternTemplate(S, 'motif', { chorus: false, soloFlag: true });
  const b = chooseLeadPatternTemplate(S, 'motif', { chorus: false, soloFlag: true });
  assert.equal(a.id, b.id);
  assert.equal(calls, 0);
});

test('chorus entries of a 16-bar verse-chorus song get 4-bar riffs, the second replays the theme', () => {
  const S = leadState({ family: 'POP_MAINSTREAM', structure: 'verse-chorus', lengthBars: 16 }, { rng: mulberry32(5) });
  hookStartRules(S, 0, false, false);
  hookStartRules(S, 4, true, false);
  assert.deepEqual([S.hook.startBar, S.hook.endBar, S.chorusUses], [4, 8, 1]);
  assert.ok(S.hook.steps.every((t) => t >= 4 * 1920 && t < 8 * 1920));
  const theme = S.theme;
  assert.ok(theme && theme.cycleLen === S.hook.steps.filter((t) => t < 6 * 1920).length);
  assert.deepEqual(
    theme.cycleNotes,
    S.hook.notes.slice(0, theme.cycleLen).map((n, i) => theme.cycleNotes[i]),
  );
  assert.equal(hookActiveInBar(S, 5), true);
  S.hook.idx = S.hook.steps.length;
  assert.equal(hookActiveInBar(S, 5), false, 'a plan that has played out is no longer active');
  hookStartRules(S, 12, true, false);
  assert.deepEqual([S.hook.startBar, S.hook.endBar, S.chorusUses], [12, 16, 2]);
  assert.equal(S.theme, theme, 'the theme is never replaced');
  for (const [t, d, n] of S.hook.steps.map((step, i) => [step, S.hook.durs[i], S.hook.notes[i]])) {
    assert.ok(d >= 30 && n >= S.range.min && n <= S.range.max, `${t} ${d} ${n}`);
  }
});

test('a chorus that starts the song gets no entry riff; classical gets none at all', () => {
  const S = leadState({
    family: 'CLASSICAL',
    structure: 'song',
    lengthBars: 8,
    _songPlan: { bars: 8, roles: Array(8).fill('chorus'), soloStartBar: null, soloEndBar: null, seed: 7 },
  });
  let calls = 0;
  S.rng = () => {
    calls += 1;
    return 0;
  };
  hookStartRules(S, 0, true, false);
  assert.equal(S.hook.startBar, -999);
  assert.equal(calls, 0);
});
