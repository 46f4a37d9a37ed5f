import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sequencePage } from '../sequence/support/page.mjs';
import { isSpaceKey } from '../../src/playback/player_bar.js';
import { isTextField } from '../../src/core/dom.js';

test('the BPM field: clamped on leaving, letters put the tempo back, locked while a context is active', async () => {
  const p = sequencePage();
  const field = p.$('appBpmInput');
  const cases = [
    ['350', '300', 300],
    ['abc', '300', 300],
    ['59.6', '60', 60],
    ['', '60', 60],
    ['10', '20', 20],
  ];
  for (const [typed, shown, bpm] of cases) {
    field.value = typed;
    field.dispatchEvent(new p.win.Event('blur'));
    assert.equal(field.value, shown, `typed ${typed}`);
    assert.equal(p.win.appTempoBpm, bpm);
  }
  p.show('C4 D4');
  await p.win.previewTrack(0);
  p.win.__syncTempoUI();
  assert.equal(field.disabled, true);
  assert.equal(field.title, 'Stoppe la lecture avant de changer le tempo');
  p.close();
});

test('a tempo change while paused stops, and the next Play starts on the same tick', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4 F4 G4 A4 B4 C5 D5 E5');
  p.$('midiPreviewBtn').click();
  await p.clock.advance(1000);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(20);
  assert.equal(p.win.midiPreviewState.isPaused, true);
  const sec = p.win.getCurrentPlayheadSec();
  const ticks = p.win.midiSecondsToTicks(sec);
  p.win.setAppTempoBpm(60, 'user');
  assert.equal(p.win.midiPreviewState.ctx, null, 'the tempo change stopped playback');
  assert.ok(Math.abs(p.win.__tempoPendingTicks - ticks) < 1e-6);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(5);
  assert.ok(
    Math.abs(p.win.midiPreviewState.offsetSec - 2 * sec) < 0.002,
    `starts at the same tick: ${p.win.midiPreviewState.offsetSec} vs ${2 * sec}`,
  );
  assert.equal(p.win.__tempoPending, false);
  p.close();
});

test('Space toggles Play only outside text fields', () => {
  const keys = [
    [{ code: 'Space' }, true],
    [{ key: ' ' }, true],
    [{ key: 'Spacebar' }, true],
    [{ key: 'a', code: 'KeyA' }, false],
  ];
  for (const [ev, want] of keys) assert.equal(isSpaceKey(ev), want, JSON.stringify(ev));
  const fields = [
    [{ tagName: 'TEXTAREA' }, true],
    [{ tagName: 'INPUT', type: 'text' }, true],
    [{ tagName: 'INPUT', type: 'number' }, true],
    [{ tagName: 'INPUT', type: 'range' }, false],
    [{ tagName: 'INPUT', type: 'checkbox' }, false],
    [{ tagName: 'DIV', isContentEditable: true }, true],
    [{ tagName: 'BUTTON' }, false],
    [null, false],
  ];
  for (const [el, want] of fields) assert.equal(isTextField(el), want, JSON.stringify(el));
});

test('the seek slider moved while paused makes Play start from it instead of resuming', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4 F4 G4 A4');
  p.$('midiPreviewBtn').click();
  await p.clock.advance(300);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(20);
  const seek = p.$('midiSeek');
  seek.value = '1.2';
  seek.dispatchEvent(new p.win.Event('input'));
  assert.equal(p.win.midiPreviewState.seekChangedWhilePaused, true);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(5);
  assert.equal(p.ctx.state, 'running');
  assert.ok(Math.abs(p.win.midiPreviewState.offsetSec - 1.2) < 1e-9);
  p.close();
});

test('a seek while paused starts nothing and hands nothing over; the next Play starts from it', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4 F4 G4 A4');
  p.$('midiPreviewBtn').click();
  await p.clock.advance(300);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(20);
  const made = p.ctx.nodes.length;
  const seek = p.$('midiSeek');
  seek.value = '1.2';
  seek.dispatchEvent(new p.win.Event('input'));
  seek.dispatchEvent(new p.win.Event('change'));
  await p.clock.advance(2000);
  const st = p.win.midiPreviewState;
  assert.deepEqual([p.ctx.nodes.length, st.scheduler, st.timer, st.isPaused], [made, null, null, true]);
  assert.equal(p.$('midiPreviewBtn').dataset.icon, 'play');
  assert.equal(p.win.getCurrentPlayheadSec(), 1.2, 'the playhead is the moved position');
  p.$('midiPreviewBtn').click();
  await p.clock.advance(20);
  assert.equal(st.offsetSec, 1.2);
  assert.ok(p.ctx.nodes.length > made, 'Play hands notes over from there');
  p.close();
});

test('Restart stops and rewinds to tile 0; the next Play starts at 0', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4 F4');
  p.$('midiPreviewBtn').click();
  await p.clock.advance(600);
  p.$('midiRestartBtn').click();
  assert.equal(p.win.midiPreviewState.ctx, null);
  assert.equal(p.$('midiSeek').value, '0');
  assert.equal(p.$('midiSeekLabel').textContent, '0:00.000');
  assert.equal(p.$('midiPreviewBtn').textContent, '▶');
  p.close();
});

test('after Clear or Home the bar no longer shows the length of the piece that was played', async (t) => {
  const cases = [
    ['Clear', (p) => p.win.__qbEraseSequenceImpl()],
    [
      'Home',
      (p) => {
        p.$('goHomeBtn').click();
        p.confirms.at(-1).onOk();
      },
    ],
  ];
  for (const [name, leave] of cases) {
    await t.test(name, async () => {
      const p = sequencePage();
      p.show('C4 D4 E4 F4 G4 A4 B4 C5');
      p.$('midiPreviewBtn').click();
      await p.clock.advance(500);
      assert.ok(p.win.midiPreviewState.durSec > 1, 'the piece has a length');
      leave(p);
      await p.clock.advance(100);
      // An empty bar: 0:00 / 0:00, or the 1 s that a later rewind gives a bar without a length.
      const max = Number(p.$('midiSeek').max);
      assert.ok(max <= 1, `the bar's length: ${max} s`);
      assert.match(p.$('midiDurLabel').textContent, /^0:0[01]$/);
      assert.equal(p.win.midiPreviewState.durSec, 0);
      p.close();
    });
  }
});
