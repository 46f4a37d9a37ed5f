// Fake timers for page tests: timeouts, intervals and animation frames run only when the test advances time.
// Promise callbacks are flushed between timers, so awaited chains settle as they would in the page.
const realSetImmediate = setImmediate;

export const FRAME_MS = 16;

/** Lets every pending promise callback run (several turns, for chains of awaits). */
export async function flushMicrotasks(turns = 5) {
  for (let i = 0; i < turns; i += 1) await new Promise((resolve) => realSetImmediate(resolve));
}

export class FakeClock {
  now = 0;
  #timers = new Map();
  #nextId = 1;

  #add(fn, ms, args, repeat) {
    const id = this.#nextId++;
    const delay = Math.max(0, Number(ms) || 0);
    this.#timers.set(id, { fn, at: this.now + delay, args, every: repeat ? Math.max(1, delay) : 0, seq: id });
    return id;
  }

  setTimeout = (fn, ms, ...args) => this.#add(fn, ms, args, false);
  setInterval = (fn, ms, ...args) => this.#add(fn, ms, args, true);
  clearTimeout = (id) => this.#timers.delete(id);
  clearInterval = (id) => this.#timers.delete(id);
  /** Frames fall on multiples of FRAME_MS, as a 60 Hz display would run them. */
  requestAnimationFrame = (fn) => this.#add(() => fn(this.now), FRAME_MS - (this.now % FRAME_MS), [], false);
  cancelAnimationFrame = (id) => this.#timers.delete(id);
  performanceNow = () => this.now;

  /** How many timers and frames are waiting. */
  get pending() {
    return this.#timers.size;
  }

  #next(limit) {
    let best = null;
    for (const [id, t] of this.#timers) {
      if (t.at <= limit && (!best || t.at < best[1].at || (t.at === best[1].at && t.seq < best[1].seq))) best = [id, t];
    }
    return best;
  }

  /** Moves time forward by `ms`, running every timer that falls due, in order. */
  async advance(ms) {
    const end = this.now + ms;
    await flushMicrotasks();
    for (let due = this.#next(end); due; due = this.#next(end)) {
      const [id, timer] = due;
      this.now = timer.at;
      if (timer.every) timer.at += timer.every;
      else this.#timers.delete(id);
      timer.seq = this.#nextId++;
      timer.fn(...timer.args);
      await flushMicrotasks();
    }
    this.now = end;
  }

  /** Puts the clock's functions on a window (or any object). */
  install(target) {
    for (const name of [
      'setTimeout',
      'setInterval',
      'clearTimeout',
      'clearInterval',
      'requestAnimationFrame',
      'cancelAnimationFrame',
    ]) {
      target[name] = this[name];
    }
    if (target.performance) target.performance.now = this.performanceNow;
    return this;
  }
}
