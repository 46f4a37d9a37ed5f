import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { FakeClock, flush, makeEngine } from './support/fake_synth.mjs';
import { noteNameToMidi } from '../../src/sound/note_names.js';
import { createSaxKey, setKeyChangeStep, transposeForKey } from '../../src/core/sax_key.js';
import { createPreviewAudio, soundFontPlayerGain, __qbVolUiToGain } from '../../src/sound/preview_audio.js';
import { createNotePreview, holdVelocity } from '../../src/sound/note_preview.js';
import { HOLD_SAFETY_MS } from '../../src/sound/preview_hold_sf.js';

test('note names', async (t) => {
  for (const [name, midi] of [
    ['C4', 60],
    ['c#4', 61],
    [' a-1 ', 9],
    ['B9', 131],
    ['Bb4', null],
    ['H4', null],
    ['C', null],
    ['', null],
    [null, null],
    ['C#-1', 1],
  ]) {
    await t.test(String(name), () => {
      assert.equal(noteNameToMidi(name), midi);
      assert.equal(noteNameToMidi(name), midi, 'read again');
    });
  }
});

test('saxophone key sets the transposition', async (t) => {
  for (const [key, semis, heldC4] of [
    ['alto', 3, 63],
    ['tenor', -2, 58],
    ['soprano', 10, 70],
    ['baritone', -9, 51],
    ['kazoo', 3, 63],
  ]) {
    await t.test(key, () => {
      const win = new Window();
      win.document.body.innerHTML = `<select id="saxKeySettings">${['alto', 'tenor', 'soprano', 'baritone']
        .map((k) => `<option value="${k}">${k}</option>`)
        .join('')}</select>`;
      const calls = [];
      Object.assign(win, {
        updateViewerHeader: () => calls.push('header'),
      });
      setKeyChangeStep(win, (k) => calls.push(`scales:${k}`));
      const sk = createSaxKey(win);
      sk.set(key);
      assert.equal(win.__instrumentTransposeSemis, semis);
      assert.equal(60 + win.__instrumentTransposeSemis, heldC4);
      const stored = key === 'kazoo' ? 'alto' : key;
      assert.equal(win.localStorage.getItem('tvSaxKey'), stored);
      assert.equal(sk.get(), stored);
      assert.deepEqual(calls, ['header', `scales:${stored}`]);
    });
  }
  await t.test('noPersist leaves storage alone and the stored key is read without a select', () => {
    const win = new Window();
    win.localStorage.setItem('tvSaxKey', 'baritone');
    const sk = createSaxKey(win);
    assert.equal(sk.get(), 'baritone');
    sk.set('tenor', { noPersist: true });
    assert.equal(win.localStorage.getItem('tvSaxKey'), 'baritone');
    assert.equal(transposeForKey('nothing'), -2);
  });
});

test('master gain arithmetic', async (t) => {
  for (const [v, g, sf] of [
    [50, 0.0625, 0.1375],
    [100, 0.25, 0.55],
    [0, 0, 0],
    [150, 0.25, 0.55],
    [-3, 0, 0],
    ['abc', 0, 0],
    [undefined, 0, 0],
    ['80', 0.16, 0.352],
  ]) {
    await t.test(String(v), () => {
      assert.ok(Math.abs(__qbVolUiToGain(v) - g) < 1e-12, `preview master ${__qbVolUiToGain(v)}`);
      assert.ok(Math.abs(soundFontPlayerGain(v) - sf) < 1e-12, `SoundFont player master ${soundFontPlayerGain(v)}`);
    });
  }
});

test('held preview velocity', async (t) => {
  for (const [name, vol, mix, key, vel] of [
    ['slider 50, full track', 50, 1, 60, 39],
    ['slider 50, track at 0.5', 50, 0.5, 60, 20],
    ['track volume 0 counts as full', 50, 0, 60, 39],
    ['high key lift', 100, 1, 94, 99],
    ['very high key lift', 100, 1, 97, 127],
    ['floor of 4', 1, 1, 60, 4],
  ]) {
    await t.test(name, () => assert.equal(holdVelocity(vol, mix, key), vel));
  }
});

function previewSetup({ engineKind = 'soundfont', html = '<input id="midiVol" value="50">' } = {}) {
  const win = new Window();
  win.document.body.innerHTML = html;
  const ctx = new FakeAudioContext();
  const clock = new FakeClock(ctx);
  const made = makeEngine(ctx, clock);
  const audio = createPreviewAudio(win, () => ctx);
  const statuses = [];
  win.__instrumentTransposeSemis = 3;
  const preview = createNotePreview({
    win,
    audio,
    engine: made.engine,
    clock,
    engineKind: () => engineKind,
    selectedKind: () => 'alto',
    setStatus: (s) => statuses.push(s),
  });
  return { win, ctx, clock, audio, preview, statuses, ...made };
}

test('SoundFont hold', async (t) => {
  await t.test('sounds the transposed key and releases it', async () => {
    const s = previewSetup();
    s.preview.startHoldByName('C4');
    await flush();
    await flush();
    const synth = s.synths[0];
    assert.deepEqual(synth.of('midiNoteOn'), [['midiNoteOn', 15, 63, 39]], 'on the preview channel');
    assert.equal(s.audio.state.active.type, 'sf_preview');
    s.preview.stopHold();
    assert.ok(synth.of('midiNoteOff').some((c) => c[2] === 63));
    assert.equal(s.audio.state.active, null);
    const fx = s.engine.preview.fx;
    assert.equal(
      fx.growlNoiseGain.gain.last('target')[1],
      0.0001,
      'growl noise faded even though its release was cancelled',
    );
    assert.equal(s.engine.preview.timeouts.length, 0);
  });
  await t.test('press and release before the synthesizer is ready sounds nothing', async () => {
    const s = previewSetup();
    s.preview.startHoldByName('C4');
    s.preview.stopHold();
    await flush();
    await flush();
    assert.equal(s.synths[0].of('midiNoteOn').length, 0);
    assert.equal(s.audio.state.active, null);
  });
  await t.test('only the latest of two quick holds sounds', async () => {
    const s = previewSetup();
    s.preview.startHoldByName('C4');
    s.preview.startHoldByName('D4');
    await flush();
    await flush();
    assert.deepEqual(
      s.synths[0].of('midiNoteOn').map((c) => c[2]),
      [65],
    );
  });
  await t.test('a hold never released stops after 12 s', async () => {
    const s = previewSetup();
    s.preview.startHoldByName('C4');
    await flush();
    await flush();
    await s.clock.advance(HOLD_SAFETY_MS - 1);
    assert.ok(!s.synths[0].of('midiNoteOff').some((c) => c[2] === 63));
    await s.clock.advance(1);
    assert.ok(s.synths[0].of('midiNoteOff').some((c) => c[2] === 63));
  });
  await t.test('no hold while the player is playing; a failed synthesizer shows Error', async () => {
    const s = previewSetup();
    s.win.midiPreviewState = { ctx: s.ctx, isPaused: false }; // the player's run holds the running context
    s.preview.startHoldByName('C4');
    await flush();
    assert.equal(s.synths.length, 0);
    s.win.midiPreviewState.isPaused = true;
    s.engine.previewEnsure = async () => {
      throw new Error('worklet failed');
    };
    const err = console.error;
    console.error = () => {};
    s.preview.startHoldByName('C4');
    await flush();
    console.error = err;
    assert.deepEqual(s.statuses, ['Error']);
  });
});

test('built-in previews', async (t) => {
  await t.test('the hold of tone alto is a plain sawtooth through the low-pass', () => {
    const s = previewSetup({
      engineKind: 'builtin',
      html: '<select id="midiTone"><option value="alto">a</option></select>',
    });
    s.preview.startHoldByName('A4');
    const oscs = s.ctx.ofKind('oscillator');
    assert.equal(oscs.length, 1);
    assert.equal(oscs[0].type, 'sawtooth');
    assert.ok(Math.abs(oscs[0].frequency.value - 440 * 2 ** (3 / 12)) < 1e-9);
    s.preview.stopHold();
    const g = s.audio.state.active;
    assert.equal(g, null);
    assert.ok(Math.abs(oscs[0].stoppedAt - 0.08) < 1e-9);
  });
  await t.test('short preview per tone', async (t2) => {
    for (const [tone, oscCount, firstType] of [
      ['baritone', 3, 'sawtooth'],
      ['flute', 4, 'sine'],
      ['guitar_clean', 2, 'sawtooth'],
      ['soft', 1, 'triangle'],
      ['', 1, 'sawtooth'],
    ]) {
      await t2.test(tone || 'empty is bright', () => {
        const s = previewSetup({
          engineKind: 'builtin',
          html: `<select id="midiTone"><option value="${tone}">x</option></select><input id="midiVol" value="50">`,
        });
        s.preview.playByName('C4');
        const oscs = s.ctx.ofKind('oscillator');
        assert.equal(oscs.length, oscCount);
        assert.equal(oscs[0].type, firstType);
        assert.deepEqual(s.audio.state.master.gain.events[0].slice(0, 2), ['set', 0.0625]);
      });
    }
  });
  await t.test('SoundFont short preview: velocity from the slider on channel 0', async () => {
    const s = previewSetup();
    s.preview.playByName('C4');
    await s.clock.advance(20);
    assert.deepEqual(s.synths[0].of('midiNoteOn'), [['midiNoteOn', 0, 63, 64]]);
    await s.clock.advance(400);
    assert.ok(s.synths[0].of('midiNoteOff').some((c) => c[2] === 63));
  });
});
