// What must come out the same in every JavaScript engine: configurations of many prompts and seeds, their forms
// and progressions, the parts and the lead of a song of every family, and the engine-independent sine. Run in node, in Chromium
// and in the program's own web view.
import { buildConfig } from '../../../src/generator/config.js';
import { __getSongPlan, sectionOfBar } from '../../../src/generator/form.js';
import { detCos, detSin, fnv1a, mulberry32 } from '../../../src/generator/primitives.js';
import { buildProgression } from '../../../src/generator/progression.js';
import { buildLead } from '../../../src/generator/lead/build.js';
import { FAMILY_CODES, partDigests, progressionOf, songConfig } from './songs.mjs';

export const PROMPTS = [
  'rock 80s with sax solo in Am 120bpm',
  'jazz in a minor, 12 bar blues',
  'lofi chill piano solo',
  'Big Band Swing',
  'R&B love song',
  'balkan brass',
  'klezmer hora',
  'bossa nova',
  'classical baroque with drums',
  'horror film',
  'dubstep',
  'pop',
  'Café manouche',
  'trap 2020s dark',
  'ambient pad',
  'western',
  'epic trailer',
  'funk 70s busy',
];
const UI = {
  tracks: { drums: true, bass: true, chords: true, piano: false, lead: true },
  tracksUserSet: { drums: false },
  feel: 'auto',
  energy: 'auto',
  complexity: 'auto',
  mood: 'auto',
  difficulty: '',
};

export function probe() {
  const songs = [];
  for (const prompt of PROMPTS) {
    for (const [bars, seedText] of [
      [16, ''],
      [48, '7'],
      [96, 'night'],
      [12, '4294967295'],
    ]) {
      const cfg = buildConfig(prompt, bars, seedText, UI, false);
      const progression = buildProgression(cfg, mulberry32(fnv1a(`prog|${cfg.seed}`)));
      const sections = Array.from({ length: cfg.lengthBars }, (_, b) => sectionOfBar(cfg, b)).join('');
      songs.push({
        cfg: JSON.parse(JSON.stringify(cfg)),
        plan: __getSongPlan(cfg)?.roles ?? null,
        progression,
        sections,
      });
    }
  }
  const rng = mulberry32(0);
  const args = [0.5, 2.5, Math.PI, 1e6 + 0.1, 6e10 + 0.37, -123.456, 1e22, 7.0000001];
  for (let i = 0; i < 40; i += 1) args.push(rng() * 10 ** (i % 12));
  const parts = FAMILY_CODES.map((family, i) => [
    family,
    partDigests(songConfig(family, family, i, { lengthBars: 48, structure: 'song' })),
  ]);
  const leads = FAMILY_CODES.map((family, i) => {
    const cfg = songConfig(family, family, i, {
      lengthBars: 48,
      structure: 'song',
      norm: `${family.toLowerCase()} solo`,
    });
    return [
      family,
      fnv1a(JSON.stringify(buildLead(cfg, mulberry32(fnv1a(`lead|${cfg.seed}`)), 480, progressionOf(cfg)))),
    ];
  });
  return {
    songs,
    parts,
    leads,
    sine: args.map((x) => [detSin(x), detCos(x)]),
    draws: Array.from({ length: 8 }, () => rng()),
  };
}

/** Short form of the probe for a log line: one hash per song, of the sine values and of the draws. */
export function probeDigest() {
  const p = probe();
  const hash = (v) => fnv1a(JSON.stringify(v));
  return {
    songs: p.songs.map((s) => `${s.cfg.prompt}|${s.cfg.lengthBars}|${hash(s)}`),
    parts: p.parts.map(([family, digests]) => `${family}|${hash(digests)}`),
    leads: p.leads.map((l) => l.join('|')),
    sine: hash(p.sine),
    draws: hash(p.draws),
  };
}
