// The sequence test page with the MIDI file area and the mixer window installed, and a way to put a file into
// the hidden file input.
import { sequencePage } from '../../sequence/support/page.mjs';
import { installMidiFile } from '../../../src/midifile/install.js';
import { installMixerWindow } from '../../../src/sound/mixer_window.js';

export function midiPage(opts) {
  const page = sequencePage(opts);
  page.$('midiOctShift').value = '0'; // happy-dom misreads the selected option of this list
  installMixerWindow(page.win);
  installMidiFile(page.win);
  const pick = (bytes, name = 'song.mid', size = bytes.length) => {
    const file = {
      name,
      size,
      arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
    };
    Object.defineProperty(page.$('midiFile'), 'files', { value: [file], configurable: true });
  };
  const settle = (ms = 200) => page.clock.advance(ms);
  const importFile = async (bytes, name, size) => {
    pick(bytes, name, size);
    let done = false;
    const run = page.win.loadMidiFromInput().then(() => {
      done = true;
    });
    for (let i = 0; i < 50 && !done; i += 1) await settle(20);
    await run;
  };
  return { ...page, pick, importFile, settle };
}
