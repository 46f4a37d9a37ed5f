// The look of the lite pulse in the active-tile box and of the key pulse layer above the canvas.

export const LITE_PULSE_CSS = `
#seqHighlight .tvFollowLitePulse { position: absolute; left: 8px; right: 8px; top: 8px; bottom: 34px; border-radius: 18px;
  opacity: 0; transform: scale(.90); color: rgba(255,255,255,.96); border: 2px solid currentColor; z-index: 4; pointer-events: none;
  box-shadow: 0 0 12px currentColor, inset 0 0 0 1px rgba(255,255,255,.22); }
#seqHighlight .tvFollowLitePulse::after { content: "" !important; position: absolute; inset: 0; border-radius: inherit; opacity: 0;
  background: radial-gradient(circle at 50% 46%, rgba(var(--tv-lite-pulse-rgb, 255,255,255), .26), transparent 70%); }
#seqHighlight .tvFollowLitePulse.tvFollowLitePulseAnim { animation: tvLitePulseFrame var(--tvFollowPulseDur, 230ms) cubic-bezier(.18,.72,.18,1); }
#seqHighlight .tvFollowLitePulse.tvFollowLitePulseAnim::after { animation: tvLitePulseWash var(--tvFollowPulseDur, 230ms) cubic-bezier(.18,.72,.18,1); }
#seqHighlight .tvFollowLitePulse.tvSnapLitePulseHold { opacity: .92; transform: scale(1.01); }
#seqHighlight .tvFollowLitePulse.tvSnapLitePulseHold::after { opacity: .46; }
@keyframes tvLitePulseFrame { 0% { opacity: 0; transform: scale(.90); } 18% { opacity: .95; transform: scale(.98); }
  56% { opacity: .62; transform: scale(1.03); } 100% { opacity: 0; transform: scale(1.08); } }
@keyframes tvLitePulseWash { 0% { opacity: 0; } 22% { opacity: .85; } 60% { opacity: .28; } 100% { opacity: 0; } }
`;

export const KEY_PULSE_CSS = `
#tvSeqDomPulseLayer { position: absolute; left: 0; top: 0; pointer-events: none; overflow: visible; transform-origin: top left; z-index: 2; }
#tvSeqDomPulseLayer .tvSeqDomPulseGroup { position: absolute; color: rgba(255,255,255,.96); --tv-seq-dom-pulse-rgb: 255,255,255;
  --tv-seq-dom-pulse-dur: 300ms; --tv-seq-dom-pulse-scale: 1.52; }
#tvSeqDomPulseLayer .tvSeqDomPulseRegion { position: absolute; background: currentColor; opacity: 0; transform: scale(.76);
  transform-origin: center; mask-repeat: no-repeat; mask-size: 100% 100%; mask-position: center; -webkit-mask-repeat: no-repeat;
  -webkit-mask-size: 100% 100%; -webkit-mask-position: center; filter: saturate(1.08) brightness(1.04);
  box-shadow: inset 0 0 0 1px rgba(255,255,255,.14), 0 0 14px rgba(var(--tv-seq-dom-pulse-rgb),.48),
    0 0 28px rgba(var(--tv-seq-dom-pulse-rgb),.28); }
#tvSeqDomPulseLayer .tvSeqDomPulseRegion::after { content: "" !important; position: absolute; inset: 0; opacity: 0;
  background: radial-gradient(circle, rgba(255,255,255,.56), rgba(255,255,255,.22) 42%, rgba(255,255,255,0) 72%); }
#tvSeqDomPulseLayer .tvSeqDomPulseRegionAnim { animation: tvSeqDomPulse var(--tv-seq-dom-pulse-dur) cubic-bezier(.18,.72,.18,1) forwards; }
#tvSeqDomPulseLayer .tvSeqDomPulseRegionAnim::after { animation: tvSeqDomPulseGlow var(--tv-seq-dom-pulse-dur) cubic-bezier(.18,.72,.18,1) forwards; }
@keyframes tvSeqDomPulse { 0% { opacity: 0; transform: scale(.76); } 16% { opacity: .98; transform: scale(1.18); }
  44% { opacity: 1; transform: scale(var(--tv-seq-dom-pulse-scale)); } 74% { opacity: .88; transform: scale(1.20); }
  100% { opacity: 0; transform: scale(.96); } }
@keyframes tvSeqDomPulseGlow { 0% { opacity: 0; } 20% { opacity: .92; } 56% { opacity: .34; } 100% { opacity: 0; } }
`;
