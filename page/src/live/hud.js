// The hidden score card: the channel through which each judgement reaches the pop-ups and the piece grade.
// A refresh that brings a new judgement (or any other change) writes all three texts, so an observer of them hears
// every judgement, even one that leaves the texts as they were; a refresh that changes nothing writes nothing.
// Several notes handled in one turn (a burst the instrument delivers late) write the card several times before an
// observer runs: each write is also kept in the card's journal, from which every reader takes the states in order.
import { readHudState } from './fx_payload.js';

const JOURNAL_MAX = 64;
const journals = new WeakMap();

function journalOf(card) {
  let journal = journals.get(card);
  if (!journal) {
    journal = { states: [], dropped: 0 };
    journals.set(card, journal);
  }
  return journal;
}

/**
 * A reader of the card's writes: each call answers the states written since its last call, oldest first (at most
 * the last 64), and an empty list when there is no card or nothing new.
 */
export function hudReader(doc) {
  const written = (journal) => journal.dropped + journal.states.length;
  let card = doc.getElementById('tvMidiScoreHud');
  let taken = card ? written(journalOf(card)) : 0;
  return () => {
    const now = doc.getElementById('tvMidiScoreHud');
    if (!now) return [];
    if (now !== card) {
      card = now;
      taken = 0;
    }
    const journal = journalOf(now);
    const from = Math.max(taken, journal.dropped);
    taken = written(journal);
    return journal.states.slice(from - journal.dropped);
  };
}

const CELLS = [
  ['Score', 'tvMidiHudScore', '0'],
  ['Last', 'tvMidiHudResult', '—'],
  ['Combo', 'tvMidiHudCombo', '0'],
];

export function createHud(doc) {
  if (doc.getElementById('tvMidiScoreHud')) return doc.getElementById('tvMidiScoreHud');
  const card = doc.createElement('div');
  card.id = 'tvMidiScoreHud';
  card.className = 'tv-midi-hud';
  card.setAttribute('aria-hidden', 'true');
  const title = doc.createElement('div');
  title.className = 'tv-midi-hud-title';
  title.textContent = 'MIDI score';
  card.append(title);
  for (const [label, id, initial] of CELLS) {
    const cell = doc.createElement('div');
    const name = doc.createElement('span');
    name.textContent = label;
    const value = doc.createElement('strong');
    value.id = id;
    value.textContent = initial;
    cell.append(name, value);
    card.append(cell);
  }
  doc.body.append(card);
  return card;
}

/** Writes the scoring state to the card; does nothing without it. */
export function writeHud(doc, state, enabled) {
  const card = doc.getElementById('tvMidiScoreHud');
  const score = doc.getElementById('tvMidiHudScore');
  const result = doc.getElementById('tvMidiHudResult');
  const combo = doc.getElementById('tvMidiHudCombo');
  if (!card || !score || !result || !combo) return;
  const shown =
    card.style.display === (enabled ? 'block' : 'none') &&
    result.getAttribute('data-tv-feedback-seq') === String(state.feedbackSeq) &&
    result.getAttribute('data-tv-feedback-note') === String(state.lastResultNote) &&
    score.textContent === String(state.score) &&
    result.textContent === String(state.lastResult) &&
    combo.textContent === String(state.combo);
  if (shown) return;
  card.style.display = enabled ? 'block' : 'none';
  result.setAttribute('data-tv-feedback-seq', String(state.feedbackSeq));
  result.setAttribute('data-tv-feedback-note', state.lastResultNote);
  score.textContent = String(state.score);
  result.textContent = state.lastResult;
  combo.textContent = String(state.combo);
  const journal = journalOf(card);
  journal.states.push(readHudState(doc));
  if (journal.states.length > JOURNAL_MAX) {
    journal.states.shift();
    journal.dropped += 1;
  }
}
