// Prompt to song file in node (configuration, parts, arrangement, MIDI bytes) with the profile learned from Debian's
// openttd-openmsx MIDI files applying at 100 %, against the same prompts without a profile. Prints; asserts nothing.
// Goal: at most 1.5 x the time without a profile.
import { cpus, loadavg } from 'node:os';
import { buildConfig } from '../../page/src/generator/config.js';
import { PROMPT_SUGGESTIONS } from '../../page/src/generator/data/prompt_suggestions.js';
import { clearWrappers } from '../../page/src/generator/hooks.js';
import { buildSongFile } from '../../page/src/generator/song_file.js';
import { bindStylePort } from '../../page/src/generator/style_port.js';
import { installGenerationHooks } from '../../page/src/learning/generation_hooks.js';
import { upsertLocalProfile } from '../../page/src/learning/profile_cache.js';
import { setInfluencePct } from '../../page/src/learning/settings.js';
import { openmsxProfile } from '../../page/test/learning/support/openmsx_profile.mjs';
import { createPageWindow } from '../../page/test/support/page_window.mjs';

const rounds = Number(process.argv[2]) || 3;
const prompts = PROMPT_SUGGESTIONS.slice(0, 60);
const ui = {
  tracks: { drums: true, bass: true, chords: true, piano: false, lead: true },
  tracksUserSet: { drums: true },
};

function timeAll() {
  const times = [];
  prompts.forEach((prompt, i) => {
    const start = process.hrtime.bigint(); // the test window's fake clock stands in for performance.now
    buildSongFile(buildConfig(prompt, 32, String(i + 1), ui, false));
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  });
  return times;
}

const { win } = createPageWindow();
upsertLocalProfile(win, openmsxProfile());
setInfluencePct(win, 100);
const plain = [];
const learned = [];
for (let r = 0; r < rounds; r += 1) {
  clearWrappers();
  bindStylePort(null);
  plain.push(...timeAll());
  installGenerationHooks(win);
  learned.push(...timeAll());
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const total = (list) => list.reduce((a, b) => a + b, 0);
console.log(`prompt to song file in node, ${prompts.length} prompts x ${rounds} rounds, 32 bars:`);
console.log(`  without a profile:        median ${median(plain).toFixed(2)} ms, total ${total(plain).toFixed(0)} ms`);
console.log(
  `  with the openmsx profile: median ${median(learned).toFixed(2)} ms, total ${total(learned).toFixed(0)} ms`,
);
console.log(`  ratio of the medians: ${(median(learned) / median(plain)).toFixed(2)} x (goal at most 1.5 x)`);
console.log(`  machine load average while measuring: ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
