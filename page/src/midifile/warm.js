// The import warmed once the page is up: shortly after start-up, when the page is idle, the reader reads a small file
// of its own a few times and the tiles' dark look turns a few small pictures, so that the script engine has compiled
// their loops before the user's first import (a first read of a large file, and the first tiles' dark look, otherwise
// run mostly uncompiled, several times slower than the next ones).
import { afterPaint, onWindowLoad } from '../core/startup.js';
import { attempt } from '../core/report.js';
import { parseMidi } from './smf_read.js';
import { warmDarkLook } from '../core/dark_look.js';

// The engine marks the reader's loop for its optimizing compiler after about six passes and compiles it from the
// next call on: with fewer passes that compile starts only at the user's first import, which then runs uncompiled.
const PASSES = 12;
const NOTES = 600;
const IDLE_TIMEOUT_MS = 3000;

const u32 = (n) => [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];

/**
 * A one-track file that takes the reader's common paths: a name and a tempo, a program change, two-byte deltas,
 * running status, notes ended by note-offs and by note-ons of velocity 0, and three-note chords released from the
 * top (so that the track is sorted after reading).
 */
export function warmUpFile(notes = NOTES) {
  const ev = [0, 0xff, 0x03, 1, 0x57, 0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0, 0xc0, 0x41];
  for (let i = 0; i * 3 < notes; i += 1) {
    const root = 48 + (i % 24);
    const chord = [root, root + 4, root + 7];
    ev.push(0x00, 0x90, chord[0], 90, 0, chord[1], 80, 0, chord[2], 70);
    // 240 ticks later, top note first: a note-off, then note-ons of velocity 0 under running status.
    ev.push(0x81, 0x70, 0x80, chord[2], 0, 0, 0x90, chord[1], 0, 0, chord[0], 0);
  }
  ev.push(0, 0xff, 0x2f, 0);
  const header = [0x4d, 0x54, 0x68, 0x64, ...u32(6), 0, 1, 0, 1, 0x01, 0xe0];
  return new Uint8Array([...header, 0x4d, 0x54, 0x72, 0x6b, ...u32(ev.length), ...ev]);
}

/** Where the warm-up of a window stands: "waiting", then "done" with the notes the last pass read and the pixels the
 * dark look turned. */
const warmUps = new WeakMap();

export const readerWarmUp = (win) => warmUps.get(win) ?? null;

function whenIdle(win, fn) {
  if (typeof win.requestIdleCallback === 'function') win.requestIdleCallback(fn, { timeout: IDLE_TIMEOUT_MS });
  else win.setTimeout(fn, 0);
}

function warm(win) {
  const bytes = warmUpFile();
  let notes = 0;
  for (let k = 0; k < PASSES; k += 1) {
    const song = parseMidi(bytes);
    notes = song.tracks[0].notes.length;
  }
  warmUps.set(win, { state: 'done', notes, pixels: warmDarkLook() });
}

/** Warms the reader once the window has loaded, its first frame has been painted and the page is idle. */
export function warmReaderWhenIdle(win) {
  warmUps.set(win, { state: 'waiting', notes: 0 });
  onWindowLoad(
    win,
    () => {
      afterPaint(win).then(() => whenIdle(win, () => attempt('MIDI reader warm-up', () => warm(win))));
    },
    'MIDI reader warm-up',
  );
}
