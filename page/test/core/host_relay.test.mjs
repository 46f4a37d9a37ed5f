// The host relay's read of a long answer: the real script in a window of its own, whose channel names a shelved answer,
// and its fetch (Node's) against a loopback server that serves the answer's bytes in ranges as the program's listener
// does. The answer the page is handed must be the shelved text, byte for byte, whatever the ranges cut.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import vm from 'node:vm';

const RELAY = readFileSync(new URL('../../../src/context/host_scripts/relay.js', import.meta.url), 'utf8');
const RANGE = 256 * 1024;

// An answer text of exactly `bytes` UTF-8 bytes, mostly `character`s after `pad` ASCII letters, so that a range's end
// falls inside one.
function answerOf(bytes, character = '\u266a', pad = 0) {
  const head = `7,"${'a'.repeat(pad)}`;
  const size = Buffer.byteLength(character);
  const count = Math.floor((bytes - head.length - 1) / size);
  const text = `${head}${character.repeat(count)}${'a'.repeat(bytes - head.length - 1 - count * size)}"`;
  assert.equal(Buffer.byteLength(text), bytes);
  return text;
}

// Serves `text` in ranges under one answer URL; `refuse(first, asked)` answers a status to refuse that range with,
// 'gone' to close the server once that range is asked, or nothing.
async function listener(text, refuse = () => null) {
  const bytes = Buffer.from(text, 'utf8');
  const asked = [];
  const server = createServer((req, res) => {
    const [, from, to] = /^bytes=(\d+)-(\d+)$/.exec(req.headers.range ?? '') ?? [];
    const first = Number(from);
    const last = Math.min(Number(to), bytes.length - 1);
    asked.push(first);
    const refusal = from === undefined ? 400 : refuse(first, asked.length);
    if (refusal === 'gone') {
      server.close();
      server.closeAllConnections();
    } else if (refusal) {
      res.writeHead(refusal).end('not found\n');
    } else {
      res.writeHead(206, { 'Content-Range': `bytes ${first}-${last}/${bytes.length}` });
      res.end(bytes.subarray(first, last + 1));
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/answer/token/1`;
  return { url, asked, close: () => (server.close(), server.closeAllConnections()) };
}

// The pieces of `text` as the host's channel answers "+1" after a failed fetch: "+1:<piece>" of `chars` characters
// while more follows, "=<piece>" for the last one.
function piecesOf(text, chars) {
  const pieces = [];
  for (let at = 0; at < text.length; at += chars) pieces.push(text.slice(at, at + chars));
  return pieces.map((piece, i) => (i === pieces.length - 1 ? `=${piece}` : `+1:${piece}`));
}

// The relay in a window of the program's page. Its channel answers the one call with "@1:<url>", each "+1" (pieces,
// after a failed fetch) with the next of `pieces`, "-1" with nothing. Resolves with what the page was handed.
function relayWindow(url, text, pieces = [`=${text}`]) {
  const win = new EventTarget();
  const sent = [];
  const warnings = [];
  let said;
  const fetched = new Promise((resolve) => (said = resolve));
  win.webkit = {
    messageHandlers: {
      tvhost: {
        postMessage: async (message) => {
          sent.push(message.startsWith('{') ? 'call' : message);
          if (message === '-1') said();
          if (message === '+1') return pieces.shift();
          return message === '-1' ? '' : `@1:${url}`;
        },
      },
    },
  };
  const context = { window: win, location: { protocol: 'tovalune:', host: 'localhost' }, fetch, setTimeout };
  Object.assign(context, { TextDecoder, Response, CustomEvent, console: { warn: (line) => warnings.push(line) } });
  vm.runInNewContext(RELAY, context);
  const handed = new Promise((resolve) => win.addEventListener('__tv_host_answer', (e) => resolve(e.detail)));
  win.dispatchEvent(new CustomEvent('__tv_host_message', { detail: '{"cmd":"tv_analyze_midi_folder"}' }));
  return { handed, fetched, sent, warnings };
}

test('a shelved answer reaches the page whole, read in ranges of 256 KB', async () => {
  const cases = [
    ['below one range', RANGE - 1, [0]],
    ['exactly one range', RANGE, [0]],
    ['one byte over', RANGE + 1, [0, RANGE]],
    ['several ranges', 3 * RANGE + 2, [0, RANGE, 2 * RANGE, 3 * RANGE]],
  ];
  for (const [name, bytes, ranges] of cases) {
    const text = answerOf(bytes);
    const served = await listener(text);
    const relay = relayWindow(served.url, text);
    const handed = await relay.handed;
    await relay.fetched;
    served.close();
    assert.ok(handed === text, `${name}: the page was handed other text`);
    assert.deepEqual(served.asked, ranges, name);
    assert.deepEqual(relay.sent, ['call', '-1'], `${name}: the host hears the answer was fetched`);
    assert.deepEqual(relay.warnings, [], name);
  }
});

test('a character cut by the end of a range reaches the page whole, for every place of the cut', async () => {
  for (const character of ['\u00e9', '\u266a', '\ud83c\udfb7']) {
    const size = Buffer.byteLength(character);
    for (let cut = 1; cut < size; cut += 1) {
      // The character starting `cut` bytes before the end of the first range.
      const pad = (((RANGE - cut - 3) % size) + size) % size;
      const text = answerOf(2 * RANGE + 7, character, pad);
      assert.equal(
        Buffer.from(text)
          .subarray(RANGE - cut, RANGE - cut + size)
          .toString(),
        character,
      );
      const served = await listener(text);
      const relay = relayWindow(served.url, text);
      const handed = await relay.handed;
      served.close();
      assert.ok(handed === text, `${character} cut after ${cut} of ${size} bytes: the page was handed other text`);
    }
  }
});

test('a range that fails is reported once and the answer comes in pieces instead', async () => {
  const text = answerOf(2 * RANGE + 5);
  const cases = [
    ['a range refused', (first) => (first === RANGE ? 404 : null), /range from byte 262144 was refused \(status 404\)/],
    ['the listener gone', (first) => (first === RANGE ? 'gone' : null), /could not be fetched/],
  ];
  for (const [name, refuse, why] of cases) {
    const served = await listener(text, refuse);
    const relay = relayWindow(served.url, text, piecesOf(text, RANGE / 4));
    const handed = await relay.handed;
    served.close();
    assert.ok(handed === text, `${name}: the page was handed other text`);
    assert.deepEqual(served.asked, [0, RANGE], `${name}: no range after the failed one`);
    assert.deepEqual(
      relay.sent,
      ['call', '+1', '+1', '+1'],
      `${name}: each piece is asked for, the fetch never said done`,
    );
    assert.equal(relay.warnings.length, 1, name);
    assert.match(relay.warnings[0], why, name);
  }
});

const INTERNALS = readFileSync(new URL('../../../src/context/host_scripts/internals.js', import.meta.url), 'utf8');
const PART = 256 * 1024;

// The relay (the host's script world) and the page's bridge (the page's world), each in a context of its own around
// one window, as in the web view; the call's answer, "<callback id>,<json>", is shelved at a loopback listener. Resolves
// with the value the caller got, the page world's own JSON.parse of the json, each answer event's kind ('[' a part,
// ']' the rest, ',' whole) with whether the bridge took it, and the relay's messages and warnings. The events
// `lose(detail)` picks do not reach the bridge. `reply`: the answer comes as the call's one reply, not shelved.
async function callThroughWorlds(json, { lose = () => false, refuse = undefined, reply = false } = {}) {
  const win = Object.assign(new EventTarget(), { crypto });
  const location = { protocol: 'tovalune:', host: 'localhost' };
  const page = vm.createContext({ window: win, location, console });
  // Answer events the page's bridge does not see: `lose(detail)` says which.
  win.addEventListener('__tv_host_answer', (event) => lose(event.detail) && event.stopImmediatePropagation());
  vm.runInContext(INTERNALS, page);
  let got;
  const answered = new Promise((resolve) => (got = resolve));
  const id = win.__HOST_INTERNALS__.transformCallback(got, true);
  const served = await listener(`${id},${json}`, refuse);
  const pieces = piecesOf(`${id},${json}`, 65537);
  const sent = [];
  const warnings = [];
  win.webkit = {
    messageHandlers: {
      tvhost: {
        postMessage: async (message) => {
          sent.push(message.startsWith('{') ? 'call' : message);
          if (message === '+1') return pieces.shift();
          if (reply) return `${id},${json}`;
          return message === '-1' ? '' : `@1:${served.url}`;
        },
      },
    },
  };
  const host = { window: win, location, fetch, setTimeout, TextDecoder, Response, CustomEvent };
  vm.runInNewContext(RELAY, { ...host, console: { warn: (line) => warnings.push(line) } });
  const seen = [];
  win.addEventListener('__tv_host_answer', (event) => {
    seen.push(`${/^\d+(.)/.exec(event.detail)[1]}${event.defaultPrevented ? ' taken' : ''}`);
  });
  win.dispatchEvent(new CustomEvent('__tv_host_message', { detail: '{"cmd":"tv_analyze_midi_folder"}' }));
  const value = await answered;
  await new Promise((resolve) => setTimeout(resolve, 0));
  served.close();
  return { value, expected: vm.runInContext('JSON', page).parse(json), seen, sent, warnings };
}

// A file report as the analysis answers it, its path made of `name`; padded so that `count` of them fill `chars`.
const report = (i, name, pad) => ({
  rel_path: `${name}/${i}.mid`,
  ok: i % 3 !== 0,
  parse_error: i % 3 === 0 ? `bad "chunk" \\ at ${i}` : null,
  candidates: [{ track_index: i, score: i / 7, confidence: -0.5, note_count: 12 }],
  stats: { onset_hist16: Array.from({ length: 16 }, (_, k) => k * i), pad: 'p'.repeat(pad) },
});
const answerWith = (files, extra = {}) =>
  JSON.stringify({ folder_path: '/m', analyzed_files: files.length, files, profile: { v: 1, ...extra } });
const reports = (count, chars, name) => {
  const bare = JSON.stringify(Array.from({ length: count }, (_, i) => report(i, name, 0))).length;
  const pad = Math.max(0, Math.floor((chars - bare) / count));
  return Array.from({ length: count }, (_, i) => report(i, name, pad));
};

test('a long answer is parsed in parts into the value a parse of its whole text gives', async () => {
  const tricky = 'caf\u00e9 "},{" [x] \\ \ud83c\udfb7 \u2028 \u0000';
  const cases = [
    ['an array just under one part', answerWith(reports(400, PART - 200, 'a')), { parts: 1 }],
    ['an array just over one part', answerWith(reports(400, PART + 5000, 'a')), { parts: 2 }],
    ['names with escapes, quotes and other characters', answerWith(reports(300, 5 * PART, tricky)), { parts: 5 }],
    ['one element over a part', answerWith([...reports(1, 2 * PART, 'big'), ...reports(3, 300, 's')]), { parts: 2 }],
    ['the whole value an array', JSON.stringify(reports(200, 3 * PART, tricky)), { parts: 3 }],
    ['an empty array', answerWith([], { text: 'x'.repeat(2 * PART) }), { parts: 0 }],
    ['no array, one long text', JSON.stringify('\u266a'.repeat(3 * PART)), { parts: 0 }],
    ['the long array below the root', JSON.stringify({ a: { files: reports(100, 2 * PART, 'd') } }), { parts: 0 }],
    ['its key twice, the last one kept', `{"files":${JSON.stringify(reports(99, 2 * PART, 'k'))},"files":[]}`, {}],
  ];
  // Fetched in ranges, or in pieces of the host's channel when the first range is refused: either way the parts are
  // cut across the texts the answer came in.
  for (const [name, json, { parts }] of cases) {
    for (const fetched of [true, false]) {
      const label = `${name}${fetched ? '' : ', in pieces'}`;
      const { value, expected, seen, sent, warnings } = await callThroughWorlds(json, {
        refuse: fetched ? undefined : () => 404,
      });
      assert.deepStrictEqual(value, expected, label);
      assert.equal(JSON.stringify(value), JSON.stringify(expected), `${label}: members in the same order`);
      const inParts = parts > 1 ? [...Array(parts).fill('[ taken'), '] taken'] : [','];
      assert.deepEqual(seen, inParts, label);
      if (fetched) {
        assert.deepEqual(sent, ['call', '-1'], `${label}: the host hears the answer was fetched after its parts`);
        assert.deepEqual(warnings, [], label);
      } else {
        assert.ok(sent.length > 2 && sent.slice(1).every((m) => m === '+1'), `${label}: ${sent}`);
        assert.equal(warnings.length, 1, label);
      }
    }
  }
});

test('parts the bridge does not take send the answer whole, with one warning', async () => {
  const json = answerWith(reports(300, 3 * PART, 'w'));
  const cases = [
    ['a part lost', (detail) => /^\d+\[\{"rel_path":"w\/1\d\d\./.test(detail), ['[ taken', ','], /part 2 was not/],
    ['the rest lost', (detail) => /^\d+\]/.test(detail), ['[ taken', '[ taken', '[ taken', ','], /did not add up/],
  ];
  for (const [name, lose, seen, why] of cases) {
    const got = await callThroughWorlds(json, { lose });
    assert.deepStrictEqual(got.value, got.expected, name);
    assert.deepEqual(got.seen, seen, name);
    assert.equal(got.warnings.length, 1, name);
    assert.match(got.warnings[0], why, name);
  }
});

test("the page's bridge takes no part that does not fit and runs no callback for it", () => {
  const win = Object.assign(new EventTarget(), { crypto });
  vm.runInNewContext(INTERNALS, { window: win, location: { protocol: 'tovalune:', host: 'localhost' }, console });
  const got = [];
  const send = (detail) => win.dispatchEvent(new CustomEvent('__tv_host_answer', { detail, cancelable: true }));
  // Each case: the parts taken, then the messages not taken.
  const cases = [
    ['a part cut inside an element', ['[{"x":0}'], ['[{"a":1},{"b"', '][1,"files"]\n{"files":[]}']],
    ['a count that does not match', ['[{"a":1},{"b":2}', '[{"c":3}'], ['][4,"files"]\n{"files":[]}']],
    ['a key with no empty array', ['[{"a":1}'], ['][1,"profile"]\n{"files":[],"profile":{}}']],
    ['a rest with no parts before it', [], ['][0,"files"]\n{"files":[]}']],
    ['a rest that does not parse', ['[1,2'], ['][2,"files"]\n{"files":[]']],
  ];
  for (const [name, taken, refused] of cases) {
    const id = win.__HOST_INTERNALS__.transformCallback((value) => got.push(value), true);
    for (const part of taken) assert.equal(send(`${id}${part}`), false, `${name}: ${part} taken`);
    for (const message of refused) assert.equal(send(`${id}${message}`), true, `${name}: ${message} not taken`);
    assert.deepEqual(got, [], `${name}: no callback ran`);
    send(`${id},{"files":[{"whole":true}]}`);
    assert.equal(
      JSON.stringify(got.splice(0)),
      '[{"files":[{"whole":true}]}]',
      `${name}: the whole answer runs it once`,
    );
  }
});

const REPLY_PART = 32 * 1024;

test('a long answer of one reply is parsed in parts of 32 K characters into the value of its whole text', async () => {
  const tricky = 'caf\u00e9 "},{" [x] \\ \ud83c\udfb7 \u2028 \u0000';
  const cases = [
    ['an analysis answer of some 150 K characters', answerWith(reports(31, 150 * 1024, tricky)), 5],
    ['just over one part', answerWith(reports(40, REPLY_PART + 2000, 'a')), 2],
    ['no array to cut', JSON.stringify('\u266a'.repeat(2 * REPLY_PART)), 0],
    ['short enough for one parse', answerWith(reports(10, REPLY_PART - 500, 'a')), 0],
  ];
  for (const [name, json, parts] of cases) {
    const { value, expected, seen, sent, warnings } = await callThroughWorlds(json, { reply: true });
    assert.deepStrictEqual(value, expected, name);
    assert.equal(JSON.stringify(value), JSON.stringify(expected), `${name}: members in the same order`);
    assert.deepEqual(seen, parts > 0 ? [...Array(parts).fill('[ taken'), '] taken'] : [','], name);
    assert.deepEqual(sent, ['call'], `${name}: nothing more is asked of the host`);
    assert.deepEqual(warnings, [], name);
  }
});

test('a short answer that comes while a long one is handed in parts is not held behind it', async () => {
  const win = Object.assign(new EventTarget(), { crypto });
  const location = { protocol: 'tovalune:', host: 'localhost' };
  vm.runInContext(INTERNALS, vm.createContext({ window: win, location, console }));
  const order = [];
  const json = answerWith(reports(31, 150 * 1024, 'o'));
  const call = (name) =>
    new Promise((resolve) => {
      const id = win.__HOST_INTERNALS__.transformCallback((value) => {
        order.push(name);
        resolve(value);
      }, true);
      const message = JSON.stringify({ cmd: name, callback: id });
      win.dispatchEvent(new CustomEvent('__tv_host_message', { detail: message }));
    });
  win.webkit = {
    messageHandlers: {
      tvhost: {
        postMessage: async (message) => {
          const { cmd, callback } = JSON.parse(message);
          return cmd === 'long' ? `${callback},${json}` : `${callback},"short"`;
        },
      },
    },
  };
  const warnings = [];
  const host = { window: win, location, fetch, setTimeout, TextDecoder, Response, CustomEvent };
  vm.runInNewContext(RELAY, { ...host, console: { warn: (line) => warnings.push(line) } });
  const [long, short] = await Promise.all([call('long'), call('short')]);
  assert.deepEqual(order, ['short', 'long']);
  assert.equal(short, 'short');
  assert.equal(JSON.stringify(long), json);
  assert.deepEqual(warnings, []);
});
