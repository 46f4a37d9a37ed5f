import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { installDialogs } from '../../src/dialogs/install.js';
import { confirmLabels } from '../../src/dialogs/confirm.js';
import { askConfirm, showAlert } from '../../src/core/ask.js';

function dialogPage(body = PAGE_BODY) {
  const page = createPageWindow({ body });
  installDialogs(page.win);
  const $ = (id) => page.win.document.getElementById(id);
  const key = (target, k) =>
    target.dispatchEvent(new page.win.KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
  const shown = (id) => $(id).style.display !== 'none';
  return { ...page, $, key, shown };
}

test('confirmation labels by page language, forceLang and options', async (t) => {
  const custom = { title: 'Clear sequence', okText: 'Yes', cancelText: 'No' };
  const cases = [
    {
      name: 'French, no options',
      lang: 'fr',
      msg: '',
      opts: undefined,
      want: { title: 'Confirmation', cancel: 'Annuler', ok: 'Effacer', message: 'Confirmer ?' },
    },
    {
      name: 'language not set yet',
      lang: undefined,
      msg: null,
      opts: {},
      want: { title: 'Confirmation', cancel: 'Annuler', ok: 'Effacer', message: 'Confirmer ?' },
    },
    {
      name: 'English',
      lang: 'en',
      msg: undefined,
      opts: null,
      want: { title: 'Confirm', cancel: 'Cancel', ok: 'Clear', message: 'Confirm?' },
    },
    {
      name: 'German reads English',
      lang: 'de',
      msg: 'Sure?',
      opts: {},
      want: { title: 'Confirm', cancel: 'Cancel', ok: 'Clear', message: 'Sure?' },
    },
    {
      name: 'French forced to English with options',
      lang: 'fr',
      msg: 'Go?',
      opts: { forceLang: 'en', ...custom },
      want: { title: 'Clear sequence', cancel: 'No', ok: 'Yes', message: 'Go?' },
    },
    {
      name: 'English forced to French',
      lang: 'en',
      msg: '',
      opts: { forceLang: 'fr' },
      want: { title: 'Confirmation', cancel: 'Annuler', ok: 'Effacer', message: 'Confirmer ?' },
    },
    {
      name: 'non-string options fall back',
      lang: 'en',
      msg: 'x',
      opts: { title: 5, okText: null, cancelText: {} },
      want: { title: 'Confirm', cancel: 'Cancel', ok: 'Clear', message: 'x' },
    },
    {
      name: 'empty-string options are kept',
      lang: 'en',
      msg: 'x',
      opts: { title: '' },
      want: { title: '', cancel: 'Cancel', ok: 'Clear', message: 'x' },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.deepEqual(confirmLabels(c.lang, c.msg, c.opts), c.want);
      const p = dialogPage();
      p.win.__carnettoLang = c.lang;
      p.win.__showConfirmDialog(c.msg, () => {}, c.opts);
      const shownTexts = {
        title: p.$('confirmTitle').textContent,
        cancel: p.$('confirmCancel').textContent,
        ok: p.$('confirmOk').textContent,
        message: p.$('confirmMessage').textContent,
      };
      assert.deepEqual(shownTexts, c.want);
      p.close();
    });
  }
});

test('confirmation: only OK runs the action, every other way closes without it', async (t) => {
  const ways = [
    { name: 'OK', act: (p) => p.$('confirmOk').click(), runs: 1 },
    { name: 'Cancel', act: (p) => p.$('confirmCancel').click(), runs: 0 },
    { name: 'close button', act: (p) => p.$('confirmClose').click(), runs: 0 },
    { name: 'backdrop', act: (p) => p.$('confirmBackdrop').click(), runs: 0 },
    { name: 'Escape', act: (p) => p.key(p.win.document, 'Escape'), runs: 0 },
  ];
  for (const way of ways) {
    await t.test(way.name, () => {
      const p = dialogPage();
      let runs = 0;
      let cancels = 0;
      p.win.__showConfirmDialog(
        'Really?',
        () => {
          runs += 1;
        },
        {
          onCancel: () => {
            cancels += 1;
          },
        },
      );
      assert.ok(p.shown('confirmModal') && p.shown('confirmBackdrop'));
      assert.equal(p.$('confirmModal').getAttribute('aria-hidden'), 'false');
      assert.ok(p.win.document.body.classList.contains('modal-open'));
      way.act(p);
      assert.equal(runs, way.runs);
      assert.equal(cancels, 1 - way.runs, 'onCancel runs exactly when OK did not');
      assert.ok(!p.shown('confirmModal') && !p.shown('confirmBackdrop'));
      assert.equal(p.$('confirmModal').getAttribute('aria-hidden'), 'true');
      assert.ok(!p.win.document.body.classList.contains('modal-open'));
      p.$('confirmOk').click();
      assert.equal(runs, way.runs, 'the action is forgotten once closed');
      p.close();
    });
  }
});

test('confirmation: a click inside stays open, a second one replaces the action, a failing action is caught', () => {
  const p = dialogPage();
  const ran = [];
  p.win.__showConfirmDialog('one', () => ran.push('one'), { onCancel: () => ran.push('one dropped') });
  p.$('confirmMessage').click();
  assert.ok(p.shown('confirmModal'));
  p.win.__showConfirmDialog('two', () => ran.push('two'));
  assert.equal(p.$('confirmMessage').textContent, 'two');
  p.$('confirmOk').click();
  assert.deepEqual(ran, ['one dropped', 'two']);
  const warned = [];
  const realWarn = console.warn;
  console.warn = (...args) => warned.push(args);
  try {
    p.win.__showConfirmDialog('three', () => {
      throw new Error('boom');
    });
    assert.doesNotThrow(() => p.$('confirmOk').click());
  } finally {
    console.warn = realWarn;
  }
  assert.equal(warned.length, 1);
  assert.ok(!p.shown('confirmModal'));
  p.close();
});

test('text input answers', async (t) => {
  const cases = [
    {
      name: 'Enter answers the untrimmed text',
      type: '  My preset ',
      act: (p) => p.key(p.$('textInputField'), 'Enter'),
      want: '  My preset ',
    },
    {
      name: 'Enter on an empty field answers ""',
      type: '',
      act: (p) => p.key(p.$('textInputField'), 'Enter'),
      want: '',
    },
    { name: 'OK on an empty field answers ""', type: '', act: (p) => p.$('textInputOk').click(), want: '' },
    { name: 'OK answers the text', type: 'abc', act: (p) => p.$('textInputOk').click(), want: 'abc' },
    {
      name: 'Escape in the field answers null',
      type: 'abc',
      act: (p) => p.key(p.$('textInputField'), 'Escape'),
      want: null,
    },
    {
      name: 'Escape elsewhere answers null',
      type: 'abc',
      act: (p) => p.key(p.win.document.body, 'Escape'),
      want: null,
    },
    { name: 'Cancel answers null', type: 'abc', act: (p) => p.$('textInputCancel').click(), want: null },
    { name: 'close button answers null', type: 'abc', act: (p) => p.$('textInputClose').click(), want: null },
    { name: 'backdrop answers null', type: 'abc', act: (p) => p.$('textInputBackdrop').click(), want: null },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const p = dialogPage();
      const opener = p.$('applySequence');
      opener.focus();
      const answer = p.win.__showTextInputDialog({ value: 'start' });
      assert.equal(p.win.document.activeElement, p.$('textInputField'));
      assert.ok(p.win.document.body.classList.contains('modal-open'));
      p.$('textInputField').value = c.type;
      c.act(p);
      assert.equal(await answer, c.want);
      assert.ok(!p.shown('textInputModal'));
      assert.equal(p.$('textInputModal').getAttribute('aria-hidden'), 'true');
      assert.ok(!p.win.document.body.classList.contains('modal-open'));
      assert.equal(p.win.document.activeElement, opener, 'focus is back on the opener');
      p.close();
    });
  }
});

test('text input: defaults, options, and a second call answers the first caller with null', async () => {
  const p = dialogPage();
  const first = p.win.__showTextInputDialog();
  const texts = ['textInputTitle', 'textInputLabel', 'textInputOk', 'textInputCancel'].map((id) => p.$(id).textContent);
  assert.deepEqual(texts, ['Preset name', 'Preset name', 'OK', 'Cancel']);
  assert.equal(p.$('textInputField').value, '');
  const second = p.win.__showTextInputDialog({
    title: 'Rename track',
    label: 'Track name',
    value: 'Lead',
    okText: 'Save',
    cancelText: 'Back',
    placeholder: 'Track 1',
  });
  assert.equal(await first, null);
  assert.deepEqual(
    ['textInputTitle', 'textInputLabel', 'textInputOk', 'textInputCancel'].map((id) => p.$(id).textContent),
    ['Rename track', 'Track name', 'Save', 'Back'],
  );
  assert.equal(p.$('textInputField').placeholder, 'Track 1');
  assert.ok(p.shown('textInputModal'), 'the second dialog stays open');
  p.$('textInputOk').click();
  assert.equal(await second, 'Lead');
  p.close();
});

test('alert: shows text as text, OK or any Escape hides it, returns at once', () => {
  const p = dialogPage();
  p.key(p.win.document, 'Escape');
  assert.equal(p.$('appAlertBackdrop').style.display, 'none', 'Escape hides it even when not shown');
  const before = p.win.document.activeElement;
  assert.equal(p.win.appAlert('<b>file.mid</b> saved'), undefined);
  assert.equal(p.$('appAlertMsg').textContent, '<b>file.mid</b> saved');
  assert.equal(p.$('appAlertMsg').querySelector('b'), null);
  assert.equal(p.$('appAlertBackdrop').style.display, 'flex');
  assert.ok(!p.win.document.body.classList.contains('modal-open'));
  assert.equal(p.win.document.activeElement, before);
  p.$('appAlertOk').click();
  assert.equal(p.$('appAlertBackdrop').style.display, 'none');
  showAlert(p.win, 'again');
  assert.equal(p.$('appAlertMsg').textContent, 'again', 'the other areas reach the same dialog');
  p.key(p.win.document.body, 'Escape');
  assert.equal(p.$('appAlertBackdrop').style.display, 'none');
  p.close();
});

test('alert: without the dialog, the message goes to the web view alert', () => {
  const p = dialogPage(PAGE_BODY.replace('id="appAlertOk"', 'id="appAlertOkGone"'));
  const shown = [];
  p.win.alert = (text) => shown.push(text);
  showAlert(p.win, 'No MIDI loaded.');
  assert.deepEqual(shown, ['No MIDI loaded.']);
  p.close();
});

test('a dialog with a missing element is not installed; the others are', () => {
  const p = dialogPage(
    PAGE_BODY.replace('id="confirmOk"', 'id="confirmOkGone"').replace('id="textInputLabel"', 'id="x"'),
  );
  assert.equal(p.win.__showConfirmDialog, undefined);
  assert.equal(p.win.__showTextInputDialog, undefined);
  assert.equal(typeof p.win.appAlert, 'function');
  const ran = [];
  p.win.__HOST__ = { log: { warn: () => true } };
  askConfirm(p.win, 'Delete?', () => ran.push('yes'), { onCancel: () => ran.push('cancelled') });
  assert.deepEqual(ran, ['cancelled'], 'a question with no dialog to ask it deletes nothing');
  p.close();
});

test("the page's questions before a deletion are asked in the installed confirmation dialog", () => {
  const p = dialogPage();
  const ran = [];
  askConfirm(p.win, 'Delete the group?', () => ran.push('yes'), { title: 'Delete group', okText: 'Delete' });
  assert.ok(p.shown('confirmModal'));
  assert.deepEqual(
    ['confirmTitle', 'confirmMessage', 'confirmOk'].map((id) => p.$(id).textContent),
    ['Delete group', 'Delete the group?', 'Delete'],
  );
  p.$('confirmOk').click();
  assert.deepEqual(ran, ['yes']);
  p.close();
});
