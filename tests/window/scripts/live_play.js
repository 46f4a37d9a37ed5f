// Plays a short piece along with playback through the fake instrument. Once the run has started, the page publishes
// the wall-clock time of each note and the shell forwards them to the instrument's feed. The instrument is set up
// with a latency offset, so each note is played that much after its onset and the page takes the offset off again.
// Each note's event carries the time it was played, so a note the busy machine delivers late still counts on time.
(async () => {
  const { sleep, until, plainEffects, settle, connect, setLatencyOffset, showSequence, play, playing, watchPopups } =
    window.tvLive;
  const PIECE = 'C4 D4 E4 F4 G4 A4';
  const MIDI = { C4: 60, D4: 62, E4: 64, F4: 65, G4: 67, A4: 69 };
  const OFFSET_MS = 400;
  const AIM_MS = 0; // at the onset: the page judges a note by the instrument's stamp, however late it handles it
  const BPM = '60'; // a note every second: each note's pop-up has time to show before the next one's

  plainEffects();
  await settle();
  await tvStep('connected', () => connect('fake:wind'));
  setLatencyOffset('fake:wind', OFFSET_MS);
  await tvStep('tempo', () => {
    const field = document.getElementById('appBpmInput');
    field.value = BPM;
    field.dispatchEvent(new Event('blur'));
    return window.appTempoBpm;
  });
  let piece = null;
  await tvStep('piece', async () => (piece = await showSequence(PIECE)).items);

  // A first run without playing loads the synthesizer and lets the first audio start pass.
  await tvStep('warm-up', async () => {
    await play();
    await until('the end of the warm-up run', () => !playing(), 30000, 50);
    await sleep(300);
    return 'done';
  });

  const popups = watchPopups();
  // The run's points as the grade counts them; once the piece has ended the playhead goes back and a new run starts
  // from 0, so the highest count seen during the run is its result.
  const g = window.__tvPieceGrade;
  // The bar is drawn on the grade's own tick and goes back to 0 with the run, so it is watched the same way: the
  // reading with the most points is what it showed for this run.
  let peak = 0;
  let bar = 'absent';
  const barPoints = (text) => Number(/^(\d+) \//.exec(text)?.[1] ?? -1);
  const watch = setInterval(() => {
    peak = Math.max(peak, g.run.points);
    const text = document.getElementById('tvPieceGradeScore')?.textContent;
    if (text !== undefined && barPoints(text) >= barPoints(bar)) bar = text;
  }, 20);
  const zero = await play();
  const lines = [];
  piece.onsets.forEach((on, i) => {
    const at = Math.round(zero + OFFSET_MS + on * 1000 + AIM_MS);
    const next = i + 1 < piece.onsets.length ? piece.onsets[i + 1] : on + 0.5;
    const off = Math.round(zero + OFFSET_MS + ((on + next) / 2) * 1000);
    const note = MIDI[piece.items[i]].toString(16);
    lines.push(`at ${at} 90 ${note} 64`, `at ${off} 80 ${note} 00`);
  });
  tvReport('feed', lines.join(';')); // one line of text: the shell forwards it without parsing JSON
  tvReport('late-ms', Math.round(Date.now() - zero)); // how far into the run the lines were published
  await until('the first pop-up', () => popups.length >= 1, 5000, 10).catch(() => null);
  tvReport('first-popup', popups[0]?.word ?? null);
  const last = piece.onsets[piece.onsets.length - 1];
  await until('the last pop-up', () => popups.length >= piece.items.length, (last + 5) * 1000, 50).catch(() => null);
  tvReport('last-popup', popups.length);
  await sleep(300); // two ticks of the piece grade
  clearInterval(watch);
  tvReport('grade', { points: peak, max: g.max, notes: g.n });
  tvReport('grade-bar', bar);
  await until('the end of the run', () => !playing(), 30000, 50).catch(() => null);
  await sleep(500);
  tvReport(
    'popups',
    popups.map((p) => p.word),
  );
  const best = g.store.pieces[g.key]?.scores?.hard;
  tvReport('best', best ? { grade: best.bestGrade, points: best.bestPoints } : null);
  tvDone();
})().catch((error) => {
  tvReport('failed', String(error?.message ?? error));
  tvDone();
});
