import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { FakeClock, FakeSynth, downloadOf, makeEngine } from './support/fake_synth.mjs';
import { createFakeHost, RESOURCE_DIR } from '../support/host.mjs';
import { installAudioCare, isAudioFailureText } from '../../src/sound/audio_care.js';
import {
  createSoundFontPreload,
  loadingText,
  logSoundFailure,
  PRELOAD_TIMEOUT_MS,
  WARM_KEYS,
} from '../../src/sound/sf_preload.js';
import { createSoundFontUi, installEngineHook } from '../../src/sound/sf_ui.js';
import {
  createSoundFontSource,
  fetchBodyPieces,
  fetchInRanges,
  transferSoundFonts,
} from '../../src/sound/sf_library.js';
import { addReportSink, forgetReports } from '../../src/core/report.js';
import { createHostQuietGate, HOST_ANSWER_EVENT, HOST_MESSAGE_EVENT } from '../../src/core/host_quiet.js';
import { loadSoundFontInPieces } from '../../src/sound/sf_inbox.js';
import { inboxWorklet } from './support/inbox_worklet.mjs';
import { workerClass } from './support/fake_worker.mjs';
import { createPreviewAudio } from '../../src/sound/preview_audio.js';
import { startNotePreviewHoldByName } from '../../src/sound/parts.js';
import { givePreviewAudio } from '../support/preview_audio.mjs';

test('the first interaction warms the output silently once and still reaches the page', async () => {
  const win = new Window();
  win.document.body.innerHTML = '<input id="field">';
  const made = [];
  win.AudioContext = class extends FakeAudioContext {
    constructor() {
      super();
      made.push(this);
    }
  };
  const clock = new FakeClock(null);
  installAudioCare(win, clock);
  const seen = [];
  win.document.getElementById('field').addEventListener('keydown', (e) => seen.push(e.key));
  const press = (key) => {
    const e = new win.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    win.document.getElementById('field').dispatchEvent(e);
    return e.defaultPrevented;
  };
  Object.defineProperty(win.document, 'readyState', { configurable: true, value: 'interactive' });
  assert.equal(press('0'), false, 'presses before the page has loaded pass');
  Object.defineProperty(win.document, 'readyState', { configurable: true, value: 'complete' });
  assert.equal(press('a'), false, 'the first key typed after load is not lost');
  assert.equal(press('b'), false);
  assert.deepEqual(seen, ['0', 'a', 'b']);
  assert.equal(made.length, 1);
  const [osc] = made[0].ofKind('oscillator');
  assert.equal(made[0].ofKind('gain')[0].gain.value, 0);
  await clock.advance(29);
  assert.equal(osc.stoppedAt, undefined);
  await clock.advance(1);
  assert.equal(osc.stoppedAt, 0);
  assert.equal(made[0].state, 'closed');
});

test('pointer release anywhere ends a held preview', async (t) => {
  for (const type of ['pointerup', 'mouseup', 'touchend', 'touchcancel', 'pointercancel']) {
    await t.test(type, () => {
      const win = new Window();
      const ctx = new FakeAudioContext();
      givePreviewAudio(win, () => ctx);
      installAudioCare(win, new FakeClock(null));
      startNotePreviewHoldByName(win, 'A4');
      const [tone] = ctx.ofKind('oscillator');
      assert.equal(tone.stoppedAt, undefined, 'held');
      win.document.body.dispatchEvent(new win.Event(type, { bubbles: true }));
      assert.notEqual(tone.stoppedAt, undefined, 'released');
    });
  }
});

test('audio failures count as handled, others do not', async (t) => {
  for (const [text, handled] of [
    ['The AudioContext was not allowed to start', true],
    ['audio was Interrupted', true],
    ['JSSynth not available', true],
    ['SoundFont introuvable: x', true],
    ['Failed to fetch: network error', false],
    ['', false],
  ]) {
    await t.test(text || 'empty', () => assert.equal(isAudioFailureText(text), handled));
  }
});

function preloadSetup(over = {}) {
  const win = new Window();
  win.document.body.innerHTML =
    '<span id="sfLoadStatus">Idle</span><button id="midiPreviewBtn"></button>' +
    '<select id="midiEngineSettings"><option value="builtin">b</option><option value="soundfont" selected>s</option>' +
    '</select>';
  const ctx = new FakeAudioContext(over.ctxOptions);
  const clock = new FakeClock(ctx);
  const made = makeEngine(ctx, clock, over.engine);
  const audio = createPreviewAudio(win, () => ctx);
  const ui = createSoundFontUi(win);
  const logged = [];
  const preload = createSoundFontPreload({ engine: made.engine, audio, ui, clock, log: (tag, e) => logged.push(e) });
  return {
    win,
    ctx,
    clock,
    ui,
    preload,
    logged,
    ...made,
    status: () => win.document.getElementById('sfLoadStatus').textContent,
    button: () => win.document.getElementById('midiPreviewBtn'),
  };
}

test('preload', async (t) => {
  await t.test('loads, warms 26 silent notes and shows Ready', async () => {
    const s = preloadSetup();
    const done = s.preload.preloadWithUI();
    assert.equal(s.status(), 'Loading…');
    assert.equal(s.button().disabled, true);
    assert.equal(s.button().style.opacity, '0.55');
    await s.clock.advance(2000);
    await done;
    assert.equal(s.status(), 'Ready');
    assert.equal(s.button().disabled, false);
    const synth = s.synths[0];
    assert.equal(synth.of('midiNoteOn').length, WARM_KEYS.length * 2);
    const gains = synth.of('setGain').map((c) => c[1]);
    assert.deepEqual(gains.slice(gains.lastIndexOf(0)), [0, 3.5], 'silent warm-up, then the gain back');
    assert.equal(s.preload.status.loadedOnce, true);
  });
  await t.test('without a user gesture it ends Idle after 3.5 s and completes later', async () => {
    const s = preloadSetup({ ctxOptions: { state: 'suspended' } });
    let resumeNow;
    s.ctx.resume = () =>
      new Promise((r) => {
        resumeNow = () => {
          s.ctx.state = 'running';
          r();
        };
      });
    const done = s.preload.preloadWithUI();
    await s.clock.advance(PRELOAD_TIMEOUT_MS);
    await done;
    assert.equal(s.status(), 'Idle');
    assert.equal(s.button().disabled, false);
    assert.match(String(s.logged[0]), /timeout/);
    resumeNow();
    await s.clock.advance(2000);
    assert.equal(s.preload.status.loadedOnce, true);
    assert.equal(s.status(), 'Ready', 'the pill says so once the late load is done');
    await s.preload.preloadWithUI();
    assert.equal(s.status(), 'Ready');
  });
  await t.test('a load that fails after the wait turns the pill to the error and is logged', async () => {
    const s = preloadSetup({ ctxOptions: { state: 'suspended' } });
    let failNow;
    s.ctx.resume = () =>
      new Promise((resolve, reject) => {
        failNow = () => reject(new Error('device lost'));
      });
    const done = s.preload.preloadWithUI();
    await s.clock.advance(PRELOAD_TIMEOUT_MS);
    await done;
    assert.equal(s.status(), 'Idle');
    failNow();
    await s.clock.advance(10);
    assert.equal(s.status(), 'Error (see console)');
    assert.deepEqual(
      s.logged.map((e) => e.message),
      ['SF2 preload timeout (need user gesture?)', 'device lost'],
    );
  });
  await t.test('a warm-up still running when playback sets the synthesizer up plays no more notes', async () => {
    const s = preloadSetup();
    const done = s.preload.preloadWithUI();
    await s.clock.advance(100); // a few warm-up notes in
    const synth = s.synths[0];
    const warmed = synth.of('midiNoteOn').length;
    assert.ok(warmed > 0 && warmed < WARM_KEYS.length * 2, `the warm-up is under way (${warmed} notes)`);
    await s.engine.ensure(s.ctx, s.ctx.createGain());
    const gainsAfterEnsure = synth.of('setGain').length;
    await s.clock.advance(2000);
    await done;
    assert.ok(synth.of('midiNoteOn').length <= warmed + 1, 'no warm-up note after the playback set-up');
    assert.equal(synth.of('setGain').length, gainsAfterEnsure, "the playback's gain is left as it set it");
    assert.equal(s.status(), 'Ready');
  });
  await t.test('playback set up while the preload still waits for the synthesizer gets no warm-up at all', async () => {
    const s = preloadSetup();
    const done = s.preload.preloadWithUI();
    await s.engine.ensure(s.ctx, s.ctx.createGain());
    const synth = s.synths[0];
    const gainsAfterEnsure = synth.of('setGain').length;
    await s.clock.advance(2000);
    await done;
    assert.deepEqual(synth.of('midiNoteOn'), [], 'no warm-up note');
    assert.equal(synth.of('setGain').length, gainsAfterEnsure, "the playback's gain is left as it set it");
    assert.equal(s.status(), 'Ready');
  });
  await t.test("the set-up waits for the host's calls; Play meanwhile lets it go and still plays", async () => {
    const s = preloadSetup();
    const send = (id) =>
      s.win.dispatchEvent(
        new s.win.CustomEvent(HOST_MESSAGE_EVENT, {
          detail: JSON.stringify({ cmd: 'c', callback: id, error: id + 1 }),
        }),
      );
    const answer = (id) => s.win.dispatchEvent(new s.win.CustomEvent(HOST_ANSWER_EVENT, { detail: `${id},null` }));
    const gate = createHostQuietGate(s.win, {
      clock: s.clock,
      now: () => s.clock.now,
      quietMs: 30,
      longMs: 60000,
      budgetMs: 60000,
    });
    const steps = [];
    let synth = null;
    const library = {
      available: () => true,
      create: async (ctx, between) => {
        for (const step of ['module', 'module', 'node']) {
          await between();
          steps.push(step);
        }
        synth = new FakeSynth(ctx);
        return { synth, node: synth.node };
      },
      loadSoundFont: async (loading) => loading.loadSFont(new ArrayBuffer(8)),
    };
    const made = makeEngine(s.ctx, s.clock, { library, startGate: gate });
    let contexts = 0;
    const audio = createPreviewAudio(s.win, () => {
      contexts += 1;
      send(3); // a call of the page's that comes as the set-up starts
      return s.ctx;
    });
    const preload = createSoundFontPreload({ engine: made.engine, audio, ui: s.ui, clock: s.clock, startGate: gate });
    send(1);
    const done = preload.preloadWithUI();
    await s.clock.advance(5000);
    assert.deepEqual([s.status(), s.button().disabled, contexts], ['Loading…', true, 0], 'no audio work yet');
    answer(1);
    await s.clock.advance(40);
    assert.equal(contexts, 1, 'the context is made once the calls are answered');
    await s.clock.advance(5000);
    assert.deepEqual(steps, [], 'the worklet waits for the next answer');
    const rec = await Promise.all([made.engine.ensure(s.ctx, s.ctx.createGain()), s.clock.advance(10)]);
    assert.deepEqual(steps, ['module', 'module', 'node'], 'a Play does not wait for the calls');
    made.engine.scheduleNote(s.ctx, rec[0].destNode, 0, 0.5, 60, 90);
    await s.clock.advance(1000);
    await done;
    assert.deepEqual(synth.of('midiNoteOn').at(-1), ['midiNoteOn', 0, 60, 90]);
    assert.equal(s.status(), 'Ready');
  });
  await t.test('the download starts once the audio context exists and happens once', async () => {
    const order = [];
    const s = preloadSetup();
    const fetchPieces = async () => {
      order.push('fetch');
      return downloadOf(new ArrayBuffer(4));
    };
    const made = makeEngine(s.ctx, s.clock, { soundFont: { url: async () => 'sf', fetchPieces } });
    const audio = createPreviewAudio(s.win, () => {
      order.push('context');
      return s.ctx;
    });
    const preload = createSoundFontPreload({ engine: made.engine, audio, ui: s.ui, clock: s.clock });
    const done = preload.preloadWithUI();
    await s.clock.advance(2000);
    await done;
    assert.deepEqual(order, ['context', 'fetch']);
    assert.equal(made.synths[0].loaded.length, 1);
  });
  await t.test('a prefetch that fails is reported once, and the load still finds the SoundFont', async () => {
    const s = preloadSetup();
    let asked = 0;
    const url = async () => {
      asked += 1;
      if (asked === 1) throw new Error('no resource folder yet');
      return 'sf';
    };
    const made = makeEngine(s.ctx, s.clock, {
      soundFont: { url, fetchPieces: async () => downloadOf(new ArrayBuffer(4)) },
    });
    const audio = createPreviewAudio(s.win, () => s.ctx);
    const preload = createSoundFontPreload({ engine: made.engine, audio, ui: s.ui, clock: s.clock });
    const reports = [];
    forgetReports();
    const remove = addReportSink((label, error) => reports.push([label, error.message]));
    try {
      const done = preload.preloadWithUI();
      await s.clock.advance(2000);
      await done;
    } finally {
      remove();
    }
    assert.deepEqual(reports, [['SoundFont prefetch', 'no resource folder yet']]);
    assert.equal(made.synths[0].loaded.length, 1);
    assert.equal(s.status(), 'Ready');
  });
  await t.test('a failed load shows the error status', async () => {
    const s = preloadSetup({ engine: { library: { available: () => false } } });
    await s.preload.preloadWithUI();
    assert.equal(s.status(), 'Error (see console)');
  });
  await t.test('a failed load reaches the console under its tag and the program log file', async () => {
    const s = preloadSetup({ engine: { library: { available: () => false } } });
    const fileLines = [];
    const host = { __HOST__: { log: { error: async (line) => fileLines.push(line) } }, performance: { now: () => 0 } };
    const consoleLines = [];
    const consoleError = console.error;
    console.error = (...args) => consoleLines.push(args);
    try {
      const preload = createSoundFontPreload({
        engine: s.engine,
        audio: createPreviewAudio(s.win, () => s.ctx),
        ui: s.ui,
        clock: s.clock,
        log: (tag, err) => logSoundFailure(tag, err, host),
      });
      await preload.preloadWithUI();
    } finally {
      console.error = consoleError;
    }
    assert.equal(consoleLines.length, 1);
    assert.equal(consoleLines[0][0], '[SF2 preload]');
    assert.equal(fileLines.length, 1);
    assert.match(fileLines[0], /^\[page\] \[SF2 preload\] Error: /);
  });
  await t.test('engine hook: Built-in sets Idle, SoundFont reloads', async () => {
    const s = preloadSetup();
    installEngineHook(s.win, s.ui, s.preload, s.clock);
    await s.clock.advance(50);
    assert.equal(s.status(), 'Loading…');
    await s.clock.advance(2000);
    assert.equal(s.status(), 'Ready');
    const select = s.win.document.getElementById('midiEngineSettings');
    select.value = 'builtin';
    select.dispatchEvent(new s.win.Event('change', { bubbles: true }));
    assert.equal(s.status(), 'Idle');
    select.value = 'soundfont';
    select.dispatchEvent(new s.win.Event('change', { bubbles: true }));
    assert.equal(s.status(), 'Loading…');
  });
});

test('engine and instrument selects', async (t) => {
  for (const [name, html, engine, instrument] of [
    ['nothing on the page', '', 'builtin', 'alto'],
    [
      'settings selects',
      '<select id="midiEngineSettings"><option value="soundfont">s</option></select>' +
        '<select id="sfInstrumentSettings"><option value="tenor">t</option></select>',
      'soundfont',
      'tenor',
    ],
    [
      'hidden twins only',
      '<select id="midiEngine"><option value="soundfont">s</option></select>' +
        '<select id="sfInstrument"><option value="baritone">b</option></select>',
      'soundfont',
      'alto',
    ],
    [
      'other engine value',
      '<select id="midiEngineSettings"><option value="sfz">z</option></select>',
      'builtin',
      'alto',
    ],
  ]) {
    await t.test(name, () => {
      const win = new Window();
      win.document.body.innerHTML = html;
      const ui = createSoundFontUi(win);
      assert.equal(ui.getMidiEngine(), engine);
      assert.equal(ui.getSoundFontInstrument(), instrument);
    });
  }
});

test('SoundFont location', async (t) => {
  await t.test('in the host: the asset URL of the resource, resolved once', async () => {
    const win = new Window();
    const host = createFakeHost();
    let resolves = 0;
    const resolveResource = host.globals.__HOST__.path.resolveResource;
    host.globals.__HOST__.path.resolveResource = (p) => {
      resolves += 1;
      return resolveResource(p);
    };
    Object.assign(win, host.globals);
    const src = createSoundFontSource(win);
    const url = await src.url();
    assert.equal(url, `asset://localhost/${encodeURIComponent(`${RESOURCE_DIR}/assets/soundfonts/FluidR3_GM.sf2`)}`);
    await src.url();
    assert.equal(resolves, 1);
  });
  await t.test('no host, or a failing resolve: the relative path', async () => {
    assert.equal(await createSoundFontSource(new Window()).url(), 'assets/soundfonts/FluidR3_GM.sf2');
    const win = new Window();
    win.__HOST__ = {
      core: { convertFileSrc: () => 'x' },
      path: {
        resolveResource: async () => {
          throw 'no';
        },
      },
    };
    assert.equal(await createSoundFontSource(win).url(), 'assets/soundfonts/FluidR3_GM.sf2');
  });
  await t.test('an error status names the URL', async () => {
    const src = createSoundFontSource(new Window(), async () => ({ ok: false, status: 404 }));
    await assert.rejects(src.fetchPieces('asset://localhost/sf.sf2'), {
      message: 'SoundFont introuvable: asset://localhost/sf.sf2',
    });
  });
});

/** The bytes of a download `{ total, pieces }`, its pieces joined. */
async function joined(download) {
  const out = [];
  for await (const piece of (await download).pieces) out.push(...new Uint8Array(piece));
  return out;
}

// A body the web view hands over in pieces, with or without its length.
function streamed(pieces, { status = 200, length = pieces.reduce((n, p) => n + p.length, 0) } = {}) {
  let next = 0;
  return {
    ok: status >= 200 && status < 300,
    status,
    headers: { get: (name) => (name.toLowerCase() === 'content-length' && length !== null ? String(length) : null) },
    body: {
      getReader: () => ({
        read: async () =>
          next < pieces.length ? { done: false, value: Uint8Array.from(pieces[next++]) } : { done: true },
      }),
    },
    arrayBuffer: async () => Uint8Array.from(pieces.flat()).buffer,
  };
}

test('the SoundFont through the loopback listener', async (t) => {
  const LISTENER =
    'http://127.0.0.1:4711/0123456789abcdef0123456789abcdef/opt/tovalune/assets/soundfonts/FluidR3_GM.sf2';
  const ASSET = `asset://localhost/${encodeURIComponent(`${RESOURCE_DIR}/assets/soundfonts/FluidR3_GM.sf2`)}`;
  const bytes = [1, 2, 3, 4, 5, 6, 7];
  const NO_WORKER = ['SoundFont read in a worker', 'no Worker in this page'];
  // Who reads the listener's body: a worker (the page's thread never sees it), the page itself where the window has
  // no Worker (reported once), or the page relaying the worker's pieces where a port cannot go to the worker.
  const READERS = [
    { name: 'in a worker', worker: {}, reader: 'worker', reports: [] },
    { name: 'by the page (no Worker)', worker: null, reader: 'page', reports: [NO_WORKER] },
    {
      name: 'in a worker, relayed (no port to the worker)',
      worker: { refusePorts: true },
      reader: 'worker',
      reports: [['SoundFont port to the worker', 'MessagePort cannot be cloned']],
    },
  ];
  // A windowed host whose listener command answers `listener` (a value, or a function that throws); `answer(url,
  // init)` is the web view's fetch, for the page and its workers alike.
  const source = (listener, answer, { progress = () => {}, worker = null } = {}) => {
    const win = new Window();
    const host = createFakeHost({
      commands: { tv_asset_http_url: typeof listener === 'function' ? listener : () => listener },
    });
    Object.assign(win, host.globals, { MessageChannel, URL, Blob });
    const asked = [];
    const fetchBy = (who) => async (url, init) => {
      asked.push([who, url, init?.headers?.Range ?? 'whole']);
      return answer(url, init);
    };
    const workers = [];
    if (worker) win.Worker = workerClass(fetchBy('worker'), { started: workers, ...worker });
    return { src: createSoundFontSource(win, fetchBy('page'), progress), asked, host, win, workers };
  };
  /** The bytes the synthesizer loaded from a download of `src`. */
  const loadedBy = async ({ src, win }, url) => {
    const w = inboxWorklet();
    await loadSoundFontInPieces(win, w.synth, await src.fetchPieces(url));
    assert.equal(w.loaded.length, 1);
    return w.loaded[0];
  };
  const seen = [];
  const removeSink = addReportSink((label, error) => seen.push([label, String(error?.message ?? error)]));
  t.after(removeSink);
  t.beforeEach(() => {
    seen.length = 0;
    forgetReports();
  });
  const ranges = rangeServer(Uint8Array.from(bytes));

  for (const { name, worker, reader, reports } of READERS) {
    await t.test(`a running listener: its URL for the resource, the body read ${name}, with progress`, async () => {
      const progress = [];
      const s = source(
        LISTENER,
        () =>
          streamed([
            [1, 2, 3],
            [4, 5],
            [6, 7],
          ]),
        { progress: (d, n) => progress.push([d, n]), worker },
      );
      const url = await s.src.url();
      assert.equal(url, LISTENER);
      assert.deepEqual(s.host.calls.find((c) => c.cmd === 'tv_asset_http_url').args, {
        path: `${RESOURCE_DIR}/assets/soundfonts/FluidR3_GM.sf2`,
      });
      assert.deepEqual(await loadedBy(s, url), bytes);
      assert.deepEqual(await loadedBy(s, url), bytes);
      assert.deepEqual(s.asked, [
        [reader, LISTENER, 'whole'],
        [reader, LISTENER, 'whole'],
      ]);
      assert.deepEqual(progress, [
        [3, 7],
        [5, 7],
        [7, 7],
        [3, 7],
        [5, 7],
        [7, 7],
      ]);
      assert.deepEqual(
        s.workers.map((w) => w.terminated),
        worker ? [true, true] : [],
        'each worker ends with its download',
      );
      assert.deepEqual(seen, reports);
    });
  }
  for (const [name, listener, report] of [
    ['no listener (null)', null, null],
    [
      'a failing listener command',
      () => {
        throw 'listener down';
      },
      ['SoundFont listener URL', 'listener down'],
    ],
  ]) {
    await t.test(`${name}: the asset URL in ranges`, async () => {
      const s = source(listener, ranges.fetchFn, { worker: {} });
      const url = await s.src.url();
      assert.equal(url, ASSET);
      assert.deepEqual(await loadedBy(s, url), bytes);
      assert.deepEqual(s.asked[0], ['page', ASSET, 'bytes=0-524287']);
      assert.deepEqual(seen, report ? [report] : []);
    });
  }
  // A body broken off after some pieces were handed on goes on from there: the pieces already given stay given.
  for (const [name, answer, error, rest] of [
    ['refused (403)', () => streamed([], { status: 403 }), `SoundFont introuvable: ${LISTENER}`, 'bytes=0-524287'],
    ['a network error', () => Promise.reject(new TypeError('Load failed')), 'Load failed', 'bytes=0-524287'],
    [
      'a body cut short',
      () => streamed([[1, 2]], { length: 7 }),
      `SoundFont read failed: ${LISTENER}`,
      'bytes=2-524289',
    ],
    [
      'a body too long',
      () =>
        streamed(
          [
            [1, 2],
            [3, 4, 5, 6, 7, 8],
          ],
          { length: 7 },
        ),
      `SoundFont read failed: ${LISTENER}`,
      'bytes=2-524289',
    ],
  ]) {
    for (const { name: by, worker, reader, reports } of READERS.slice(0, 2)) {
      await t.test(
        `a fetch through the listener ${name}, read ${by}: reported once, the rest through the asset URL`,
        async () => {
          const s = source(LISTENER, (url, init) => (url === LISTENER ? answer() : ranges.fetchFn(url, init)), {
            worker,
          });
          const url = await s.src.url();
          assert.deepEqual(await loadedBy(s, url), bytes);
          assert.deepEqual(await loadedBy(s, url), bytes);
          assert.deepEqual(s.asked, [
            [reader, LISTENER, 'whole'],
            ['page', ASSET, rest],
            [reader, LISTENER, 'whole'],
            ['page', ASSET, rest],
          ]);
          assert.deepEqual(seen, [...reports, ['SoundFont through the loopback listener', error]]);
        },
      );
    }
  }
  await t.test('a body of unknown length is read whole', async () => {
    const missing = (u) => new Error(`missing ${u}`);
    const download = await fetchBodyPieces(async () => streamed([[9, 8]], { length: null }), 'u', missing);
    assert.equal(download.total, null);
    assert.deepEqual(await joined(download), [9, 8]);
  });
});

// A file server over `data` in the shape of the host's asset scheme: one byte range per request (206), the whole body
// when ranges are off, 416 past the end. `spoil(n, res)` may change the n-th answer.
function rangeServer(data, { ranges = true, spoil = (n, res) => res } = {}) {
  const asked = [];
  const answer = (status, body, headers = {}) => ({
    ok: status >= 200 && status < 300,
    status,
    headers: { get: (name) => headers[name.toLowerCase()] ?? null },
    arrayBuffer: async () => Uint8Array.from(body).buffer,
  });
  const fetchFn = async (url, init) => {
    const m = /^bytes=(\d+)-(\d+)$/.exec(init?.headers?.Range ?? '');
    asked.push(m ? [Number(m[1]), Number(m[2])] : 'whole');
    if (!ranges || !m) return spoil(asked.length, answer(200, data));
    const from = Number(m[1]);
    if (from >= data.length) return spoil(asked.length, answer(416, [], { 'content-range': `bytes */${data.length}` }));
    const to = Math.min(Number(m[2]), data.length - 1);
    return spoil(
      asked.length,
      answer(206, data.subarray(from, to + 1), { 'content-range': `bytes ${from}-${to}/${data.length}` }),
    );
  };
  return { fetchFn, asked };
}

test('the SoundFont comes in ranges', async (t) => {
  const missing = (u) => new Error(`missing ${u}`);
  const bytesOf = (n) => Uint8Array.from({ length: n }, (_, i) => (i * 7 + 3) & 255);
  for (const [size, piece, requests] of [
    [10, 4, 3],
    [12, 4, 3],
    [13, 4, 4],
    [3, 4, 1],
    [1, 1, 1],
    [0, 4, 1],
  ]) {
    await t.test(`${size} bytes in pieces of ${piece}: ${requests} requests, the bytes in order`, async () => {
      const data = bytesOf(size);
      const server = rangeServer(data);
      const got = new Uint8Array(await fetchInRanges(server.fetchFn, 'sf', missing, piece));
      assert.deepEqual(got, data);
      assert.equal(server.asked.length, requests);
    });
  }
  await t.test('each piece reports the bytes read so far; the status pill shows whole percents', async () => {
    const seen = [];
    await fetchInRanges(rangeServer(bytesOf(10)).fetchFn, 'sf', missing, 4, (done, total) => seen.push([done, total]));
    assert.deepEqual(seen, [
      [4, 10],
      [8, 10],
      [10, 10],
    ]);
    assert.deepEqual(
      seen.map(([done, total]) => loadingText(done, total)),
      ['Loading… 40%', 'Loading… 80%', 'Loading… 100%'],
    );
  });
  await t.test('a server without ranges is read whole', async () => {
    const data = bytesOf(9);
    const server = rangeServer(data, { ranges: false });
    assert.deepEqual(new Uint8Array(await fetchInRanges(server.fetchFn, 'sf', missing, 4)), data);
    assert.equal(server.asked.length, 1);
  });
  await t.test('a missing file, a refused or a wrong later piece', async () => {
    const notFound = async () => ({ ok: false, status: 404, headers: { get: () => null } });
    await assert.rejects(fetchInRanges(notFound, 'sf', missing, 4), { message: 'missing sf' });
    const refused = rangeServer(bytesOf(10), {
      spoil: (n, res) => (n === 2 ? { ...res, ok: false, status: 500 } : res),
    });
    await assert.rejects(fetchInRanges(refused.fetchFn, 'sf', missing, 4), { message: 'SoundFont read failed: sf' });
    const whole = rangeServer(bytesOf(10), { spoil: (n, res) => (n === 3 ? { ...res, status: 200 } : res) });
    await assert.rejects(fetchInRanges(whole.fetchFn, 'sf', missing, 4), { message: 'SoundFont read failed: sf' });
    const empty = rangeServer(bytesOf(10), {
      spoil: (n, res) => (n === 2 ? { ...res, arrayBuffer: async () => new ArrayBuffer(0) } : res),
    });
    await assert.rejects(fetchInRanges(empty.fetchFn, 'sf', missing, 4), { message: 'SoundFont read failed: sf' });
  });
});

test('a SoundFont or a port is handed to the worklet, other calls are copied as before', async () => {
  const { port1, port2 } = new MessageChannel();
  const handed = new MessageChannel();
  try {
    const got = [];
    const allArrived = new Promise((resolve) => port2.on('message', (m) => got.push(m) === 3 && resolve()));
    const synth = { _messaging: { port: port1 } };
    transferSoundFonts(synth);
    const sf = Uint8Array.of(1, 2, 3).buffer;
    const other = Uint8Array.of(4, 5).buffer;
    port1.postMessage({ id: 1, method: 'loadSFont', args: [sf] });
    port1.postMessage({ id: 2, method: 'someCall', args: [other] });
    port1.postMessage({ id: 3, method: 'callFunction', args: ['fn', { port: handed.port2, total: 3 }] });
    assert.equal(sf.byteLength, 0, 'the SoundFont left the page');
    assert.equal(other.byteLength, 2, 'other arguments stay');
    await allArrived;
    assert.deepEqual(
      got.slice(0, 2).map((m) => [m.method, [...new Uint8Array(m.args[0])]]),
      [
        ['loadSFont', [1, 2, 3]],
        ['someCall', [4, 5]],
      ],
    );
    assert.ok(got[2].args[1].port instanceof MessagePort, 'the port went over (a port is never copied)');
    got[2].args[1].port.close();
    handed.port1.close();
    transferSoundFonts({}); // a synthesizer without a port is left alone
  } finally {
    port1.close();
    port2.close();
  }
});
