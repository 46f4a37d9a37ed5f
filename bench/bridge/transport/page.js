// The page of bench/bridge/transport: reads the file the way the URL's fragment names and reports the bytes, the
// pieces and the time. "body": one fetch body read on the page's thread; "ws": WebSocket messages on the page's
// thread; "body-worker" and "ws-worker": the same in a dedicated worker, which counts the bytes and tells the page
// once at the end. The program (loader.c) measures the CPU time of the web view's main thread meanwhile.
const say = (text) => window.webkit.messageHandlers.bench.postMessage(text);

function readBody(url) {
  return fetch(url).then(async (res) => {
    const reader = res.body.getReader();
    let bytes = 0;
    let pieces = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return { bytes, pieces };
      bytes += value.byteLength;
      pieces += 1;
    }
  });
}

function readSocket(url) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url);
    socket.binaryType = 'arraybuffer';
    let bytes = 0;
    let pieces = 0;
    socket.onmessage = ({ data }) => {
      bytes += data.byteLength;
      pieces += 1;
    };
    socket.onclose = () => resolve({ bytes, pieces });
    socket.onerror = () => reject(new Error('WebSocket failed'));
  });
}

function inWorker(kind, url) {
  const source = `const readBody = ${readBody}; const readSocket = ${readSocket};
    (${kind === 'ws' ? 'readSocket' : 'readBody'})(${JSON.stringify(url)}).then(postMessage, (e) => postMessage({ error: String(e) }));`;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  return new Promise((resolve) => {
    worker.onmessage = ({ data }) => resolve(data);
  });
}

window.addEventListener('load', () =>
  setTimeout(async () => {
    const mode = location.hash.slice(1);
    const url = { body: `${location.origin}/body`, ws: `ws://${location.host}/ws` };
    const kind = mode.startsWith('ws') ? 'ws' : 'body';
    say('start');
    const start = performance.now();
    const read = mode.endsWith('-worker')
      ? inWorker(kind, url[kind])
      : kind === 'ws'
        ? readSocket(url.ws)
        : readBody(url.body);
    const got = await read;
    say(`report=${JSON.stringify({ mode, ...got, ms: Math.round(performance.now() - start) })}`);
  }, 500),
);
