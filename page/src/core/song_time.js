// A song's time base: tick and second conversions at its single tempo, 120 BPM and 480 ticks per quarter when
// unknown. Pure: no window, no audio.

export const PPQ_DEFAULT = 480;
export const TEMPO_US_DEFAULT = 500000;

export function tempoUsFromBpm(bpm) {
  return Math.round(60000000 / bpm);
}

function positive(v, fallback) {
  const n = Number(v);
  return Number.isFinite(n) && n > 0 ? n : fallback;
}

/** The tempo (µs per quarter) and resolution of a song, 120 BPM and 480 ticks per quarter when unknown. */
export function songTiming(song) {
  return { tempoUs: positive(song?.tempoUs, TEMPO_US_DEFAULT), ppq: positive(song?.ppq, PPQ_DEFAULT) };
}

/** Musical seconds (speed 1) of a tick count; a non-finite count reads as 0. */
export function ticksToSeconds(ticks, song) {
  // Read field by field: the player converts several times a tick and a timing record each time is garbage.
  const t = Number(ticks);
  const tempoUs = positive(song?.tempoUs, TEMPO_US_DEFAULT);
  return (tempoUs / 1000000) * ((Number.isFinite(t) ? t : 0) / positive(song?.ppq, PPQ_DEFAULT));
}

/** Ticks (not rounded) of musical seconds; non-finite seconds read as 0. */
export function secondsToTicks(sec, song) {
  const { tempoUs, ppq } = songTiming(song);
  const s = Number(sec);
  return (Number.isFinite(s) ? s : 0) / (tempoUs / 1000000 / ppq);
}

/** Musical seconds of a tick count at the loaded song's tempo (the default tempo with no song). */
export const songTicksToSec = (win, ticks) => ticksToSeconds(ticks, win.midiData);

/** Ticks (not rounded) of musical seconds at the loaded song's tempo. */
export const songSecToTicks = (win, sec) => secondsToTicks(sec, win.midiData);
