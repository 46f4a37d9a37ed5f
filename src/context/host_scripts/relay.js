// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel. Each call goes to the host as JSON text;
// its answer comes back as the message's reply, "<callback id>,<JSON value>", and is handed to the page's bridge.
// A long answer is fetched from the host's loopback listener, "@<token>:<url>" (the message "-<token>" then says the
// page has it; when the fetch fails, "+<token>" asks for it in pieces instead), or comes in pieces: "+<token>:<piece>"
// while more follows (the message "+<token>" asks for the next), "=<piece>" for the last one.
// The web view hands a body to the page's thread whoever reads it, and makes a whole one text in one stretch (a 10 MB
// answer held the page 250-400 ms before its parse): a long answer is read in byte ranges of RANGE_BYTES, the next
// one asked only after the page's thread has had a turn, so that other answers, input and frames go on between them.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  const lost = (error) => console.warn(`[host] a call was not answered: ${error}`);
  const hand = (whole) => window.dispatchEvent(new CustomEvent('__tv_host_answer', { detail: whole }));
  const RANGE_BYTES = 1024 * 1024;
  // A task's turn: whatever waits for the page's thread runs before the caller goes on.
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
  // Where the characters of `bytes` (UTF-8) read up to `at` end: `at`, or the start of a character cut off there.
  const wholeCharactersTo = (bytes, at) => {
    let lead = at - 1;
    while (lead > at - 4 && lead > 0 && (bytes[lead] & 0xc0) === 0x80) lead -= 1;
    const length = bytes[lead] >= 0xf0 ? 4 : bytes[lead] >= 0xe0 ? 3 : bytes[lead] >= 0xc0 ? 2 : 1;
    return lead + length > at ? lead : at;
  };
  // The whole text at `url`, read range by range into one buffer; each range's whole characters are decoded as it
  // comes, by the web view's own body decoder: the page's JSON.parse of a 10 MB answer joined from a TextDecoder's
  // pieces took about twice as long.
  const fetchRanges = async (url) => {
    let joined = null;
    let text = '';
    for (let at = 0, decoded = 0, total = null; total === null || at < total; ) {
      if (at > 0) await turn();
      const headers = { Range: `bytes=${at}-${at + RANGE_BYTES - 1}` };
      const response = await fetch(url, { cache: 'no-store', credentials: 'omit', headers });
      const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(response.headers.get('content-range') ?? '');
      const [first, end, size] = range ? range.slice(1).map(Number) : [];
      if (response.status !== 206 || first !== at || (total ?? size) !== size) {
        throw new Error(`the range from byte ${at} was refused (status ${response.status})`);
      }
      total = size;
      joined ??= new Uint8Array(total);
      const bytes = await response.arrayBuffer();
      if (bytes.byteLength !== end - at + 1) throw new Error(`the range from byte ${at} broke off`);
      joined.set(new Uint8Array(bytes), at);
      at += bytes.byteLength;
      const to = at < total ? wholeCharactersTo(joined, at) : total;
      text += await new Response(joined.subarray(decoded, to)).text();
      decoded = to;
    }
    return text;
  };
  const fetchWhole = (token, url) =>
    fetchRanges(url).then(
      (whole) => {
        hand(whole);
        channel.postMessage(`-${token}`).catch(lost);
      },
      (error) => {
        console.warn(`[host] a long answer could not be fetched, it comes in pieces: ${error?.message ?? error}`);
        channel.postMessage(`+${token}`).then((next) => deliver(next), lost);
      },
    );
  const deliver = (answer, head = '') => {
    if (typeof answer !== 'string') return;
    if (answer.startsWith('@')) {
      const colon = answer.indexOf(':');
      fetchWhole(answer.slice(1, colon), answer.slice(colon + 1));
    } else if (answer.startsWith('+')) {
      const colon = answer.indexOf(':');
      const more = head + answer.slice(colon + 1);
      channel.postMessage(answer.slice(0, colon)).then((next) => deliver(next, more), lost);
    } else if (answer === '!') {
      lost('the rest of a long answer is gone');
    } else {
      hand(answer.startsWith('=') ? head + answer.slice(1) : answer);
    }
  };
  window.addEventListener('__tv_host_message', (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail).then((answer) => deliver(answer), lost);
  });
})();
