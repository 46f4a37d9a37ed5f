// Building the song configuration from the prompt, the dialog's choices, the random-start text and the learning store.
import { chooseChordInstrument } from './chord_instrument.js';
import { DRUM_FLAG_WORDS } from './data/prompt_words.js';
import { applyLearning, learningBaseSeed, learningStyleKey } from './learning_port.js';
import { clamp, fnv1a, mulberry32, toInt } from './primitives.js';
import {
  normalizePrompt,
  parseBars,
  parseDecade,
  parseComplexity,
  parseEnergy,
  parseFeatures,
  parseFeel,
  parseLeadInstrument,
  parseMood,
  parseSoloTarget,
  parseStructure,
  parseTrackMask,
} from './prompt.js';
import { pickFamily, pickPresetLabel } from './style.js';
import { __aiDifficultyFromBpm, __aiNormalizeDifficulty, chooseBpm, chooseKey, pickScaleId } from './tempo_key.js';
import { anyWord, hasWord } from './words.js';

const TRACK_NAMES = ['drums', 'bass', 'chords', 'piano', 'lead'];
const NO_DRUM_WORDS = DRUM_FLAG_WORDS[2][0];

const chosen = (uiValue, promptValue) => (uiValue && uiValue !== 'auto' ? uiValue : (promptValue ?? 'auto'));

/** The seed of a manual seed text: a number in script number syntax as unsigned 32-bit, else its hash. */
export function seedFromText(seedText) {
  const t = String(seedText ?? '').trim();
  const v = Number(t);
  return Number.isNaN(v) ? fnv1a(t) : v >>> 0;
}

function automaticSeed(norm, styleKey, preview) {
  const base = learningBaseSeed(styleKey);
  return fnv1a(`${norm}|${styleKey}|${preview ? 'preview' : 'auto'}|${base}`);
}

function applyModeWords(key, norm) {
  if (anyWord(norm, ['minor', 'min', 'mineur'])) {
    key.mode = 'minor';
    if (!/[mM]$/.test(key.name)) key.name += 'm';
  }
  if (anyWord(norm, ['major', 'maj', 'majeur'])) {
    key.mode = 'major';
    key.name = key.name.replace(/[mM]$/, '');
  }
}

function asksForDrums(norm) {
  if (anyWord(norm, ['with drums', 'drums on', 'add drums', 'avec batterie'])) return true;
  return (hasWord(norm, 'drums') || hasWord(norm, 'batterie')) && !anyWord(norm, NO_DRUM_WORDS);
}

function songLength(norm, bars) {
  const fromPrompt = parseBars(norm);
  const dialog = typeof bars === 'number' && Number.isFinite(bars) ? bars : 16;
  return toInt(clamp(fromPrompt ?? dialog, 4, 128));
}

function decideTracks(cfg, ui, provisionalLead) {
  const { norm, features, family } = cfg;
  const tracks = Object.fromEntries(TRACK_NAMES.map((t) => [t, ui?.tracks?.[t] === true]));
  const drumsUserSet = Boolean(ui?.tracksUserSet?.drums);
  if (!drumsUserSet) tracks.drums = parseTrackMask(norm);
  if (family === 'CLASSICAL' && !drumsUserSet && !asksForDrums(norm)) tracks.drums = false;
  if (provisionalLead === 'none') tracks.lead = false;
  if ((cfg.soloTarget === 'piano' || cfg.soloTarget === 'alt_sax_piano') && !features.noPianoAcc) tracks.piano = true;
  const leadOn = tracks.lead !== false && !features.noMelody && provisionalLead !== 'none';
  cfg.leadInstrument = leadOn ? 'sax' : 'none';
  if (!leadOn) tracks.lead = false;
  tracks.piano = features.noPianoAcc ? false : tracks.piano === true;
  return tracks;
}

/**
 * The configuration of one song. `bars` is the dialog's bar count, `seedText` the manual seed ("" for automatic),
 * `ui` the dialog's choices, `preview` true for the dialog's own preview.
 */
export function buildConfig(prompt, bars, seedText, ui, preview) {
  const norm = normalizePrompt(prompt);
  const features = parseFeatures(norm);
  const family = pickFamily(norm, features);
  const decade = parseDecade(norm);
  const preset = pickPresetLabel(family, decade, norm, features);
  const feel = chosen(ui?.feel, parseFeel(norm));
  const energy = chosen(ui?.energy, parseEnergy(norm));
  const complexity = chosen(ui?.complexity, parseComplexity(norm));
  const mood = chosen(ui?.mood, parseMood(norm));
  const manual = String(seedText ?? '').trim();
  const seed =
    manual !== ''
      ? seedFromText(manual)
      : automaticSeed(norm, learningStyleKey({ family, preset, feel, decade }), preview);
  const rng = mulberry32(seed);
  const difficulty = __aiNormalizeDifficulty(ui?.difficulty);
  const bpm = chooseBpm(norm, family, rng, energy, difficulty);
  const key = chooseKey(norm, family, features, rng);
  applyModeWords(key, norm);
  const lengthBars = songLength(norm, bars);
  let structure = parseStructure(norm) ?? 'auto';
  if (structure === 'auto' && lengthBars > 32) structure = 'song';
  const cfg = {
    prompt: String(prompt ?? ''),
    norm,
    features,
    family,
    preset,
    bpm,
    aiDifficulty: difficulty || __aiDifficultyFromBpm(bpm),
    key,
    scaleId: pickScaleId(norm, family, preset) ?? key.mode,
    lengthBars,
    seed,
    decade,
    feel,
    energy,
    complexity,
    mood,
    structure,
    soloTarget: parseSoloTarget(norm),
  };
  const provisionalLead = parseLeadInstrument(norm) ?? 'auto';
  cfg.leadInstrument = provisionalLead;
  cfg.tracks = decideTracks(cfg, ui, provisionalLead);
  cfg.chordInstrument = chooseChordInstrument(norm, family, features);
  cfg.noPianoAcc = features.noPianoAcc;
  return applyLearning(cfg, Boolean(preview));
}
