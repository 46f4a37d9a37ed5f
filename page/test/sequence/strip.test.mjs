import { test } from 'node:test';
import assert from 'node:assert/strict';
import { recordingContext, sequencePage } from './support/page.mjs';
import { DATA } from '../../src/fingering/chart.js';
import { TILE_GAP, availableWidth } from '../../src/sequence/layout.js';
import { stripLead } from '../../src/sequence/tiles.js';
import { effectiveZoom } from '../../src/sequence/viewport.js';

async function playingStrip(notes = 'C4 D4 E4 F4 G4 A4 B4 C5') {
  const p = sequencePage();
  const cv = p.$('cv');
  const drawn = recordingContext(cv);
  p.win.__tvViewerSizeSeen = [1200, 700];
  p.show(notes);
  p.$('seqChainModeSwitch').checked = true;
  p.$('seqChainModeSwitch').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  await p.clock.advance(40);
  assert.equal(p.win.__tvSnapWindowActive, true);
  assert.ok(p.win.lastSeqPlaced.length >= 3, 'the strip shows several tiles');
  // happy-dom's size watch fires on real time, so a relayout (a full redraw) could land on any fake frame: held off.
  p.win.__tvRelayoutRunning = true;
  return { p, cv, drawn };
}

/** The labels of the tiles the viewer shows, left to right, with their centres on screen (CSS pixels from the
 * viewer's left, to a twentieth of a pixel: the slide is written to a hundredth). */
function onScreen(p, cv, labels) {
  const z = effectiveZoom(p.win);
  const shift = Number.parseFloat(cv.style.translate) || 0;
  const half = (DATA.W * z) / 2;
  return [...labels]
    .map(([x, text]) => [text, x * z + shift])
    .filter(([, at]) => at > -half && at < p.win.__tvViewerSizeSeen[0] + half)
    .sort((a, b) => a[1] - b[1])
    .map(([text, at]) => [text, Math.round(at * 20) / 20]);
}

test('Play mode: the strip slides over the tiles drawn ahead, showing what a full draw shows, and is drawn again only when they run out', async () => {
  const { p, cv, drawn } = await playingStrip('C4 D4 E4 F4 G4 A4 B4 C5 '.repeat(4).trim());
  p.$('midiPreviewBtn').click();
  await p.clock.advance(200);
  const step = (DATA.W + TILE_GAP) * effectiveZoom(p.win);
  const frames = [];
  let compared = 0;
  for (let frame = 0; frame < 400 && p.win.seqFollowPtr < 28; frame += 1) {
    const before = { redraws: drawn.full().length, note: p.win.seqFollowPtr };
    await p.clock.advance(16);
    const f = {
      redrawn: drawn.full().length > before.redraws,
      moved: p.win.seqFollowPtr !== before.note,
      shift: Number.parseFloat(cv.style.translate) || 0,
    };
    frames.push(f);
    // Now and then, what the slid strip shows against a full draw at the same moment (which starts a new strip).
    if (f.moved && !f.redrawn && p.win.seqFollowPtr % 10 === 0) {
      const slid = onScreen(p, cv, drawn.labels);
      p.win.drawSequenceSnapWindow(p.win.lastSeqItems, p.win.seqFollowPtr);
      assert.deepEqual(slid, onScreen(p, cv, drawn.labels), `note ${p.win.seqFollowPtr}`);
      compared += 1;
    }
  }
  const notes = frames.filter((f) => f.moved).length;
  const redraws = frames.filter((f) => f.redrawn).length;
  assert.ok(notes >= 12, `the run crossed ${notes} notes`);
  assert.ok(compared >= 2, `${compared} comparisons with a full draw`);
  assert.ok(redraws > 0 && redraws * 3 <= notes, `${redraws} full draws over ${notes} notes`);
  assert.ok(
    frames.filter((f) => f.redrawn).every((f) => f.moved),
    'the strip is drawn again only when a note begins',
  );
  const slid = frames.filter((f, i) => i > 0 && !f.moved && f.shift < frames[i - 1].shift);
  assert.ok(slid.length > 20, 'between notes the canvas slides left on screen');
  assert.ok(
    frames.every((f) => f.shift <= 0 && f.shift > -(stripLead(availableWidth(1200, effectiveZoom(p.win))) + 1) * step),
    'never past the tiles drawn ahead',
  );
  p.$('midiPreviewBtn').click();
  p.close();
});

test('a key pulse in Play mode draws the span around its tile, never the whole strip', async () => {
  const { p, drawn } = await playingStrip();
  const before = drawn.full().length;
  const spans = drawn.clears.length;
  p.win.pulseKeysAtSeqIdx(1, 400, 'D4');
  for (let frame = 0; frame < 40; frame += 1) await p.clock.advance(16);
  assert.equal(drawn.full().length, before, 'no full redraw');
  const tile = p.win.lastSeqPlacedByIdx[1];
  const cleared = drawn.clears.slice(spans).filter(([, , w]) => w > DATA.W);
  assert.ok(cleared.length > 3, 'the pulse redrew its span on several frames');
  assert.ok(
    cleared.every(([x, , w]) => x === tile.x - TILE_GAP && w === DATA.W + 2 * TILE_GAP),
    'only around tile 1',
  );
  p.close();
});

test('a change of the viewer lays the tiles out once, whether its frames or its delay come first', async () => {
  for (const [name, frameMs] of [
    ['frames of 16 ms: the frames come first', 16],
    ['frames of 50 ms: the delay comes first', 50],
  ]) {
    const p = sequencePage();
    p.show('C4 D4 E4');
    await p.clock.advance(200);
    let draws = 0;
    const draw = p.win.drawSequence;
    p.win.drawSequence = (items) => {
      draws += 1;
      return draw(items);
    };
    // Frames of `frameMs` (a busy page draws slowly), against the 70 ms delay.
    p.win.requestAnimationFrame = (fn) => p.win.setTimeout(fn, frameMs);
    p.win.cancelAnimationFrame = (id) => p.win.clearTimeout(id);
    p.win.__tvScheduleSequenceOverlayRelayout('resize');
    await p.clock.advance(300);
    assert.equal(draws, 1, name);
    p.close();
  }
});

test('Play mode: the strip slides toward the next onset, and from the last tile over the stored timing window', async () => {
  // [stored window, the last tile's span (s): 360 ms unset, within 0.18 to 2.5 s]
  const cases = [
    [null, 0.36],
    ['80', 0.18],
    ['200', 0.2],
    ['1000', 1],
  ];
  for (const [stored, lastSpan] of cases) {
    const { p, cv } = await playingStrip('C4 D4 E4');
    if (stored !== null) p.win.localStorage.setItem('midi_timing_window_ms', stored);
    else p.win.localStorage.removeItem('midi_timing_window_ms');
    p.$('midiPreviewBtn').click();
    const step = (DATA.W + TILE_GAP) * effectiveZoom(p.win);
    const frames = [];
    while (frames.length < 100 && !(frames.at(-1)?.tile === 2 && frames.filter((f) => f.tile === 2).length > 8)) {
      await p.clock.advance(16);
      const shift = Number.parseFloat(cv.style.translate) || 0;
      frames.push({ tile: p.win.seqFollowPtr, cur: p.win.getCurrentPlayheadSec(), steps: -shift / step });
    }
    const secs = p.win.lastSeqStartSecDense;
    // Tiles slid per second of the piece over four frames past a tile's onset.
    const slope = (tile) => {
      const on = frames.filter((f) => f.tile === tile && f.cur > secs[tile]);
      return (on[5].steps - on[1].steps) / (on[5].cur - on[1].cur);
    };
    // The slide is written to a hundredth of a pixel: within 1 %.
    const near = (got, want) => Math.abs(got - want) < 0.01 * want;
    const text = `stored ${stored}, onsets ${secs}`;
    assert.ok(near(slope(0), 1 / (secs[1] - secs[0])), `${text}: ${slope(0)}`);
    assert.ok(near(slope(2), 1 / lastSpan), `${text}: ${slope(2)}`);
    p.$('midiPreviewBtn').click();
    p.close();
  }
});

test('Play mode: with the "burn" effect the strip is painted on every frame while playing, so that the flames move', async () => {
  for (const [effect, burns] of [
    ['burn', true],
    ['laser', false],
  ]) {
    const { p, drawn } = await playingStrip();
    p.win.localStorage.setItem('qb_progress_effect_v1', effect);
    p.$('midiPreviewBtn').click();
    await p.clock.advance(200);
    const frames = [];
    for (let frame = 0; frame < 20; frame += 1) {
      const before = { clears: drawn.full().length, orbs: drawn.orbs.length };
      await p.clock.advance(16);
      frames.push({ painted: drawn.full().length > before.clears, orbs: drawn.orbs.length - before.orbs });
    }
    if (burns) {
      assert.ok(
        frames.every((f) => f.painted && f.orbs > 0),
        `${effect}: every frame paints the strip with its orbs`,
      );
    } else {
      assert.ok(
        frames.every((f) => f.orbs === 0),
        `${effect}: no orbs`,
      );
      assert.ok(frames.filter((f) => f.painted).length <= 3, `${effect}: the strip mostly slides`);
    }
    p.$('midiPreviewBtn').click();
    p.close();
  }
});
