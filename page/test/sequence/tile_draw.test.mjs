import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DATA,
  bgImg,
  maskImgs,
  regions,
  reloadBackground,
  reloadMasks,
  setImageMaker,
} from '../../src/fingering/chart.js';
import { setNoteRegions } from '../../src/fingering/binding.js';
import { pulseTiming } from '../../src/sequence/pulse_math.js';
import { noteTileBaseColor } from '../../src/grid/colours.js';
import { setNotesGrid } from '../../src/core/notes_grid.js';
import { LABEL_H } from '../../src/sequence/layout.js';
import { sizeCanvas } from '../../src/sequence/canvas_units.js';
import { drawTile } from '../../src/sequence/tile_draw.js';
import { fakeCanvas, fakeCanvasDocument } from '../support/fake_canvas.mjs';
import { OWN_DARK_CLASS, darkLookRgb } from '../../src/core/dark_look.js';
import { addReportSink, forgetReports } from '../../src/core/report.js';

const TILE_H = DATA.H + LABEL_H;

/** A window drawing tiles of unbound notes (no keys): the picture, the tint and the label; with `dark`, in the dark
 * theme on a canvas that draws the dark look itself. */
// The tiles draw the chart's own picture: one image made by the chart, given each case's source (the finished tiles
// are kept by picture).
setImageMaker(() => ({ addEventListener() {} }));
reloadBackground();

function tileWindow(src, { dark = false, lacks = [] } = {}) {
  reloadBackground();
  const picture = Object.assign(bgImg, { src, complete: true, naturalWidth: DATA.W });
  const { document, made } = fakeCanvasDocument(
    { body: { classList: { contains: (c) => dark && c === 'dark' } } },
    { lacks },
  );
  const win = { document, sequenceMode: true };
  const view = fakeCanvas();
  view.canvas.classList = { contains: (c) => dark && c === OWN_DARK_CLASS };
  return { win, picture, made, view };
}

const copies = (calls) => calls.filter(([name]) => name === 'drawImage');

test('tiles are drawn once per note at the size they are shown, then copied pixel for pixel', () => {
  for (const k of [1, 0.5, 0.22]) {
    const { win, picture, made, view } = tileWindow(`pic-${k}`);
    sizeCanvas(view.canvas, 2000, 3000, k);
    const tiles = [
      ['E4', 0],
      ['F4', 369],
      ['E4', 738],
    ];
    tiles.forEach(([note, x], idx) => drawTile(win, view.ctx, x, 0, note, idx));

    assert.equal(made.length, 2, `k=${k}: one picture per note, kept for the next tile of that note`);
    const sprites = made.map((m) => m.canvas);
    for (const s of sprites) {
      assert.deepEqual(
        [s.width, s.height],
        [Math.round(DATA.W * k), Math.round(TILE_H * k)],
        `k=${k}: drawn at its shown size`,
      );
    }
    const pictureDraws = made.flatMap((m) => copies(m.calls)).filter(([, img]) => img === picture);
    assert.equal(pictureDraws.length, 2, `k=${k}: the instrument picture is drawn once per note`);
    assert.deepEqual(
      copies(view.calls).map(([, img, x, y, w, h]) => [sprites.indexOf(img), x, y, w, h]),
      tiles.map(([note, x]) => [note === 'E4' ? 0 : 1, x, 0, DATA.W, TILE_H]),
      `k=${k}: each tile is its note's picture, placed in canvas units`,
    );
    for (const [, img, , , w, h] of copies(view.calls)) {
      assert.deepEqual(
        [img.width, img.height],
        [Math.round(w * k), Math.round(h * k)],
        `k=${k}: nothing shrunk on the way`,
      );
    }
  }
});

test('a zoom change draws the tiles anew at the new size', () => {
  const { win, made, view } = tileWindow('pic-zoom');
  sizeCanvas(view.canvas, 2000, 3000, 0.3);
  drawTile(win, view.ctx, 0, 0, 'G4', 0);
  sizeCanvas(view.canvas, 2000, 3000, 0.6);
  drawTile(win, view.ctx, 0, 0, 'G4', 0);
  drawTile(win, view.ctx, 369, 0, 'G4', 1);
  assert.deepEqual(
    made.map((m) => m.canvas.width),
    [Math.round(DATA.W * 0.3), Math.round(DATA.W * 0.6)],
  );
  assert.deepEqual(
    copies(view.calls).map(([, img]) => img.width),
    [Math.round(DATA.W * 0.3), Math.round(DATA.W * 0.6), Math.round(DATA.W * 0.6)],
  );
});

test('in the dark look a finished tile is turned once per note, an unfinished one on each draw on one spare canvas', () => {
  const named = (calls, ...names) => calls.filter(([name]) => names.includes(name)).map(([name]) => name);
  for (const loaded of [true, false]) {
    const { win, picture, made, view } = tileWindow(`pic-dark-${loaded}`, { dark: true });
    picture.complete = loaded;
    sizeCanvas(view.canvas, 2000, 3000, 0.25);
    const notes = ['E4', 'F4', 'E4', 'F4', 'E4'];
    for (let round = 0; round < 2; round += 1) {
      notes.forEach((note, idx) => drawTile(win, view.ctx, idx * 369, 0, note, idx));
    }

    const draws = copies(view.calls);
    assert.equal(draws.length, 2 * notes.length, `loaded=${loaded}: every tile reaches the canvas as one picture`);
    assert.ok(
      draws.every(([, img]) => made.some((m) => m.canvas === img)),
      `loaded=${loaded}: a turned picture`,
    );
    if (loaded) {
      assert.equal(made.length, 2, 'one picture per note');
      for (const m of made) {
        assert.deepEqual(named(m.calls, 'getImageData', 'putImageData'), ['getImageData', 'putImageData']);
      }
    } else {
      assert.equal(made.length, 1, 'no new canvas per draw');
      const turns = named(made[0].calls, 'getImageData', 'putImageData');
      assert.deepEqual(
        turns,
        Array(2 * notes.length)
          .fill(['getImageData', 'putImageData'])
          .flat(),
        'turned on each draw',
      );
    }
  }
});

test('in the dark look on a context without filter (WebKitGTK), the picture and tint keep the colours they should', () => {
  for (const colourful of [true, false]) {
    const { win, picture, made, view } = tileWindow(`pic-webkit-${colourful}`, { dark: true, lacks: ['filter'] });
    // The player's colour for E4.
    Object.assign(win, {
      __tvFingering: { bgIsColorful: colourful },
      __qb_noteTouchOverrides: { E4: 'rgb(60,180,90)' },
    });
    // A grid with the player's colour rule; plain key fills and names as written.
    setNotesGrid(win, { noteColour: (note) => noteTileBaseColor(win, note), keyFill: () => null, noteName: (n) => n });
    sizeCanvas(view.canvas, 2000, 3000, 0.25);
    drawTile(win, view.ctx, 0, 0, 'E4', 0);

    assert.equal(made.length, 1, `colourful=${colourful}: one turned picture for the tile`);
    const steps = made[0].calls
      .filter(([name, v]) => name === 'getImageData' || (name === 'drawImage' && v === picture))
      .map(([name]) => (name === 'drawImage' ? 'picture' : 'turn'));
    assert.deepEqual(
      steps,
      colourful ? ['turn', 'picture'] : ['picture', 'turn'],
      `colourful=${colourful}: a colourful picture goes in after the turn, the plain one takes the look`,
    );
    if (colourful) {
      const put = made[0].calls.findIndex(([name]) => name === 'putImageData');
      const under = made[0].calls.findIndex(([name], i) => i > put && name === 'globalCompositeOperation=');
      assert.equal(made[0].calls[under][1], 'destination-over', 'beneath the turned keys, tint and label');
    }
    const tint = made[0].calls.find(([name, v]) => name === 'fillStyle=' && String(v).startsWith('rgb('));
    assert.equal(
      tint[1],
      'rgb(35,165,67)',
      `colourful=${colourful}: the tint is drawn so that the look turns it green`,
    );
  }
});

test('tiles and their swelling keys drawn frame after frame read no picture source back; a new picture draws anew', () => {
  // Each read of a real image's src resolves it into a new URL string: a pulse redraws tiles on every frame.
  let reads = 0;
  const image = () => {
    let src = '';
    return {
      addEventListener() {},
      complete: true,
      naturalWidth: DATA.W,
      get src() {
        reads += 1;
        return src;
      },
      set src(value) {
        src = value;
      },
    };
  };
  setImageMaker(image);
  reloadMasks();
  reloadBackground();
  const [a, b] = regions.filter((r) => Array.isArray(r.bbox)).map((r) => r.idx);
  setNoteRegions('A4', [a, b]);
  for (const idx of [a, b]) Object.assign(maskImgs.get(idx), { naturalWidth: 8 });
  const { document, made } = fakeCanvasDocument({ body: { classList: { contains: () => false } } });
  const now = 1000;
  const win = {
    document,
    sequenceMode: true,
    performance: { now: () => now + 100 },
    __tvPastillePulseStates: { 0: { note: 'A4', ...pulseTiming(400, now) } },
  };
  const view = fakeCanvas();
  sizeCanvas(view.canvas, 2000, 3000, 0.5);

  for (let frame = 0; frame < 20; frame += 1) drawTile(win, view.ctx, 0, 0, 'A4', 0);
  assert.equal(reads, 0, 'no source read on any frame');
  const tiles = made.filter((m) => m.canvas.width === Math.round(DATA.W * 0.5)).length;
  const keys = made.length - tiles;
  assert.deepEqual([tiles, keys], [1, 2], 'one tile picture and one sprite per key, kept over the frames');

  for (const change of [reloadBackground, reloadMasks]) {
    change();
    for (const idx of [a, b]) Object.assign(maskImgs.get(idx), { naturalWidth: 8 });
    const before = made.length;
    for (let frame = 0; frame < 3; frame += 1) drawTile(win, view.ctx, 0, 0, 'A4', 0);
    assert.equal(made.length - before, 3, `after ${change.name}: the tile and its keys drawn anew, once`);
  }
  assert.equal(reads, 0);
  setNoteRegions('A4', []);
});

/** A window drawing tiles of A4 on two pressed keys with their masks loaded, in `mode` ('snap' is Play mode) with
 * the progress effect stored as `effect` (null: none stored), at `nowMs` on the page clock. */
function burnWindow({ mode = 'snap', effect = 'burn', dark = false, nowMs = 0 } = {}) {
  setImageMaker(() => ({ addEventListener() {}, complete: true, naturalWidth: 8 }));
  reloadMasks();
  reloadBackground();
  const keys = regions.filter((r) => Array.isArray(r.bbox)).slice(3, 5);
  setNoteRegions(
    'A4',
    keys.map((r) => r.idx),
  );
  const { document } = fakeCanvasDocument({
    body: { classList: { contains: (c) => dark && c === 'dark' } },
    getElementById: (id) => (id === 'seqChainMode' ? { value: mode } : null),
  });
  const win = {
    document,
    sequenceMode: true,
    performance: { now: () => nowMs },
    localStorage: { getItem: (key) => (key === 'qb_progress_effect_v1' ? effect : null) },
  };
  const view = fakeCanvas();
  view.canvas.classList = { contains: (c) => dark && c === OWN_DARK_CLASS };
  sizeCanvas(view.canvas, 2000, 3000, 0.5);
  return { win, view, keys };
}

const ORB_STOPS = [
  [0, 'rgba(255,255,210,1)'],
  [0.35, 'rgba(255,220,120,0.98)'],
  [0.65, 'rgba(255,150,40,0.96)'],
  [1, 'rgba(255,70,0,0.92)'],
];
const FLAME_STOPS = [
  [0, 'rgba(255,245,180,0.95)'],
  [0.4, 'rgba(255,180,70,0.85)'],
  [0.8, 'rgba(255,90,0,0.45)'],
  [1, 'rgba(255,60,0,0.0)'],
];
const darkened = (stops) =>
  stops.map(([at, colour]) => {
    const [r, g, b, a] = colour.slice(5, -1).split(',').map(Number);
    return [at, `rgba(${darkLookRgb(r, g, b).join(',')},${a})`];
  });
const gradients = (calls, kind) => calls.filter(([name]) => name === kind).map(([, ...args]) => args);
const fills = (calls, kind) =>
  calls.filter(([name, v]) => name === 'fillStyle=' && v?.kind === kind).map(([, gradient]) => gradient);

test('the "burn" effect puts a fire orb with a crown of flames on each pressed key, in Play mode only', async (t) => {
  const cases = [
    { name: 'Play mode, burn', mode: 'snap', effect: 'burn', burns: true },
    { name: 'Play mode, BuRn in any case', mode: 'snap', effect: 'BuRn', burns: true },
    { name: 'Play mode, burn, dark look drawn by the canvas', mode: 'snap', effect: 'burn', dark: true, burns: true },
    { name: 'Learn mode, burn', mode: 'follow', effect: 'burn', burns: false },
    { name: 'Play mode, laser', mode: 'snap', effect: 'laser', burns: false },
    { name: 'Play mode, laser_particles', mode: 'snap', effect: 'laser_particles', burns: false },
    { name: 'Play mode, off', mode: 'snap', effect: 'off', burns: false },
    { name: 'Play mode, nothing stored', mode: 'snap', effect: null, burns: false },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const { win, view, keys } = burnWindow(c);
      drawTile(win, view.ctx, 369, 0, 'A4', 1);
      const orbs = fills(view.calls, 'createRadialGradient');
      const flames = fills(view.calls, 'createLinearGradient');
      if (!c.burns) {
        assert.deepEqual([orbs.length, flames.length], [0, 0], 'no fire');
        return;
      }
      const tile = view.calls.findIndex(([name]) => name === 'drawImage');
      const firstOrb = view.calls.findIndex(([name]) => name === 'createRadialGradient');
      assert.ok(tile >= 0 && firstOrb > tile, 'the orbs go over the drawn tile');
      assert.deepEqual(
        orbs.map((g) => g.args),
        keys.map(({ bbox: [x0, y0, x1, y1] }) => {
          const [w, h] = [x1 - x0 + 1, y1 - y0 + 1];
          const r = Math.max(w, h) * 0.68;
          const [cx, cy] = [369 + x0 + w / 2, y0 + h / 2];
          return [cx, cy, r * 0.05, cx, cy, r];
        }),
        'one orb per key, centred on its box',
      );
      const orbStops = c.dark ? darkened(ORB_STOPS) : ORB_STOPS;
      for (const g of orbs) assert.deepEqual(g.stops, orbStops);
      assert.equal(flames.length, 20 * keys.length, 'a crown of 20 flames per key');
      const flameStops = c.dark ? darkened(FLAME_STOPS) : FLAME_STOPS;
      for (const g of flames) assert.deepEqual(g.stops, flameStops);
      flames.forEach((g, i) => {
        const [cx, cy, , , , r] = orbs[Math.floor(i / 20)].args;
        const [bx, by, tx, ty] = g.args;
        assert.ok(Math.abs(Math.hypot(bx - cx, by - cy) - 0.95 * r) < 1e-9, `flame ${i}: its base on the rim`);
        const reach = Math.hypot(tx - cx, ty - cy) / r;
        assert.ok(reach >= 0.94 && reach <= 1.5, `flame ${i}: its tip at ${reach} r`);
      });
      const curves = view.calls.filter(([name]) => name === 'quadraticCurveTo').length;
      assert.equal(curves, 2 * flames.length, 'each flame is two curves');
    });
  }
  setNoteRegions('A4', []);
});

test('the flames of the "burn" effect move with the page clock', () => {
  const tips = (nowMs) => {
    const { win, view } = burnWindow({ nowMs });
    drawTile(win, view.ctx, 0, 0, 'A4', 0);
    return gradients(view.calls, 'createLinearGradient').map(([, , tx, ty]) => [tx, ty]);
  };
  assert.deepEqual(tips(1000), tips(1000), 'the same moment draws the same crown');
  assert.notDeepEqual(tips(1000), tips(1250), 'a quarter second later the flames stand elsewhere');
  setNoteRegions('A4', []);
});

test('a failing fire orb leaves the rest of the tile drawn and is reported once', () => {
  forgetReports();
  const seen = [];
  const stop = addReportSink((label) => seen.push(label));
  const { win, view } = burnWindow();
  view.ctx.createRadialGradient = () => {
    throw new Error('no gradients here');
  };
  for (let idx = 0; idx < 3; idx += 1) drawTile(win, view.ctx, idx * 369, 0, 'A4', idx);
  stop();
  assert.deepEqual(
    copies(view.calls).map(([, , x]) => x),
    [0, 369, 738],
    'every tile is drawn',
  );
  const saves = view.calls.filter(([name]) => name === 'save').length;
  const restores = view.calls.filter(([name]) => name === 'restore').length;
  assert.equal(saves, restores, 'the context is left as it was');
  assert.deepEqual(seen, ['tile_draw: burn'], 'one report for all the tiles');
  setNoteRegions('A4', []);
});
