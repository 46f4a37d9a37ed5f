// The look of the collapsible voice rows, installed once with the area.
const STYLE_ID = 'tvSfzStyle';

const CSS = `
.settings-row.tvVoiceRow { display: block; }
.tvVoiceHeader { display: flex; align-items: center; gap: 8px; width: 100%; background: none; border: 0; padding: 4px 0;
  color: inherit; font: inherit; cursor: pointer; text-align: left; }
.tvVoiceLabel { font-weight: 600; flex: 0 0 auto; }
.tvVoiceSummary { flex: 1 1 auto; opacity: .75; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.tvVoiceChevron { display: inline-block; transition: transform 120ms ease; }
.tvVoiceBody { padding: 2px 0 6px 4px; }
.tvVoiceBody .settings-controls { display: flex; flex-wrap: wrap; align-items: center; gap: 6px; }
`;

export function installSfzStyle(doc) {
  if (!doc?.head || doc.getElementById(STYLE_ID)) return;
  const el = doc.createElement('style');
  el.id = STYLE_ID;
  el.textContent = CSS;
  doc.head.append(el);
}
