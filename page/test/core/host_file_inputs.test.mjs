// The host's word on file inputs: the real script in a window of the program's page says, for each click that opens
// a file input (its own or its label's), whether that input selects a folder, whatever the page's own listeners do
// with the click; other clicks and other pages say nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Window } from 'happy-dom';

const SCRIPT = readFileSync(new URL('../../../src/context/host_scripts/file_inputs.js', import.meta.url), 'utf8');

const MARKUP = `
  <label id="folderLbl" for="folderIn">Choose folder</label><input id="folderIn" type="file" multiple webkitdirectory hidden>
  <label id="filesLbl" for="filesIn">Import</label><input id="filesIn" type="file" accept=".json" hidden>
  <input id="textIn" type="text"><button id="btn" type="button">Go</button>`;

// A window of `url` with the markup, the page's own listeners first added by `page`, then the host's script: the
// words it posted.
function pageWith(url, page = () => {}) {
  const win = new Window({ url });
  win.document.body.innerHTML = MARKUP;
  const said = [];
  win.webkit = { messageHandlers: { tvfileinput: { postMessage: (text) => said.push(text) } } };
  new Function('window', 'location', 'HTMLInputElement', SCRIPT)(win, win.location, win.HTMLInputElement);
  page(win);
  return { win, said };
}

const PAGE = 'tovalune://localhost/index.html';

for (const [name, clicked, words] of [
  ['a folder input through its label', 'folderLbl', ['folder']],
  ['a folder input itself', 'folderIn', ['folder']],
  ['a file input through its label', 'filesLbl', ['files']],
  ['a text field', 'textIn', []],
  ['a button', 'btn', []],
]) {
  test(`a click on ${name} says ${JSON.stringify(words)}`, () => {
    const { win, said } = pageWith(PAGE);
    win.document.getElementById(clicked).click();
    assert.deepEqual(said, words);
  });
}

test('a page listener that stops the click does not hide it from the host', () => {
  const { win, said } = pageWith(PAGE, (w) =>
    w.addEventListener('click', (event) => event.stopImmediatePropagation(), true),
  );
  win.document.getElementById('folderIn').click();
  assert.deepEqual(said, ['folder']);
});

test('another page says nothing', () => {
  const { win, said } = pageWith('https://example.com/');
  win.document.getElementById('folderLbl').click();
  assert.deepEqual(said, []);
});
