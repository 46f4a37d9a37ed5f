// The opener's namespace: URLs and files with the system's handler.
(() => {
  const host = window.__HOST__;
  if (!host || host.opener) return;
  const invoke = host.core.invoke;
  const opener = {
    openUrl: (url, openWith) => invoke('plugin:opener|open_url', { url: String(url), with: openWith }),
    openPath: (path, openWith) => invoke('plugin:opener|open_path', { path, with: openWith }),
    revealItemInDir: (paths) => invoke('plugin:opener|reveal_item_in_dir', { paths: Array.isArray(paths) ? paths : [paths] }),
  };
  Object.defineProperty(host, 'opener', { value: Object.freeze(opener), enumerable: true });
})();
