import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mostFrequentProgram, parseMidi, readVarLen } from '../../src/midifile/smf_read.js';
import { hasMelodicNote, hasTimedNote, noteCount } from '../../src/midifile/note_store.js';
import { chunk, meta, name, off, on, prog, smf, tempo } from './support/smf.mjs';

const notesOf = (track) => track.notes.map(({ t, dur, note }) => [t, dur, note]);

test('refusals of the reader', () => {
  const cases = [
    [
      'no header tag',
      new Uint8Array([0x52, 0x49, 0x46, 0x46, 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xe0]),
      'MIDI: header MThd manquant',
    ],
    ['empty file', new Uint8Array(0), 'MIDI: header MThd manquant'],
    ['SMPTE division', smf([chunk([])], { division: 0xe728 }), 'MIDI: SMPTE timing non supporté'],
    ['division 0x8000', smf([chunk([])], { division: 0x8000 }), 'MIDI: SMPTE timing non supporté'],
    ['fewer chunks than announced', smf([chunk([]), chunk([])], { count: 3 }), 'MIDI: track MTrk manquant'],
    [
      'foreign chunk where a track is due',
      smf([chunk([], { tag: 'XFIH' }), chunk([])], { count: 2 }),
      'MIDI: track MTrk manquant',
    ],
  ];
  const whole = smf([chunk([on(0, 0, 60, 90)])]);
  for (const cut of [4, 7, 13]) cases.push([`header cut at ${cut}`, whole.slice(0, cut), 'MIDI: header MThd manquant']);
  for (const cut of [18, 21]) {
    cases.push([`track length cut at ${cut}`, whole.slice(0, cut), 'MIDI: track MTrk manquant']);
  }
  for (const [label, bytes, message] of cases) assert.throws(() => parseMidi(bytes), { message }, label);
});

test('variable-length quantities', () => {
  const cases = [
    [[0x00], 0, 1],
    [[0x7f], 127, 1],
    [[0x81, 0x00], 128, 2],
    [[0xff, 0xff, 0xff, 0x7f], 0x0fffffff, 4],
    [[0xff, 0xff, 0xff, 0xff, 0x01], 0x0fffffff, 4],
  ];
  for (const [bytes, value, pos] of cases) {
    assert.deepEqual(readVarLen(new Uint8Array(bytes), 0), [value, pos], bytes.join(' '));
  }
});

test('notes: pairing, running status, zero-velocity note-off, equal ticks, pending notes dropped', () => {
  const cases = [
    [
      'stacked same key pairs last in, first out',
      [on(0, 0, 60), on(10, 0, 60), off(10, 0, 60), off(10, 0, 60)],
      [
        [0, 30, 60],
        [10, 10, 60],
      ],
    ],
    ['note-off at the note-on tick lasts 1', [on(100, 0, 62), off(0, 0, 62)], [[100, 1, 62]]],
    [
      'running status with velocity 0 as note-off',
      [
        [0, 0x90, 60, 90],
        [0, 64, 80],
        [480, 60, 0],
        [0, 64, 0],
      ],
      [
        [0, 480, 60],
        [0, 480, 64],
      ],
    ],
    [
      'note-off without note-on ignored, unterminated note dropped',
      [off(0, 0, 50), on(0, 0, 52), off(5, 0, 52), on(0, 0, 55)],
      [[0, 5, 52]],
    ],
    [
      'controllers, pressure, pitch bend and sysex skipped',
      [[0, 0xb0, 7, 100], [0, 0xd0, 5], [0, 0xe0, 0, 64], [0, 0xf0, 3, 1, 2, 0xf7], on(0, 0, 60), off(20, 0, 60)],
      [[0, 20, 60]],
    ],
  ];
  for (const [label, events, want] of cases) {
    const song = parseMidi(smf([chunk(events)]));
    assert.deepEqual(notesOf(song.tracks[0]), want, label);
  }
  const vel = parseMidi(smf([chunk([on(0, 0, 60, 77), [5, 0x90, 60, 0]])])).tracks[0].notes[0].vel;
  assert.equal(vel, 77, 'the note-on velocity is kept, the closing one never');
});

test('track names, tempo, drums, channel and program', () => {
  const song = parseMidi(
    smf([
      chunk([meta(0x01, [...Buffer.from('text first')]), tempo(500000), tempo(600000, 10)]),
      chunk([
        meta(0x04, [...Buffer.from('Inst')]),
        name('Première'),
        name('Lead'),
        prog(0, 0, 65),
        on(0, 0, 60),
        off(10, 0, 60),
      ]),
      chunk([prog(0, 1, 33), on(0, 1, 40), on(0, 1, 41), off(10, 1, 40), off(0, 1, 41), on(0, 0, 70), off(5, 0, 70)]),
      chunk([name('What a day'), on(0, 2, 60), off(1, 2, 60)]),
      chunk([on(0, 9, 36), off(1, 9, 36)]),
      chunk([meta(0x03, [0xff, 0x41])]),
    ]),
  );
  assert.equal(song.tempoUs, 500000);
  assert.deepEqual(
    song.tracks.map((t) => t.name),
    ['text first', 'Lead', 'Piste 3', 'What a day', 'Piste 5', '\ufffdA'],
  );
  assert.deepEqual(
    song.tracks.map((t) => t.isDrums),
    [false, false, false, true, true, false],
  );
  assert.deepEqual(
    song.tracks.map((t) => t.channel),
    [null, 0, null, 2, 9, null],
  );
  assert.deepEqual(
    song.tracks.map((t) => t.mainProg),
    [0, 65, 33, 0, 0, 0],
  );
  assert.equal(
    song.tracks[2].notes.find((n) => n.ch === 0).prog,
    0,
    'a program change does not carry into another chunk',
  );
  assert.equal(parseMidi(smf([chunk([])])).tempoUs, 500000, 'no Set Tempo: 120 BPM');
});

test('durations, header length and track counts', () => {
  const song = parseMidi(smf([chunk([on(0, 0, 50), off(960, 0, 50), on(0, 0, 60), off(10, 0, 60)])]));
  assert.equal(song.tracks[0].durationTicks, 970);
  const late = parseMidi(smf([chunk([on(0, 0, 50), on(480, 0, 60), off(10, 0, 60), off(470, 0, 50)])]));
  assert.equal(late.tracks[0].durationTicks, 490, 'the end of the note that starts last');
  assert.equal(late.durationTicks, 490);
  const wide = parseMidi(smf([chunk([on(0, 0, 60), off(1, 0, 60)])], { headerExtra: [0xaa, 0xbb] }));
  assert.equal(wide.tracks.length, 1, 'a longer header is skipped');
  const none = parseMidi(smf([], { count: 0, format: 0 }));
  assert.deepEqual([none.tracks.length, none.durationTicks, none.format], [0, 0, 0]);
  const zero = parseMidi(smf([chunk([])], { division: 0 }));
  assert.equal(zero.ppq, 0);
});

test('a chunk that claims bytes beyond the end reads what is there', () => {
  const bytes = smf([chunk([on(0, 0, 60), off(4, 0, 60)], { open: true })]);
  bytes[18 + 3] = 0xff;
  const song = parseMidi(bytes);
  assert.deepEqual(notesOf(song.tracks[0]), [[0, 4, 60]]);
});

test('main program: the most used, drums left out, on a tie the first to reach the count', () => {
  const n = (program, ch = 0) => ({ prog: program, ch });
  const cases = [
    ['none', [], 0],
    ['drums only', [n(5, 9), n(5, 9)], 0],
    ['most used', [n(1), n(2), n(2)], 2],
    ['tie goes to the first to reach it', [n(3), n(7), n(7), n(3)], 7],
    ['drums do not count', [n(4), n(9, 9), n(9, 9)], 4],
  ];
  for (const [label, notes, want] of cases) assert.equal(mostFrequentProgram(notes), want, label);
});

test('the notes of a track are built into a list when first read, and stay that list', () => {
  // 1,500 notes held at once, then released in order, then 3,000 short ones: more than the reader's first arrays hold.
  const held = Array.from({ length: 1500 }, (_, i) => on(0, i % 8, 20 + (i % 100)));
  const released = Array.from({ length: 1500 }, (_, i) => off(i ? 0 : 10, i % 8, 20 + (i % 100)));
  const short = Array.from({ length: 3000 }, (_, i) => [on(0, 9, 36 + (i % 4)), off(1, 9, 36 + (i % 4))]).flat();
  const song = parseMidi(smf([chunk([...held, ...released]), chunk(short), chunk([])]));
  const [chords, drums, empty] = song.tracks;
  assert.deepEqual(song.tracks.map(noteCount), [1500, 3000, 0], 'counted before any list is built');
  assert.deepEqual(song.tracks.map(hasMelodicNote), [true, false, false]);
  assert.deepEqual(song.tracks.map(hasTimedNote), [true, true, false]);
  const list = chords.notes;
  assert.equal(chords.notes, list, 'the same list on every read');
  assert.equal(list.length, 1500);
  assert.ok(
    list.every((n, i) => n.t === 0 && n.dur === 10 && (i === 0 || list[i - 1].note <= n.note)),
    'by start, then key',
  );
  // Equal keys keep their order of release: the later channel of key 20 (i = 100 on channel 4) after channel 0.
  assert.deepEqual(
    list.filter((n) => n.note === 20).map((n) => n.ch),
    [0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0],
  );
  assert.deepEqual(drums.notes.at(-1), { t: 2999, dur: 1, note: 39, vel: 100, ch: 9, prog: 0 });
  assert.deepEqual(Object.keys(drums), ['name', 'notes', 'durationTicks', 'isDrums', 'channel', 'mainProg']);
  const replaced = [{ t: 0, dur: 1, note: 60, vel: 1, ch: 0, prog: 0 }];
  empty.notes = replaced;
  assert.equal(empty.notes, replaced, 'an assigned list is kept');
  assert.deepEqual([noteCount(empty), hasMelodicNote(empty)], [1, true], 'and answers the questions after');
  assert.deepEqual(JSON.parse(JSON.stringify(song)).tracks[1].notes.length, 3000, 'a copy holds every note');
});
