// The Settings window in the page's markup: the saxophone key and SoundFont instrument link, the debug-options
// reveal, opening docked or floating, and the user-data buttons in every outcome.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { framePage } from './support.mjs';

const KEYS = ['alto', 'tenor', 'soprano', 'baritone'];
const INSTRUMENTS = ['alto', 'tenor'];

test('choosing a key: alto and tenor take the SoundFont instrument along, soprano and baritone leave it; the grid rebuilt after the key is set', async (t) => {
  for (const start of INSTRUMENTS) {
    for (const key of KEYS) {
      await t.test(`${start} instrument, key ${key}`, () => {
        const p = framePage();
        p.change(p.$('sfInstrumentSettings'), start);
        p.calls.setSaxKey.length = 0;
        const builds = p.gridBuilds();
        let hiddenChanges = 0;
        p.$('sfInstrument').addEventListener('change', () => {
          hiddenChanges += 1;
        });
        p.change(p.$('saxKeySettings'), key);
        const expected = key === 'alto' || key === 'tenor' ? key : start;
        assert.deepEqual(
          {
            settings: p.$('sfInstrumentSettings').value,
            hidden: p.$('sfInstrument').value,
            stored: p.local.getItem('tvSaxKey'),
            keys: p.calls.setSaxKey,
            renders: builds(),
            hiddenChanges,
          },
          {
            settings: expected,
            hidden: expected,
            stored: key,
            keys: [key],
            // The grid's own listener on the select, then the frame's once the key is set.
            renders: 2,
            hiddenChanges: expected === start ? 0 : 1,
          },
        );
        p.close();
      });
    }
  }
});

test('choosing a SoundFont instrument: the key follows unless it already matches; no ping-pong', async (t) => {
  for (const key of KEYS) {
    for (const instrument of INSTRUMENTS) {
      await t.test(`key ${key}, ${instrument} instrument`, () => {
        const p = framePage();
        p.change(p.$('saxKeySettings'), key);
        p.calls.setSaxKey.length = 0;
        const builds = p.gridBuilds();
        p.change(p.$('sfInstrumentSettings'), instrument);
        const moves = key !== instrument;
        assert.deepEqual(
          {
            key: p.$('saxKeySettings').value,
            hidden: p.$('sfInstrument').value,
            keys: p.calls.setSaxKey,
            renders: builds(),
          },
          {
            key: moves ? instrument : key,
            hidden: instrument,
            keys: moves ? [instrument] : [],
            renders: moves ? 1 : 0,
          },
        );
        p.close();
      });
    }
  }
});

test("the stored key is shown at start, not the markup's first option", () => {
  const p = framePage({ stored: { tvSaxKey: 'baritone' } });
  assert.equal(p.$('saxKeySettings').value, 'baritone');
  assert.equal(p.win.__instrumentTransposeSemis, -9);
  p.close();
});

test('Ctrl+Shift+D shows the debug options only while Settings is open; closing forgets them', () => {
  const p = framePage();
  const toggleRow = p.$('debugOptionsToggleRow');
  const debugRows = () => [...p.win.document.querySelectorAll('.settings-debug-only.is-visible')].map((r) => r.id);
  p.key({ key: 'D', ctrlKey: true, shiftKey: true });
  assert.equal(toggleRow.classList.contains('is-visible'), false, 'closed: nothing');
  p.$('settingsBtn').click();
  p.key({ key: 'd', ctrlKey: true, shiftKey: true });
  assert.equal(toggleRow.classList.contains('is-visible'), true);
  p.$('debugOptionsChk').checked = true;
  p.$('debugOptionsChk').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual(debugRows(), [
    'themeSettingsRow',
    'debugSettingsRow',
    'generateAiLearningRow',
    'showAdvancedVoicesMenuRow',
    'showThemeMenuRow',
    'progressEffectRow',
  ]);
  p.key({ key: 'D', ctrlKey: true, shiftKey: true });
  assert.deepEqual(
    [toggleRow.classList.contains('is-visible'), p.$('debugOptionsChk').checked, debugRows()],
    [false, false, []],
  );
  p.key({ key: 'D', ctrlKey: true, shiftKey: true });
  p.$('debugOptionsChk').checked = true;
  p.$('debugOptionsChk').dispatchEvent(new p.win.Event('change'));
  p.key({ key: 'Escape' });
  return Promise.resolve().then(() => {
    assert.equal(p.$('settingsModal').style.display, 'none');
    p.$('settingsBtn').click();
    assert.deepEqual(
      [toggleRow.classList.contains('is-visible'), p.$('debugOptionsChk').checked, debugRows()],
      [false, false, []],
    );
    p.close();
  });
});

test('opening: a floating Settings window is centred, a docked one keeps its slot; both raised in turn', () => {
  const p = framePage();
  p.$('midiEngine').value = 'builtin';
  p.$('settingsBtn').click();
  const m = p.$('settingsModal');
  assert.deepEqual(
    [m.style.display, m.getAttribute('aria-hidden'), m.style.transform, m.style.left, m.style.zIndex],
    ['block', 'false', 'translate(-50%, -50%)', '50%', '90001'],
  );
  assert.equal(p.$('midiEngineSettings').value, 'builtin', 'the hidden select is copied in');
  p.$('settingsClose').click();
  p.$('dockStack').append(m);
  m.classList.add('docked');
  m.style.transform = 'none';
  p.$('settingsBtn').click();
  assert.deepEqual(
    [m.parentElement.id, m.style.transform, m.style.display, m.style.zIndex],
    ['dockStack', 'none', 'block', '90002'],
  );
  p.$('settingsMinBtn').click();
  assert.deepEqual(
    [m.classList.contains('is-minimized'), p.$('settingsMinBtn').textContent, p.$('settingsMinBtn').title],
    [true, '▸', 'Expand'],
  );
  p.close();
});

test('the user-data buttons are enabled again after success, failure, cancel and a throw', async (t) => {
  const outcomes = {
    success: async () => true,
    cancel: async () => false,
    failure: async () => {
      throw new Error('write failed: disk full');
    },
    throw: () => {
      throw new Error('no dialog');
    },
  };
  for (const [name, action] of Object.entries(outcomes)) {
    await t.test(name, async () => {
      const p = framePage({ host: { globals: { __HOST__: { core: { invoke: async () => '' } } } } });
      assert.equal(p.$('userDataConfigRow').style.display, '', 'shown under the host');
      for (const [id, fn] of [
        ['userDataExportBtn', 'tvExportUserDataFile'],
        ['userDataImportBtn', 'tvImportUserDataFile'],
      ]) {
        let release;
        p.win[fn] = () =>
          name === 'throw'
            ? action()
            : new Promise((resolve) => {
                release = () => resolve(action());
              });
        p.$(id).click();
        if (name !== 'throw') {
          assert.equal(p.$(id).disabled, true, 'disabled while it runs');
          release();
        }
        await p.clock.advance(1);
        assert.equal(p.$(id).disabled, false);
      }
      p.close();
    });
  }
});

test('without a host the user-data row stays hidden', () => {
  const p = framePage();
  assert.equal(p.$('userDataConfigRow').style.display, 'none');
  p.close();
});
