import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage } from './support/page.mjs';
import { installPractice } from '../../src/practice/install.js';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';

/** An imported piece's tiles with the count-down of the practice tools, each start of the piece recorded. */
function countdownPage() {
  const p = editingPage();
  p.win.AudioContext = class extends FakeAudioContext {
    constructor() {
      super({ clock: p.clock });
    }
  };
  installPractice(p.win);
  p.showTimed([
    ['C4', 0, 480],
    ['D4', 480, 480],
    ['E4', 960, 480],
    ['F4', 1440, 480],
  ]);
  p.win.__tvCurrentMidiSource = 'import';
  p.win.lastTrackIdx = 0;
  const starts = [];
  const inner = p.win.previewTrack;
  p.win.previewTrack = (idx) => {
    starts.push(Number(p.$('midiSeek').value));
    return inner(idx);
  };
  return { ...p, starts };
}

test('a tile clicked while the count-down is up moves where the piece starts; the count-down alone starts it', async (t) => {
  for (const [moment, ms] of [
    ['the Ready card', 0],
    ['3-2-1', 900],
  ]) {
    await t.test(moment, async () => {
      const p = countdownPage();
      p.$('midiValidateBtn').click();
      await p.clock.advance(ms + 60);
      assert.equal(p.$('tvLaunchCountdown').classList.contains('tv-show'), true);
      p.click(2);
      await p.clock.advance(100);
      assert.deepEqual(p.starts, [], 'nothing starts before the count-down ends');
      const at = Number(p.$('midiSeek').value);
      assert.ok(at > 0, 'the slider stands at the clicked tile');
      await p.clock.advance(5000);
      assert.deepEqual(p.starts, [at], 'one start, from the clicked tile');
      p.close();
    });
  }
});
