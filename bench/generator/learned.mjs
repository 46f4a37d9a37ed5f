// Prompt to playable piece in the page with a learned style profile applying (the profile learned from Debian's
// openttd-openmsx MIDI files, influence 100 %), against the same Generates without one, in headless Chromium.
// Prints the medians and their ratio; asserts nothing. Goal: at most 1.5 x the time without a profile.
import { cpus, loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { openmsxProfile } from '../../page/test/learning/support/openmsx_profile.mjs';

const PROMPTS = [
  'jazz swing',
  'rock 70 stadium drums',
  'funk 70s',
  'lofi hip hop',
  'bossa nova',
  'metal',
  'reggae one drop',
  'house techno',
  'cinematic epic',
  'country bluegrass',
];
const rounds = Number(process.argv[2]) || 1;
const profile = openmsxProfile();

async function openPage(browser, url, learned) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  if (learned) {
    await page.addInitScript((p) => {
      const cache = {
        version: 'tv-midi-style-cache-v1',
        profiles: [p],
        latest_profile_id: p.profile_id,
        updated_at_utc: '1',
      };
      localStorage.setItem('tv_midi_style_profiles_cache_v1', JSON.stringify(cache));
      localStorage.setItem('tv_midi_style_active_profile_v1', p.profile_id);
      localStorage.setItem('tv_midi_style_profile_influence_pct_v1', '100');
    }, profile);
  }
  await page.goto(url, { timeout: 180000 });
  await page.waitForFunction(
    () => typeof window.tvOpenAiBacking === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => {
    document.getElementById('busyOverlay')?.remove();
    const modal = document.getElementById('aiMidiModal');
    new MutationObserver(() => {
      if (modal.style.display === 'none' && window.__benchStart) window.__benchLoaded ??= performance.now();
    }).observe(modal, { attributes: true, attributeFilter: ['style'] });
    document.getElementById('aiMidiGenerate').addEventListener(
      'click',
      () => {
        window.__benchStart = performance.now();
      },
      { capture: true },
    );
  });
  return { context, page };
}

async function generate(page, prompt) {
  await page.evaluate((text) => {
    if (window.__isPlaybackActive()) window.stopMidiPreview(); // the counted auto-play would refuse the next Generate
    Object.assign(window, { __benchStart: 0, __benchLoaded: undefined });
    window.tvOpenAiBacking('home');
    document.getElementById('aiStyleInput').value = text;
  }, prompt);
  await page.click('#aiMidiGenerate');
  try {
    await page.waitForFunction(() => window.__benchLoaded, null, { timeout: 180000 });
  } catch (error) {
    const status = await page.evaluate(() => document.getElementById('aiMidiStatus')?.textContent);
    throw new Error(`"${prompt}" never loaded; the dialog says: ${status}`, { cause: error });
  }
  return page.evaluate(() => [
    window.__benchLoaded - window.__benchStart,
    window.__tvMidiLastAppliedInfo?.applied === true,
  ]);
}

const server = await serveDist(undefined, {
  mounts: { '/assets/soundfonts/FluidR3_GM.sf2': '/usr/share/sounds/sf2/TimGM6mb.sf2' },
});
const browser = await launchBrowser();
const plain = [];
const learned = [];
let applied = 0;
try {
  const a = await openPage(browser, server.url, false);
  const b = await openPage(browser, server.url, true);
  for (let r = 0; r < rounds; r += 1) {
    for (const prompt of PROMPTS) {
      plain.push((await generate(a.page, prompt))[0]);
      const [ms, on] = await generate(b.page, prompt);
      learned.push(ms);
      if (on) applied += 1;
    }
  }
  await a.context.close();
  await b.context.close();
} finally {
  await browser.close();
  await server.close();
}
const median = (list) => [...list].sort((x, y) => x - y)[Math.floor(list.length / 2)];
const line = (list) =>
  `median ${median(list).toFixed(0)} ms, min ${Math.min(...list).toFixed(0)} ms, max ${Math.max(...list).toFixed(0)} ms`;
console.log(
  `generator with a learned style profile, ${plain.length} Generates each over ${PROMPTS.length} prompts (16 bars):`,
);
console.log(`  without a profile:         ${line(plain)}`);
console.log(`  with the openmsx profile:  ${line(learned)} (applied to ${applied} of ${learned.length} leads)`);
console.log(`  ratio of the medians: ${(median(learned) / median(plain)).toFixed(2)} x (goal at most 1.5 x)`);
console.log(`  machine load average while measuring: ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
