// The song form: per bar, the role of the long "song" structure and the section letter A or B.
import { __SONG_TEMPLATES } from './data/song_forms.js';
import { mulberry32 } from './primitives.js';

export { __SONG_TEMPLATES };

export function __songTargetBars(bars) {
  if (bars >= 112) return 128;
  if (bars >= 80) return 96;
  return bars >= 56 ? 64 : 48;
}

/** One draw of a fresh generator mixed from the structure value and the template length. */
export function __pickSongTemplateIndex(cfg, templateLength) {
  const seed = (cfg.structureSeed ?? cfg.seed) >>> 0;
  const mix = (seed ^ Number((BigInt(templateLength) * 2654435761n) % 4294967296n)) >>> 0;
  return Math.floor(mulberry32(mix)() * 6);
}

function trim(roles, surplus, matches) {
  let left = surplus;
  for (let i = roles.length - 5; i >= 4 && left > 0; i -= 1) {
    if (matches(roles[i])) {
      roles.splice(i, 1);
      left -= 1;
    }
  }
  return left;
}

export function __buildSongRoles(bars, templateIndex) {
  const segments = __SONG_TEMPLATES[templateIndex].plans[__songTargetBars(bars)];
  const roles = segments.flatMap(({ role, bars: n }) => Array(n).fill(role));
  let surplus = roles.length - bars;
  if (surplus > 0) {
    surplus = trim(roles, surplus, (r) => r === 'solo');
    surplus = trim(roles, surplus, (r) => r === 'bridge');
    trim(roles, surplus, () => true);
  } else if (surplus < 0) {
    const lastSolo = roles.lastIndexOf('solo');
    const after = lastSolo >= 0 ? lastSolo : Math.max(4, roles.length - 4);
    roles.splice(after + 1, 0, ...Array(-surplus).fill('solo'));
  }
  return roles.slice(0, bars);
}

export function __getSongPlan(cfg) {
  if (cfg?.structure !== 'song') return null;
  const cached = cfg._songPlan;
  if (cached && cached.bars === cfg.lengthBars && cached.seed === cfg.seed && Array.isArray(cached.roles)) {
    return cached;
  }
  const bars = cfg.lengthBars;
  const roles = __buildSongRoles(bars, __pickSongTemplateIndex(cfg, __songTargetBars(bars)));
  const start = roles.indexOf('solo');
  let end = null;
  if (start >= 0) {
    end = start;
    while (end < roles.length && roles[end] === 'solo') end += 1;
  }
  cfg._songPlan = { bars, roles, soloStartBar: start >= 0 ? start : null, soloEndBar: end, seed: cfg.seed };
  return cfg._songPlan;
}

export function songRoleOfBar(cfg, bar) {
  const plan = __getSongPlan(cfg);
  if (!plan || bar < 0 || bar >= plan.roles.length) return null;
  return plan.roles[bar] ?? null;
}

export function sectionOfBar(cfg, bar) {
  const structure = cfg?.structure ?? 'auto';
  if (structure === 'song') return songRoleOfBar(cfg, bar) === 'chorus' ? 'B' : 'A';
  if (structure === 'verse-chorus') return Math.floor(bar / 4) % 2 === 0 ? 'A' : 'B';
  if (structure === 'aaba') {
    const bars = cfg.lengthBars;
    if (bars >= 16) return bar >= 8 && bar <= 11 ? 'B' : 'A';
    return bar < Math.floor(0.75 * bars) ? 'A' : 'B';
  }
  return 'A';
}
