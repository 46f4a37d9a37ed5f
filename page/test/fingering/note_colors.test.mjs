// The note colours menu: which buttons open it, where it goes, and what "Apply" colours and remembers.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  applyChoice,
  bindNoteColorMenu,
  noteTouchOverrides,
  reapplyChoices,
} from '../../src/fingering/note_color_menu.js';
import {
  cssColourToHex,
  isMenuNoteKey,
  menuPosition,
  noteButtonKey,
  noteChoices,
} from '../../src/fingering/note_colors.js';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';

test('the key of a button and whether it opens the menu', async (t) => {
  const cases = [
    { html: '<div data-note="F#3">Fa♯3</div>', key: 'F#3', ok: true },
    { html: '<div data-qb-note-original="Bb3" data-note="A#3">My label</div>', key: 'Bb3', ok: true },
    { html: '<div> C ♯ 4 </div>', key: 'C#4', ok: true },
    { html: '<div>D♭12</div>', key: 'Db12', ok: true },
    { html: '<div>C-1</div>', key: 'C-1', ok: false },
    { html: '<div>c4</div>', key: 'c4', ok: false },
    { html: '<div>G123</div>', key: 'G123', ok: false },
    { html: '<div>H2</div>', key: 'H2', ok: false },
  ];
  const page = createPageWindow();
  for (const c of cases) {
    await t.test(c.html, () => {
      page.win.document.body.innerHTML = c.html;
      const key = noteButtonKey(page.win.document.body.firstElementChild);
      assert.equal(key, c.key);
      assert.equal(isMenuNoteKey(key), c.ok);
    });
  }
  page.close();
});

test('placement keeps the menu inside the window; colours read from style variables', () => {
  assert.deepEqual(menuPosition(500, 300, 1200, 800), { left: 500, top: 300 });
  assert.deepEqual(menuPosition(1150, 790, 1200, 800), { left: 880, top: 460 });
  assert.deepEqual(menuPosition(2, -5, 200, 200), { left: 8, top: 8 });
  assert.equal(cssColourToHex('rgba(239, 68, 68, 0.82)'), '#ef4444');
  assert.equal(cssColourToHex('rgb(300, -2, 15.6)'), '#ff0010');
  assert.equal(cssColourToHex(''), '#ff0000');
});

function gridPage() {
  const page = createPageWindow({ body: PAGE_BODY });
  const box = page.win.document.getElementById('notesBox');
  box.innerHTML = ['C4', 'C5', 'D4', 'E4']
    .map((k) => `<div class="note-item note-${k[0]}" data-note="${k}">${k}</div>`)
    .join('');
  const btn = (k) => box.querySelector(`[data-note="${k}"]`);
  for (const map of Object.values(noteChoices)) map.clear();
  for (const k of Object.keys(noteTouchOverrides)) delete noteTouchOverrides[k];
  return { page, win: page.win, box, btn };
}

test('Apply: one note, its letter or every note; key colours only with the sax-keys box', () => {
  const { page, win, btn } = gridPage();
  const root = win.document.documentElement;
  applyChoice(win, btn('C4'), 'C4', { colour: '#112233', name: 'Do!', all: false, sameLetter: false, touch: true });
  assert.equal(btn('C4').style.getPropertyValue('background-color'), 'rgba(17, 34, 51, 0.55)');
  assert.equal(btn('C4').textContent, 'Do!');
  assert.equal(btn('C4').getAttribute('data-qb-note-original'), 'C4');
  assert.equal(btn('C5').style.getPropertyValue('background-color'), '');
  assert.deepEqual({ ...noteTouchOverrides }, { C4: '#112233' });
  assert.equal(root.style.getPropertyValue('--noteC-bg'), '');

  applyChoice(win, btn('C5'), 'C5', { colour: '#445566', name: '', all: false, sameLetter: true, touch: false });
  assert.equal(btn('C4').style.getPropertyValue('border-color'), 'rgba(68, 85, 102, 0.95)');
  assert.deepEqual(
    { ...noteTouchOverrides },
    { C4: '#112233' },
    'a letter group without sax keys keeps the per-note key colour',
  );
  applyChoice(win, btn('C5'), 'C5', { colour: '#445566', name: '', all: false, sameLetter: true, touch: true });
  assert.deepEqual({ ...noteTouchOverrides }, {}, 'a letter group with sax keys removes it');
  assert.equal(root.style.getPropertyValue('--noteC-bd'), 'rgba(68, 85, 102, 0.95)');
  assert.equal(win.document.body.style.getPropertyValue('--noteC-bg-hover'), 'rgba(68, 85, 102, 0.7)');

  applyChoice(win, btn('D4'), 'D4', { colour: '#778899', name: '', all: true, sameLetter: true, touch: false });
  for (const k of ['C4', 'C5', 'D4', 'E4']) {
    assert.equal(btn(k).style.getPropertyValue('background-color'), 'rgba(119, 136, 153, 0.55)', k);
  }
  assert.equal(root.style.getPropertyValue('--noteE-bg'), '', 'no sax keys: the letter variables stay');
  page.close();
});

test('a rebuilt grid gets its labels and per-note colours back, not the letter colours', () => {
  const { page, win, box, btn } = gridPage();
  applyChoice(win, btn('E4'), 'E4', { colour: '#123456', name: 'Mi', all: false, sameLetter: false, touch: false });
  applyChoice(win, btn('C4'), 'C4', { colour: '#654321', name: '', all: false, sameLetter: true, touch: false });
  box.innerHTML = ['E4', 'C4'].map((k) => `<div class="note-item note-${k[0]}" data-note="${k}">${k}</div>`).join('');
  reapplyChoices(win);
  assert.deepEqual(
    [btn('E4').textContent, btn('E4').style.getPropertyValue('background-color')],
    ['Mi', 'rgba(18, 52, 86, 0.55)'],
  );
  assert.deepEqual([btn('C4').textContent, btn('C4').style.getPropertyValue('background-color')], ['C4', '']);
  page.close();
});

test('a right-click opens the menu only while the fingering controls show, and only on a valid key', () => {
  const { page, win, box, btn } = gridPage();
  box.insertAdjacentHTML('beforeend', '<div class="note-item note-C" data-note="C-1">C-1</div>');
  bindNoteColorMenu(win);
  const rightClick = (el) => el.dispatchEvent(new win.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  const only = win.document.getElementById('carnettoOnlyControls');
  only.style.display = 'none';
  rightClick(btn('C4'));
  assert.equal(win.document.querySelector('.note-ctx-menu'), null, 'hidden controls: no menu');
  only.style.display = '';
  rightClick(box.querySelector('[data-note="C-1"]'));
  assert.equal(win.document.querySelector('.note-ctx-menu'), null, 'negative octave: no menu');
  rightClick(btn('E4'));
  const menu = win.document.querySelector('.note-ctx-menu');
  assert.ok(menu);
  assert.equal(menu.querySelector('#ctxName').value, 'E4');
  assert.equal(menu.querySelector('#ctxSame').parentElement.textContent, 'Apply to all E');
  menu.querySelector('#ctxName').value = '<b>x</b>';
  menu.querySelector('#ctxApply').click();
  assert.equal(win.document.querySelector('.note-ctx-menu'), null, 'Apply closes it');
  assert.equal(btn('E4').textContent, '<b>x</b>', 'a label is text, never markup');
  assert.equal(btn('E4').querySelector('b'), null);
  rightClick(btn('D4'));
  win.document.body.click();
  assert.equal(win.document.querySelector('.note-ctx-menu'), null, 'a click outside closes it');
  page.close();
});
