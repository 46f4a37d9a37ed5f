import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage } from './support/page.mjs';
import { DATA } from '../../src/fingering/chart.js';
import { drawSequence } from '../../src/sequence/tiles.js';

const LINE = Array.from({ length: 10 }, (_, i) => [['C4', 'D4', 'E4', 'F4', 'G4'][i % 5], i * 480, 480]);

function drag(p, from, to, dxy = null) {
  const [x0, y0] = p.tileCentre(from);
  const [x1, y1] = dxy ? [x0 + dxy[0], y0 + dxy[1]] : p.tileCentre(to);
  p.mouse('mousedown', p.$('cv'), x0, y0);
  p.mouse('mousemove', p.win.document, x1, y1);
  p.mouse('mouseup', p.win.document, x1, y1);
  p.mouse('click', p.$('cv'), x1, y1);
}

test('selection cases', async (t) => {
  const cases = [
    ['a click selects one tile', (p) => p.click(3), [3], 3],
    [
      'Shift+click after a click selects the range',
      (p) => {
        p.click(3);
        p.click(7, { shiftKey: true });
      },
      [3, 4, 5, 6, 7],
      3,
    ],
    [
      'Shift+click backwards from the anchor',
      (p) => {
        p.click(3);
        p.click(7, { shiftKey: true });
        p.click(1, { shiftKey: true });
      },
      [1, 2, 3],
      3,
    ],
    [
      // Play mode shows a window of the first tiles here (0 to 3).
      'Shift+click in Play mode is a plain click',
      async (p) => {
        p.$('seqChainMode').value = 'snap';
        p.$('seqChainMode').dispatchEvent(new p.win.Event('change', { bubbles: true }));
        await p.clock.advance(200);
        p.measure();
        p.click(1);
        p.click(3, { shiftKey: true });
      },
      [3],
      3,
    ],
    [
      'a drag rectangle selects the whole range between the tiles it meets',
      (p) => drag(p, 4, 9),
      [4, 5, 6, 7, 8, 9],
      4,
    ],
    ['a press that moves 5 px is a click', (p) => drag(p, 2, null, [3, 2]), [2], 2],
  ];
  for (const [name, run, want, anchor] of cases) {
    await t.test(name, async () => {
      const p = editingPage();
      p.showTimed(LINE);
      await run(p);
      assert.deepEqual(p.selected(), want);
      assert.equal(p.win.__seqSel.anchor, anchor);
      p.close();
    });
  }
});

test('a Shift+click or a drag does not move playback; the click after a drag is swallowed', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.click(3);
  const pending = p.win.__tvPendingPlaybackNav;
  drag(p, 5, 8);
  p.click(9, { shiftKey: true });
  assert.equal(p.win.__tvPendingPlaybackNav, pending);
  assert.equal(p.$('seqMultiHighlights').children.length, 5, 'one box per selected tile');
  p.close();
});

test("a click while stopped keeps the tile's onset for the next Play; between tiles it only says so", () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.click(4);
  const nav = p.win.__tvPendingPlaybackNav;
  assert.equal(nav.ticks, 1920);
  assert.equal(p.win.midiPreviewState.forceOffsetTicks, 1920);
  assert.ok(Math.abs(nav.sec - p.win.midiTicksToSeconds(1920)) < 1e-9);
  assert.equal(p.win.seqSelectedIndex, 4);
  const [a, b] = p.win.lastSeqPlaced;
  const between = b.y > a.y ? [a.x + 20, (a.y + p.win.lastSeqTileH + b.y) / 2] : [(a.x + DATA.W + b.x) / 2, a.y + 20];
  p.mouse('click', p.$('cv'), ...between);
  assert.equal(p.statuses.at(-1), 'Mode enchaînement actif : retour note unique pour éditer.');
  assert.equal(p.win.seqSelectedIndex, 4);
  p.close();
});

test('in hand entry a click while stopped makes the tile the place where recording continues', () => {
  const p = editingPage();
  p.win.__tvSetMidiSource('manual');
  p.showTimed(LINE);
  p.click(2);
  assert.equal(p.win.__tvVezezoDoriLiveFocusIdx, 2);
  p.close();
});

test('the tiles drawn again draw the boxes of the selection again', () => {
  const p = editingPage();
  p.showTimed(LINE);
  drag(p, 5, 8);
  p.$('seqMultiHighlights').replaceChildren();
  drawSequence(p.win, p.win.lastSeqItems);
  assert.equal(p.$('seqMultiHighlights').children.length, 4);
  p.close();
});

test("with an A-B loop on, a click lands on the loop's first tile, also when A was rounded past its onset", async (t) => {
  // Tiles of 250 ticks: the onset of tile 2 rounded to the slider's 1 ms lies after it, in the middle of the tile.
  const tiles = Array.from({ length: 8 }, (_, i) => ['C4', i * 250, 250]);
  for (const [name, clicked, playing] of [
    ['a click on the first tile of the loop', 2, false],
    ['a click on a later tile of the loop', 4, false],
    ['a click on the first tile of the loop while playing', 2, true],
  ]) {
    await t.test(name, async () => {
      const p = editingPage();
      p.showTimed(tiles);
      const exact = p.win.midiTicksToSeconds(500);
      const start = Math.round(exact * 1000) / 1000;
      assert.ok(start > exact, 'the fixture rounds A past the onset');
      const end = p.win.midiTicksToSeconds(1500) - 0.0005;
      p.win.loopState = {
        enabled: true,
        start,
        end,
        hasStart: true,
        hasEnd: true,
        startIdx: 2,
        endIdx: 5,
        hasStartIdx: true,
        hasEndIdx: true,
        startTicks: p.win.midiSecondsToTicks(start),
        endTicks: p.win.midiSecondsToTicks(end),
      };
      if (playing) {
        p.$('midiPreviewBtn').click();
        await p.clock.advance(200);
      }
      p.click(clicked);
      assert.equal(p.win.seqSelectedIndex, 2);
      if (playing) {
        assert.equal(p.statuses.at(-1), 'Lecture', 'playback restarted from the tile');
        assert.ok(Math.abs(p.win.midiPreviewState.offsetSec - exact) < 1e-9);
      } else {
        assert.equal(p.win.__tvPendingPlaybackNav.ticks, 500);
        assert.equal(p.win.midiPreviewState.forceOffsetTicks, 500);
      }
      p.close();
    });
  }
});
