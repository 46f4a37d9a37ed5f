// The two tests every prompt rule uses: "contains" (a plain substring, inside words too) and "word" (a whole word or
// phrase, a space in the phrase standing for any number of spaces, none included).

const cache = new Map();

function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** The regular-expression source of a phrase for a word test, without the word boundaries. */
export function phraseSource(phrase) {
  return phrase
    .split(' ')
    .filter((w) => w !== '')
    .map(escape)
    .join(' *');
}

export function wordPattern(phrase, flags = '') {
  const id = `${flags}/${phrase}`;
  let re = cache.get(id);
  if (!re) {
    re = new RegExp(`\\b${phraseSource(phrase)}\\b`, flags);
    cache.set(id, re);
  }
  return re;
}

export function hasWord(norm, phrase) {
  return wordPattern(phrase).test(norm);
}

export function anyWord(norm, phrases) {
  return phrases.some((p) => hasWord(norm, p));
}

export function anyContains(norm, needles) {
  return needles.some((n) => norm.includes(n));
}

/** The value of the first line whose words hold, else the fallback. */
export function firstWordHit(norm, lines, fallback = null) {
  for (const [words, value] of lines) {
    if (anyWord(norm, words)) {
      return value;
    }
  }
  return fallback;
}

/** The value of the first line whose contains test holds, else the fallback. */
export function firstContainsHit(norm, lines, fallback = null) {
  for (const [needles, value] of lines) {
    if (anyContains(norm, needles)) {
      return value;
    }
  }
  return fallback;
}
