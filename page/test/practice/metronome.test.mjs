import { test } from 'node:test';
import assert from 'node:assert/strict';
import { beatIntervalMs, clickSound, fieldBpm, isAccent, swingMs } from '../../src/practice/metronome_math.js';
import { practicePage } from './support.mjs';
import { audioOutlet } from '../../src/core/audio_outlet.js';
import { suspendAudio } from '../../src/sound/audio_quiet.js';

test('metronome figures', async (t) => {
  await t.test('beat interval at a tempo and speed', () => {
    for (const [bpm, rate, ms] of [
      [120, 0.75, 666.67],
      [120, 1, 500],
      [90, 0.5, 1333.33],
      [300, 1, 200],
    ]) {
      assert.equal(Math.round(beatIntervalMs(bpm, rate) * 100) / 100, ms, `${bpm} x ${rate}`);
    }
  });
  await t.test('the BPM field is clamped to 20..300, 90 when not a number', () => {
    assert.deepEqual(['400', '10', '', 'abc', '133'].map(fieldBpm), [300, 20, 90, 90, 133]);
  });
  await t.test('accents on every fourth beat from the first, none when off', () => {
    assert.deepEqual(
      [0, 1, 2, 3, 4, 5, 8].map((b) => isAccent(true, b)),
      [true, false, false, false, true, false, true],
    );
    assert.equal(isAccent(false, 0), false);
  });
  await t.test('clicks by sound and volume; volume 0 peaks at 0.0001', () => {
    assert.deepEqual(clickSound('wood', true, 55), { type: 'triangle', hz: 1150, peak: 0.55 });
    assert.deepEqual(clickSound('beep', false, 100), { type: 'sine', hz: 900, peak: 0.75 });
    assert.deepEqual(clickSound('other', false, 0), { type: 'square', hz: 1000, peak: 0.0001 });
  });
  await t.test('the swing takes 82 % of the beat, 80..700 ms', () => {
    assert.deepEqual([500, 60, 2000].map(swingMs), [410, 80, 700]);
  });
});

function metroPage() {
  const p = practicePage();
  p.show('C4 D4 E4 F4 G4 A4 B4 C5');
  const clicks = () => p.made.flatMap((ctx) => ctx.nodes.filter((n) => n.kind === 'oscillator'));
  const running = () => p.$('metroToggleBtn').textContent === 'Stop';
  const link = (on) => {
    p.$('metroSyncPlay').checked = on;
  };
  return {
    ...p,
    clicks,
    running,
    link,
    play: () => p.$('midiPreviewBtn').click(),
    toggle: () => p.$('metroToggleBtn').click(),
  };
}

test('the metronome ticks at the app tempo and speed, the first beat accented, and swings back on stop', async () => {
  const p = metroPage();
  p.win.document.getElementById('midiSpeed').value = '0.75';
  p.$('metroBpm').value = '120';
  p.toggle();
  assert.equal(p.$('metroHint').textContent, 'Running (speed x0.75)');
  assert.equal(p.$('metroPendulum').style.transform, 'rotate(-18deg)');
  assert.equal(p.clicks()[0].frequency.value, 1400, 'the first click is accented');
  await p.clock.advance(2000);
  assert.equal(p.clicks().length, 1 + 3, 'one click now, then one every 666.7 ms');
  assert.deepEqual(
    p.clicks().map((c) => c.frequency.value),
    [1400, 1000, 1000, 1000],
  );
  p.toggle();
  assert.deepEqual(
    [p.$('metroToggleBtn').textContent, p.$('metroHint').textContent, p.$('metroPendulum').style.transform],
    ['Start', '', 'rotate(0deg)'],
  );
  await p.clock.advance(2000);
  assert.equal(p.clicks().length, 4);
  p.close();
});

test('a click lets its nodes go once it has sounded', async () => {
  const p = metroPage();
  p.toggle();
  await p.clock.advance(1000);
  p.toggle();
  const [ctx] = p.made;
  const outlet = audioOutlet(ctx);
  const clicks = p.clicks();
  const gains = clicks.map((osc) => osc.outputs[0]);
  assert.ok(clicks.length >= 2 && gains.every((g) => g.outputs.includes(outlet)), 'each click sounds to the outlet');
  for (const osc of clicks) ctx.end(osc);
  // Left on the context's outlet, every click of a practice session would stay in the audio graph.
  assert.deepEqual(
    [...clicks, ...gains].filter((n) => n.outputs.length > 0),
    [],
  );
  p.close();
});

test("a click on a context the page suspended while idle sounds once the context's output is back", async () => {
  const p = metroPage();
  p.toggle();
  p.toggle();
  const [ctx] = p.made;
  const asleep = suspendAudio(p.win, ctx);
  await p.clock.advance(50);
  await asleep;
  assert.equal(ctx.state, 'suspended');
  const outlet = audioOutlet(ctx);
  let backAt = null;
  const connect = outlet.connect.bind(outlet);
  outlet.connect = (target) => {
    backAt = ctx.currentTime;
    return connect(target);
  };
  p.toggle();
  const before = p.clicks().length;
  await p.clock.advance(50);
  const click = p.clicks()[before];
  assert.ok(backAt !== null && click, 'the output is back and the click sounds');
  assert.ok(click.startedAt >= backAt, `the click starts at ${click.startedAt}, the output back at ${backAt}`);
  assert.equal(click.frequency.value, 1400, 'the accented first beat');
  p.close();
});

test('the start-with-play link', async (t) => {
  await t.test(
    'Play starts it, pause stops it, resume starts it again from an accented beat, stop ends it',
    async () => {
      const p = metroPage();
      p.link(true);
      p.play();
      await p.clock.advance(50);
      assert.ok(p.running());
      p.play();
      await p.clock.advance(50);
      assert.equal(p.win.midiPreviewState.isPaused, true);
      assert.ok(!p.running(), 'paused');
      const before = p.clicks().length;
      p.play();
      await p.clock.advance(50);
      assert.ok(p.running(), 'resumed');
      assert.equal(p.clicks()[before].frequency.value, 1400);
      p.win.stopMidiPreview();
      assert.ok(!p.running(), 'stopped with the piece');
      p.close();
    },
  );
  await t.test('a metronome started by hand before Play keeps running through Play and stop', async () => {
    const p = metroPage();
    p.link(true);
    p.toggle();
    p.play();
    await p.clock.advance(50);
    p.win.stopMidiPreview();
    assert.ok(p.running());
    p.close();
  });
  await t.test(
    'stopped by the user during playback: loop jumps, pause and resume leave it off until the next stop',
    async () => {
      const p = metroPage();
      p.link(true);
      p.win.__tvSetLoopFromSelection([0, 1]);
      p.play();
      await p.clock.advance(50);
      p.toggle();
      assert.ok(!p.running());
      await p.clock.advance(1000);
      assert.ok(p.win.__loopJustJumpPerf > 0, 'the loop has jumped');
      p.play();
      await p.clock.advance(50);
      p.play();
      await p.clock.advance(50);
      assert.ok(!p.running(), 'still off after a pause and resume');
      p.win.stopMidiPreview();
      p.play();
      await p.clock.advance(50);
      assert.ok(p.running(), 'after a stop the link starts it again');
      p.close();
    },
  );
  await t.test('a loop jump keeps an auto-started metronome going without a new accent', async () => {
    const p = metroPage();
    p.link(true);
    p.win.__tvSetLoopFromSelection([0, 1]);
    p.play();
    await p.clock.advance(1000);
    assert.ok(p.win.__loopJustJumpPerf > 0 && p.running());
    const accents = p.clicks().filter((c) => c.frequency.value === 1400).length;
    assert.equal(accents, 1, 'only the first beat of the start is accented within 1 s at 120 BPM');
    p.close();
  });
  await t.test('with the link off nothing follows the player', async () => {
    const p = metroPage();
    p.play();
    await p.clock.advance(50);
    assert.ok(!p.running());
    p.close();
  });
});

test('a change of the BPM field sets the app tempo (clamped) and re-times a running metronome', async () => {
  const p = metroPage();
  p.toggle();
  p.$('metroBpm').value = '400';
  p.$('metroBpm').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual([p.win.appTempoBpm, p.$('metroBpm').value], [300, '300']);
  const n = p.clicks().length;
  await p.clock.advance(1000);
  assert.equal(p.clicks().length - n, 5, 'one click every 200 ms');
  p.close();
});
