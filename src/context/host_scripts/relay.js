// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel. Each call goes to the host as JSON text;
// its answer comes back as the message's reply, "<callback id>,<JSON value>", and is handed to the page's bridge.
// A long answer is fetched from the host's loopback listener, "@<token>:<url>" (the message "-<token>" then says the
// page has it; when the fetch fails, "+<token>" asks for it in pieces instead), or comes in pieces: "+<token>:<piece>"
// while more follows (the message "+<token>" asks for the next), "=<piece>" for the last one.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  const lost = (error) => console.warn(`[host] a call was not answered: ${error}`);
  const hand = (whole) => window.dispatchEvent(new CustomEvent('__tv_host_answer', { detail: whole }));
  const fetchWhole = (token, url) =>
    fetch(url, { cache: 'no-store', credentials: 'omit' })
      .then((response) => (response.ok ? response.text() : Promise.reject(new Error(`status ${response.status}`))))
      .then(
        (whole) => {
          hand(whole);
          channel.postMessage(`-${token}`).catch(lost);
        },
        (error) => {
          console.warn(`[host] a long answer could not be fetched, it comes in pieces: ${error}`);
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
