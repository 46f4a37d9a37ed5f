// Shared by the program's page scripts of bench/bridge: the holds of the page's thread, as a timer sees them that asks
// for the next turn each time it runs (the web view runs it about every 4 ms while nothing else does). A gap between
// two of its turns over HOLD_MS is a hold of the thread by other work, give or take the timer's own step.
const HOLD_MS = 8;
window.tvWatchHolds = () => {
  const holds = []; // [start, length] (page time, ms)
  let last = performance.now();
  let on = true;
  const beat = () => {
    const t = performance.now();
    if (t - last > HOLD_MS) holds.push([last, t - last]);
    last = t;
    if (on) setTimeout(beat, 0);
  };
  setTimeout(beat, 0);
  return { holds, stop: () => (on = false) };
};

/** The holds of `watch` that overlap the page time span [from, to] (with `ended`, only those over by `to`): their
 * count, the longest and their sum (ms). */
window.tvHoldsWithin = (watch, from, to, { ended = false } = {}) => {
  const within = watch.holds
    .filter(([start, ms]) => start < to && start + ms > from && (!ended || start + ms <= to))
    .map(([, ms]) => ms);
  return { count: within.length, longestMs: Math.max(0, ...within), sumMs: within.reduce((s, ms) => s + ms, 0) };
};
