// The grade bar in the viewer header: built once beside the header's meta line, then drawn from the piece grade
// with its colour tier, combo glow, electric look and multiplier pops; the best-scores dropdown hangs under it.
import { setText } from '../core/dom.js';
import { cycleState, gradeOf } from './grade_math.js';
import { multiplierPop } from './best_rows.js';
import { DROPDOWN_MARKUP, dropdownOpen, renderBestScoresUi, setDropdownOpen } from './grade_dropdown.js';

const MULT_POP_MS = 980;

export function ensureBar(win) {
  const doc = win.document;
  const meta = doc.getElementById('midiMeta');
  if (meta) meta.style.display = 'none';
  if (doc.getElementById('tvPieceGradeWrap')) return doc.getElementById('tvPieceGradeWrap');
  const box = meta?.closest('.vhRight');
  if (!box) return null;
  const wrap = doc.createElement('div');
  wrap.id = 'tvPieceGradeWrap';
  wrap.innerHTML = `<div id="tvPieceGradeBar" role="button" tabindex="0" aria-label="Show best scores" aria-expanded="false">
    <div id="tvPieceGradeCycleFill"></div><div id="tvPieceGradeDim"></div><div id="tvPieceGradeGlow"></div><div id="tvPieceGradeLightning"></div></div>
    ${DROPDOWN_MARKUP}
    <div id="tvPieceGradeFxLayer"></div><div class="tvPieceGradeFoot"><span id="tvPieceGradeNotes">0 notes</span><span id="tvPieceGradeScore">0 / 0 pts</span></div>`;
  const before = doc.getElementById('seqChainModeWrap');
  if (before && before.parentNode === box) box.insertBefore(wrap, before);
  else box.append(wrap);
  return wrap;
}

function fillPercent(g) {
  return cycleState(g.max > 0 ? g.run.points / g.max : 0).fill * 100;
}

/** A label "x1.25" rising from the fill's edge for 980 ms. */
export function triggerMultiplierPop(win, g) {
  const layer = win.document.getElementById('tvPieceGradeFxLayer');
  if (!layer || !(g.run.mult > 1)) return null;
  const pop = multiplierPop(g.run.mult, g.run.glow, fillPercent(g));
  const el = win.document.createElement('div');
  el.className = 'tvPieceGradeMultPop';
  el.textContent = pop.text;
  el.style.left = pop.left;
  for (const [name, value] of Object.entries(pop.props)) el.style.setProperty(name, value);
  layer.append(el);
  win.setTimeout(() => el.remove(), MULT_POP_MS);
  return el;
}

function drawWrapClasses(wrap, g, cycle, nowMs) {
  for (let i = 1; i <= 5; i += 1) wrap.classList.toggle(`comboGlow${i}`, g.run.glow === i);
  wrap.classList.toggle('is-combo-active', g.run.glow > 0);
  wrap.classList.toggle('combo-burst', g.run.burstUntil > nowMs);
  wrap.classList.toggle('is-electric', cycle.tier >= 3);
  wrap.classList.toggle('electric-2', cycle.tier === 4);
  wrap.style.setProperty('--tvPieceCycleRgb', cycle.rgb);
  wrap.style.setProperty('--tvPieceCycleColorA', cycle.a);
  wrap.style.setProperty('--tvPieceCycleColorB', cycle.b);
}

function drawFill(doc, cycle) {
  const pct = cycle.fill * 100;
  const fill = doc.getElementById('tvPieceGradeCycleFill');
  if (fill) fill.style.width = `${pct.toFixed(2)}%`;
  const dim = doc.getElementById('tvPieceGradeDim');
  if (dim) dim.style.width = '0';
  const glow = doc.getElementById('tvPieceGradeGlow');
  if (glow) {
    glow.style.left = `${Math.min(98.5, Math.max(1.5, pct)).toFixed(2)}%`;
    glow.style.opacity = pct > 0.2 ? '0.98' : '0';
  }
}

/** Draws the bar at `nowMs` (the clock of the combo burst); `dropCtx()` gives {facts, level, writeStore} for the dropdown, asked only while it is open. */
export function renderBar(win, g, dropCtx, nowMs) {
  const wrap = ensureBar(win);
  if (!wrap) return;
  const shown = Boolean(g.signature) && g.n > 0 && g.max > 0 && win.__viewerMode === 'sequence';
  // Hidden, the bar still keeps its room in the sequence view (the style sheet), so the header never grows under tiles.
  wrap.classList.toggle('is-shown', shown);
  if (!shown) {
    setDropdownOpen(win, false);
    return;
  }
  const ratio = Math.min(1, Math.max(0, g.run.points / g.max));
  const cycle = cycleState(ratio);
  const doc = win.document;
  drawWrapClasses(wrap, g, cycle, nowMs);
  const notes = doc.getElementById('tvPieceGradeNotes');
  if (notes) {
    setText(notes, cycle.message);
    notes.style.color = cycle.a;
    notes.style.textShadow = `0 0 8px rgba(${cycle.rgb},0.45)`;
  }
  const score = doc.getElementById('tvPieceGradeScore');
  setText(score, `${Math.round(g.run.points)} / ${g.max} pts · ${gradeOf(g.run.points, g.max).toFixed(1)} / 10`);
  drawFill(doc, cycle);
  if (dropdownOpen(win)) renderBestScoresUi(win, g, dropCtx());
}
