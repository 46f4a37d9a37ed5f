// Live latency, page side: connects the fake instrument, plays a long sequence and reports when each score pop-up
// appears (wall clock, ms); the notes are played by the shell through the instrument's feed once "ready" is logged.
(async () => {
  const { sleep, until, plainEffects, settle, connect, showSequence, play, watchPopups } = window.tvLive;
  const notes = window.tvBenchNotes;
  if (window.tvBenchPlain) plainEffects();
  await settle();
  await connect('fake:wind');
  // Typed notes are about a quarter of a second apart: twice as many notes as are played outlast the playing.
  await showSequence(Array(2 * notes + 20).fill('C4').join(' '));
  await play();
  await sleep(2000); // the first audio start blocks the page once; let it pass before timing
  const popups = watchPopups();
  tvReport('ready', Date.now());
  await until('every pop-up', () => popups.length >= notes, notes * 250 + 10000, 50).catch(() => null);
  tvReport('popups', popups.map((p) => p.at));
  tvDone();
})().catch((error) => {
  tvReport('failed', String(error?.message ?? error));
  tvDone();
});
