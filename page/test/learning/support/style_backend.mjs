// A fake of the backend's style commands over a crafted library, for page tests in node and in Chromium. Runs
// inside the page when given to `page.addInitScript`: keep it self-contained. `lib`: { root, files (paths below the
// root), failFolders (folders whose analysis fails) }; `target` is the window to patch (the page's own by default).
export function installFakeStyleBackend(lib, target) {
  const win = target ?? globalThis;
  const host = win.__HOST__;
  const files = lib.files ?? [];
  const profiles = [];
  const inside = (folder) => {
    const rel = folder === lib.root ? '' : folder.slice(lib.root.length + 1);
    return files
      .filter((f) => rel === '' || f.startsWith(`${rel}/`))
      .map((f) => (rel === '' ? f : f.slice(rel.length + 1)));
  };
  const isFolder = (path) => path === lib.root || (path.startsWith(`${lib.root}/`) && inside(path).length > 0);
  const commands = {
    tv_list_midi_folder_files: ({ folderPath }) => {
      if (!isFolder(folderPath)) throw `Folder not found: ${folderPath}`;
      return {
        folder_path: folderPath,
        root_name: folderPath.split('/').pop(),
        files: inside(folderPath).map((rel, i) => ({ rel_path: rel, size: 100 + i, mtime_ms: 1700000000000 + i })),
      };
    },
    tv_analyze_midi_folder: ({ folderPath, overrides }) => {
      if (!isFolder(folderPath) || (lib.failFolders ?? []).includes(folderPath)) {
        throw `Folder not found: ${folderPath}`;
      }
      const rels = inside(folderPath);
      const id = `midi_style_${folderPath.replace(/[^A-Za-z0-9]+/g, '_')}`;
      const profile = {
        profile_id: id,
        source_folder: folderPath,
        label: folderPath.split('/').pop(),
        midi_files: rels.length,
        analyzed_files: rels.length,
        used_lead_tracks: rels.length,
        avg_phrase_notes: 6,
        avg_phrase_gap_beats: 1.5,
        long_ratio: 0.25,
        strong_beat_triad_ratio: 0.5,
        motif4_repeat_ratio: 0.125,
      };
      const at = profiles.findIndex((p) => p.source_folder === folderPath);
      if (at >= 0) profiles[at] = profile;
      else profiles.push(profile);
      const reports = rels.map((rel, i) => ({
        rel_path: rel,
        ok: true,
        needs_manual_validation: i === 0,
        chosen_track_index: overrides?.[rel] ?? 0,
        candidates: [
          { track_index: 0, confidence: 0.41, score: 12.4, name: 'Lead' },
          { track_index: 1, confidence: 0.39, score: 11.6, name: 'Sax <solo>' },
        ],
      }));
      return {
        folder_path: folderPath,
        midi_files: rels.length,
        analyzed_files: rels.length,
        needs_manual_validation_count: rels.length > 0 ? 1 : 0,
        files: reports,
        profile,
        cache_path: '/cache/midi_style_profiles_cache_v1.json',
        cache_error: null,
      };
    },
    tv_get_midi_style_profiles_cache: () => ({
      latest_profile_id: profiles.at(-1)?.profile_id ?? null,
      profiles,
      updated_at_utc: '',
      version: 'tv-midi-style-cache-v1',
    }),
    tv_reset_midi_style_profiles_cache: () => {
      profiles.length = 0;
      return { latest_profile_id: null, profiles: [], updated_at_utc: '', version: 'tv-midi-style-cache-v1' };
    },
  };
  const calls = [];
  const next = host.core.invoke;
  host.core.invoke = (cmd, args) => {
    if (!commands[cmd]) return next(cmd, args);
    calls.push({ cmd, args });
    return Promise.resolve().then(() => commands[cmd](args ?? {}));
  };
  win.__fakeStyleCalls = calls;
}
