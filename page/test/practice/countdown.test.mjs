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

/** Counts the reads of `el`'s laid-out size (each one lays the page out when it changed since the last). */
function countLayoutReads(el) {
  const seen = { reads: 0 };
  const rect = Object.getPrototypeOf(el).getBoundingClientRect;
  Object.defineProperty(el, 'getBoundingClientRect', {
    configurable: true,
    get: () => () => {
      seen.reads += 1;
      return (seen.layout ?? rect).call(el);
    },
    set: (fn) => {
      seen.layout = fn;
    },
  });
  for (const name of ['offsetWidth', 'offsetHeight', 'clientWidth', 'clientHeight']) {
    Object.defineProperty(el, name, {
      configurable: true,
      get() {
        seen.reads += 1;
        return 0;
      },
    });
  }
  return seen;
}

test("the player bar's compact classes follow the row's laid-out width at the next frame, and nothing measures it", async (t) => {
  const p = practicePage();
  await p.clock.advance(500);
  const row = p.win.document.querySelector('#bottomMenu .bottomPlayer');
  const body = p.win.document.body;
  const classes = () => ['tvPlayerCompact', 'tvPlayerUltraCompact'].filter((c) => body.classList.contains(c));
  const layout = countLayoutReads(row);
  await t.test('each width the layout gives the row, in the frame after it', async () => {
    for (const [width, expected] of [
      [900, ['tvPlayerCompact', 'tvPlayerUltraCompact']],
      [1000, ['tvPlayerCompact']],
      [1121, []],
      [1100, ['tvPlayerCompact']],
      [0, []],
    ]) {
      const before = classes();
      p.resize(row, width);
      assert.deepEqual(classes(), before, `${width} px: nothing set inside the observer's delivery`);
      await p.clock.advance(FRAME_MS);
      assert.deepEqual(classes(), expected, `${width} px`);
    }
    assert.equal(layout.reads, 0);
  });
  await t.test('a piece playing in Play mode, the dock and the page classes changing: nothing measured', async () => {
    p.resize(row, 900);
    p.show('C4 D4 E4 F4 G4 A4 B4 C5 '.repeat(8));
    p.$('seqChainModeSwitch').checked = true;
    p.$('seqChainModeSwitch').dispatchEvent(new p.win.Event('change', { bubbles: true }));
    await p.clock.advance(500);
    p.$('midiPreviewBtn').click();
    await p.clock.advance(100);
    layout.reads = 0;
    for (let i = 0; i < 10; i += 1) {
      body.classList.toggle('tvDockCollapsed');
      p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
      await p.clock.advance(200);
    }
    assert.equal(p.win.__isPlaying(), true, 'the piece is still playing');
    assert.deepEqual([layout.reads, classes()], [0, ['tvPlayerCompact', 'tvPlayerUltraCompact']]);
  });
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
  const nodes = p.ctx.nodes.length;
  p.$('midiValidateBtn').click();
  await p.clock.advance(0);
  assert.deepEqual(
    [steps(p.seen).map(([, text]) => text), p.ctx.nodes.length, p.made.length],
    [['Ready'], nodes, 0],
    'the card comes up with the tiles; no audio is made or readied before that frame is painted',
  );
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
  assert.equal(at[1] - at[0], FRAME_MS + 120, 'the audio readied after the frame that shows the card, then 120 ms');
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
