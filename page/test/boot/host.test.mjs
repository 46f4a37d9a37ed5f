import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  hasHostInvoke,
  hasHostSaveStack,
  hostInvoke,
  pickOpenPath,
  pickSavePath,
  saveFilterFor,
} from '../../src/boot/host.js';
import { createFakeHost } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';

test('save filter by MIME type or file name, first matching row', async (t) => {
  const pdf = { name: 'PDF', extensions: ['pdf'] };
  const midi = { name: 'MIDI', extensions: ['mid', 'midi'] };
  const json = { name: 'JSON', extensions: ['json'] };
  for (const [name, file, mime, expected] of [
    ['pdf by type', 'print', 'application/pdf', pdf],
    ['pdf by name, upper case', 'SONG.PDF', '', pdf],
    ['midi by type', 'x', 'audio/midi', midi],
    ['.midi name', 'tune.midi', '', midi],
    ['.mid name', 'tune.mid', 'application/octet-stream', midi],
    ['json by type', 'a.txt', 'application/json', json],
    ['pdf wins over a .json name', 'a.json', 'application/pdf', pdf],
    ['unknown type', 'notes.log', 'text/plain', null],
    ['nothing given', undefined, undefined, null],
  ]) {
    await t.test(name, () => assert.deepEqual(saveFilterFor(file, mime), expected));
  }
});

test('host presence', async (t) => {
  const full = createFakeHost().globals;
  for (const [name, globals, invoke, saveStack] of [
    ['plain browser', {}, false, false],
    ['full host', full, true, true],
    ['host without dialogs', { __HOST__: { core: full.__HOST__.core } }, true, false],
    ['host object without core', { __HOST__: {} }, false, false],
    ['only the internal bridge', { __HOST_INTERNALS__: { invoke: async () => 'ok' } }, true, false],
  ]) {
    await t.test(name, async () => {
      const page = createPageWindow();
      Object.assign(page.win, globals);
      assert.equal(hasHostInvoke(page.win), invoke);
      assert.equal(hasHostSaveStack(page.win), saveStack);
      await page.close();
    });
  }
});

test('invoke passes the command and an empty argument object, and rejects with the error text', async () => {
  const host = createFakeHost({
    commands: {
      tv_fails: () => {
        throw 'write failed: disk full';
      },
    },
  });
  const page = createPageWindow({ host });
  await hostInvoke(page.win, 'tv_user_data_default_path');
  assert.deepEqual(host.calls[0], { cmd: 'tv_user_data_default_path', args: {} });
  await assert.rejects(hostInvoke(page.win, 'tv_fails', { a: 1 }), (e) => e === 'write failed: disk full');
  await page.close();
  const bare = createPageWindow();
  await assert.rejects(hostInvoke(bare.win, 'tv_read_text_file', {}), /no host/);
  await bare.close();
});

test('save dialog options and answers', async (t) => {
  for (const [name, file, mime, answer, expectedOptions, expectedPath] of [
    [
      'no name gives export.bin and no filter',
      '',
      '',
      '/tmp/x.bin',
      { title: 'Export', defaultPath: 'export.bin' },
      '/tmp/x.bin',
    ],
    [
      '.midi gets the MIDI filter',
      'a.midi',
      '',
      '/m/a.midi',
      { title: 'Export', defaultPath: 'a.midi', filters: [{ name: 'MIDI', extensions: ['mid', 'midi'] }] },
      '/m/a.midi',
    ],
    [
      'cancel',
      'a.pdf',
      '',
      null,
      { title: 'Export', defaultPath: 'a.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] },
      null,
    ],
    ['empty answer is a cancel', 'x', '', '', { title: 'Export', defaultPath: 'x' }, null],
    ['a list answers its first path', 'x', '', ['/a', '/b'], { title: 'Export', defaultPath: 'x' }, '/a'],
    ['an empty list is a cancel', 'x', '', [], { title: 'Export', defaultPath: 'x' }, null],
  ]) {
    await t.test(name, async () => {
      const host = createFakeHost({ save: () => answer });
      const page = createPageWindow({ host });
      const picked = pickSavePath(page.win, file, mime);
      await page.clock.advance(100);
      assert.equal(await picked, expectedPath);
      assert.deepEqual(host.dialogs[0].options, expectedOptions);
      await page.close();
    });
  }
});

test('open dialog: title, single selection and filters', async () => {
  const host = createFakeHost({ open: () => ['/in/a.json'] });
  const page = createPageWindow({ host });
  const filters = [{ name: 'JSON', extensions: ['json'] }];
  const first = pickOpenPath(page.win, filters, 'Import');
  const second = pickOpenPath(page.win, [], '');
  await page.clock.advance(500);
  assert.equal(await first, '/in/a.json');
  assert.equal(await second, '/in/a.json');
  assert.deepEqual(
    host.dialogs.map((d) => d.options),
    [
      { title: 'Import', multiple: false, filters },
      { title: 'Open', multiple: false },
    ],
  );
  await page.close();
});

test('without a host the dialogs answer null', async () => {
  const page = createPageWindow();
  assert.equal(await pickSavePath(page.win, 'a.json', ''), null);
  assert.equal(await pickOpenPath(page.win, [], 'x'), null);
  await page.close();
});

test('two quick saves open their dialogs one after the other, 25 ms after blur and 60 ms apart', async () => {
  const opened = [];
  let close;
  const host = createFakeHost({
    save: (options) => {
      opened.push({ at: page.clock.now, name: options.defaultPath, alongside: host.openDialogs() - 1 });
      return new Promise((resolve) => {
        close = () => resolve(`/out/${options.defaultPath}`);
      });
    },
  });
  const page = createPageWindow({ host, body: '<input id="f">' });
  page.win.document.getElementById('f').focus();
  const a = pickSavePath(page.win, 'a.json', '');
  const b = pickSavePath(page.win, 'b.json', '');
  await page.clock.advance(25);
  assert.notEqual(page.win.document.activeElement?.id, 'f', 'the focused field is blurred first');
  assert.deepEqual(
    opened.map((o) => o.name),
    ['a.json'],
  );
  await page.clock.advance(1000);
  assert.equal(opened.length, 1, 'the second waits while the first is open');
  close();
  await page.clock.advance(59);
  assert.equal(opened.length, 1);
  await page.clock.advance(1 + 25);
  assert.deepEqual(
    opened.map((o) => [o.name, o.alongside]),
    [
      ['a.json', 0],
      ['b.json', 0],
    ],
  );
  close();
  await page.clock.advance(60);
  assert.deepEqual([await a, await b], ['/out/a.json', '/out/b.json']);
  await page.close();
});

test('a dialog that throws releases the gate for the next one', async () => {
  let n = 0;
  const host = createFakeHost({
    save: () => {
      n += 1;
      if (n === 1) throw new Error('portal gone');
      return '/out/second.json';
    },
  });
  const page = createPageWindow({ host });
  const first = pickSavePath(page.win, 'a', '');
  const second = pickSavePath(page.win, 'b', '');
  first.catch(() => {});
  await page.clock.advance(300);
  await assert.rejects(first, /portal gone/);
  assert.equal(await second, '/out/second.json');
  await page.close();
});
