// Runs in the host's own script world of the program's top page. The web view's request to choose files does not
// say whether the input that made it selects a folder: each click on a file input (its own, or its label's passed
// on to it) tells the host which kind it is, just before the web view asks the host to choose, so that a folder
// input gets a folder dialog. The listener is the window's first, in the capture phase: the page cannot hide a
// click from it.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvfileinput;
  if (!channel) return;
  window.addEventListener(
    'click',
    (event) => {
      const input = event.target;
      if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
      channel.postMessage(input.hasAttribute('webkitdirectory') ? 'folder' : 'files');
    },
    true,
  );
})();
