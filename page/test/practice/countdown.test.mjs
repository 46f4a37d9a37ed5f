import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compactClasses, countClickLevel } from '../../src/practice/countdown_math.js';
import { practicePage } from './support.mjs';
import { FRAME_MS } from '../support/clock.mjs';
import { givePreviewAudio } from '../support/preview_audio.mjs';
import { downloadOf, makeEngine } from '../sound/support/fake_synth.mjs';

test('count-down clicks and compact widths', async (t) => {
  await t.test('the click level at metronome volume 0 is that of volume 65', () => {
    assert.deepEqual(
      [countClickLevel(0, false), countClickLevel(0, true)].map((v) => Math.round(v * 1000) / 1000),
      [0.377, 0.533],
    );
    assert.deepEqual(
      [countClickLevel('x', false), countClickLevel(100, true), countClickLevel(5, false)].map(
        (v) => Math.round(v * 1000) / 1000,
      ),
      [0.377, 0.82, 0.05],
    );
  });
  await t.test('compact up to 1120 px, ultra-compact up to 920 px, a hidden row neither', () => {
    const on = (w) =>
      Object.entries(compactClasses(w))
        .filter(([, v]) => v)
        .map(([k]) => k);
    assert.deepEqual(
      [on(1120), on(1121), on(920), on(0)],
      [['tvPlayerCompact'], [], ['tvPlayerCompact', 'tvPlayerUltraCompact'], []],
    );
  });
});

test('the player bar is measured at the next frame after a dock or class change, not during it', async () => {
  const p = practicePage();
  await p.clock.advance(500);
  const row = p.win.document.querySelector('#bottomMenu .bottomPlayer');
  const body = p.win.document.body;
  let reads = 0;
  row.getBoundingClientRect = () => {
    reads += 1;
    return { width: 900, height: 40, left: 0, top: 0, right: 900, bottom: 40, x: 0, y: 0 };
  };
  p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
  body.classList.add('tvDockCollapsed');
  await Promise.resolve();
  assert.deepEqual([reads, body.classList.contains('tvPlayerCompact')], [0, false], 'nothing measured in the step');
  await p.clock.advance(FRAME_MS);
  assert.deepEqual(
    [reads > 0, body.classList.contains('tvPlayerCompact'), body.classList.contains('tvPlayerUltraCompact')],
    [true, true, true],
    'the classes of a 900 px row before the frame is painted',
  );
  p.close();
});

/** An imported piece shown as tiles, the moments the count-down's text changes recorded on the test clock. */
function autoPage() {
  const p = practicePage();
  p.show('C4 D4 E4 F4');
  p.win.__tvCurrentMidiSource = 'import';
  const seen = [];
  const record = () => {
    const o = p.$('tvLaunchCountdown');
    seen.push([p.clock.now, o.classList.contains('tv-show') ? o.querySelector('.tv-cd-text').textContent : '-']);
  };
  new p.win.MutationObserver(record).observe(p.$('tvLaunchCountdown'), {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
  });
  const starts = [];
  const started = [];
  const inner = p.win.previewTrack;
  p.win.previewTrack = (idx) => {
    starts.push([p.clock.now, p.win.__tvLoopRestarting]);
    started.push(idx);
    return inner(idx);
  };
  return { ...p, seen, starts, started };
}

const steps = (seen) => seen.filter(([, text], k) => k === 0 || text !== seen[k - 1][1]);

test('Validate of an imported piece: Ready, then 3-2-1 at 650 ms and Play! for 780 ms, then the piece starts', async () => {
  const p = autoPage();
  p.$('midiValidateBtn').click();
  await p.clock.advance(4000);
  const s = steps(p.seen);
  assert.deepEqual(
    s.map(([, text]) => text),
    ['Ready', '3', '2', '1', 'Play!', '-'],
  );
  const at = s.map(([ms]) => ms);
  assert.deepEqual(
    at.slice(2).map((ms, k) => ms - at[k + 1]),
    [650, 650, 650, 780],
  );
  assert.equal(at[1] - at[0], 120, 'the preparation ends with its last 120 ms wait');
  assert.deepEqual(p.starts, [[at[5], true]], 'one start, marked as a restart, when the card goes');
  assert.equal(p.win.__tvLoopRestarting, false);
  assert.equal(p.statuses.at(-1).startsWith('Pré-écoute'), true);
  const clicks = p.ctx.nodes.filter((n) => n.kind === 'oscillator' && [1450, 1020].includes(n.frequency.value));
  assert.deepEqual(
    clicks.map((c) => c.frequency.value),
    [1020, 1020, 1020, 1450],
  );
  // The clicks and the warm-up blip let their nodes go once sounded: on the context's outlet they would stay in the
  // audio graph with every count-down after them.
  const sounded = [...clicks, ...p.ctx.nodes.filter((n) => n.kind === 'oscillator' && n.frequency.value === 440)];
  const gains = sounded.map((osc) => osc.outputs[0]);
  assert.equal(sounded.length, 5);
  for (const osc of sounded) p.ctx.end(osc);
  assert.deepEqual(
    [...sounded, ...gains].filter((n) => n.outputs.length > 0),
    [],
  );
  p.close();
});

test('the Ready card holds still through the frame that shows it with the new tiles; blur and breathing from the next', async () => {
  const p = autoPage();
  const o = p.$('tvLaunchCountdown');
  const look = () => {
    const ring = o.querySelector('.tv-cd-ring');
    ring.setAttribute('class', ring.getAttribute('class')); // the test DOM keeps an element's computed style until it changes
    return [
      o.querySelector('.tv-cd-text').textContent,
      p.win.getComputedStyle(o).getPropertyValue('backdrop-filter'),
      p.win.getComputedStyle(ring).getPropertyValue('animation').includes('infinite'),
    ];
  };
  for (const begin of [
    () => p.$('midiValidateBtn').click(),
    () => p.win.__tvRestartValidatedTrackWithCountdown({ force: true, trackIdx: 0 }),
  ]) {
    begin();
    await p.clock.advance(0);
    assert.deepEqual(look(), ['Ready', '', false], 'as it comes up');
    await p.clock.advance(FRAME_MS);
    assert.deepEqual(look(), ['Ready', '', false], 'through the frame that shows it');
    await p.clock.advance(FRAME_MS);
    assert.deepEqual(look(), ['Ready', 'blur(3px)', true], 'from the next frame on');
    await p.clock.advance(4000);
    assert.equal(o.classList.contains('tv-show'), false, 'the count-down is over');
  }
  p.close();
});

test('Play during the count-down only says so; a forced restart ends the running count-down without a start', async () => {
  const p = autoPage();
  p.$('midiValidateBtn').click();
  await p.clock.advance(400);
  p.$('midiPreviewBtn').click();
  assert.equal(p.statuses.at(-1), 'Préchargement et compte à rebours en cours…');
  assert.equal(p.starts.length, 0);
  assert.equal(p.win.__tvRestartValidatedTrackWithCountdown({ force: true, source: 'manual' }), false);
  assert.equal(p.win.__tvRestartValidatedTrackWithCountdown({ force: true, trackIdx: 0 }), true);
  await p.clock.advance(8000);
  assert.equal(p.starts.length, 1, 'only the newer request starts the piece');
  p.close();
});

test('a stop during the awaited first start of a restart is a real stop', async () => {
  const p = autoPage();
  for (const id of ['midiEngine', 'midiEngineSettings']) p.$(id).value = 'soundfont';
  // The SoundFont's download ends when the test says so.
  let release;
  const { engine } = makeEngine(p.ctx, p.win, {
    soundFont: {
      url: async () => 'assets/soundfonts/FluidR3_GM.sf2',
      fetchPieces: () =>
        new Promise((resolve) => {
          release = () => resolve(downloadOf(new ArrayBuffer(8)));
        }),
    },
  });
  givePreviewAudio(p.win, () => p.ctx, { engine });
  p.win.__sfState = engine.state;
  p.win.__tvRestartValidatedTrackWithCountdown({ force: true, trackIdx: 0, source: 'import' });
  await p.clock.advance(3200 + 120 + 2730 + 100);
  assert.equal(p.starts.length, 1, 'the start waits for the SoundFont (so did the preparation, for at most 3.2 s)');
  assert.equal(p.win.__tvLoopRestarting, false);
  p.win.stopMidiPreview();
  assert.equal(p.win.midiPreviewState.ctx, null, "the user's stop releases the player");
  release();
  await p.clock.advance(100);
  assert.equal(p.win.midiPreviewState.scheduler ?? null, null, 'the superseded start plays nothing');
  p.close();
});

test('a track validated during the preparation or the count-down is the one that starts at its end', async (t) => {
  for (const [moment, ms] of [
    ['preparing', 60],
    ['counting', 900],
  ]) {
    await t.test(moment, async () => {
      const p = autoPage();
      const sel = p.$('midiTrackSelect');
      sel.replaceChildren(
        ...['0', '1'].map((v) => Object.assign(p.win.document.createElement('option'), { value: v, textContent: v })),
      );
      sel.value = '0';
      p.$('midiValidateBtn').click();
      await p.clock.advance(ms);
      sel.value = '1';
      p.$('midiValidateBtn').click();
      await p.clock.advance(4000);
      assert.deepEqual(p.started, [1]);
      p.close();
    });
  }
});
