// The envelope a sampled note plays through, and for a lead note the echo send after it: taken from those of ended
// notes of the same context, destination and echo bus, or made and wired. Made for every note, they stayed in the web
// view's memory long after the note.
import { audioOutlet } from '../core/audio_outlet.js';
import { attempt } from '../core/report.js';

// More than the notes that sound at once (with their releases and the notes handed over ahead), fewer than a phrase.
const KEEP_FREE = 16;
const freeByContext = new WeakMap();

function make(ctx, dest, bus) {
  const env = ctx.createGain();
  try {
    env.connect(dest);
  } catch {
    /* a destination of another context: the note still sounds, through the context's outlet */
    env.connect(audioOutlet(ctx));
  }
  const send = bus
    ? attempt(
        'sampled note echo send',
        () => {
          const node = ctx.createGain();
          env.connect(node).connect(bus);
          return node;
        },
        null,
      )
    : null;
  return { env, send, dest, bus };
}

/** A note's { env, send } into `dest` (and `bus`, when given), at the values a new gain has and without automation. */
export function takeNoteOut(ctx, dest, bus = null) {
  const free = freeByContext.get(ctx) ?? [];
  const i = free.findLastIndex((o) => o.dest === dest && o.bus === bus);
  if (i < 0) return make(ctx, dest, bus);
  const [out] = free.splice(i, 1);
  for (const node of [out.env, out.send]) {
    if (!node) continue;
    node.gain.cancelScheduledValues(0);
    node.gain.value = 1;
  }
  return out;
}

/** Keeps an ended note's envelope, still wired, for a later note; past the few kept, lets it go. */
export function giveNoteOutBack(ctx, out) {
  let free = freeByContext.get(ctx);
  if (!free) {
    free = [];
    freeByContext.set(ctx, free);
  }
  if (free.length < KEEP_FREE) {
    free.push(out);
    return;
  }
  out.env.disconnect();
  out.send?.disconnect();
}
