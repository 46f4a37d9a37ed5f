// A dedicated Worker for page tests under Node, which has none: it runs the script behind its blob URL (made with
// Node's URL.createObjectURL and Blob, which the test's window must use) in a scope of its own, and the two sides
// talk over a real MessageChannel, so that transferred buffers and ports move as they do in the web view.
import { resolveObjectURL } from 'node:buffer';

/**
 * A Worker class whose workers' global `fetch` is `workerFetch`. `started` collects `{ terminated }` per worker.
 * With `refusePorts`, posting a port to the worker throws, as a structured clone that cannot take it does.
 */
export function workerClass(workerFetch, { started = [], refusePorts = false } = {}) {
  return class Worker {
    #port;
    #record = { terminated: false };

    constructor(url) {
      const { port1, port2 } = new MessageChannel();
      this.#port = port1;
      this.onmessage = null;
      this.onerror = null;
      started.push(this.#record);
      port1.onmessage = (event) => this.onmessage?.(event);
      const scope = {
        fetch: workerFetch,
        postMessage: (message, transfer) => port2.postMessage(message, transfer),
        set onmessage(fn) {
          port2.onmessage = fn;
        },
      };
      resolveObjectURL(url)
        .text()
        .then((source) => new Function('self', source)(scope))
        .catch((error) => this.onerror?.({ message: String(error?.message ?? error), preventDefault() {} }));
    }

    postMessage(message, transfer = []) {
      if (refusePorts && transfer.some((item) => item instanceof MessagePort)) {
        throw new DOMException('MessagePort cannot be cloned', 'DataCloneError');
      }
      this.#port.postMessage(message, transfer);
    }

    terminate() {
      this.#record.terminated = true;
      this.#port.close();
    }
  };
}
