// The viewer box around the canvas: band set-up of very tall sequences, its clean-up, and the zoom in use.
import { attempt } from '../core/report.js';
import { effectiveZoom as zoomOf } from '../core/zoom.js';

export function viewerBox(win) {
  return win.document.querySelector('.viewerbox');
}

/** The zoom factor of the slider (raw value / 100), 1 without a slider. */
export function sliderZoom(win) {
  const v = Number(win.document.getElementById('zoom')?.value);
  return Number.isFinite(v) && v > 0 ? v / 100 : 1;
}

/** The zoom of the current layout: the effective zoom (x1.5 in Play mode), else the slider's. */
export function effectiveZoom(win) {
  const z = zoomOf(win);
  return Number.isFinite(z) && z > 0 ? z : sliderZoom(win);
}

/** Undoes the band set-up and the Play-mode strip state. */
export function cleanupSequenceViewport(win) {
  win.__seqVirtual = false;
  win.__seqVirtualY0 = 0;
  win.__tvSnapWindowActive = false;
  if (win.__seqVirtualRAF) {
    attempt('viewport: cancelAnimationFrame', () => win.cancelAnimationFrame(win.__seqVirtualRAF));
  }
  win.__seqVirtualRAF = 0;
  const box = viewerBox(win);
  if (box && win.__seqVirtualScrollHandler) box.removeEventListener('scroll', win.__seqVirtualScrollHandler);
  win.__seqVirtualScrollHandler = null;
  win.document.getElementById('seqSpacer')?.remove();
  const wrap = win.document.getElementById('canvasWrap');
  if (wrap) {
    Object.assign(wrap.style, {
      position: 'relative',
      top: '',
      left: '',
      display: wrap.style.display === 'none' ? 'none' : '',
    });
  }
  if (box) Object.assign(box.style, { overflow: '', position: '' });
  box?.classList.remove('tvSeqStrip');
  const cv = win.document.getElementById('cv');
  if (cv?.style.translate) cv.style.translate = '';
}

/** Makes the viewer scroll over a spacer of the whole sequence while the canvas stays sticky. */
export function setUpBand(win, { totalH, totalW, z }) {
  win.__seqVirtual = true;
  win.__seqVirtualZ = z;
  const box = viewerBox(win);
  const wrap = win.document.getElementById('canvasWrap');
  if (box) Object.assign(box.style, { overflow: 'auto', position: 'relative' });
  if (wrap) Object.assign(wrap.style, { position: 'sticky', top: '0', left: '0', display: 'inline-block' });
  let spacer = win.document.getElementById('seqSpacer');
  if (!spacer && box) {
    spacer = win.document.createElement('div');
    spacer.id = 'seqSpacer';
    spacer.setAttribute('aria-hidden', 'true');
    spacer.style.pointerEvents = 'none';
    box.append(spacer);
  }
  if (spacer) {
    Object.assign(spacer.style, { height: `${Math.floor(totalH * z)}px`, width: `${Math.floor(totalW * z)}px` });
  }
}
