/* global destinationInputs */
// Runs in the program's page for pause_quiet.sh after support/destination_inputs.js: imports a three-track piece
// (saxophone lead, piano, bass) through the Home import window, plays it on the SoundFont for a few seconds, pauses
// it, and reports once it is paused and after it has stayed paused for a while (by then the idle audio context is
// suspended), with how many nodes fed the output meanwhile; then plays again and reports once the piece is heard.
const until = async (what, test, limitMs = 120000) => {
  const end = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const $ = (id) => document.getElementById(id);
const vlq = (n) => (n < 128 ? [n] : [0x80 | (n >> 7), n & 0x7f]);
const u32 = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
function track(ch, program, pitches) {
  const ev = [0, 0xc0 | ch, program];
  for (let i = 0; i < 96; i += 1) {
    const p = pitches[i % pitches.length];
    ev.push(0, 0x90 | ch, p, 100, ...vlq(240), 0x80 | ch, p, 0);
  }
  ev.push(0, 0xff, 0x2f, 0);
  return [0x4d, 0x54, 0x72, 0x6b, ...u32(ev.length), ...ev];
}
function piece() {
  const tempo = [0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0, 0xff, 0x2f, 0];
  return new Uint8Array([
    ...[0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 4, 1, 0xe0],
    ...[0x4d, 0x54, 0x72, 0x6b, ...u32(tempo.length), ...tempo],
    ...track(0, 65, [72, 74, 76, 77, 79, 77, 76, 74]),
    ...track(1, 0, [60, 64, 67, 64]),
    ...track(2, 33, [36, 43, 41, 43]),
  ]);
}
const ctxState = () => window.midiPreviewState?.ctx?.state ?? null;
(async () => {
  await until('the SoundFont', () => window.__sfLoadedOnce === true, 600000);
  $('busyOverlay')?.remove();
  window.openHomeMidiImportModal();
  const files = new DataTransfer();
  files.items.add(new File([piece()], 'Three Parts.mid', { type: 'audio/midi' }));
  $('midiFile').files = files.files;
  $('midiFile').dispatchEvent(new Event('change', { bubbles: true }));
  await until('the track list', () => $('homeMidiTrackSelect')?.options.length > 0 && window.midiData);
  $('homeMidiOk').click();
  await until('the tiles', () => window.sequenceMode === true && window.lastSeqItems?.length > 0);
  tvReport('loaded', { tracks: window.midiData.tracks.length, engine: window.getMidiEngine() });
  $('midiPreviewBtn').click();
  // The run has started once its end of piece is armed; then it plays until the lead has sounded several notes.
  await until('the run', () => ctxState() === 'running' && window.midiPreviewState.timer, 600000);
  const startTime = window.midiPreviewState.startCtxTime;
  await until('three seconds of the piece', () => window.midiPreviewState.ctx.currentTime > startTime + 3);
  $('midiPreviewBtn').click();
  await until(
    'the pause',
    () => window.midiPreviewState.isPaused === true && $('midiPreviewBtn').dataset.icon === 'play',
  );
  tvReport('paused', { paused: window.midiPreviewState.isPaused, icon: $('midiPreviewBtn').dataset.icon });
  // The program stays paused for six seconds (two of the backend's instrument polls), and until the sound area has
  // suspended the idle context, before the shell reads the output.
  const pausedAt = performance.now();
  await until('six seconds of pause', () => performance.now() > pausedAt + 6000);
  await until('the idle suspend', () => ctxState() === 'suspended');
  tvReport('held', { ctx: ctxState(), icon: $('midiPreviewBtn').dataset.icon });
  const fedWhileSuspended = destinationInputs(window.midiPreviewState.ctx);
  // Play after the idle suspend: the piece is heard again (at the player's master gain), and one node feeds the output.
  $('midiPreviewBtn').click();
  await until('the run again', () => ctxState() === 'running' && window.midiPreviewState.isPaused !== true, 600000);
  const st = window.midiPreviewState;
  const analyser = st.ctx.createAnalyser();
  st.gain.connect(analyser);
  const level = () => {
    const wave = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(wave);
    return Math.sqrt(wave.reduce((sum, x) => sum + x * x, 0) / wave.length);
  };
  await until('the piece heard again', () => level() > 0.001, 300000);
  tvReport('again', { fedWhileSuspended, fed: destinationInputs(st.ctx) });
})().catch((error) => tvReport('failed', String(error?.message ?? error)));
