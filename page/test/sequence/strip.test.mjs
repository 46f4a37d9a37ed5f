import { test } from 'node:test';
import assert from 'node:assert/strict';
import { recordingContext, sequencePage } from './support/page.mjs';
import { DATA } from '../../src/fingering/chart.js';
import { TILE_GAP } from '../../src/sequence/layout.js';

async function playingStrip() {
  const p = sequencePage();
  const cv = p.$('cv');
  const drawn = recordingContext(cv);
  p.win.__tvViewerSizeSeen = [1200, 700];
  p.show('C4 D4 E4 F4 G4 A4 B4 C5');
  p.$('seqChainModeSwitch').checked = true;
  p.$('seqChainModeSwitch').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  await p.clock.advance(40);
  assert.equal(p.win.__tvSnapWindowActive, true);
  assert.ok(p.win.lastSeqPlaced.length >= 3, 'the strip shows several tiles');
  // happy-dom's size watch fires on real time, so a relayout (a full redraw) could land on any fake frame: held off.
  p.win.__tvRelayoutRunning = true;
  return { p, cv, drawn };
}

test('Play mode: the strip is drawn once per note and slides between notes without drawing', async () => {
  const { p, cv, drawn } = await playingStrip();
  p.$('midiPreviewBtn').click();
  await p.clock.advance(200);
  const frames = [];
  for (let frame = 0; frame < 60; frame += 1) {
    const before = { redraws: drawn.full().length, note: p.win.seqFollowPtr };
    await p.clock.advance(16);
    frames.push({
      redrawn: drawn.full().length > before.redraws,
      moved: p.win.seqFollowPtr !== before.note,
      shift: Number.parseFloat(cv.style.translate) || 0,
    });
  }
  assert.ok(frames.filter((f) => f.moved).length >= 3, 'the run crossed several notes');
  assert.ok(
    frames.filter((f) => f.moved).every((f) => f.redrawn),
    'a new note draws the strip again',
  );
  const idle = frames.filter((f) => f.redrawn && !f.moved).length;
  assert.equal(idle, 0, `${idle} of 60 frames drew the whole strip without a new note`);
  const slid = frames.filter((f, i) => i > 0 && !f.moved && f.shift < frames[i - 1].shift);
  assert.ok(slid.length > 20, 'between notes the canvas slides left on screen');
  assert.ok(
    frames.every((f) => f.shift <= 0 && f.shift > -(DATA.W + TILE_GAP)),
    'by less than one tile step',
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
