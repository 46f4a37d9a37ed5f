import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildConfig } from '../../src/generator/config.js';
import { builderFor } from '../../src/generator/hooks.js';
import {
  NO_TRACKS_MESSAGE,
  buildMidiFile,
  buildSongFile,
  notesToEvents,
  tempoUsFor,
} from '../../src/generator/song_file.js';
import { lastAiLeadNotes } from '../../src/generator/last_lead.js';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { metaText, walkChunks } from './support/smf_walk.mjs';

const ALL_ON = { drums: true, bass: true, chords: true, piano: true, lead: true };
const PROMPT = 'funky groove in E minor at 100 bpm, 12 bars';
const fixedSong = (tracks = ALL_ON) =>
  buildConfig(PROMPT, 12, '777', { tracks, tracksUserSet: { drums: true } }, false);

test('a whole song for one fixed prompt, checked by its structure', () => {
  const cfg = fixedSong();
  assert.equal(cfg.family, 'FUNK');
  assert.equal(cfg.chordInstrument, 'clav');
  const { bytes } = buildSongFile(cfg);
  // MThd, length 6, format 1, five tracks, 480 ticks per quarter note
  assert.deepEqual(Array.from(bytes.slice(0, 14)), [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 5, 0x01, 0xe0]);
  const { chunks } = walkChunks(bytes); // throws on running status
  assert.equal(chunks.length, 5);
  const expected = [
    ['Drums', 9, null],
    ['Bass', 1, 33],
    ['Chords', 0, 7],
    ['Piano', 3, 0],
    ['Lead (sax)', 2, 65],
  ];
  chunks.forEach(({ tag, events }, i) => {
    const [name, channel, program] = expected[i];
    assert.equal(tag, 'MTrk');
    assert.deepEqual(events[0].bytes.slice(0, 3), [0xff, 0x03, name.length], name);
    assert.equal(metaText(events[0]), name);
    let at = 1;
    if (i === 0) {
      // 60 000 000 / 100 BPM = 600 000 = 0x0927C0, then 4/4
      assert.deepEqual(events[1].bytes, [0xff, 0x51, 0x03, 0x09, 0x27, 0xc0]);
      assert.deepEqual(events[2].bytes, [0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08]);
      at = 3;
    }
    if (program !== null) {
      assert.deepEqual(events[at].bytes, [0xc0 + channel, program], name);
      at += 1;
    }
    assert.ok(
      events.slice(0, at).every((e) => e.delta === 0),
      name,
    );
    const body = events.slice(at, -1);
    assert.deepEqual(events.at(-1).bytes, [0xff, 0x2f, 0x00], name);
    assert.ok(
      body.length > 0 && body.every((e) => (e.bytes[0] & 0x0f) === channel && [0x80, 0x90].includes(e.bytes[0] & 0xf0)),
      name,
    );
    for (let k = 1; k < body.length; k += 1) {
      const same = body[k].tick === body[k - 1].tick;
      assert.ok(
        !(same && (body[k - 1].bytes[0] & 0xf0) === 0x90 && (body[k].bytes[0] & 0xf0) === 0x80),
        `${name}: note-off after note-on at ${body[k].tick}`,
      );
    }
  });
  const song = parseMidi(bytes);
  const [drums, bass, chords, piano, lead] = song.tracks;
  const last = 11 * 1920;
  const at = (track, t) => track.notes.filter((n) => n.t >= t).map((n) => [n.t, n.dur, n.note, n.vel]);
  // E minor, octave 3 tonic 52: E G B, no seventh for funk; bass E in octave 2; piano the same chord an octave up
  assert.deepEqual(at(chords, last), [
    [last, 2400, 52, 64],
    [last, 2400, 55, 64],
    [last, 2400, 59, 64],
  ]);
  assert.deepEqual(at(bass, last), [[last, 2400, 40, 76]]);
  assert.deepEqual(at(piano, last), [
    [last, 2400, 64, 58],
    [last, 2400, 67, 58],
    [last, 2400, 71, 58],
  ]);
  // lead tonic within 50..70 (52 or 64); velocity 88 then shaped: x 0.96 when at 55 or below, x 0.96 for 2-bar phrases
  const [ending] = at(lead, last);
  assert.ok(ending[2] === 52 || ending[2] === 64);
  assert.deepEqual(ending, [last, 2400, ending[2], Math.round(88 * (ending[2] <= 55 ? 0.96 : 1) * 0.96)]);
  const lastDrums = at(drums, last)
    .map(([t, , note]) => [t - last, note])
    .sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  assert.deepEqual(
    lastDrums.filter(([, n]) => n !== 36),
    [
      [0, 49],
      [480, 38],
    ],
  );
  assert.ok(lastDrums.every(([t, n]) => n !== 36 || t === 0));
  // a 12-bar song: a 2-bar intro without lead and a basic groove with one crash at tick 0
  assert.ok(lead.notes.every((n) => n.t >= 3840));
  const intro = drums.notes.filter((n) => n.t < 3840);
  const allowed = {
    42: (p) => p % 240 === 0,
    36: (p) => p === 0 || p === 960,
    38: (p) => p === 480 || p === 1440,
    39: (p) => p === 480 || p === 1440,
    49: (p, t) => t === 0,
  };
  assert.ok(intro.length > 0 && intro.every((n) => allowed[n.note]?.(n.t % 1920, n.t)), JSON.stringify(intro));
  assert.ok(
    lead.notes.every((n) => n.note >= 48),
    'viewer floor',
  );
  assert.equal(song.tempoUs, 600000);
});

test('the same configuration gives the same bytes; the file builder is the hook table\'s "file" role', async () => {
  const a = buildSongFile(fixedSong()).bytes;
  const b = buildSongFile(fixedSong()).bytes;
  assert.deepEqual(a, b);
  const blob = builderFor('file')(fixedSong());
  assert.equal(blob.type, 'audio/midi');
  assert.deepEqual(new Uint8Array(await blob.arrayBuffer()), a);
  assert.ok(lastAiLeadNotes().length > 0 && lastAiLeadNotes().every((n) => 'vib' in n && Number.isInteger(n.note)));
  assert.equal(buildMidiFile, builderFor('file'));
});

test('tempo limits of the file', () => {
  for (const [bpm, us] of [
    [100, 600000],
    [300, 200000],
    [400, 200000],
    [40, 1500000],
    [20, 1500000],
    [0, 500000],
    [undefined, 500000],
    [97, 618557],
  ]) {
    assert.equal(tempoUsFor(bpm), us, `bpm ${bpm}`);
  }
  const cfg = fixedSong();
  cfg.bpm = 500;
  assert.deepEqual(
    walkChunks(buildSongFile(cfg).bytes).chunks[0].events[1].bytes,
    [0xff, 0x51, 0x03, 0x03, 0x0d, 0x40],
  );
});

test('track switches: empty piano track, lead off, drums off, everything off', () => {
  const noPiano = fixedSong();
  noPiano.noPianoAcc = true;
  const piano = walkChunks(buildSongFile(noPiano).bytes).chunks[3].events.map((e) => e.bytes);
  assert.deepEqual(piano, [
    [0xff, 0x03, 5, ...Buffer.from('Piano')],
    [0xc3, 0],
    [0xff, 0x2f, 0],
  ]);

  const noLead = buildConfig(`${PROMPT}, no melody`, 12, '777', { tracks: ALL_ON }, false);
  assert.equal(noLead.leadInstrument, 'none');
  const names = parseMidi(buildSongFile(noLead).bytes).tracks.map((t) => t.name);
  assert.deepEqual(names, ['Drums', 'Bass', 'Chords', 'Piano']);
  assert.equal(noLead._leadInst, 'none');

  const noDrums = walkChunks(buildSongFile(fixedSong({ ...ALL_ON, drums: false })).bytes);
  assert.equal(noDrums.header.tracks, 4);
  assert.equal(metaText(noDrums.chunks[0].events[0]), 'Bass');
  assert.deepEqual(noDrums.chunks[0].events[1].bytes.slice(0, 2), [0xff, 0x51]);

  const off = fixedSong({ drums: false, bass: false, chords: false, piano: false, lead: false });
  const before = JSON.stringify(off);
  assert.throws(() => buildSongFile(off), { message: NO_TRACKS_MESSAGE });
  assert.equal(JSON.stringify(off), before, 'refused before anything is built');
});

test('events: note-offs before note-ons at equal ticks, equal starts keep list order, velocities clamped', () => {
  const ev = notesToEvents(
    [
      { t: 0, dur: 480, note: 60, vel: 128 },
      { t: 480, dur: 10, note: 64, vel: 0 },
      { t: 480, dur: 10, note: 62, vel: 90 },
    ],
    2,
  );
  assert.deepEqual(
    ev.map((e) => [e.t, ...e.bytes]),
    [
      [0, 0x92, 60, 127],
      [480, 0x82, 60, 0],
      [480, 0x92, 64, 1],
      [480, 0x92, 62, 90],
      [490, 0x82, 64, 0],
      [490, 0x82, 62, 0],
    ],
  );
});

test("the file read back by the page's reader and by python3-mido gives the same notes per track", () => {
  const dir = mkdtempSync(join(tmpdir(), 'gen-song-'));
  for (const [i, prompt] of [
    'funky groove in E minor at 100 bpm, 12 bars',
    'swing jazz 32 bars with sax and piano trading solos',
    'lofi chill beat',
    'epic cinematic score 64 bars',
  ].entries()) {
    const { bytes } = buildSongFile(buildConfig(prompt, 16, String(i + 5), { tracks: ALL_ON }, false));
    const file = join(dir, `song${i}.mid`);
    writeFileSync(file, bytes);
    const mido = JSON.parse(
      execFileSync('/usr/bin/python3', [new URL('./support/mido_notes.py', import.meta.url).pathname, file], {
        encoding: 'utf8',
      }),
    );
    const ours = parseMidi(bytes).tracks.map((t) =>
      t.notes
        .map((n) => [n.t, n.dur, n.note, n.vel])
        .sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2] || a[3] - b[3]),
    );
    assert.deepEqual(ours, mido, prompt);
  }
});
