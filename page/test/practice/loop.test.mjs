import { test } from 'node:test';
import assert from 'node:assert/strict';
import { emptyLoop, jumpDue, loopBoundsSec, stretchedEnd } from '../../src/practice/loop_math.js';
import { compactTime, moreButtonFace, popoverPlace } from '../../src/practice/loop_popover.js';
import { practicePage, typedOnset } from './support.mjs';

const PPQ_SEC = 0.5 / 480; // seconds per tick at 120 BPM
const toSec = (t) => t * PPQ_SEC;
const toTicks = (s) => s / PPQ_SEC;
// Four notes: 0 s (0.5 s long), 1 s (0.25 s), 2 s (0.5 s), 2.5 s (1 s); the piece lasts 3.5 s.
const ITEMS = [
  [0, 480],
  [960, 240],
  [1920, 480],
  [2400, 960],
].map(([startTicks, durTicks]) => ({ startTicks, durTicks }));
const SECS = [0, 1, 2, 2.5];
const loop = (fields) => ({ ...emptyLoop(), hasStart: true, hasEnd: true, ...fields });

test('loop end and jump point', async (t) => {
  const cases = [
    {
      name: 'B between two notes: the last note is heard to the next onset',
      l: loop({ start: 0, end: 1.5 }),
      dur: 3.5,
      want: 2,
    },
    {
      name: 'B on a rest after a short note with no later onset: its own length',
      l: loop({ start: 0, end: 3.2 }),
      dur: 9,
      want: 3.5,
    },
    { name: 'never past the end of the piece', l: loop({ start: 0, end: 3.2 }), dur: 3.3, want: 3.3 },
    {
      name: 'tiles 1..2 by index: to the onset of tile 3',
      l: loop({ start: 9, end: 9.5, startIdx: 1, endIdx: 2, hasStartIdx: true, hasEndIdx: true }),
      dur: 3.5,
      want: 2.5,
      wantStart: 1,
    },
    {
      name: 'the last tile by index: to the end of the piece',
      l: loop({ startIdx: 3, endIdx: 3, hasStartIdx: true, hasEndIdx: true }),
      dur: 3.5,
      want: 3.5,
      wantStart: 2.5,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const { startSec, endSec } = loopBoundsSec(c.l, SECS, c.dur);
      if (c.wantStart !== undefined) assert.equal(startSec, c.wantStart);
      const end = stretchedEnd({ end: endSec, loop: c.l, items: ITEMS, secs: SECS, durSec: c.dur, toSec, toTicks });
      assert.ok(Math.abs(end - c.want) < 1e-6, `end ${end}, want ${c.want}`);
    });
  }
  await t.test('the jump falls 5 ms before the end, at most once per 120 ms', () => {
    const at = (curSec, nowMs, lastJumpAt) => jumpDue({ curSec, endSec: 2, nowMs, lastJumpAt });
    assert.equal(at(1.9949, 1000, 0), false);
    assert.equal(at(1.9951, 1000, 0), true);
    assert.equal(at(2.5, 1000, 900), false, '100 ms after the last jump');
    assert.equal(at(2.5, 1020, 900), true, '120 ms after it');
  });
});

test('the toggle refuses a loop of 0.02 s or less and switches a valid one on and off', async () => {
  const p = practicePage();
  Object.assign(p.win.loopState, { start: 1.0, end: 1.01, hasStart: true, hasEnd: true });
  p.$('loopToggleBtn').click();
  assert.equal(p.win.loopState.enabled, false);
  assert.equal(p.statuses.at(-1), 'Définis un début et une fin de boucle (fin > début).');
  assert.equal(p.$('loopToggleBtn').textContent, 'off');
  p.win.loopState.end = 1.5;
  p.$('loopToggleBtn').click();
  assert.equal(p.win.loopState.enabled, true);
  assert.deepEqual(
    [p.statuses.at(-1), p.$('loopToggleBtn').textContent, p.$('loopOnBanner').style.display],
    ['Boucle activée', 'on', 'block'],
  );
  await p.clock.advance(0);
  assert.equal(p.$('loopMoreBtn').textContent, 'Loop 1.000–1.500');
  p.win.__seqSel = { set: new Set([2, 3]), anchor: 2 };
  p.$('loopOnBanner').click();
  await p.clock.advance(0);
  assert.deepEqual([p.win.loopState.enabled, p.win.__seqSel.set.size, p.win.__seqSel.anchor], [false, 0, -1]);
  assert.deepEqual(
    [p.statuses.at(-1), p.$('loopOnBanner').style.display, p.$('loopMoreBtn').textContent],
    ['Boucle désactivée', 'none', 'Loop off'],
  );
  assert.ok(p.win.loopState.hasStart && p.win.loopState.hasEnd, 'the points stay');
  p.close();
});

test('the point buttons: refused while playing, B before A moves A onto B with its tile', async () => {
  const p = practicePage();
  p.show('C4 D4 E4 F4 G4 A4');
  const seek = p.$('midiSeek');
  seek.max = '10';
  seek.value = String(typedOnset(3) + 0.1);
  p.$('loopSetStartBtn').click();
  assert.deepEqual([p.win.loopState.startIdx, p.win.loopState.hasStartIdx], [3, true]);
  seek.value = String(typedOnset(1) + 0.05);
  p.win.__lastSeekSec = Number(seek.value);
  p.$('loopSetEndBtn').click();
  const l = p.win.loopState;
  assert.deepEqual([l.startIdx, l.endIdx, l.start, l.end], [1, 1, Number(seek.value), Number(seek.value)]);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(50);
  assert.equal(p.win.midiPreviewState.ctx.state, 'running');
  seek.value = '0.1';
  p.$('loopSetStartBtn').click();
  assert.equal(p.statuses.at(-1), 'Stoppe la lecture avant de modifier la boucle.');
  assert.equal(l.startIdx, 1, 'no change');
  p.close();
});

test('a loop set over tiles 4..7 stays on them after the tempo is halved while stopped', async () => {
  const p = practicePage();
  p.show('C4 D4 E4 F4 G4 A4 B4 C5 D5 E5');
  assert.equal(p.win.__tvSetLoopFromSelection([5, 4, 7, 6]), true);
  p.win.setAppTempoBpm(60);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(0);
  const st = p.win.midiPreviewState;
  assert.ok(Math.abs(st.offsetSec - typedOnset(4, 60)) < 1e-6, `starts at tile 4 (${st.offsetSec})`);
  const end = typedOnset(8, 60);
  assert.equal(p.win.loopJumpToStartIfNeeded(end - 0.006, st.durSec), false);
  assert.equal(p.win.loopJumpToStartIfNeeded(end - 0.004, st.durSec), true, 'jumps 5 ms before tile 8');
  assert.equal(p.win.__loopJustJumpSec, typedOnset(4, 60));
  assert.ok(Math.abs(st.offsetSec - typedOnset(4, 60)) < 1e-6, 'the new run starts at tile 4 again');
  assert.equal(st.ctx.state, 'running');
  assert.equal(p.win.__tvLoopRestarting, false);
  p.close();
});

test("a loop over a one-note scale ends at the note's end", () => {
  const p = practicePage();
  p.show('C4');
  assert.equal(p.win.__tvEnableLoopWholeScale(), true);
  assert.ok(Math.abs(p.win.loopState.end - 0.225) < 1e-9, String(p.win.loopState.end));
  assert.equal(p.win.loopState.enabled, true);
  p.close();
});

test('the options button and its popover placement', async (t) => {
  await t.test('compact times and button faces', () => {
    assert.deepEqual(['0:03.999', '1:05.111', '—'].map(compactTime), ['3.999', '1:05.111', '—']);
    assert.deepEqual(moreButtonFace({ toggleText: 'on', startText: '0:01.000', endText: '1:02.500' }), {
      text: 'Loop 1.000–1:02.500',
      state: 'on',
      title: 'Loop on — 0:01.000 → 1:02.500',
    });
    assert.equal(moreButtonFace({ toggleText: 'on', startText: '—', endText: '0:01.000' }).text, 'Loop on');
    assert.equal(moreButtonFace({ toggleText: 'off', startText: '0:00.000', endText: '0:01.000' }).text, 'Loop off');
  });
  await t.test('above the button, below it when there is no room, inside the window', () => {
    const button = { top: 700, bottom: 730, right: 900 };
    assert.deepEqual(popoverPlace({ button, w: 280, h: 120, vw: 1200, vh: 800 }), { left: 620, top: 566 });
    assert.deepEqual(popoverPlace({ button: { top: 40, bottom: 70, right: 100 }, w: 280, h: 120, vw: 1200, vh: 800 }), {
      left: 10,
      top: 84,
    });
  });
});
