// Parts per second of each generator builder for a 64-bar song, over a spread of styles. Prints; asserts nothing.
import { BUILDERS, progressionOf, songConfig, styles } from '../../page/test/generator/support/songs.mjs';

const seconds = Number(process.argv[2] ?? 2);
const songs = styles().map(([family, preset], i) => {
  const cfg = songConfig(family, preset, i, { lengthBars: 64, structure: 'song' });
  return { cfg, prog: progressionOf(cfg) };
});

console.log(`generator builders, 64-bar songs over ${songs.length} styles, ${seconds} s each`);
for (const [name, build] of Object.entries(BUILDERS)) {
  let parts = 0;
  let notes = 0;
  const start = performance.now();
  while (performance.now() - start < seconds * 1000) {
    const { cfg, prog } = songs[parts % songs.length];
    notes += build({ ...cfg }, prog).length;
    parts += 1;
  }
  const elapsed = (performance.now() - start) / 1000;
  console.log(`${name.padEnd(10)} ${(parts / elapsed).toFixed(0).padStart(7)} parts/s  ${(elapsed / parts * 1000).toFixed(3)} ms/part  ${(notes / parts).toFixed(0)} notes/part`);
}
