// The lead's bar state on the window: the six values follow the bar being composed and stay behind after a build,
// until the next build replaces them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { composeBar } from '../../../src/generator/lead/bar_loop.js';
import { sectionOfBar } from '../../../src/generator/form.js';
import { generateFromUI } from '../../../src/generator/generate.js';
import { generatorPage } from '../support/gen_page.mjs';
import { leadState } from './support/state.mjs';
import { mulberry32 } from '../../../src/generator/primitives.js';

const shown = (win) => ({
  fam: win.__leadFam,
  isChorus: win.__leadIsChorus,
  phrasePos: win.__leadPhrasePos,
  isBlues: win.__leadIsBlues,
  phraseOctLeapDone: win.__phraseOctLeapDone,
  regTarget: win.__leadRegTarget,
});

test('the window shows the bar state of the bar being composed', (t) => {
  const { win } = generatorPage(t);
  const cases = [
    {
      name: 'pop verse and chorus, soloing',
      seed: 1,
      over: { lengthBars: 16, structure: 'verse-chorus', soloTarget: 'lead' },
    },
    { name: 'jazz swing', seed: 4, over: { family: 'JAZZ_SWING', preset: 'JAZZ_SWING', norm: 'jazz', lengthBars: 12 } },
    { name: 'rock', seed: 1, over: { family: 'ROCK_CLASSIC', preset: 'ROCK_CLASSIC', norm: 'rock' } },
  ];
  const leaps = [];
  for (const c of cases) {
    const S = leadState(c.over, { rng: mulberry32(c.seed) });
    const choruses = [];
    for (let b = 0; b < S.bars; b += 1) {
      composeBar(S, b);
      const got = shown(win);
      const where = `${c.name}, bar ${b}`;
      assert.deepEqual(
        { fam: got.fam, isChorus: got.isChorus, phrasePos: got.phrasePos, isBlues: got.isBlues },
        { fam: S.cfg.family, isChorus: sectionOfBar(S.cfg, b) === 'B', phrasePos: b % 4, isBlues: false },
        where,
      );
      assert.ok(Number.isInteger(got.regTarget), `${where}: a register target ${got.regTarget}`);
      assert.equal(got.regTarget, S.barState.regTarget, `${where}: the composer's register target`);
      assert.equal(got.phraseOctLeapDone, S.barState.phraseOctLeapDone, `${where}: the composer's octave climax`);
      if (b % 4 < 2) assert.equal(got.phraseOctLeapDone, false, `${where}: no climax yet in the phrase`);
      if (got.phraseOctLeapDone) leaps.push(where);
      if (got.isChorus) choruses.push(b);
    }
    if (c.over.structure) assert.ok(choruses.length > 0, `${c.name}: chorus bars shown`);
    assert.equal(win.__leadPhrasePos, (S.bars - 1) % 4, `${c.name}: the last bar stays shown`);
  }
  assert.ok(leaps.length > 0, 'an octave climax placed by the composer shows on the window');
});

test('a generated song leaves its last bar state on the window; the next song replaces it', async (t) => {
  const page = generatorPage(t);
  const { win } = page;
  const families = [];
  for (const prompt of ['jazz swing in Bb, 8 bars', 'hard rock in E, 8 bars']) {
    win.tvOpenAiBacking();
    page.$('aiStyleInput').value = prompt;
    page.$('aiStyleInput').dispatchEvent(new win.Event('input'));
    await page.finish(generateFromUI(win));
    const { cfg } = win.lastGeneratedAiMidi;
    families.push([win.__leadFam, cfg.family]);
    assert.equal(win.__leadIsBlues, false);
    assert.ok([0, 1, 2, 3].includes(win.__leadPhrasePos), `phrase position ${win.__leadPhrasePos}`);
    assert.ok(Number.isInteger(win.__leadRegTarget), `register target ${win.__leadRegTarget}`);
  }
  assert.deepEqual(
    families.map(([shownFam, built]) => shownFam === built),
    [true, true],
    JSON.stringify(families),
  );
  assert.notEqual(families[0][0], families[1][0], "the second song replaced the first one's values");
});
