// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel. Each call goes to the host as JSON text;
// its answer comes back as the message's reply, "<callback id>,<JSON value>", and is handed to the page's bridge.
// A long answer is fetched from the host's loopback listener, "@<token>:<url>" (the message "-<token>" then says the
// page has it; when the fetch fails, "+<token>" asks for it in pieces instead), or comes in pieces: "+<token>:<piece>"
// while more follows (the message "+<token>" asks for the next), "=<piece>" for the last one.
// The web view hands a body to the page's thread at some 60-70 ms a MB whoever reads it, in one stretch for a body
// that came whole: a long answer is read in byte ranges of RANGE_BYTES, the next one asked only after the page's
// thread has had a turn, so that other answers, input and frames go on between them.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  const lost = (error) => console.warn(`[host] a call was not answered: ${error}`);
  const hand = (whole) => window.dispatchEvent(new CustomEvent('__tv_host_answer', { detail: whole }));
  const RANGE_BYTES = 1024 * 1024;
  // A task's turn: whatever waits for the page's thread runs before the caller goes on.
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
  // The whole text at `url`, read range by range and decoded as it comes (a character may span two ranges).
  const fetchRanges = async (url) => {
    const decoder = new TextDecoder();
    let text = '';
    for (let at = 0, total = null; total === null || at < total; ) {
      if (at > 0) await turn();
      const headers = { Range: `bytes=${at}-${at + RANGE_BYTES - 1}` };
      const response = await fetch(url, { cache: 'no-store', credentials: 'omit', headers });
      const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(response.headers.get('content-range') ?? '');
      const [first, end, size] = range ? range.slice(1).map(Number) : [];
      if (response.status !== 206 || first !== at || (total ?? size) !== size) {
        throw new Error(`the range from byte ${at} was refused (status ${response.status})`);
      }
      total = size;
      const bytes = await response.arrayBuffer();
      if (bytes.byteLength !== end - at + 1) throw new Error(`the range from byte ${at} broke off`);
      at += bytes.byteLength;
      text += decoder.decode(bytes, { stream: at < total });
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
