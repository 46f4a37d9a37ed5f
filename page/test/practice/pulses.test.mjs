import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keyPulseDurationMs, keyPulsePeak, liteDurationMs, remainingMs } from '../../src/practice/pulse_math.js';
import { practicePage } from './support.mjs';
import { recordingContext } from '../sequence/support/page.mjs';
import { setNotesGrid } from '../../src/core/notes_grid.js';
import { noteTileBaseColor } from '../../src/grid/colours.js';

test('pulse timings', () => {
  assert.deepEqual([1000, 300, 0].map(liteDurationMs), [300, 170, 220], 'lite pulse: 0.42 x ms in 170..300');
  assert.deepEqual(
    [500, 300, 1000, 0].map(keyPulseDurationMs),
    [320, 240, 420, 300],
    'key pulse: 0.64 x ms in 240..420',
  );
  assert.deepEqual([3, 6, 7].map(keyPulsePeak), [1.5, 1.56, 1.62]);
  assert.equal(remainingMs({ endSec: 6, cur: 1, fallback: 0 }), 3200, 'a note ending 5 s after the playhead: 3200 ms');
  assert.equal(remainingMs({ endSec: 1.1, cur: 1, fallback: 0 }), 180);
  assert.equal(remainingMs({ endSec: NaN, cur: 1, fallback: 5000 }), 1200);
});

/** A page playing four typed notes from `source`, C4 bound to six keys and D4 to none. */
async function playing(source, { mode = 'follow' } = {}) {
  const p = practicePage();
  p.show('C4 D4 E4 F4');
  p.win.__tvCurrentMidiSource = source;
  p.$('seqChainMode').value = mode;
  p.win.__tvFingering = { noteMap: { C4: [0, 1, 2, 3, 4, 5], D4: [] } };
  p.$('midiPreviewBtn').click();
  await p.clock.advance(20);
  return p;
}

test('Learn mode with an imported piece: the keys of the tile swell on their own layer, no canvas pulse', async () => {
  const p = await playing('import');
  const canvas = recordingContext(p.$('cv'));
  p.win.pulseKeysAtSeqIdx(0, 500, 'C4');
  const group = p.win.document.querySelector('#tvSeqDomPulseLayer [data-tv-seq-pulse-idx="0"]');
  assert.ok(group, 'a group for tile 0');
  assert.equal(group.children.length, 6);
  const masks = (g) => [...g.children].map((el) => el.style.maskImage);
  assert.ok(
    masks(group).every((m) => /^url\(.+\)$/.test(m)),
    `each key cut to its mask: ${masks(group)}`,
  );
  assert.deepEqual(
    [group.style.getPropertyValue('--tv-seq-dom-pulse-scale'), group.style.getPropertyValue('--tv-seq-dom-pulse-dur')],
    ['1.56', '320ms'],
  );
  assert.equal(group.style.getPropertyValue('--tv-seq-dom-pulse-rgb'), '34, 197, 94');
  assert.equal(p.$('tvSeqDomPulseLayer').nextElementSibling.id, 'seqHighlight');
  assert.deepEqual(canvas.clears, [], 'the canvas is not drawn on');
  p.win.pulseKeysAtSeqIdx(2, 500, 'C4');
  const again = p.win.document.querySelector('#tvSeqDomPulseLayer [data-tv-seq-pulse-idx="2"]');
  assert.deepEqual(masks(again), masks(group), 'the same keys again: the same masks');
  assert.ok(
    [...again.children].every((el) => !group.contains(el)),
    'on elements of its own',
  );
  p.win.pulseKeysAtSeqIdx(1, 500, 'D4');
  assert.equal(p.win.document.querySelector('[data-tv-seq-pulse-idx="1"]'), null, 'a note without keys: no pulse');
  await p.clock.advance(320 + 100);
  assert.ok(group.isConnected, 'still there before its 110 ms');
  await p.clock.advance(20);
  assert.equal(group.isConnected, false);
  p.close();
});

test('the pulse by mode and source, and none while paused', async (t) => {
  await t.test('Learn mode with a typed sequence: only the canvas pulse', async () => {
    const p = await playing('manual');
    const canvas = recordingContext(p.$('cv'));
    p.win.pulseKeysAtSeqIdx(0, 500, 'C4');
    const tile = p.win.lastSeqPlacedByIdx[0];
    assert.ok(
      canvas.clears.some(([x, y]) => x === tile.x && y === tile.y),
      'tile 0 is drawn again on the canvas, where it lies',
    );
    assert.equal(p.$('tvSeqDomPulseLayer'), null);
    p.close();
  });
  await t.test(
    'Play mode: the lite pulse with its hold, the tint until the note ends, then the canvas pulse',
    async () => {
      const p = await playing('import', { mode: 'snap' });
      p.win.pulseKeysAtSeqIdx(1, 1000, 'D4');
      const box = p.$('seqHighlight');
      const lite = box.querySelector('.tvFollowLitePulse');
      assert.deepEqual([...lite.classList].sort(), [
        'tvFollowLitePulse',
        'tvFollowLitePulseAnim',
        'tvSnapLitePulseHold',
      ]);
      assert.equal(lite.style.getPropertyValue('--tvFollowPulseDur'), '300ms');
      assert.ok(box.classList.contains('tvSnapOverlayTint'));
      assert.deepEqual(
        [box.style.getPropertyValue('--tv-note-rgb'), p.$('tvActiveDurationFill').style.height],
        ['14, 165, 233', '100%'],
      );
      p.$('seqChainMode').value = 'follow';
      p.$('seqChainMode').dispatchEvent(new p.win.Event('change'));
      assert.equal(box.classList.contains('tvSnapOverlayTint'), false, 'leaving Play mode clears the tint at once');
      assert.equal(lite.classList.contains('tvSnapLitePulseHold'), false);
      p.close();
    },
  );
  await t.test("Play mode: the tint takes the player's own colour for the note", async () => {
    const p = await playing('import', { mode: 'snap' });
    p.win.__qb_noteTouchOverrides = { D4: '#102030' };
    p.win.noteTileBaseColor = (note) => noteTileBaseColor(p.win, note);
    setNotesGrid(p.win, { noteColour: (note) => noteTileBaseColor(p.win, note) });
    p.win.pulseKeysAtSeqIdx(1, 1000, 'D4');
    assert.equal(p.$('seqHighlight').style.getPropertyValue('--tv-note-rgb'), '16, 32, 48');
    p.close();
  });
  await t.test('paused: no lite pulse and no key pulse', async () => {
    const p = await playing('import');
    p.$('midiPreviewBtn').click();
    await p.clock.advance(20);
    assert.equal(p.$('midiPreviewBtn').dataset.icon, 'play');
    p.win.pulseKeysAtSeqIdx(0, 500, 'C4');
    p.win.__tvTriggerFollowLitePulse(0, 500, 'C4');
    assert.equal(p.win.document.querySelector('.tvSeqDomPulseGroup, .tvFollowLitePulseAnim'), null);
    p.close();
  });
});

test('the cues of the box after a Play mode tint, and for a new piece at the same tile, show what was last asked', async () => {
  const p = await playing('import');
  const layer = () => p.$('tvActiveDurationLayer').style.opacity;
  const fill = () => p.$('tvActiveDurationFill').style.height;
  const learnAt = (sec) => {
    p.win.seqFollowPtr = 0;
    p.win.__tvUpdateSeqPrehitCue(sec);
  };
  learnAt(0.1);
  const filled = fill();
  assert.deepEqual([layer(), filled === '0%'], ['1', false], 'Learn mode: tile 0 fills');
  // Into Play mode: a pulse tints the box; back to Learn mode, which clears the tint at once.
  for (const mode of ['snap', 'follow']) {
    p.$('seqChainMode').value = mode;
    if (mode === 'snap') p.win.pulseKeysAtSeqIdx(1, 1000, 'D4');
    else p.$('seqChainMode').dispatchEvent(new p.win.Event('change'));
  }
  assert.deepEqual([layer(), fill()], ['0', '0%'], 'the tint cleared');
  learnAt(0.1);
  assert.deepEqual([layer(), fill()], ['1', filled], 'the same moment fills again');
  // Tile 0 in its rest, then the same tile of a piece whose next note comes later.
  const gapAt = () => p.$('seqHighlight').style.getPropertyValue('--tv-gap-pct');
  const len = 216 / 960;
  const cur = len + 0.1;
  for (const next of [0.5, 2]) {
    p.win.lastSeqStartSecDense = [0, next, next + 0.5, next + 1];
    learnAt(cur);
    assert.equal(Number(gapAt()).toFixed(3), (1 - (next - cur) / (next - len)).toFixed(3), `next note at ${next} s`);
  }
  p.close();
});

test('the animated picture: the same URL twice keeps it, null releases it and gives the box its filter back', () => {
  const p = practicePage();
  const released = [];
  p.win.URL.revokeObjectURL = (u) => released.push(u);
  p.win.__qb_setInstrumentGifSource('blob:a');
  p.win.__qb_setInstrumentGifSource('blob:a');
  assert.deepEqual(
    [released, p.win.__qb_instrumentGifUrl, p.$('seqHighlight').style.backdropFilter],
    [[], 'blob:a', 'none'],
  );
  p.win.__qb_setInstrumentGifSource(null);
  assert.deepEqual(
    [released, p.win.__qb_instrumentGifUrl, p.$('seqHighlight').style.backdropFilter],
    [['blob:a'], null, ''],
  );
  p.close();
});
