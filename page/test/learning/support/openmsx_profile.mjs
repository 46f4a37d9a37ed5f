// The style profile learned from Debian's openttd-openmsx MIDI files by the backend's own analysis (the built
// tovalune-invoke), once per test process, in a throwaway data folder.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const OPENMSX_DIR = '/usr/share/games/openttd/baseset/openmsx';
const root = new URL('../../../../', import.meta.url).pathname;
const invoke = join(process.env.TV_BUILD ?? join(root, 'build'), 'tovalune-invoke');

let cached = null;

export function openmsxProfile() {
  if (cached) return structuredClone(cached);
  if (!existsSync(invoke)) throw new Error(`${invoke} is missing: build the program first (scripts/dev build)`);
  if (!existsSync(OPENMSX_DIR)) throw new Error(`${OPENMSX_DIR} is missing: install openttd-openmsx`);
  const home = mkdtempSync(join(tmpdir(), 'tv-openmsx-'));
  const out = execFileSync(invoke, ['tv_analyze_midi_folder', JSON.stringify({ folderPath: OPENMSX_DIR })], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') },
    maxBuffer: 64 * 1024 * 1024,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  cached = JSON.parse(out.toString()).profile;
  return structuredClone(cached);
}
