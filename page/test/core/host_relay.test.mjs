// The host relay's read of a long answer: the real script in a window of its own, whose channel names a shelved answer,
// and its fetch (Node's) against a loopback server that serves the answer's bytes in ranges as the program's listener
// does. The answer the page is handed must be the shelved text, byte for byte, whatever the ranges cut.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import vm from 'node:vm';

const RELAY = readFileSync(new URL('../../../src/context/host_scripts/relay.js', import.meta.url), 'utf8');
const RANGE = 1024 * 1024;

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

// The relay in a window of the program's page. Its channel answers the one call with "@1:<url>", "+1" (pieces, after
// a failed fetch) with the whole text as the last piece, "-1" with nothing. Resolves with what the page was handed.
function relayWindow(url, text) {
  const win = new EventTarget();
  const sent = [];
  const warnings = [];
  win.webkit = {
    messageHandlers: {
      tvhost: {
        postMessage: async (message) => {
          sent.push(message.startsWith('{') ? 'call' : message);
          if (message === '+1') return `=${text}`;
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
  return { handed, sent, warnings };
}

test('a shelved answer reaches the page whole, read in ranges of a megabyte', async () => {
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
    [
      'a range refused',
      (first) => (first === RANGE ? 404 : null),
      /range from byte 1048576 was refused \(status 404\)/,
    ],
    ['the listener gone', (first) => (first === RANGE ? 'gone' : null), /could not be fetched/],
  ];
  for (const [name, refuse, why] of cases) {
    const served = await listener(text, refuse);
    const relay = relayWindow(served.url, text);
    const handed = await relay.handed;
    served.close();
    assert.ok(handed === text, `${name}: the page was handed other text`);
    assert.deepEqual(served.asked, [0, RANGE], `${name}: no range after the failed one`);
    assert.deepEqual(relay.sent, ['call', '+1'], `${name}: the pieces are asked for, the fetch never said done`);
    assert.equal(relay.warnings.length, 1, name);
    assert.match(relay.warnings[0], why, name);
  }
});
