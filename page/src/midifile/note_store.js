// The notes of a read track, kept in typed arrays (start, length, key, velocity, channel, program per note). The
// track's `notes` list of records is built from them the first time someone reads it, so that reading a large file
// builds only the lists of the tracks that are used. The questions asked of every track (how many notes, any note
// outside the drum channel) are answered from the arrays without building the list.

/** The arrays of the tracks whose list is not built yet. */
const stores = new WeakMap();

/** An empty store for up to `cap` notes, its arrays views of one buffer. */
export function newNoteStore(cap) {
  const buf = new ArrayBuffer(cap * 20);
  const bytes = (k) => new Uint8Array(buf, cap * (16 + k), cap);
  return {
    count: 0,
    t: new Float64Array(buf, 0, cap),
    dur: new Float64Array(buf, cap * 8, cap),
    note: bytes(0),
    vel: bytes(1),
    ch: bytes(2),
    prog: bytes(3),
  };
}

/** The note records of a store, in its order. */
export function noteRecords(s) {
  const out = new Array(s.count);
  for (let i = 0; i < s.count; i += 1) {
    out[i] = { t: s.t[i], dur: s.dur[i], note: s.note[i], vel: s.vel[i], ch: s.ch[i], prog: s.prog[i] };
  }
  return out;
}

function settle(track, list) {
  stores.delete(track);
  Object.defineProperty(track, 'notes', { value: list, writable: true, enumerable: true, configurable: true });
  return list;
}

/** Gives `track` a `notes` list built from `store` when first read (then an ordinary field, the same list after). */
export function attachNotes(track, store) {
  stores.set(track, store);
  Object.defineProperty(track, 'notes', {
    get() {
      return settle(this, noteRecords(store));
    },
    set(list) {
      settle(this, list);
    },
    enumerable: true,
    configurable: true,
  });
  return track;
}

/** How many notes a track has. */
export function noteCount(track) {
  const s = stores.get(track);
  return s ? s.count : (track?.notes?.length ?? 0);
}

/** Whether a track has a note with a number and a start (every note of a read track has both). */
export function hasTimedNote(track) {
  const s = stores.get(track);
  if (s) return s.count > 0;
  return (track?.notes ?? []).some((n) => Number.isFinite(n?.note) && Number.isFinite(n?.t));
}

/** Whether a track has a note outside the drum channel (channel 10, 9 counted from 0). */
export function hasMelodicNote(track) {
  const s = stores.get(track);
  if (!s) return (track?.notes ?? []).some((n) => n.ch !== 9);
  for (let i = 0; i < s.count; i += 1) if (s.ch[i] !== 9) return true;
  return false;
}
