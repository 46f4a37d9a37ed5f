// What the lead takes from the rest of the generator, in one place.
export {
  fnv1a,
  mulberry32,
  clamp,
  pickInt,
  pcToMidi,
  getScaleIntervals,
  scaleIntervalForDegree,
  energyLevel,
  compLevel,
  applySwing,
  addNote,
  detSin,
} from '../primitives.js';
export { hasWord } from '../words.js';
export { sectionOfBar, songRoleOfBar, __getSongPlan as getSongPlan } from '../form.js';
