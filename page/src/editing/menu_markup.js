// The tile menu `seqCtxMenu`, built once at start and appended to the body.
const MARKUP = `
<div class="seqCtxHeader"><span id="seqCtxTitle">Note</span>
  <button id="seqCtxPlayNote" type="button" title="Play note">♪</button>
  <button id="seqCancel" type="button" title="Close">×</button></div>
<button id="seqMultiSetLoop" type="button">Set loop</button>
<div id="seqMultiActions"><button id="seqMultiCopy" type="button">Copy selection</button>
  <button id="seqMultiPaste" type="button">Paste</button>
  <button id="seqMultiDelete" type="button" class="danger">Delete selection</button></div>
<div class="seqCtxRow" id="seqDurRow"><label for="seqDurMs">Duration (ms)</label>
  <input id="seqDurMs" type="number" min="1" step="1" value="250"></div>
<div class="seqCtxBlank"><label for="seqBlankMs">Silence (ms)</label>
  <input id="seqBlankMs" type="number" min="1" step="1" value="250">
  <button id="seqBlankBefore" type="button"><span data-icon="timer" aria-hidden="true">⏱</span> + Before</button><button id="seqBlankAfter" type="button"><span data-icon="timer" aria-hidden="true">⏱</span> + After</button></div>
<div class="seqCtxRow" id="seqVibRow"><label for="seqVibEnable">Vibrato (end)</label>
  <input id="seqVibEnable" type="checkbox"><span class="seqCtxNote">Apply on tail</span></div>
<div id="seqVibParams" style="display:none">
  <label>Tail (ms) <input id="seqVibTailMs" type="number" min="20" step="10" value="180"></label>
  <label>Rate (Hz) <input id="seqVibRateHz" type="number" min="2" max="12" step="0.1" value="5.5"></label>
  <label>Depth (cents) <input id="seqVibDepthCents" type="number" min="1" max="80" step="1" value="18"></label></div>
<div class="seqCtxRow" id="seqReplaceRow"><label for="seqReplaceSel">Replace</label><select id="seqReplaceSel"></select></div>
<div id="seqCopyPasteRow" class="cpRow onlyCopy"><button id="seqCopyNote" type="button">Copy</button>
  <button id="seqPasteSelectionAfter" type="button">Paste</button></div>
<button id="seqDelete" type="button" class="danger">Delete note</button>`;

export function buildMenu(doc) {
  let menu = doc.getElementById('seqCtxMenu');
  if (menu) return menu;
  menu = doc.createElement('div');
  menu.id = 'seqCtxMenu';
  menu.setAttribute('role', 'menu');
  menu.setAttribute('aria-hidden', 'true');
  menu.innerHTML = MARKUP;
  doc.body.append(menu);
  return menu;
}
