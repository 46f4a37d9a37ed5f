// The look of the sequence view and the player bar, installed once with the area.
const STYLE_ID = 'tvSequenceStyle';

const CSS = `
.viewerbox { position: relative; overflow: auto; justify-self: stretch; width: 100%; max-width: 100%; box-sizing: border-box; }
.viewerbox.tvSeqView { height: 68vh; min-height: 320px; }
.viewerbox.tvSeqStrip { overflow-x: hidden; }
#seqHighlight { z-index: 50; pointer-events: none; border: 1px solid rgba(255,255,255,.85); border-radius: 12px;
  background: rgba(255,255,255,.06); backdrop-filter: saturate(1.35) contrast(1.1) brightness(1.06);
  box-shadow: 0 6px 22px rgba(0,0,0,.28); opacity: 0; transition: opacity 70ms linear; box-sizing: border-box; }
body.dark #seqHighlight { border-color: rgba(255,255,255,.72); backdrop-filter: saturate(2.05) contrast(1.28) brightness(1.18); }
#seqGifOverlay { z-index: 0; border-radius: 12px; pointer-events: none; overflow: hidden; }
#seqGifOverlayImg { width: 100%; height: 100%; object-fit: contain; object-position: center; }
#seqChainMode { display: none; }
body.tvHideSettingsDockForVezezoDori .railBtn[data-rail-open="settingsModal"],
body.tvHideSettingsDockForVezezoDori:not(.tvSettingsAsked) #settingsModal, body.tvHideSettingsDockForVezezoDori #settingsBackdrop,
body.tvHideSettingsDockForVezezoDori:not(.tvSettingsAsked) #advVoicesModal,
body.tvHideSettingsDockForVezezoDori #advVoicesBackdrop { display: none !important; pointer-events: none !important; }
.seqModeSwitch { align-items: center; gap: 8px; }
.seqModeSwitch label { display: inline-flex; align-items: center; gap: 6px; cursor: pointer; }
#carnettoFootBlock #noteSequence { display: block; width: 100%; box-sizing: border-box; min-height: 64px; resize: vertical;
  border-radius: 9px; padding: 6px 10px; font: inherit; }
#bottomMenu { position: sticky; bottom: 0; padding: 6px 10px; background: rgba(20,22,28,.92); color: #eee; z-index: 60; }
#bottomMenu.playerAutoHidden, #bottomLine3.playerAutoHidden { display: none; }
.bottomPlayer { display: flex; align-items: center; gap: 10px; flex-wrap: nowrap; }
.bottomPlayer .seekWrap { display: flex; align-items: center; gap: 8px; flex: 1 1 auto; min-width: 160px; }
.bottomPlayer .seekWrap input { flex: 1 1 auto; }
.bottomPlayer .rightGroup { display: flex; align-items: center; gap: 8px; }
.bottomPlayer button { min-width: 34px; height: 30px; font-size: 16px; }
#appBpmInput { width: 48px; }
.bottomLine2 { display: none; }
`;

export function installSequenceStyle(doc) {
  if (!doc?.head || doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = STYLE_ID;
  style.textContent = CSS;
  doc.head.append(style);
}
