// The style learning attached to the generator: installs, the "Generation impact" record, songs bit-identical
// without a profile, and a song shaped by the profile learned from Debian's openttd-openmsx files.
import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { buildConfig } from '../../src/generator/config.js';
import { PROMPT_SUGGESTIONS } from '../../src/generator/data/prompt_suggestions.js';
import { callBuilder, clearWrappers, defineBuilder, isWrapped } from '../../src/generator/hooks.js';
import { buildLead } from '../../src/generator/lead/build.js';
import { buildSongFile } from '../../src/generator/song_file.js';
import { bindStylePort } from '../../src/generator/style_port.js';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { lastAppliedInfo, setAppliedInfo } from '../../src/learning/applied_info.js';
import { bindProfileToStyleCumulative, getProfileForCfg } from '../../src/learning/bindings.js';
import {
  ACCOMP_MARKER,
  LEAD_MARKER,
  installBuildAccompWrappers,
  installBuildLeadWrapper,
  installGenerationHooks,
} from '../../src/learning/generation_hooks.js';
import { renderMidiAppliedInfo } from '../../src/learning/panel_render.js';
import { upsertLocalProfile } from '../../src/learning/profile_cache.js';
import { KEYS, setInfluencePct } from '../../src/learning/settings.js';
import { metaText, walkChunks } from '../generator/support/smf_walk.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { openmsxProfile } from './support/openmsx_profile.mjs';

const ALL = { drums: true, bass: true, chords: true, piano: true, lead: true };
const songCfg = (prompt, seed = '4242', tracks = ALL) =>
  buildConfig(prompt, 16, seed, { tracks, tracksUserSet: { drums: true } }, false);

afterEach(() => {
  clearWrappers();
  bindStylePort(null);
  setAppliedInfo(undefined);
});

function learnedWindow(influence, profile = openmsxProfile(), family = '*') {
  const { win } = createPageWindow({ body: '<div id="tvMidiAppliedInfo"></div>' });
  profile.profile_id = 'midi_style_openmsx_fixed';
  upsertLocalProfile(win, profile);
  if (family !== '*') bindProfileToStyleCumulative(win, profile, family, '*');
  win.localStorage.setItem(KEYS.active, profile.profile_id);
  setInfluencePct(win, influence);
  return { win, profile };
}

test('installs wrap each builder once, however often they run', () => {
  const { win } = createPageWindow();
  assert.equal(installGenerationHooks(win), true);
  assert.equal(installBuildLeadWrapper(win), true);
  assert.equal(installBuildAccompWrappers(win), true);
  assert.ok(isWrapped('lead', LEAD_MARKER));
  for (const role of ['drums', 'bass', 'chords']) assert.ok(isWrapped(role, ACCOMP_MARKER));
  let calls = 0;
  defineBuilder('lead', (...args) => {
    calls += 1;
    return buildLead(...args);
  });
  callBuilder('lead', songCfg('slow blues'), () => 0.5, 480, [1, 4, 1, 5]);
  assert.equal(calls, 1);
  defineBuilder('lead', buildLead);
});

test('the record and the panel line say why nothing applied, or what did', () => {
  const cases = [
    [
      'no profile',
      60,
      false,
      'sax',
      { applied: false, reason: 'no matching style binding' },
      /standby .* no matching style binding/,
    ],
    ['lead switched off', 60, true, 'none', { applied: false, reason: 'lead disabled' }, /standby .* lead disabled/],
    ['influence 0', 0, true, 'sax', { applied: false, reason: 'influence 0%', label: 'openmsx' }, /influence = 0%/],
    [
      'applied',
      40,
      true,
      'sax',
      { applied: true, label: 'openmsx', influence_pct: 40 },
      /^Generation impact: applied • openmsx • .* • influence 40%$/,
    ],
  ];
  for (const [name, influence, withProfile, leadInstrument, want, line] of cases) {
    const { win } = withProfile
      ? learnedWindow(influence)
      : { win: createPageWindow({ body: '<div id="tvMidiAppliedInfo"></div>' }).win };
    clearWrappers();
    installGenerationHooks(win);
    const cfg = songCfg('funky groove in E minor, 16 bars');
    cfg.leadInstrument = leadInstrument;
    callBuilder('lead', cfg, () => 0.3, 480, [1, 4, 5, 1]);
    for (const [k, v] of Object.entries(want)) assert.equal(lastAppliedInfo()[k], v, `${name}: ${k}`);
    renderMidiAppliedInfo(win);
    assert.match(win.document.getElementById('tvMidiAppliedInfo').textContent, line, name);
  }
});

test('without a profile, or at influence 0, every song is byte for byte the song of the generator alone', () => {
  const prompts = PROMPT_SUGGESTIONS.slice(0, 60);
  const plain = prompts.map((p, i) => buildSongFile(songCfg(p, String(1000 + i))).bytes);
  for (const [name, make] of [
    ['no profile', () => createPageWindow().win],
    ['influence 0', () => learnedWindow(0).win],
  ]) {
    clearWrappers();
    installGenerationHooks(make());
    prompts.forEach((p, i) => {
      const bytes = buildSongFile(songCfg(p, String(1000 + i))).bytes;
      assert.ok(Buffer.from(bytes).equals(Buffer.from(plain[i])), `${name}: "${p}"`);
    });
  }
});

const restPerNote = (notes) =>
  notes.slice(1).reduce((sum, n, i) => sum + Math.max(0, n.t - notes[i].t - notes[i].dur), 0) / notes.length;
const leadOf = (song) => song.tracks.find((t) => t.name.startsWith('Lead')).notes;

test('a song with the openmsx profile follows it: parts, programs, bends and rests', () => {
  const { win, profile } = learnedWindow(100, openmsxProfile(), 'FUNK');
  const amplitude = Math.round(profile.perf_v1.pitch_bend.abs_p50);
  installGenerationHooks(win);
  const prompt = 'funky groove in E minor at 100 bpm, 16 bars';
  let rests = 0;
  let plainRests = 0;
  for (let s = 1; s <= 12; s += 1) {
    const cfg = songCfg(prompt, String(s));
    const bytes = buildSongFile(cfg).bytes;
    const styled = parseMidi(bytes);
    const plan = cfg.__tvArrangementPlanV1;
    assert.ok(plan, 'a plan was made');
    const byName = new Map(styled.tracks.map((t) => [t.name, t]));
    if (plan.roles.drums?.enabled === false) assert.ok(!byName.has('Drums'), 'drums off in the plan');
    if (plan.roles.bass?.enabled === false) assert.ok(!byName.has('Bass'), 'bass off in the plan');
    if (byName.has('Bass')) {
      assert.equal(byName.get('Bass').mainProg, plan.learned_programs.bass.program, 'learned bass program');
    }
    const { chunks } = walkChunks(bytes);
    const leadEvents = chunks.find((c) => metaText(c.events[0]).startsWith('Lead')).events;
    const bends = leadEvents.filter((e) => e.bytes[0] === 0xe2).map((e) => e.bytes[1] + (e.bytes[2] << 7) - 8192);
    assert.ok(bends.length > 0, 'the lead bends as the files did');
    assert.ok(
      bends.every((b) => b === 0 || Math.abs(b) === amplitude),
      `bends of the median ${amplitude}`,
    );
    assert.equal(bends.filter((b) => b === 0).length * 2, bends.length, 'every bend returns to centre');
    assert.ok(!leadEvents.some((e) => (e.bytes[0] & 0xf0) === 0xb0), 'controllers too rare in the files to be written');
    clearWrappers();
    bindStylePort(null);
    const plainSong = parseMidi(buildSongFile(songCfg(prompt, String(s))).bytes);
    installGenerationHooks(win);
    assert.notDeepEqual(
      plainSong.tracks.map((t) => t.notes),
      styled.tracks.map((t) => t.notes),
    );
    rests += restPerNote(leadOf(styled));
    plainRests += restPerNote(leadOf(plainSong));
  }
  assert.ok(rests > plainRests, `the lead rests more between notes, as the files did (${rests} against ${plainRests})`);
  assert.equal(lastAppliedInfo().applied, true);
});

test('each song follows the stored profile as it is then; readers outside the generator get a copy of their own', () => {
  const prompt = 'funky groove in E minor at 100 bpm, 16 bars';
  const song = () => Buffer.from(buildSongFile(songCfg(prompt, '7')).bytes);
  const { win, profile } = learnedWindow(30);
  installGenerationHooks(win);
  const first = song();
  const copy = getProfileForCfg(win, songCfg(prompt, '7'));
  assert.equal(Object.isFrozen(copy), false);
  copy.arrangement_mix_v1 = null;
  assert.ok(song().equals(first), 'a change to a copy is no change to the stored profile');

  // A new analysis of the same folder stores new figures under the same id.
  const relearned = structuredClone(profile);
  delete relearned.arrangement_mix_v1;
  relearned.hints = { ...relearned.hints, target_long_ratio: 0.8, rest_bias: 1 };
  upsertLocalProfile(win, relearned);
  const second = song();
  assert.ok(!second.equals(first), 'the song changed with the stored profile');
  clearWrappers();
  installGenerationHooks(learnedWindow(30, structuredClone(relearned)).win);
  assert.ok(song().equals(second), 'the song of a window that only ever held the new profile');
});
