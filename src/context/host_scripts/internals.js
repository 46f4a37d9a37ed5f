// The bridge primitives of the program's own page: command calls with single-use callbacks, the callback registry,
// the queue that holds calls until the message function exists, asset URLs and the delivery of host events.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  if (window.__HOST_INTERNALS__) return;

  const callbacks = new Map();
  const queue = [];
  let retry = null;

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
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
