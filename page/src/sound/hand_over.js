// A note handed to the synthesizer ahead of its time: the note's steps (note-on, expression, motion, note-off) run
// at once, in the order of their audio times, on a record whose clock reads each step's time; their synthesizer
// calls go to the batch stamped with that time, and the output chain's moves are scheduled at it.
import { report } from '../core/report.js';

/** Steps at audio times, run in time order (steps of one time in the order they were added) by `run()`. */
export function createAgenda(clock) {
  const steps = [];
  let added = 0;
  return {
    at(time, fn) {
      steps.push({ time: Math.max(time, clock.currentTime), n: added, fn });
      added += 1;
      return added;
    },
    run() {
      while (steps.length) {
        let first = 0;
        for (let i = 1; i < steps.length; i += 1) {
          const s = steps[i];
          if (s.time < steps[first].time || (s.time === steps[first].time && s.n < steps[first].n)) first = i;
        }
        // The order of the steps left does not matter (the next is always the least time and number): the last
        // takes the place of the one run, and nothing is made for the removal.
        const step = steps[first];
        steps[first] = steps[steps.length - 1];
        steps.pop();
        clock.currentTime = step.time;
        try {
          const out = step.fn();
          if (out && typeof out.catch === 'function') out.catch((error) => report('timed sound step', error));
        } catch (error) {
          report('timed sound step', error);
        }
      }
    },
  };
}

// The clock, agenda and stamping view of a synthesizer record's hand-overs, made once per record and batch: each
// hand-over runs its agenda to the end before it returns, so the next one finds them free.
const handOverParts = new WeakMap();

/**
 * A record that reads like `state` (its output chain, its settings) but whose clock stands at the step being run
 * and whose synthesizer is the batch's stamping view. `start` is the audio time of the hand-over. Each note gets a
 * record of its own; its clock, agenda and view are those of the state's earlier hand-overs with the same batch.
 */
export function timedRecord(state, batch, start) {
  let parts = handOverParts.get(state);
  if (parts?.batch !== batch) {
    const clock = { currentTime: start, state: 'running' };
    parts = { batch, clock, agenda: createAgenda(clock), view: batch.view(clock) };
    handOverParts.set(state, parts);
  }
  parts.clock.currentTime = start;
  state._saxPbInitByCh ??= {};
  const rec = Object.create(state);
  rec.ctx = parts.clock;
  rec.synth = parts.view;
  rec.agenda = parts.agenda;
  return rec;
}
