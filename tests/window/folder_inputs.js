// Runs in the program's page for folder_inputs.sh. Each step reports where the shell should click (a real click:
// the web view opens a chooser only for the user's own), then what the click led to. The run is told by the
// folder the host's dialogs answer with: "cancel", or a practice folder holding an SFZ program and MIDI files.
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(check, ms = 120000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await Promise.resolve()
      .then(check)
      .catch(() => null);
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() > end) throw new Error('timed out');
    await pause(50);
  }
}
const $ = (id) => document.getElementById(id);
const centre = (id) => {
  const r = $(id).getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
};
const saxStatus = () => $('sfzSaxStatus').textContent;
const styleStatus = () => $('tvMidiStyleStatus')?.textContent ?? '';
// Every text the sax row's status takes from now on.
const saxSeen = [];
const SAX_ENDS = ['Ready', 'Patch error', 'No files received', 'Pick error', 'Empty', 'No permission'];

// The picked sax voice's sample as a note: rendered offline once its sample is decoded, with its level.
async function renderSaxNote() {
  const rate = 44100;
  const plan = { idx: 0, name: 'Lead', isViewer: true, isDrums: false, mainProg: 65 };
  const ctx = new OfflineAudioContext(1, rate, rate);
  const play = () => window.__tvSfzSchedule(ctx, ctx.destination, 0.1, 0.5, 69, 100, plan, 0, null, null);
  play();
  const st = window.__tvSfz;
  await until(() => st.buffers.sax.size > 0 || (st.prefetch.sax.size === 0 && st.decodeQ.length === 0));
  const sounded = play();
  const data = (await ctx.startRendering()).getChannelData(0);
  const during = data.slice(0.2 * rate, 0.4 * rate);
  return { sounded, rms: Math.sqrt(during.reduce((s, x) => s + x * x, 0) / during.length) };
}

(async () => {
  await tvStep('ready', async () => {
    await until(() => Boolean(window.__tvInitialRestorePromise));
    await window.__tvInitialRestorePromise;
    await until(() => typeof window.tvOpenStyleLearning === 'function' && window.__tvSfz?.dirs.sax);
    $('busyOverlay')?.remove();
    return window.__tvSfz.dirs.sax.base;
  });

  $('advVoicesBtn').click();
  await until(() => $('sfzSaxChooseBtnLbl').getBoundingClientRect().width > 0);
  new MutationObserver(() => saxSeen.push(saxStatus())).observe($('sfzSaxStatus'), {
    childList: true,
    characterData: true,
    subtree: true,
  });
  tvReport('sax-choose-at', centre('sfzSaxChooseBtnLbl'));
  await tvStep('sax', async () => {
    await until(() => saxSeen.length > 0 && SAX_ENDS.includes(saxStatus()));
    const st = window.__tvSfz;
    const source = st.dirs.sax;
    const out = {
      seen: [...saxSeen],
      source: source.kind === 'filelist' ? [source.rootName, [...source.filesByPath.keys()].sort()] : source.base,
      prog: st.cfg.sax.prog,
    };
    if (saxStatus() === 'Ready') out.note = await renderSaxNote();
    return out;
  });
  $('advVoicesClose').click();

  window.tvOpenStyleLearning();
  await until(() => $('tvMidiIndexLibraryBtn').getBoundingClientRect().width > 0);
  tvReport('index-at', centre('tvMidiIndexLibraryBtn'));
  await tvStep('indexed', async () => {
    await until(() => /^Library (indexed|indexing canceled|indexing failed)/.test(styleStatus()));
    return { status: styleStatus(), line: $('tvMidiLibraryIndexStatus').textContent };
  });
  // A file input: the web view's own chooser opens (the shell sees it and closes it).
  tvReport('import-at', centre('tvMidiImportCfgBtn'));
  tvDone();
})();
