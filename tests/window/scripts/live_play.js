// Plays a short piece along with playback through the fake instrument: the notes' wall-clock times are published
// before Play is clicked, the shell forwards them to the instrument's feed, and the page scores what arrives.
(async () => {
  const { sleep, until, plainEffects, settle, connect, showSequence, play, playing, watchPopups } = window.tvLive;
  const PIECE = 'C4 D4 E4 F4 G4 A4';
  const MIDI = { C4: 60, D4: 62, E4: 64, F4: 65, G4: 67, A4: 69 };
  // Notes after the first are played a little before their onsets: a note the page handles up to 40 ms after its
  // onset is on time even while the highlight still shows the note before, and up to 130 ms after it once the
  // highlight has moved on. The first is played just after the start, as a note before it is not judged.
  const aimMs = (i) => (i === 0 ? 40 : -30);
  const BPM = '60'; // a judgement every half second or more leaves the 120 ms grade tick time to count each one

  plainEffects();
  await settle();
  await tvStep('connected', () => connect('fake:wind'));
  await tvStep('tempo', () => {
    const field = document.getElementById('appBpmInput');
    field.value = BPM;
    field.dispatchEvent(new Event('blur'));
    return window.appTempoBpm;
  });
  let piece = null;
  await tvStep('piece', async () => (piece = await showSequence(PIECE)).items);

  // Two runs without playing: the first loads the synthesizer, the second tells how long Play takes to start a run.
  let setupMs = 0;
  await tvStep('warm-up', async () => {
    for (let run = 0; run < 2; run += 1) {
      const clicked = Date.now();
      const zero = await play();
      setupMs = Math.max(0, zero - clicked);
      await until('the end of the warm-up run', () => !playing(), 30000, 50);
      await sleep(300);
    }
    return 'done';
  });

  const popups = watchPopups();
  const start = Date.now() + 3000;
  const lines = [];
  piece.onsets.forEach((on, i) => {
    const at = Math.round(start + on * 1000 + aimMs(i));
    const next = i + 1 < piece.onsets.length ? piece.onsets[i + 1] : on + 0.5;
    const off = Math.round(start + ((on + next) / 2) * 1000);
    const note = MIDI[piece.items[i]].toString(16);
    lines.push(`at ${at} 90 ${note} 64`, `at ${off} 80 ${note} 00`);
  });
  tvReport('feed', lines);

  await sleep(Math.max(0, start - setupMs - Date.now()));
  let zero = 0;
  await tvStep('drift-ok', async () => {
    zero = await play();
    const drift = Math.round(zero - start);
    return Math.abs(drift) <= 80 ? true : { drift, setupMs };
  });
  await until('the first pop-up', () => popups.length >= 1, 5000, 10).catch(() => null);
  tvReport('first-popup', popups[0]?.word ?? null);
  const last = piece.onsets[piece.onsets.length - 1];
  await until('the last pop-up', () => popups.length >= piece.items.length, (last + 5) * 1000, 50).catch(() => null);
  tvReport('last-popup', popups.length);
  await sleep(300); // two ticks of the piece grade
  const g = window.__tvPieceGrade;
  tvReport('grade', { points: g.run.points, max: g.max, notes: g.n });
  tvReport('grade-bar', document.getElementById('tvPieceGradeScore')?.textContent ?? 'absent');
  await until('the end of the run', () => !playing(), 30000, 50).catch(() => null);
  await sleep(500);
  tvReport('popups', popups.map((p) => p.word));
  const best = g.store.pieces[g.key]?.scores?.hard;
  tvReport('best', best ? { grade: best.bestGrade, points: best.bestPoints } : null);
  tvDone();
})().catch((error) => {
  tvReport('failed', String(error?.message ?? error));
  tvDone();
});
