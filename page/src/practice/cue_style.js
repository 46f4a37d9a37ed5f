// The inline style values of the active-tile box and its cue layers. The follow loop sets them on every frame while a
// piece plays, mostly to what they already are: a write parses the value and restyles, so each value is written only
// when it differs from the one written last. Every writer of these values (the timing cues, the Play mode's tint)
// goes through here, so that what was written last is what the element holds.
const written = new WeakMap();

/** Sets style property `prop` of `el` (a custom property or a camel-case name) to `value` unless it holds it. */
export function cueStyle(el, prop, value) {
  let values = written.get(el);
  if (!values) written.set(el, (values = new Map()));
  if (values.get(prop) === value) return;
  values.set(prop, value);
  if (prop.startsWith('--')) el.style.setProperty(prop, value);
  else el.style[prop] = value;
}
