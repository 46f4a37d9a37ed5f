// The hidden score card: the channel through which each judgement reaches the pop-ups and the piece grade.
// A refresh that brings a new judgement (or any other change) writes all three texts, so an observer of them hears
// every judgement, even one that leaves the texts as they were; a refresh that changes nothing writes nothing.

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
}
