// Runs in the real page: the host objects, command calls, events, the queue, refusals and the dialog page script.
(async () => {
  if (location.protocol !== 'tovalune:') {
    tvReport('foreign', {
      host: typeof window.__HOST__,
      internals: typeof window.__HOST_INTERNALS__,
      isHost: typeof window.isHost,
      channel: typeof window.webkit?.messageHandlers?.tvhost,
    });
    tvDone();
    return;
  }
  const host = window.__HOST__;
  const { invoke } = host.core;

  tvReport('shape', {
    namespaces: Object.keys(host),
    topInvoke: typeof host.invoke,
    coreListen: typeof host.core.listen,
    isHost: host.core.isHost(),
    frozenCore: Object.isFrozen(host.core),
  });
  await tvStep('replace-plugin', () => {
    try {
      host.dialog = null;
    } catch {
      // strict code throws; either way the namespace stays
    }
    return typeof host.dialog.save;
  });
  tvReport('asset-url', host.core.convertFileSrc('/tmp/a b/c:d.sf2'));

  await tvStep('greet', () => invoke('greet', { name: 'sax' }));
  await tvStep('missing-arg', () => invoke('tv_read_text_file', {}));
  await tvStep('not-found', () => invoke('TV_READ_TEXT_FILE', { filePath: '/x' }));
  await tvStep('refused', () => invoke('plugin:window|set_title', { title: 'x' }));
  await tvStep('resource', () => host.path.resolveResource('assets/x.sf2'));
  await tvStep('bad-event-name', () => host.event.listen('bad name!', () => {}));

  await tvStep('page-event', async () => {
    let unlisten;
    const record = await new Promise((resolve) => {
      host.event.listen('tv-bridge-test', resolve).then((fn) => {
        unlisten = fn;
        host.event.emit('tv-bridge-test', { n: 1 });
      });
    });
    await unlisten();
    return { keys: Object.keys(record).sort(), event: record.event, payload: record.payload, id: typeof record.id };
  });

  await tvStep('backend-event', async () => {
    const store = await host.store.Store.load('bridge-test.json', { autoSave: false });
    const seen = new Promise((resolve) => store.onKeyChange('k', resolve));
    await store.set('k', 42);
    return { value: await seen, get: await store.get('k'), missing: (await store.get('nothing')) === undefined };
  });

  await tvStep('queued', async () => {
    const internals = window.__HOST_INTERNALS__;
    const send = internals.ipc;
    delete internals.ipc;
    const order = [];
    const calls = ['first', 'second', 'third'].map((name) => invoke('greet', { name }).then(() => order.push(name)));
    await new Promise((r) => setTimeout(r, 120));
    const before = order.length;
    internals.ipc = send;
    await Promise.all(calls);
    return { before, order };
  });

  await tvStep('alert', () => {
    const answer = window.alert('hello');
    return answer === undefined ? 'undefined' : typeof answer;
  });
  await tvStep('confirm', async () => {
    const answer = window.confirm('sure?');
    const isPromise = answer instanceof Promise;
    try {
      await answer;
      return { isPromise, outcome: 'resolved' };
    } catch (error) {
      return { isPromise, outcome: error };
    }
  });

  tvReport('main-done', true);
  location.href = window.tvForeignUrl;
})();
