// Body of the async function the host runs when the window is asked to close: lets the page write what it has
// not saved yet. The host waits for it (at most a few seconds) before it destroys the window.
const beforeClose = window.__tvBeforeClose;
if (typeof beforeClose === 'function') {
  try {
    await beforeClose();
  } catch (error) {
    console.warn('[host] saving before close failed', error);
  }
}
return true;
