// The bridge primitives of the program's own page: command calls with single-use callbacks, the callback registry,
// the queue that holds calls until the message function exists, the delivery of answers and host events, and asset
// URLs.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  if (window.__HOST_INTERNALS__) return;

  const callbacks = new Map();
  const queue = [];
  let retry = null;

  // Callback ids are random, drawn a batch at a time: a draw of its own for each id costs more than a whole call.
  const ids = new Uint32Array(256);
  let nextId = ids.length;
  function randomId() {
    if (nextId === ids.length) {
      window.crypto.getRandomValues(ids);
      nextId = 0;
    }
    return ids[nextId++];
  }

  function transformCallback(callback, once = false) {
    let id = randomId();
    while (callbacks.has(id)) id = randomId();
    callbacks.set(id, { callback, once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (!entry) {
      console.warn(`[host] answer for callback ${id} dropped: the callback no longer exists`);
      return;
    }
    if (entry.once) callbacks.delete(id);
    if (typeof entry.callback === 'function') entry.callback(data);
  }

  function flush() {
    const send = internals.ipc;
    if (typeof send !== 'function') return;
    clearInterval(retry);
    retry = null;
    while (queue.length > 0) send(queue.shift());
  }

  function post(message) {
    if (queue.length === 0 && typeof internals.ipc === 'function') {
      internals.ipc(message);
      return;
    }
    queue.push(message);
    if (typeof internals.ipc === 'function') flush();
    else if (retry === null) retry = setInterval(flush, 50);
  }

  function invoke(cmd, args = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        unregisterCallback(error);
        resolve(value);
      }, true);
      const error = transformCallback((value) => {
        unregisterCallback(callback);
        reject(value);
      }, true);
      post({ cmd, callback, error, payload: args ?? {}, options });
    });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${protocol}://localhost/${encodeURIComponent(filePath)}`;
  }

  // Host emissions: each [handler, listenerId] pair gets {event, payload, id}, one after another.
  function emitEvent(event, payload, listeners) {
    for (const [handler, id] of listeners) {
      const entry = callbacks.get(handler);
      if (entry && typeof entry.callback === 'function') entry.callback({ event, payload, id });
    }
  }

  // The host's answers as the relay hands them over: "<callback id>,<JSON value>", or a long one in parts, each parsed
  // as it comes: "<callback id>[<elements>" (some elements of its longest array, in order), then
  // "<callback id>]<[count, key]>\n<the rest>", the rest of the value with that array empty, under `key` (null: the
  // array is the value). A part taken is marked (preventDefault); the relay sends the answer whole instead of one not
  // taken. The value is the one a JSON.parse of the whole text gives: the elements go into the rest's own empty array,
  // so the members keep their order.
  const parts = new Map(); // callback id -> the elements parsed so far
  const takeRest = (elements, rest) => {
    const newline = rest.indexOf('\n');
    const [count, key] = JSON.parse(rest.slice(0, newline));
    const value = JSON.parse(rest.slice(newline + 1));
    const array = key === null ? value : value?.[key];
    if (!Array.isArray(array) || array.length !== 0 || elements?.length !== count) return undefined;
    for (const element of elements) array.push(element);
    return { value };
  };
  window.addEventListener('__tv_host_answer', (event) => {
    const answer = event.detail;
    if (typeof answer !== 'string') return;
    const at = /^\d+/.exec(answer.slice(0, 24))?.[0].length ?? 0;
    const id = answer.slice(0, at);
    const elements = parts.get(id);
    parts.delete(id);
    if (answer[at] === '[') {
      const more = elements ?? [];
      try {
        for (const element of JSON.parse(`[${answer.slice(at + 1)}]`)) more.push(element);
      } catch {
        return;
      }
      parts.set(id, more);
      event.preventDefault();
    } else if (answer[at] === ']') {
      let whole;
      try {
        whole = takeRest(elements, answer.slice(at + 1));
      } catch {
        return;
      }
      if (!whole) return;
      event.preventDefault();
      runCallback(Number(id), whole.value);
    } else {
      const comma = answer.indexOf(',');
      runCallback(Number(answer.slice(0, comma)), JSON.parse(answer.slice(comma + 1)));
    }
  });

  const internals = {
    invoke,
    transformCallback,
    unregisterCallback,
    runCallback,
    convertFileSrc,
    emitEvent,
  };
  Object.defineProperty(window, '__HOST_INTERNALS__', { value: internals, configurable: false, writable: false });
  Object.defineProperty(window, 'isHost', { value: true, configurable: false, writable: false });
})();
