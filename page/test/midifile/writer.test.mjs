import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  ByteWriter,
  fileBytes,
  strBytes,
  trackEvents,
  writeTrackChunk,
  writeVarLenTo,
} from '../../src/midifile/smf_write.js';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { chosenTracks, exportFileName } from '../../src/midifile/export_midi.js';

// MIDI files that a Debian package ships (openttd-openmsx): written by nobody here.
const REAL_MIDI = '/usr/share/games/openttd/baseset/openmsx';
const realFiles = () =>
  existsSync(REAL_MIDI)
    ? readdirSync(REAL_MIDI)
        .filter((f) => /\.midi?$/i.test(f))
        .map((f) => join(REAL_MIDI, f))
    : [];
const hex = (u8) => [...u8].map((b) => b.toString(16).padStart(2, '0')).join(' ');

/** The song's tracks written back into one file, each from its notes. */
function rewrite(song) {
  const chunks = song.tracks.map((t, i) =>
    writeTrackChunk(t.name, null, null, song.tempoUs, song.ppq, trackEvents(t), i === 0),
  );
  return fileBytes(chunks, song.ppq);
}

test('variable-length quantities and byte helpers', () => {
  const cases = [
    [0, '00'],
    [127, '7f'],
    [128, '81 00'],
    [0x3fff, 'ff 7f'],
    [0x0fffffff, 'ff ff ff 7f'],
    [-5, '00'],
    [200.9, '81 48'],
  ];
  for (const [value, want] of cases) {
    const w = new ByteWriter();
    writeVarLenTo(w, value);
    assert.equal(hex(w.toU8()), want, String(value));
  }
  const w = new ByteWriter(1);
  for (let i = 0; i < 5000; i += 1) w.u8(i);
  assert.deepEqual(
    [w.length, w.toU8()[4999], w.toU8()[256]],
    [5000, 4999 % 256, 0],
    'the buffer grows and keeps what it holds',
  );
  assert.deepEqual(strBytes('Aé€'), [0x41, 0xe9, 0xac]);
});

test('track chunk layout', () => {
  const events = [{ t: 0, order: 1, bytes: [0x90, 60, 100] }, { t: 480, order: 0, bytes: [0x80, 60, 0] }, { t: 500 }];
  const first = writeTrackChunk('Sax', 0, 65, 600000, 480, events, true);
  assert.equal(hex(first.hdr), `4d 54 72 6b 00 00 00 ${first.data.length.toString(16).padStart(2, '0')}`);
  assert.equal(
    hex(first.data),
    '00 ff 03 03 53 61 78 00 ff 51 03 09 27 c0 00 ff 58 04 04 02 18 08 00 c0 41 00 90 3c 64 83 60 80 3c 00 00 ff 2f 00',
  );
  const drums = writeTrackChunk('', 9, 5, 0, 480, [], false);
  assert.equal(hex(drums.data), '00 ff 03 05 54 72 61 63 6b 00 ff 2f 00', 'no program on channel 9, the default name');
  assert.deepEqual(
    [...writeTrackChunk('é'.repeat(100), null, null, 1, 1, [], false).data.slice(3, 6)],
    [126, 0xc3, 0xa9],
    'UTF-8, cut at a character',
  );
  const long = writeTrackChunk('x'.repeat(150), null, null, 500000, 480, [], false);
  assert.equal(long.data[3], 127);
});

test('events of a track: programs, order at equal ticks, velocity clamps', () => {
  const track = {
    channel: null,
    isDrums: false,
    notes: [
      { t: 0, dur: 960, note: 60, vel: 90, ch: 2, prog: 11 },
      { t: 960, dur: 10, note: 60, ch: 2, prog: 12 },
      { t: 5, dur: 1, note: 64, vel: 0, ch: 3 },
      { t: 6, dur: 1, note: 65, vel: 200, ch: 3, prog: 4 },
      { t: 7, dur: 0, note: 300, vel: 10 },
    ],
  };
  const got = trackEvents(track).map((e) => [e.t, hex(e.bytes)]);
  assert.deepEqual(got, [
    [0, 'c2 0b'],
    [0, 'c3 04'],
    [0, '92 3c 5a'],
    [5, '93 40 01'],
    [6, '83 40 00'],
    [6, '93 41 7f'],
    [7, '83 41 00'],
    [7, '92 7f 0a'],
    [8, '82 7f 00'],
    [960, '82 3c 00'],
    [960, '92 3c 50'],
    [970, '82 3c 00'],
  ]);
  const drums = trackEvents({ isDrums: true, notes: [{ t: 0, dur: 5, note: 36, vel: 100, prog: 3 }] });
  assert.deepEqual(
    drums.map((e) => hex(e.bytes)),
    ['99 24 64', '89 24 00'],
  );
});

test('file names and chosen tracks of an export', () => {
  const cases = [
    ['Blue Bossa 2.MID', [0, 1, 2, 3], 4, 'blue_bossa_2_all_tracks.mid'],
    ['Blue Bossa 2.MID', [2], 4, 'blue_bossa_2_track_3.mid'],
    ['Blue Bossa 2.MID', [0, 1, 3], 4, 'blue_bossa_2_selected_tracks.mid'],
    ['', [0], 2, 'song_track_1.mid'],
    ['été.kar', [0, 1], 2, '_t__all_tracks.mid'],
  ];
  for (const [name, chosen, total, want] of cases) assert.equal(exportFileName(name, chosen, total), want);
  const song = { tracks: [{}, {}, {}, {}] };
  assert.deepEqual(
    chosenTracks(song, [2, 2, 9, -1, 0], () => false),
    [2, 0],
    'twice once, out of range ignored',
  );
  assert.deepEqual(
    chosenTracks(song, undefined, (i) => i === 1),
    [0, 2, 3],
    'all tracks but the removed one',
  );
});

test('reading a written file gives the same notes, programs, tempo and names', () => {
  const song = {
    ppq: 96,
    tempoUs: 410000,
    tracks: [
      {
        name: 'Café',
        channel: 0,
        notes: [
          { t: 0, dur: 96, note: 60, vel: 70, ch: 0, prog: 65 },
          { t: 96, dur: 48, note: 62, vel: 71, ch: 0, prog: 65 },
        ],
      },
      { name: 'Drums', isDrums: true, channel: 9, notes: [{ t: 0, dur: 10, note: 36, vel: 100, ch: 9, prog: 0 }] },
    ],
  };
  const back = parseMidi(rewrite(song));
  assert.deepEqual([back.ppq, back.tempoUs, back.format], [96, 410000, 1]);
  assert.deepEqual(
    back.tracks.map((t) => t.name),
    ['Café', 'Drums'],
  );
  assert.deepEqual(
    back.tracks.map((t) => t.notes),
    song.tracks.map((t) => t.notes),
  );
});

test(
  'round trip of real MIDI files, and agreement with mido on note counts per track',
  { skip: realFiles().length ? false : 'no real MIDI files (openttd-openmsx)' },
  () => {
    const files = realFiles();
    const mido = new Map(
      execFileSync('/usr/bin/python3', [new URL('./support/mido_counts.py', import.meta.url).pathname, ...files], {
        encoding: 'utf8',
      })
        .trim()
        .split('\n')
        .map((line) => line.split('\t'))
        .map(([p, c]) => [p, c.split(' ').map(Number)]),
    );
    for (const file of files) {
      const song = parseMidi(readFileSync(file));
      assert.deepEqual(
        song.tracks.map((t) => t.notes.length),
        mido.get(file),
        `${file}: note counts per track`,
      );
      const back = parseMidi(rewrite(song));
      assert.equal(back.tracks.length, song.tracks.length, file);
      assert.equal(back.tempoUs, song.tempoUs, file);
      song.tracks.forEach((t, i) => {
        const key = (n) => `${n.t}/${n.note}/${n.ch}`;
        const overlapping = new Set();
        const open = new Map();
        for (const n of t.notes) {
          const k = `${n.ch}/${n.note}`;
          if ((open.get(k) ?? -1) > n.t) overlapping.add(k);
          open.set(k, Math.max(open.get(k) ?? -1, n.t + n.dur));
        }
        const plain = (list) =>
          list.filter((n) => !overlapping.has(`${n.ch}/${n.note}`)).map((n) => `${key(n)}/${n.dur}/${n.vel}`);
        const firstProgs = (list) =>
          [
            ...new Map(
              list
                .filter((n) => n.ch !== 9)
                .reverse()
                .map((n) => [n.ch, n.prog]),
            ),
          ].sort();
        assert.deepEqual(plain(back.tracks[i].notes), plain(t.notes), `${file} track ${i}`);
        assert.equal(back.tracks[i].notes.length, t.notes.length, `${file} track ${i}: note count`);
        assert.deepEqual(
          firstProgs(back.tracks[i].notes),
          firstProgs(t.notes),
          `${file} track ${i}: first program per channel`,
        );
        assert.equal(back.tracks[i].name, t.name, `${file} track ${i}: name`);
      });
    }
  },
);
