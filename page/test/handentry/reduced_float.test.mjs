import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage, placeAt } from '../editing/support/page.mjs';
import { installHandEntry } from '../../src/handentry/install.js';
import { openCarnettoPopup, closeCarnettoPopup } from '../../src/frame/dock.js';
import { setDockCollapsedForSeqMode } from '../../src/sequence/mode.js';
import { setMinimized } from '../../src/core/window_frame.js';

/** Hand entry with Instrument Setup open in the dock above Import / Export, and the viewer panel at a fractional
 * place. */
function handEntryPage() {
  const p = editingPage();
  installHandEntry(p.win);
  p.win.__tvSetMidiSource('manual');
  p.show('C4 D4 E4');
  placeAt(p.win.document.querySelector('.panel.viewer'), { left: 46.4, top: 0.6, width: 1100, height: 700 });
  openCarnettoPopup(p.win);
  const below = p.$('ioModal');
  p.$('dockStack').append(below);
  below.classList.add('docked');
  const popup = p.$('carnettoPopup');
  const body = p.win.document.body;
  // The few frames in which a switch's layout events and the syncs they queue have run.
  const frame = () => p.clock.advance(100);
  const collapse = async (on) => {
    setDockCollapsedForSeqMode(p.win, on);
    await frame();
  };
  const place = () => ({
    parent: popup.parentElement.id || popup.parentElement.tagName,
    stack: [...p.$('dockStack').children].map((el) => el.id),
    docked: popup.classList.contains('docked'),
    float: popup.classList.contains('tvVezezoDoriReducedFloat'),
    bodyMode: body.classList.contains('tvVezezoDoriReducedWindowMode'),
    style: ['position', 'left', 'top', 'width'].map((k) => popup.style[k]),
  });
  return { ...p, popup, frame, collapse, place };
}

/** Floating 16 px inside the viewer; an inline width stays under the style sheet's until the float ends. */
const floating = (width = '') => ({
  parent: 'BODY',
  stack: ['ioModal'],
  docked: false,
  float: true,
  bodyMode: true,
  style: ['fixed', '62px', '17px', width],
});

/** Back in the dock at its former place, above Import / Export. */
const DOCKED = {
  parent: 'dockStack',
  stack: ['carnettoPopup', 'ioModal'],
  docked: true,
  float: false,
  bodyMode: false,
  style: ['relative', '', '', ''],
};

test('Instrument Setup floats on the viewer while the dock is collapsed and goes back where it was', async (t) => {
  const cases = [
    {
      name: 'docked: back into the dock',
      from: () => {},
      width: '',
      back: DOCKED,
    },
    {
      name: 'dragged out: back to its own place and size',
      from: (p) => {
        p.win.document.body.append(p.popup);
        p.popup.classList.remove('docked');
        Object.assign(p.popup.style, { position: 'fixed', left: '300px', top: '200px', width: '400px' });
      },
      width: '400px',
      back: {
        parent: 'BODY',
        stack: ['ioModal'],
        docked: false,
        float: false,
        bodyMode: false,
        style: ['fixed', '300px', '200px', '400px'],
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const p = handEntryPage();
      c.from(p);
      await p.frame();
      const z = Number(p.popup.style.zIndex);
      await p.collapse(true);
      assert.deepEqual(p.place(), floating(c.width));
      assert.equal(p.popup.getAttribute('aria-hidden'), 'false');
      const raised = Number(p.popup.style.zIndex);
      assert.ok(raised > z, 'raised over the other windows');
      await p.clock.advance(1000);
      assert.equal(Number(p.popup.style.zIndex), raised, 'the float comes to rest: no sync feeds the next');
      await p.collapse(false);
      assert.deepEqual(p.place(), c.back);
      p.close();
    });
  }
});

test('what keeps the float and what ends it while the dock stays collapsed', async (t) => {
  const cases = [
    // Folded into the dock zone that is not displayed, it could not be unfolded again.
    ['folded to its title bar: it stays on the viewer', (p) => setMinimized(p.popup, null, true), floating()],
    ['closed: back into the dock, hidden', (p) => closeCarnettoPopup(p.win), DOCKED],
    ['hand entry left: back into the dock', (p) => p.win.__tvSetMidiSource(''), DOCKED],
    ['opened again, which docks it: floats again', (p) => openCarnettoPopup(p.win), floating()],
  ];
  for (const [name, act, expected] of cases) {
    await t.test(name, async () => {
      const p = handEntryPage();
      await p.collapse(true);
      assert.deepEqual(p.place(), floating());
      act(p);
      await p.frame();
      assert.deepEqual(p.place(), expected);
      p.close();
    });
  }
});
