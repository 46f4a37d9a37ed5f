// Typing notes as a player does: Home's Vezezo Dori tile opens hand entry, whose Instrument Setup window holds the
// note text (card 5, "Sequence & MIDI"); "Show sequence" turns the text into tiles.

/** Opens hand entry from Home and waits until its note text can be typed into. */
export async function openHandEntry(page) {
  await page.click('#homeOpenCarnettoBtn2');
  await page.waitForFunction(() => window.sequenceMode === true);
  await page.locator('#carnettoFootBlock #noteSequence').waitFor({ state: 'visible' });
}

/** Opens hand entry, types `notes` into the note text and shows them as tiles. */
export async function typeSequence(page, notes) {
  await openHandEntry(page);
  await page.fill('#noteSequence', notes);
  await page.click('#applySequence');
  await page.waitForFunction(
    (count) => window.sequenceMode === true && window.lastSeqItems?.length === count,
    notes.split(/\s+/).filter(Boolean).length,
  );
}

/**
 * Typed notes as the viewer keeps them without a source: the header with its Learn/Play switch and grade bar shows
 * (hand entry itself hides the header). No button leads there since the note text moved into hand entry, so the
 * source is cleared as the view switches do.
 */
export async function typeSequenceWithoutSource(page, notes) {
  await typeSequence(page, notes);
  await page.evaluate(() => window.__tvSetMidiSource(''));
  await page.waitForFunction(() => !document.getElementById('viewerHeader').classList.contains('headerAutoHidden'));
}
