// What a large answer costs the page (bench/bridge/answers.sh), once the page is at rest. Runs after timing.js,
// rest.js, answer_watch.js and pictures.js.
// One answer: the analysis of window.tvBenchFolder, its length, how long the bridge's handling of it held the page's
// thread, JSON.parse of the same text alone, and the same characters answered as one text (a file read back, with
// the reading of a tiny file taken off) to show the delivery without the parse.
// One long analysis: window.tvBenchLongFolder analysed once, from the style-learning window (or at Home), while round trips of a small command run all along; the
// figures of their groups, of those the answer's delivery overlaps (from its fetch to its handling) and of those
// away from it and from Home's picture changes, the answers (besides the calls' own) and events meanwhile, and the
// delivery of the long answer: its ranges, its handling and the holds of the page's thread meanwhile (holds.js).
const REPEATS = 40;

async function meanMs(repeats, step) {
  const start = performance.now();
  for (let i = 0; i < repeats; i += 1) await step();
  return (performance.now() - start) / repeats;
}

window.addEventListener('load', () =>
  setTimeout(async () => {
    const { invoke } = window.__HOST__.core;
    const watch = window.tvAnswerWatch;
    const out = { rest: await window.tvWaitForRest() };
    // A user starts a long analysis from the style-learning window, opened here well before it (its first layout holds
    // the page); with window.tvBenchAt 'home' it runs at Home.
    out.at = window.tvBenchAt;
    if (window.tvBenchAt !== 'home') {
      while (typeof window.tvOpenStyleLearning !== 'function') await new Promise((r) => setTimeout(r, 50));
      window.tvOpenStyleLearning();
    }
    const analyse = (folderPath) => invoke('tv_analyze_midi_folder', { folderPath });

    await analyse(window.tvBenchFolder);
    const from = performance.now();
    const answer = await analyse(window.tvBenchFolder);
    const text = JSON.stringify(answer);
    const seen = window.tvWatchSince(watch, from);
    const big = `${window.tvBenchTmp}/answer.json`;
    const tiny = `${window.tvBenchTmp}/tiny.json`;
    await invoke('tv_write_text_file', { filePath: big, content: text });
    await invoke('tv_write_text_file', { filePath: tiny, content: '{}' });
    const read = (filePath) => () => invoke('tv_read_text_file', { filePath });
    const reads = { tiny: [], big: [] };
    for (let i = 0; i < 3; i += 1) {
      reads.tiny.push(await meanMs(REPEATS, read(tiny)));
      reads.big.push(await meanMs(REPEATS, read(big)));
    }
    const least = (values) => Math.min(...values);
    out.one = {
      chars: seen.largestAnswerChars,
      stringifiedChars: text.length,
      handlingMs: seen.longestHandlingMs,
      parseMs: await meanMs(REPEATS, () => JSON.parse(text)),
      textAnswerMs: least(reads.big) - least(reads.tiny),
      tinyAnswerMs: least(reads.tiny),
    };

    const greet = () => invoke('greet', { name: 'bench' });
    let done = false;
    const longFrom = performance.now();
    const changes = window.tvWatchPictureChanges();
    const holds = window.tvWatchHolds();
    const running = analyse(window.tvBenchLongFolder).then(
      (value) => ({ ms: performance.now() - longFrom, files: value.analyzed_files ?? value.profile?.analyzed_files }),
      (error) => ({ error: String(error) }),
    );
    running.then(() => (done = true));
    const figures = await window.tvTimeRoundTrips(greet, 0, { until: () => done, keepGroups: true });
    const { groups, ...during } = figures;
    const analysis = await running;
    holds.stop();
    const longSeen = window.tvWatchSince(watch, longFrom);
    const longest = watch.answers.filter(([t]) => t >= longFrom).sort((a, b) => b[1] - a[1])[0];
    const at = longest ? groups.findLastIndex(([t0]) => t0 <= longest[0]) : -1;
    const answering = window.tvAnswerFlags(groups, watch, 1000);
    const near = window.tvNearPictureChanges(groups, changes);
    const quiet = groups.filter((g, i) => !near[i] && !answering[i]).map((g) => g[1]);
    let delivery = null;
    if (longest) {
      const [came, chars, handlingMs, [parts, longestPartMs, partsMs] = [0, 0, 0]] = longest;
      const ranges = window.tvAnswerFetches(watch, came);
      const start = ranges[0]?.[0] ?? came;
      delivery = {
        chars,
        ranges: ranges.length,
        fetchMs: ranges.length ? ranges.at(-1)[1] - start : 0,
        joinedMs: ranges.length ? came - ranges.at(-1)[1] : 0,
        handlingMs,
        parts,
        longestPartMs,
        partsMs,
        spanMs: came + handlingMs - start,
        holds: window.tvHoldsWithin(holds, start, came + handlingMs),
        holdsBeforeHanded: window.tvHoldsWithin(holds, start, came, { ended: true }),
      };
    }
    out.long = {
      analysis,
      ...during,
      ...longSeen,
      otherAnswers: longSeen.answers - during.calls,
      ...window.tvGroupsByAnswer(groups, watch, 1000),
      pictureChanges: changes.length,
      awayFromPictureChanges: window.tvAwayFromPictureChanges(groups, changes),
      awayFromBoth: { groups: quiet.length, ...(quiet.length > 0 ? window.tvGroupFigures(quiet) : {}) },
      answerSpanMs: Math.max(
        0,
        ...window.tvAnswerSpans(watch, 1000).map(([start, end]) => (start >= longFrom ? end - start : 0)),
      ),
      answerGroupMeanMs: at >= 0 ? groups[at][1] : null,
      longestGroupMeanMs: Math.max(...groups.map((g) => g[1])),
      delivery,
      holds: window.tvHoldsWithin(holds, longFrom, Infinity),
    };
    tvReport('answers', out);
    tvDone();
  }, 1000),
);
