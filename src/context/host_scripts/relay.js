// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel. Each call goes to the host as JSON text;
// its answer comes back as the message's reply, "<callback id>,<JSON value>", and is handed to the page's bridge.
// A long answer is fetched from the host's loopback listener, "@<token>:<url>" (the message "-<token>" then says the
// page has it; when the fetch fails, "+<token>" asks for it in pieces instead), or comes in pieces: "+<token>:<piece>"
// while more follows (the message "+<token>" asks for the next), "=<piece>" for the last one.
// The web view hands a body to the page's thread whoever reads it, and makes a whole one text in one stretch (a 10 MB
// answer held the page 250-400 ms before its parse): a long answer is read in byte ranges of RANGE_BYTES, the next
// one asked only after the page's thread has had a turn, so that other answers, input and frames go on between them.
// A long answer reaches the page's bridge in parts it parses one at a time, with a turn of the page's thread between
// them (its one JSON.parse held the page 125-290 ms): "<callback id>[<elements>", some elements of the answer's longest
// array, then "<callback id>]<[count, key]>\n<the rest>", the rest with that array left empty, under `key` of the
// root object (null when the array is the whole answer). The bridge marks each part it took (preventDefault); a part
// it did not take, or a count that does not add up, sends the answer whole instead, with a warning. The text of a
// long answer is kept as the pieces it came in and each part is cut from the pieces it spans: a text joined from
// them is copied into one block the first time it is searched or cut, which held the page's thread 30-130 ms for
// 10 MB in one stretch. An answer that comes as one reply but is still long (a folder analysis of some 150 KB) is
// followed and handed in parts the same way, in smaller ones, so that a short answer that comes meanwhile is not held
// behind its one parse.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  const lost = (error) => console.warn(`[host] a call was not answered: ${error}`);
  const ANSWER_EVENT = '__tv_host_answer';
  const hand = (whole) => window.dispatchEvent(new CustomEvent(ANSWER_EVENT, { detail: whole }));
  const RANGE_BYTES = 256 * 1024;
  const PART_CHARS = 256 * 1024;
  // A one-reply answer longer than this is followed and handed in parts of this length.
  const REPLY_PART_CHARS = 32 * 1024;
  // A task's turn: whatever waits for the page's thread runs before the caller goes on.
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
  // The length of the UTF-8 character whose first byte is `lead`.
  const lengthOf = (lead) => (lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1);
  // Where the whole characters of `bytes` (UTF-8) read from `from` on end: its length, or the start of a character
  // cut off by its end.
  const wholeCharactersTo = (bytes, from) => {
    const at = bytes.length;
    let lead = at - 1;
    while (lead > at - 4 && lead > from && (bytes[lead] & 0xc0) === 0x80) lead -= 1;
    return lead >= from && lead + lengthOf(bytes[lead]) > at ? lead : at;
  };
  // A text kept as the pieces it came in: its length, a slice of it (made of the pieces the slice spans) and,
  // when it is needed whole, the whole text.
  const pieceList = () => {
    const pieces = [];
    let length = 0;
    const slice = (from, to = length) => {
      let out = '';
      let start = 0;
      for (const piece of pieces) {
        const end = start + piece.length;
        if (end > from && start < to) out += piece.slice(Math.max(0, from - start), to - start);
        if (end >= to) break;
        start = end;
      }
      return out;
    };
    const add = (piece) => {
      pieces.push(piece);
      length += piece.length;
    };
    return {
      add,
      slice,
      whole: () => pieces.join(''),
      get length() {
        return length;
      },
    };
  };
  // Follows a JSON text given piece by piece, outside its strings, for its longest array that is the whole value or a
  // member of the root object, and the commas between that array's elements where a part can end, about PART_CHARS
  // apart (`partChars`). `found(text)`, once all of `text` went through: the array's bounds, its element count, its key (JSON text;
  // 'null' for the whole value) and the cuts; null when there is no such array with a cut, when another member has its
  // key (the parse keeps the last one) or when the text does not close.
  const arrayFinder = (partChars = PART_CHARS) => {
    let at = 0;
    let depth = 0;
    let inString = false;
    let escaped = false;
    let root = 0; // the first bracket of the text: '{' or '['
    let keyNext = false; // a string at depth 1 now is a member's key
    const keys = []; // where the keys of the root object's members start and end
    let array = null;
    let longest = null;
    const feed = (piece) => {
      for (let i = 0; i < piece.length; i += 1) {
        const c = piece.charCodeAt(i);
        if (inString) {
          if (escaped) escaped = false;
          else if (c === 0x5c) escaped = true;
          else if (c === 0x22) {
            inString = false;
            if (keyNext) keys.at(-1)[1] = at + i + 1;
            keyNext = false;
          }
        } else if (c === 0x22) {
          inString = true;
          if (keyNext) keys.push([at + i, -1]);
        } else if (c === 0x5b || c === 0x7b) {
          if (depth === 0) root ||= c;
          if (c === 0x5b && !array && (depth === 0 || (depth === 1 && root === 0x7b))) {
            array = { depth, key: depth === 1 ? keys.length - 1 : -1, from: at + i, to: -1, commas: 0, cuts: [] };
            array.last = at + i;
          }
          depth += 1;
          keyNext = depth === 1 && c === 0x7b;
        } else if (c === 0x5d || c === 0x7d) {
          depth -= 1;
          if (array?.depth === depth) {
            array.to = at + i + 1;
            if (array.cuts.length > 0 && array.to - array.from > (longest?.to ?? 0) - (longest?.from ?? 0)) {
              longest = array;
            }
            array = null;
          }
        } else if (c === 0x2c) {
          keyNext = depth === 1 && root === 0x7b;
          if (array && depth === array.depth + 1) {
            array.commas += 1;
            if (at + i - array.last >= partChars) array.cuts.push((array.last = at + i));
          }
        }
      }
      at += piece.length;
    };
    const found = (text) => {
      if (!longest || depth !== 0 || inString || at !== text.length) return null;
      const { from, to, commas, cuts } = longest;
      if (longest.key < 0) return { from, to, count: commas + 1, key: 'null', cuts };
      const keyOf = ([start, end]) => JSON.parse(text.slice(start, end));
      const key = keyOf(keys[longest.key]);
      if (keys.some((other, k) => k !== longest.key && keyOf(other) === key)) return null;
      return { from, to, count: commas + 1, key: JSON.stringify(key), cuts };
    };
    return { feed, found };
  };
  // Hands `text` (a pieceList), a long answer, to the page's bridge: in parts when `found` (arrayFinder) has its
  // longest array. The first part waits for a turn too: the last piece's decoding and reading came just before.
  const handInParts = async (text, found) => {
    const head = text.slice(0, 24);
    const id = head.slice(0, head.indexOf(','));
    const taken = (detail) => !window.dispatchEvent(new CustomEvent(ANSWER_EVENT, { detail, cancelable: true }));
    const ends = found ? [found.from + 1, ...found.cuts.flatMap((cut) => [cut, cut + 1]), found.to - 1] : [];
    for (let k = 0; k < ends.length; k += 2) {
      await turn();
      if (!taken(`${id}[${text.slice(ends[k], ends[k + 1])}`)) {
        console.warn(`[host] the answer to call ${id} is parsed whole: its part ${k / 2 + 1} was not taken`);
        return hand(text.whole());
      }
    }
    if (found) {
      await turn();
      const rest = `${text.slice(id.length + 1, found.from)}[]${text.slice(found.to)}`;
      if (taken(`${id}][${found.count},${found.key}]\n${rest}`)) return undefined;
      console.warn(`[host] the answer to call ${id} is parsed whole: its parts did not add up`);
    }
    return hand(text.whole());
  };
  // The whole text at `url` (a pieceList), read range by range; each range's whole characters are decoded as it comes,
  // by the web view's own body decoder (the page's JSON.parse of a 10 MB answer joined from a TextDecoder's pieces took
  // about twice as long). A character cut by a range's end is decoded by itself once the next range has its rest. No
  // buffer of the whole answer is made, nor a copy of a range: zeroing one of 10 MB held the page's thread 40-50 ms at
  // the first range. The page's thread has a turn between a range's decoding and its reading, which then asks for the
  // next range: without it the first range's decoding and reading held it 20-30 ms under load in one stretch (the
  // code not compiled yet).
  const fetchRanges = async (url, finder) => {
    const text = pieceList();
    const decoder = new TextDecoder();
    let cut = new Uint8Array(0); // the first bytes of a character the last range ended in
    for (let at = 0, total = null; total === null || at < total; ) {
      const headers = { Range: `bytes=${at}-${at + RANGE_BYTES - 1}` };
      const response = await fetch(url, { cache: 'no-store', credentials: 'omit', headers });
      const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(response.headers.get('content-range') ?? '');
      const [first, end, size] = range ? range.slice(1).map(Number) : [];
      if (response.status !== 206 || first !== at || (total ?? size) !== size) {
        throw new Error(`the range from byte ${at} was refused (status ${response.status})`);
      }
      total = size;
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.byteLength !== end - at + 1) throw new Error(`the range from byte ${at} broke off`);
      at += bytes.byteLength;
      // The cut character with the bytes that continue it at this range's start.
      let from = 0;
      let head = '';
      if (cut.length > 0) {
        const missing = lengthOf(cut[0]) - cut.length;
        while (from < bytes.length && from < missing && (bytes[from] & 0xc0) === 0x80) from += 1;
        const joined = new Uint8Array(cut.length + from);
        joined.set(cut);
        joined.set(bytes.subarray(0, from), cut.length);
        cut = joined;
        if (from === bytes.length && from < missing && at < total) continue;
        head = decoder.decode(cut);
      }
      const to = at < total ? wholeCharactersTo(bytes, from) : bytes.length;
      cut = bytes.slice(to);
      const piece = await new Response(bytes.subarray(from, to)).text();
      await turn();
      for (const decoded of head ? [head, piece] : [piece]) {
        finder.feed(decoded);
        text.add(decoded);
      }
    }
    return text;
  };
  const fetchWhole = (token, url, finder = arrayFinder()) =>
    fetchRanges(url, finder).then(
      async (whole) => {
        await handInParts(whole, finder.found(whole));
        channel.postMessage(`-${token}`).catch(lost);
      },
      (error) => {
        console.warn(`[host] a long answer could not be fetched, it comes in pieces: ${error?.message ?? error}`);
        channel.postMessage(`+${token}`).then((next) => deliver(next), lost);
      },
    );
  // A long answer that came as one reply: followed a part's length at a time, with a turn of the page's thread
  // between, then handed in parts.
  const handReply = async (answer) => {
    const text = pieceList();
    const finder = arrayFinder(REPLY_PART_CHARS);
    for (let at = 0; at < answer.length; at += REPLY_PART_CHARS) {
      if (at > 0) await turn();
      const piece = answer.slice(at, at + REPLY_PART_CHARS);
      finder.feed(piece);
      text.add(piece);
    }
    await handInParts(text, finder.found(text));
  };
  const deliver = (answer, pieces = pieceList(), finder = arrayFinder()) => {
    if (typeof answer !== 'string') return;
    if (answer.startsWith('@')) {
      const colon = answer.indexOf(':');
      fetchWhole(answer.slice(1, colon), answer.slice(colon + 1));
    } else if (answer.startsWith('+')) {
      const colon = answer.indexOf(':');
      const piece = answer.slice(colon + 1);
      finder.feed(piece);
      pieces.add(piece);
      channel.postMessage(answer.slice(0, colon)).then((next) => deliver(next, pieces, finder), lost);
    } else if (answer === '!') {
      lost('the rest of a long answer is gone');
    } else if (answer.startsWith('=')) {
      const piece = answer.slice(1);
      finder.feed(piece);
      pieces.add(piece);
      handInParts(pieces, finder.found(pieces)).catch(lost);
    } else if (answer.length > REPLY_PART_CHARS) {
      handReply(answer).catch(lost);
    } else {
      hand(answer);
    }
  };
  window.addEventListener('__tv_host_message', (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail).then((answer) => deliver(answer), lost);
  });
})();
