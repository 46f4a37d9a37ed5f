import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FAMILIES, PRESETS_BY_FAMILY, PRETTY } from '../../src/generator/data/families.js';
import { normalizePrompt, parseDecade, parseFeatures } from '../../src/generator/prompt.js';
import { pickFamily, pickPresetLabel, prettyLabel } from '../../src/generator/style.js';

function style(text) {
  const norm = normalizePrompt(text);
  const features = parseFeatures(norm);
  const family = pickFamily(norm, features);
  return [family, pickPresetLabel(family, parseDecade(norm), norm, features)];
}

test('family and preset from prompts', () => {
  const cases = [
    ['R&B', 'RNB', 'RNB'],
    ['lo-fi', 'LOFI', 'LOFI'],
    ['d&b', 'DNB', 'DNB'],
    ['Big Band Swing', 'CINEMATIC_SCORE', 'Cinematic_Epic'],
    ['bigband swing', 'JAZZ_SWING', 'Big_Band_Swing'],
    ['train', 'WORLD_ARABIC', 'Arabic_Rai'],
    ['spade', 'AMBIENT_PAD', 'Ambient_Soundscape'],
    ['rock 80', 'ROCK_STRAIGHT', 'ROCK_STRAIGHT'],
    ['rock 80s', 'ROCK_STRAIGHT', 'Arena_Rock_80s'],
    ['grunge 80s', 'ROCK_STRAIGHT', 'Arena_Rock_80s'],
    ['grunge', 'ROCK_STRAIGHT', 'Rock_Grunge'],
    ['pop love song', 'RNB', 'Love_Song_RnB'],
    ['12 bar blues', 'ROCK_SHUFFLE', 'Blues_Rock_Shuffle'],
    ['manouche', 'JAZZ_SWING', 'Jazz_Gypsy'],
    ['Rock_PopPunk', 'PUNK', 'PUNK'],
    ['nothing at all', 'POP_MAINSTREAM', 'POP_MAINSTREAM'],
    ['horror', 'CINEMATIC_SCORE', 'Horror_Tension'],
    ['thriller', 'CINEMATIC_SCORE', 'Horror_Tension'],
    ['suspenseful', 'CINEMATIC_SCORE', 'Cinematic_Suspense'],
    ['epic', 'CINEMATIC_SCORE', 'Cinematic_Epic'],
    ['film', 'CINEMATIC_SCORE', 'CINEMATIC_SCORE'],
    ['rap 2000s', 'HIPHOP_BOOMBAP', 'Rap_Modern'],
    ['rap 90s', 'HIPHOP_BOOMBAP', 'Rap_BoomBap'],
    ['hip hop love song', 'RNB', 'Love_Song_RnB'],
    ['boom bap', 'HIPHOP_BOOMBAP', 'HIPHOP_BOOMBAP'],
    ['synthpop 80s', 'POP_SYNTH', 'Synthpop_80s'],
    ['pop 90s', 'POP_MAINSTREAM', 'Pop_90s_Variety'],
    ['eurodance', 'DISCO_4OTF', 'DISCO_4OTF'],
    ['disco 90s', 'DISCO_4OTF', 'Eurodance_90s'],
    ['rumba flamenco', 'JAZZ_LATIN', 'Rumba_Flamenca'],
    ['flamenco', 'JAZZ_LATIN', 'Flamenco'],
    ['rumba catalane', 'JAZZ_LATIN', 'Rumba_Catalana'],
    ['guaguanco', 'JAZZ_LATIN', 'Rumba_Cubana'],
    ['latin', 'JAZZ_LATIN', 'Latin_Jazz'],
    ['dembow', 'JAZZ_LATIN', 'Reggaeton'],
    ['bossa nova', 'JAZZ_LATIN', 'Bossa_Nova'],
    ['jazz', 'JAZZ_SWING', 'JAZZ_SWING'],
    ['jazz love song', 'JAZZ_SWING', 'JAZZ_SWING'],
    ['jazz ballad', 'JAZZ_SWING', 'Jazz_Ballad'],
    ['bach fugue', 'CLASSICAL', 'Classical_Baroque'],
    ['classical', 'CLASSICAL', 'CLASSICAL'],
    ['solo piano classical', 'CLASSICAL', 'Classical_PianoSolo'],
    ['mozart', 'CLASSICAL', 'Classical_Era'],
    ['spiritual', 'JAZZ_MODAL', 'Jazz_Spiritual'],
    ['modal', 'JAZZ_MODAL', 'Jazz_Modal'],
    ['smooth jazz', 'JAZZ_FUSION', 'Jazz_Smooth'],
    ['neo soul', 'FUNK', 'Neo_Soul'],
    ['motown', 'FUNK', 'Soul_Motown'],
    ['funk 70s', 'FUNK', 'Funk_70s'],
    ['modern funk', 'FUNK', 'Funk_Modern'],
    ['funk', 'FUNK', 'FUNK'],
    ['country', 'WESTERN', 'Country_Classic'],
    ['country 2010s', 'WESTERN', 'Country_Modern'],
    ['honky tonk', 'WESTERN', 'Country_HonkyTonk'],
    ['spaghetti', 'WESTERN', 'Western_Spaghetti'],
    ['hora', 'WORLD_KLEZMER', 'Klezmer_Hora'],
    ['klezmer', 'WORLD_KLEZMER', 'Klezmer_Freygish'],
    ['ukrainian', 'WORLD_SLAVIC', 'Slavic_UkrainianDance'],
    ['russian', 'WORLD_SLAVIC', 'Slavic_RussianFolk'],
    ['indian', 'WORLD_INDIAN', 'Indian_Fusion'],
    ['tabla', 'WORLD_INDIAN', 'Indian_Bollywood'],
    ['persian', 'WORLD_ARABIC', 'Oriental_Persian'],
    ['balkan', 'WORLD_BALKAN', 'Balkan_BrassBand'],
    ['sirba', 'WORLD_BALKAN', 'Balkan_Sirba'],
    ['folk rock', 'ROCK_STRAIGHT', 'Rock_Folk'],
    ['folkrock', 'ROCK_STRAIGHT', 'Rock_Folk'],
    ['progressive rock', 'ROCK_STRAIGHT', 'Rock_Prog'],
    ['pop punk', 'PUNK', 'PUNK'],
    ['heavy metal', 'METAL', 'METAL'],
    ['chicago blues', 'ROCK_SHUFFLE', 'Chicago_Blues'],
    ['trap', 'TRAP_HALFTIME', 'TRAP_HALFTIME'],
    ['dub', 'REGGAE_ONE_DROP', 'REGGAE_ONE_DROP'],
    ['deep house', 'EDM_HOUSE_TECHNO', 'EDM_HOUSE_TECHNO'],
    ['wave', 'POP_SYNTH', 'POP_SYNTH'],
  ];
  for (const [text, family, preset] of cases) assert.deepEqual(style(text), [family, preset], text);
});

test('labels: own, spaced, missing', () => {
  const cases = [
    ['RNB', 'R&B'],
    ['Latin_Jazz', 'Latin_Jazz'],
    ['Bossa_Nova', 'Bossa Nova'],
    ['Jazz_Gypsy', 'Jazz Manouche'],
    ['Rock_Post', 'Post-rock'],
    ['Classical_Waltz', 'Classical_Waltz'],
    ['toString', 'toString'],
    ['', ''],
  ];
  for (const [code, want] of cases) assert.equal(prettyLabel(code), want, code);
});

test('the tables hold 31 families, 109 presets and 126 labels, every label a known code', () => {
  const presets = Object.values(PRESETS_BY_FAMILY).flat();
  assert.equal(Object.keys(FAMILIES).length, 31);
  assert.equal(new Set(presets).size, 109);
  assert.equal(Object.keys(PRETTY).length, 126);
  for (const code of Object.keys(PRETTY)) assert.ok(FAMILIES[code] || presets.includes(code), code);
  assert.equal(presets.filter((p) => !Object.hasOwn(PRETTY, p)).length, 14);
});
