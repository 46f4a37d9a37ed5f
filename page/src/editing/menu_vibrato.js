// The vibrato of a tile's tail in the tile menu: the fields show the tile's values (at least 20 ms, 0.1 Hz, 1 cent),
// and a change stores {on, tailMs, rateHz, depthCents}, off as zeros.
import { byId } from '../core/dom.js';
import { isRecord } from './hit.js';

const DEFAULTS = { tailMs: 180, rateHz: 5.5, depthCents: 18 };
const FIELDS = { tailMs: 'seqVibTailMs', rateHz: 'seqVibRateHz', depthCents: 'seqVibDepthCents' };
const given = (v) => v !== undefined && v !== null && v !== '' && Number.isFinite(Number(v));

/** The stored record of a vibrato: `on` and three numbers, missing numbers 0. */
export function vibRecord(v) {
  const n = (x) => (given(x) ? Number(x) : 0);
  return { on: Boolean(v?.on), tailMs: n(v?.tailMs), rateHz: n(v?.rateHz), depthCents: n(v?.depthCents) };
}

/** Vibrato on with field values: an empty or zero field takes its default, then the lower bounds. */
export function vibFromFields({ tailMs, rateHz, depthCents }) {
  const pick = (v, d) => (given(v) && Number(v) !== 0 ? Number(v) : d);
  return {
    on: true,
    tailMs: Math.max(20, Math.round(pick(tailMs, DEFAULTS.tailMs))),
    rateHz: Math.max(0.1, pick(rateHz, DEFAULTS.rateHz)),
    depthCents: Math.max(1, Math.round(pick(depthCents, DEFAULTS.depthCents))),
  };
}

function showParams(win, on) {
  const el = byId(win, 'seqVibParams');
  if (el) el.style.display = on ? '' : 'none';
}

export function fillVibrato(win, item) {
  const vib = isRecord(item) && isRecord(item.vib) ? item.vib : null;
  const on = Boolean(vib?.on);
  byId(win, 'seqVibEnable').checked = on;
  showParams(win, on);
  const val = (k) => (given(vib?.[k]) ? Number(vib[k]) : DEFAULTS[k]);
  byId(win, FIELDS.tailMs).value = String(Math.max(20, Math.round(val('tailMs'))));
  byId(win, FIELDS.rateHz).value = String(Math.max(0.1, val('rateHz')));
  byId(win, FIELDS.depthCents).value = String(Math.max(1, Math.round(val('depthCents'))));
}

/** The vibrato the menu's fields describe now. */
export function vibFromMenu(win) {
  if (!byId(win, 'seqVibEnable').checked) return vibRecord({ on: false });
  const read = (k) => byId(win, FIELDS[k]).value;
  return vibFromFields({ tailMs: read('tailMs'), rateHz: read('rateHz'), depthCents: read('depthCents') });
}

export function bindVibratoFields(win, apply) {
  byId(win, 'seqVibEnable').addEventListener('change', (ev) => {
    showParams(win, ev.target.checked);
    apply();
  });
  for (const id of Object.values(FIELDS)) byId(win, id).addEventListener('change', apply);
}
