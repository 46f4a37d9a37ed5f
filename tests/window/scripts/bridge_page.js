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
    let heard = false;
    const seen = new Promise((resolve) => store.onKeyChange('k', resolve)).then((value) => {
      heard = true;
      return value;
    });
    await store.set('k', 42);
    const heardBeforeAnswer = heard;
    // An object key that a script literal would take for the prototype comes back as the key it is.
    await store.set('proto', JSON.parse('{"__proto__":{"x":1},"y":2}'));
    const proto = await store.get('proto');
    return {
      value: await seen,
      heardBeforeAnswer,
      get: await store.get('k'),
      missing: (await store.get('nothing')) === undefined,
      protoKeys: Object.keys(proto),
      protoX: proto.__proto__?.x,
    };
  });

  // Calls of the main thread and of the file worker all in flight at once: each answer and each error text reaches
  // its own caller unchanged, and each kind settles in the order it was asked.
  await tvStep('in-flight', async () => {
    const odd = "q\"\\\u2028\ud83c\udfb7</script>'); x('";
    const dir = `${await host.path.homeDir()}/bridge-in-flight`;
    const cases = (i) => {
      const name = `${odd}${i}`;
      const file = `${dir}/${i}.txt`;
      const none = 'read failed: No such file or directory';
      return [
        ['main', 'greet', { name }, 'value', `Hello, ${name}! Welcome to Tovalune.`],
        ['main', `tv_${name}`, {}, 'error', `command tv_${name} not found`],
        ['files', 'tv_write_text_file', { filePath: file, content: name }, 'value', file],
        ['files', 'tv_read_text_file', { filePath: file }, 'value', name],
        ['files', 'tv_read_text_file', { filePath: `${file}.none` }, 'error', none],
      ];
    };
    const settled = { main: [], files: [] };
    const wrong = [];
    const calls = [];
    for (let i = 0; i < 40; i += 1) {
      for (const [kind, cmd, args, how, want] of cases(i)) {
        const at = calls.length;
        const call = invoke(cmd, args).then(
          (value) => ['value', value],
          (error) => ['error', error],
        );
        calls.push(
          call.then(([gotHow, got]) => {
            settled[kind].push(at);
            if (gotHow !== how || got !== want) wrong.push({ cmd, how: gotHow, got });
          }),
        );
      }
    }
    await Promise.all(calls);
    const inOrder = (list) => list.every((v, k) => k === 0 || v > list[k - 1]);
    return {
      wrong: wrong.slice(0, 3),
      answered: calls.length,
      mainInOrder: inOrder(settled.main),
      filesInOrder: inOrder(settled.files),
    };
  });

  // Two long answers (the page fetches them from the loopback listener in ranges) among short ones of their own file
  // worker: every text arrives whole, the second long one after the first, and none of the later reads settles
  // before them. The first one's characters take three bytes each, so a range's end falls inside one; the second
  // takes several ranges.
  await tvStep('long-answer', async () => {
    const dir = `${await host.path.homeDir()}/bridge-long-answer`;
    const long = {
      long: `${'q"\\\u2028\ud83c\udfb7</script>\''}${'\u266a'.repeat(400000)}end`,
      longer: `${'\ud83c\udfb7 x'.repeat(600000)}end`,
    };
    for (const [name, text] of Object.entries(long)) {
      await invoke('tv_write_text_file', { filePath: `${dir}/${name}.txt`, content: text });
    }
    const short = (i) => `short ${i} \ud83c\udfb7`;
    const writes = [];
    for (let i = 0; i < 20; i += 1) {
      writes.push(invoke('tv_write_text_file', { filePath: `${dir}/${i}.txt`, content: short(i) }));
    }
    await Promise.all(writes);
    const order = [];
    const read = (name, want) =>
      invoke('tv_read_text_file', { filePath: `${dir}/${name}.txt` }).then((got) => {
        order.push(name);
        return got === want;
      });
    const reads = [read('long', long.long), read('longer', long.longer)];
    for (let i = 0; i < 20; i += 1) reads.push(read(i, short(i)));
    const whole = await Promise.all(reads);
    // The long answers came as bodies from the loopback listener, not through the window's thread: each URL read
    // more than once (its ranges).
    const ranges = new Map();
    for (const entry of performance.getEntriesByType('resource')) {
      if (/^http:\/\/127\.0\.0\.1:\d+\/answer\//.test(entry.name)) {
        ranges.set(entry.name, (ranges.get(entry.name) ?? 0) + 1);
      }
    }
    return {
      whole: whole.every(Boolean),
      first: order.slice(0, 2),
      inOrder: order.slice(2).every((v, k) => v === k),
      fetched: [...ranges.values()].sort((a, b) => a - b),
    };
  });

  // Two long answers whose value is a long array (a store's values and entries: 40 entries of some 20 K characters
  // with quotes, brackets, escapes and characters beyond ASCII in their texts), each handed to the page's bridge in
  // parts, among short calls of their own queue: both equal the values written, in order, none passed by a short one.
  await tvStep('long-parts', async () => {
    const store = await host.store.load('bridge-long-parts.json', { autoSave: false });
    const key = (i) => `${String(i).padStart(3, '0')} "},{" \ud83c\udfb7`;
    const value = (i) => Array.from({ length: 600 }, (_, k) => `${i}.${k} caf\u00e9 "},{" [x] \\ \u2028`);
    await Promise.all(Array.from({ length: 40 }, (_, i) => store.set(key(i), value(i))));
    const entries = Array.from({ length: 40 }, (_, i) => [key(i), value(i)]);
    let parts = 0;
    const count = (event) => (parts += /^\d+\[/.test(String(event.detail).slice(0, 24)) ? 1 : 0);
    window.addEventListener('__tv_host_answer', count);
    const order = [];
    const settled = (name, call) => call.then((got) => (order.push(name), got));
    const got = [settled('values', store.values()), settled('entries', store.entries())];
    for (let i = 0; i < 5; i += 1) got.push(settled(i, store.length()));
    const [values, pairs] = await Promise.all(got);
    window.removeEventListener('__tv_host_answer', count);
    return {
      values: JSON.stringify(values) === JSON.stringify(entries.map(([, v]) => v)),
      entries: JSON.stringify(pairs) === JSON.stringify(entries),
      order: order.join(' '),
      inParts: parts >= 4,
    };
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
