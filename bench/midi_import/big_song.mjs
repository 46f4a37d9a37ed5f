// The benchmark's file: 16 tracks of running eighth notes with chords, until the file passes 1 MB.
import { fileBytes, writeTrackChunk } from '../../page/src/midifile/smf_write.js';

const NAMES = [
  'Lead',
  'Piano',
  'Bass',
  'Strings',
  'Pad',
  'Guitar',
  'Brass',
  'Choir',
  'Organ',
  'Flute',
  'Clav',
  'Synth',
  'Harp',
  'Cello',
  'Bells',
  'Drums',
];

export function bigSong() {
  const chunks = NAMES.map((name, k) => {
    const ch = k === 15 ? 9 : k % 9;
    const events = [{ t: 0, order: -2, bytes: [0xc0 + ch, (k * 7) % 128] }];
    for (let i = 0; i < 4700; i += 1) {
      const t = i * 240;
      const notes = k % 3 === 1 ? [48, 52, 55].map((p) => p + (i % 12)) : [50 + ((i * 5 + k) % 30)];
      for (const p of notes) {
        events.push({ t, order: 1, bytes: [0x90 + ch, p, 90] }, { t: t + 200, order: 0, bytes: [0x80 + ch, p, 0] });
      }
    }
    events.sort((a, b) => a.t - b.t || a.order - b.order);
    return writeTrackChunk(name, null, null, 500000, 480, events, k === 0);
  });
  return fileBytes(chunks, 480);
}
