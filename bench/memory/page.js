/* global NO_FRAMES, HIDE_VIEW, STILL, GC_CHURN_MB, GC_NUDGE_MB, ENGINE, CYCLES, PLAY_MS, PAUSE_MS, STUCK_CYCLES, IDLE_TIMES, destinationInputs, tvMadeCounts, tvMadeSince, tvAliveCounts */
// Run in the program's page by bench/memory/run.sh after import_piece.js (it sets CYCLES, PLAY_MS, PAUSE_MS,
// STUCK_CYCLES and IDLE_TIMES, the page's quiet times before an idle suspend, or null for its own):
// imports the MIDI piece through the Home import window, then plays and pauses it CYCLES times with the Play button.
// After each pause it reports "cycle" with the page's own counts of what a run keeps (started nodes, synthesizer
// timers, timers waiting for the context), how long the worklet took to answer each quiet request, whether the
// cycle's Play went back to the start of the piece and whether it played on a new audio context, and stays paused for
// a few seconds, while the shell reads the processes' memory. Each cycle's line also gives what its Play made
// ("made", from made_counts.js: audio nodes and buffers by kind, automation events, posts and their bytes).
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const until = async (what, test, limitMs = 120000) => {
  const end = Date.now() + limitMs;
  let told = Date.now();
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    // A long wait for the pause says every 5 s what the page holds meanwhile.
    if (what === 'paused' && Date.now() - told >= 5000) {
      told = Date.now();
      tvReport('pausing', kept());
    }
    await sleep(50);
  }
};
const $ = (id) => document.getElementById(id);
// Whether the cycle's Play went back to the start of the piece and whether it played on a new audio context.
let cycle = {};
const ctxState = () => window.midiPreviewState?.ctx?.state ?? null;
// With the seek bar left alone ("seekwrites") the page's playhead stays where the slider is: the audio clock then.
const playhead = () =>
  STILL.includes('seekwrites')
    ? Number(window.midiPreviewState?.ctx?.currentTime ?? 0)
    : Number(window.getCurrentPlayheadSec());
// Messages to the synthesizer's worklet, counted by the player's context state when they were posted.
const posts = {};
const countPosts = () => {
  const port = window.__sfState?.synth?._messaging?.port;
  if (!port || port.tvBenchCounted) return;
  port.tvBenchCounted = true;
  const post = port.postMessage.bind(port);
  port.postMessage = (message, transfer) => {
    const key = `${ctxState()}:${message?.method}`;
    posts[key] = (posts[key] ?? 0) + 1;
    return post(message, transfer);
  };
};
// How long the synthesizer's worklet took to answer each quiet request (on before a suspend, off after a resume), in
// ms; the last four are reported.
const quietMs = [];
const timeQuiet = () => {
  const synth = window.__sfState?.synth;
  if (!synth || synth.tvBenchTimed || typeof synth.callFunction !== 'function') return;
  synth.tvBenchTimed = true;
  const callFunction = synth.callFunction.bind(synth);
  synth.callFunction = (name, param) => {
    const answer = callFunction(name, param);
    if (typeof param?.quiet !== 'boolean') return answer;
    const asked = { kind: param.quiet ? 'on' : 'off', from: performance.now(), ms: null };
    quietMs.push(asked);
    answer?.then?.(() => {
      asked.ms = Math.round(performance.now() - asked.from);
    });
    return answer;
  };
};
// The page's collection nudges (array buffers of 4 MB or more; those made within 100 ms of each other are one), by
// their time: each cycle's line gives those made since its Pause, as "ms after it:MB" ("nudgedMs").
const nudges = [];
window.ArrayBuffer = new Proxy(window.ArrayBuffer, {
  construct(target, args, newTarget) {
    const bytes = Number(args[0]);
    if (bytes >= 4 * 1024 * 1024) {
      const now = performance.now();
      const last = nudges.at(-1);
      if (last && now - last.at < 100) last.bytes += bytes;
      else nudges.push({ at: now, bytes });
    }
    return Reflect.construct(target, args, newTarget);
  },
});
let pausedAt = 0;
const nudgedMs = () =>
  nudges.filter((n) => n.at >= pausedAt).map((n) => `${Math.round(n.at - pausedAt)}:${n.bytes / 1048576}`);
// The page's last status lines (what a run said when it started, paused or ended).
const statuses = [];
window.addEventListener('tv:status', (e) => statuses.push(String(e.detail?.message ?? '').slice(0, 60)));
const kept = () => {
  const sf = window.__sfState ?? {};
  return {
    at: Math.round(performance.now()),
    posts: { ...posts },
    quietMs: quietMs.slice(-4).map((q) => `${q.kind} ${q.ms ?? 'waiting'}`),
    nodes: window.midiPreviewState?.nodes?.length ?? null,
    sfTimers: sf.timeouts?.length ?? null,
    sfWaiting: sf.waitingTimers?.length ?? null,
    ctx: ctxState(),
    button: $('midiPreviewBtn')?.disabled ? 'disabled' : $('midiPreviewBtn')?.dataset.icon,
    paused: window.midiPreviewState?.isPaused ?? null,
    seek: `${$('midiSeek')?.value}/${$('midiSeek')?.max}`,
    suspends,
    fedAtSuspend: fedAtSuspend.slice(-4),
    fedSuspends,
    stuckMoved,
    contexts: made.length,
    open: made.filter((r) => r.deref() && r.deref().state !== 'closed').length,
    collected: made.filter((r) => !r.deref()).length,
    status: statuses.slice(-4),
  };
};
// How a cycle's Play ended: after how many ms and seconds of the piece, whether its end-of-piece timer was gone (the
// run ended by itself, or was ended), the player's clock figures, and the latest places that ended its timer, so that
// a Play that ends at once tells what ended it.
const timerEnds = [];
const traceTimer = () => {
  const st = window.midiPreviewState;
  if (!st || Object.getOwnPropertyDescriptor(st, 'timer')?.get) return;
  let timer = st.timer;
  Object.defineProperty(st, 'timer', {
    configurable: true,
    enumerable: true,
    get: () => timer,
    set: (v) => {
      if (timer && !v) {
        const stack = String(new Error().stack ?? '')
          .split('\n')
          .slice(1, 7);
        timerEnds.push({
          at: Math.round(performance.now()),
          stack: stack.map((l) => l.replace(/\(?tovalune:[^)]*\/assets\//, '(').trim()),
        });
        timerEnds.splice(0, timerEnds.length - 3);
      }
      timer = v;
    },
  });
};
// Whether the run has played PLAY_MS of the piece since `from`, or ended by itself (its end timer is gone).
const playedFor = (from) => {
  const st = window.midiPreviewState;
  const at = playhead();
  const timer = Boolean(st.timer);
  return { done: at - from >= PLAY_MS / 1000 || !timer, at, timer };
};
const runEnd = (from, began) => {
  const st = window.midiPreviewState;
  return {
    ms: Math.round(performance.now() - began),
    playedS: Number((playhead() - from).toFixed(3)),
    timer: Boolean(st.timer),
    scheduler: Boolean(st.scheduler),
    raf: Boolean(st.raf),
    ctxTime: Number(st.ctx?.currentTime?.toFixed(3)),
    startCtxTime: Number(Number(st.startCtxTime).toFixed(3)),
    offsetSec: Number(Number(st.offsetSec).toFixed(3)),
    durSec: Number(Number(st.durSec).toFixed(3)),
    gen: st.playGen,
    loop: Boolean(window.loopState?.enabled),
    timerEnds: timerEnds.slice(-2),
  };
};
// Every audio context the page makes (a stuck one is closed and replaced), held weakly: the count of those collected
// tells whether anything still keeps a closed one.
const made = [];
const Made = window.AudioContext;
window.AudioContext = function TracedContext(...args) {
  const ctx = new Made(...args);
  made.push(new WeakRef(ctx));
  return ctx;
};
window.AudioContext.prototype = Made.prototype;
// At each suspend, how many nodes still feed the destination (destinationInputs, from
// tests/window/support/destination_inputs.js): the last four ("fedAtSuspend") and how many suspends had any
// ("fedSuspends").
const fedAtSuspend = [];
let fedSuspends = 0;
// Each resume and suspend of an audio context is reported as it is called and as it returns: when the page stops
// answering, the last report tells whether it is held inside such a call (the web engine waits there on the audio
// pipeline's state change).
// The suspends that took effect are counted: a stuck context is met at the resume after one of them.
let suspends = 0;
const suspended = new WeakSet();
for (const name of ['resume', 'suspend']) {
  const call = AudioContext.prototype[name];
  AudioContext.prototype[name] = function traced(...args) {
    tvReport('audio-call', { name, state: this.state, at: Math.round(performance.now()) });
    if (name === 'suspend') {
      const fed = destinationInputs(this);
      fedAtSuspend.push(fed);
      if (fed > 0) fedSuspends += 1;
    }
    const result = call.apply(this, args);
    tvReport('audio-returned', { name, at: Math.round(performance.now()) });
    if (name === 'suspend') {
      result.then(
        () => {
          if (this.state !== 'suspended') return;
          suspends += 1;
          suspended.add(this);
        },
        () => undefined,
      );
    }
    return result;
  };
}
// A context once suspended and closed while it runs is one the page found stuck: before it is closed, its clock is
// watched for up to 10 s more, so that a clock that was only slow (a busy machine) tells apart from one stuck for
// good ("stuckMoved": the ms after which such a context's clock moved, or null when it never did).
const stuckMoved = [];
const close = AudioContext.prototype.close;
AudioContext.prototype.close = async function watched(...args) {
  if (this.state === 'running' && suspended.has(this)) {
    const from = this.currentTime;
    const began = performance.now();
    while (this.currentTime === from && performance.now() - began < 10000) await sleep(20);
    stuckMoved.push(this.currentTime === from ? null : Math.round(performance.now() - began));
  }
  return close.apply(this, args);
};
(async () => {
  await tvStep('loaded', async () => {
    await until('the SoundFont', () => window.__sfLoadedOnce === true, 600000);
    // The shell reads the memory once the SoundFont is loaded, before the piece exists.
    tvReport('soundfont', kept());
    // ENGINE=builtin plays on the built-in voices (the SoundFont stays loaded): what the synthesizer's worklet adds.
    if (ENGINE) {
      const select = $('midiEngineSettings');
      select.value = ENGINE;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }
    if (IDLE_TIMES) {
      window.__tvAudioIdleTimes = IDLE_TIMES;
      const now = window.__tvAudioIdleTimes;
      if (now?.idleMs !== IDLE_TIMES.idleMs || now?.pausedMs !== IDLE_TIMES.pausedMs) {
        throw new Error('this build cannot change its quiet times (no __tvAudioIdleTimes)');
      }
    }
    await sleep(3000);
    await window.tvImportPiece(until);
    // HIDE_VIEW: the tiles are drawn and moved as ever, but the viewer is not shown (nothing of it is painted).
    if (HIDE_VIEW) document.querySelector('.viewerbox').style.visibility = 'hidden';
    // NO_FRAMES: no animation frame comes (the player's follow loop stands still; the notes are handed over as ever).
    if (NO_FRAMES) window.requestAnimationFrame = () => 0;
    // STILL: parts of the play view kept still while the piece plays, to tell which one the growth comes with.
    // "pulse": no key pulse of the coming tile (the canvas pulse and the masked key layer); "highlight": the
    // active-tile box stays where it is; "seek", "status": the seek bar with its time labels, or the debug log with
    // its status lines, is not shown (the page still writes them; nothing of them is laid out or painted).
    if (STILL.includes('pulse')) window.pulseKeysAtSeqIdx = () => undefined;
    if (STILL.includes('highlight')) window.showSeqHighlightForIdx = () => undefined;
    const hide = (ids) => {
      const sheet = document.createElement('style');
      sheet.textContent = `${ids.map((id) => `#${id}`).join(', ')} { display: none !important; }`;
      document.head.append(sheet);
    };
    if (STILL.includes('seek')) hide(['midiSeek', 'midiSeekLabel', 'midiDurLabel']);
    if (STILL.includes('status')) hide(['debugLog']);
    // "cue": the timing cues of the active tile are not shown (the follow loop still writes them on every frame).
    if (STILL.includes('cue')) hide(['tvActiveDurationLayer', 'tvGapCountdownLayer']);
    // "seekwrites": the follow loop leaves the seek bar and its labels alone, as while the user drags the slider.
    if (STILL.includes('seekwrites')) window.userSeeking = true;
    // "sampled": every voice plays on the SoundFont (the sampled voices make a source node per note).
    if (STILL.includes('sampled')) {
      for (const kind of ['Sax', 'Bass', 'Drums', 'Chords', 'Piano']) {
        const select = $(`sfz${kind}ModeSettings`);
        if (!select || select.value === 'default') continue;
        select.value = 'default';
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }
    return {
      tracks: window.midiData.tracks.length,
      tiles: window.lastSeqItems.length,
      engine: window.getMidiEngine(),
      mode: $('seqChainMode')?.value ?? null,
      source: window.__tvCurrentMidiSource ?? null,
      still: STILL,
    };
  });
  traceTimer();
  setInterval(countPosts, 20);
  setInterval(timeQuiet, 20);
  let before = null;
  for (let i = 1; i <= CYCLES; i += 1) {
    const madeBefore = tvMadeCounts();
    // Near the end of the piece, the slider goes back to its start as a player drags it, so that every cycle plays.
    const seek = $('midiSeek');
    const rewound = i > 1 && Number(seek.max) - Number(seek.value) < PLAY_MS / 1000 + 10;
    if (rewound) {
      seek.value = '0';
      for (const type of ['input', 'change']) seek.dispatchEvent(new Event(type, { bubbles: true }));
    }
    // The first Play is the count-down's, which starts an imported piece by itself; later ones are the button's.
    if (i > 1) $('midiPreviewBtn').click();
    // A run has started once its end of piece is armed (the first Play loads the SoundFont into the synthesizer).
    await until(
      i === 1 ? "the count-down's Play" : 'playing',
      () => ctxState() === 'running' && window.midiPreviewState?.timer && window.midiPreviewState.isPaused !== true,
      i === 1 ? 600000 : 120000,
    );
    // A context found stuck at this Play was closed and the run plays on a new one.
    const playing = window.midiPreviewState.ctx;
    cycle = { rewound, replaced: before !== null && playing !== before };
    before = playing;
    // Played for PLAY_MS of the piece (the playhead's time: a busy machine may hold the run for a while).
    const from = playhead();
    const began = performance.now();
    // Waited for here, with the start passed as an argument, rather than by a test made anew each cycle that closes
    // over this cycle's constants: in some runs such a test ended the wait at once from cycle 3 or 4 on, with the
    // playhead unmoved and the test's own record of what it saw left unset, while the run's end timer, scheduler and
    // frame loop were all alive, and each Play lasted a blink: no path of the player explains it, which points at the
    // web view's script engine (not proven).
    let seen = playedFor(from);
    while (!seen.done) {
      if (performance.now() - began > 120000) throw new Error('timed out waiting for the run to play');
      await sleep(50);
      seen = playedFor(from);
    }
    tvReport('played', { n: i, ...kept(), run: { from, seen, ...runEnd(from, began) } });
    // The shell reads the memory while the first Play sounds.
    if (i === 1) await sleep(1000);
    pausedAt = performance.now();
    $('midiPreviewBtn').click();
    if (PAUSE_MS > 0) {
      // A player's pause of PAUSE_MS: the page may or may not suspend its context meanwhile.
      await until('paused', () => window.midiPreviewState.isPaused === true);
      await sleep(PAUSE_MS - 3000);
    } else {
      // Paused until the page suspends the idle context, and read a moment later, as the earlier figures were.
      await until('paused', () => window.midiPreviewState.isPaused === true && ctxState() === 'suspended');
      await sleep(1500);
    }
    tvReport('cycle', {
      n: i,
      ...cycle,
      nudgedMs: nudgedMs(),
      ...kept(),
      made: tvMadeSince(madeBefore),
      alive: tvAliveCounts(),
    });
    // GC_CHURN_MB: that much short-lived script garbage each cycle, so that the page's script engine collects: growth
    // that goes away then is native memory held by script objects the engine had not yet collected.
    for (let mb = 0; mb < GC_CHURN_MB; mb += 1) {
      const junk = [];
      for (let k = 0; k < 16384; k += 1) junk.push({ k });
      // Kept until the next one: the engine cannot leave the garbage unmade.
      window.tvChurnLast = junk;
    }
    // GC_NUDGE_MB: an array buffer of that size made and dropped each cycle, on top of the page's own nudge after a
    // run's end. The engine counts its bytes towards its next collection without the memory being touched.
    if (GC_NUDGE_MB > 0) window.tvNudgeBytes = new ArrayBuffer(GC_NUDGE_MB * 1024 * 1024).byteLength;
    // The shell reads the memory of this cycle meanwhile.
    await sleep(3000);
    // A context to be found stuck at the next Play: its clock stands still once resumed, as after the web view's
    // suspend race, so that the page replaces it.
    if (STUCK_CYCLES.includes(i + 1)) {
      const ctx = window.midiPreviewState.ctx;
      const still = ctx.currentTime;
      Object.defineProperty(ctx, 'currentTime', { configurable: true, get: () => still });
    }
  }
  tvDone();
})().catch((error) => tvReport('failed', { error: String(error?.message ?? error), ...kept() }));
