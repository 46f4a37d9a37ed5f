// Shared by the program's page scripts of bench/bridge: watches what reaches the page from the host. Each answer as
// the page's bridge takes it in: when it came (page time, ms), its length in characters and how long the bridge's own
// handling held the page's thread (reading the text and parsing it, up to the caller's callback); each event the host
// delivers: when, its name and the length of its payload as JSON; each fetch of a long answer from the host's
// loopback listener (one per range): when it started and ended and its URL (the reply that names it came just before
// the first one's start).
window.tvAnswerWatch = (() => {
  const watch = { answers: [], events: [], fetches: [] };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name.includes('/answer/')) watch.fetches.push([entry.startTime, entry.responseEnd, entry.name]);
    }
  }).observe({ type: 'resource', buffered: true });
  let came = 0;
  // At the window itself, listeners for the capture phase run before the bridge's own listener, the others after it.
  window.addEventListener('__tv_host_answer', () => (came = performance.now()), { capture: true });
  // A long answer handed in parts (a part "<id>[...", the rest "<id>]..."): one answer, when its rest came, of all its
  // characters, with the handling of its rest; its parts as [count, longest handling, their handling together].
  const parts = new Map();
  window.addEventListener('__tv_host_answer', (event) => {
    const detail = String(event.detail);
    const [, id, kind] = /^(\d*)(.?)/.exec(detail.slice(0, 24));
    const ms = performance.now() - came;
    const part = parts.get(id) ?? { chars: 0, count: 0, longestMs: 0, sumMs: 0 };
    parts.delete(id);
    if (kind === '[') {
      const longestMs = Math.max(part.longestMs, ms);
      parts.set(id, { chars: part.chars + detail.length, count: part.count + 1, longestMs, sumMs: part.sumMs + ms });
    } else if (kind === ']') {
      watch.answers.push([came, part.chars + detail.length, ms, [part.count, part.longestMs, part.sumMs]]);
    } else {
      watch.answers.push([came, detail.length, ms]);
    }
  });
  const internals = window.__HOST_INTERNALS__;
  const emit = internals.emitEvent;
  internals.emitEvent = (event, payload, listeners) => {
    watch.events.push([performance.now(), event, JSON.stringify(payload ?? null).length]);
    return emit(event, payload, listeners);
  };
  return watch;
})();

/** The answers and events of `watch` from page time `from` on: counts, characters and the longest handling. */
window.tvWatchSince = (watch, from) => {
  const answers = watch.answers.filter(([t]) => t >= from);
  const events = watch.events.filter(([t]) => t >= from);
  const sum = (rows, i) => rows.reduce((s, r) => s + r[i], 0);
  return {
    answers: answers.length,
    answerChars: sum(answers, 1),
    largestAnswerChars: Math.max(0, ...answers.map((a) => a[1])),
    longestHandlingMs: Math.max(0, ...answers.map((a) => a[2])),
    events: events.length,
    eventChars: sum(events, 2),
    eventNames: [...new Set(events.map((e) => e[1]))],
  };
};

/** The fetches (ranges) of the long answer that came at page time `came`: those of the URL of the last fetch that
 * ended before it came; none when it was not fetched. */
window.tvAnswerFetches = (watch, came) => {
  const last = watch.fetches.filter(([, end]) => end <= came).at(-1);
  return last ? watch.fetches.filter(([, , url]) => url === last[2]) : [];
};

/** The page time spans [from, to] of the answers of at least `minChars`: from the start of the answer's first fetch
 * (if it was fetched) or from its coming, to the end of the bridge's handling. */
window.tvAnswerSpans = (watch, minChars) =>
  watch.answers
    .filter(([, chars]) => chars >= minChars)
    .map(([came, , handlingMs]) => [window.tvAnswerFetches(watch, came)[0]?.[0] ?? came, came + handlingMs]);

/** Whether each round-trip group (tvTimeRoundTrips' [start, mean]) overlaps the delivery of an answer of at least
 * `minChars` (tvAnswerSpans). */
window.tvAnswerFlags = (groups, watch, minChars) => {
  const spans = window.tvAnswerSpans(watch, minChars);
  const end = (i) => groups[i + 1]?.[0] ?? groups[i][0] + groups[i][1] * window.tvGroupSize;
  return groups.map(([t0], i) => spans.some(([from, to]) => from < end(i) && to >= t0));
};

/** The figures of the round-trip groups that overlap the delivery of an answer of at least `minChars`, and of the
 * others. */
window.tvGroupsByAnswer = (groups, watch, minChars) => {
  const flags = window.tvAnswerFlags(groups, watch, minChars);
  const figures = (want) => {
    const means = groups.filter((g, i) => flags[i] === want).map((g) => g[1]);
    return { groups: means.length, ...(means.length > 0 ? window.tvGroupFigures(means) : {}) };
  };
  return { withAnswer: figures(true), withoutAnswer: figures(false) };
};
