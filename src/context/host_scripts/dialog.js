// The dialogs' namespace: native open and save dialogs, and the message dialogs (which the main window may not use).
(() => {
  const host = window.__HOST__;
  if (!host || host.dialog) return;
  const invoke = host.core.invoke;
  const frozen = (options) => (options && typeof options === 'object' ? Object.freeze(options) : {});

  const dialog = {
    open: (options = {}) => invoke('plugin:dialog|open', { options: frozen(options) }),
    save: (options = {}) => invoke('plugin:dialog|save', { options: frozen(options) }),
    ask: (message, options = {}) => {
      const o = typeof options === 'string' ? { title: options } : options;
      return invoke('plugin:dialog|ask', {
        message: String(message), title: o.title, kind: o.kind,
        yesButtonLabel: o.okLabel ?? 'Yes', noButtonLabel: o.cancelLabel ?? 'No',
      });
    },
    confirm: (message, options = {}) => {
      const o = typeof options === 'string' ? { title: options } : options;
      return invoke('plugin:dialog|confirm', {
        message: String(message), title: o.title, kind: o.kind,
        okButtonLabel: o.okLabel ?? 'Ok', cancelButtonLabel: o.cancelLabel ?? 'Cancel',
      });
    },
    message: (message, options = {}) => {
      const o = typeof options === 'string' ? { title: options } : options;
      return invoke('plugin:dialog|message', {
        message: String(message), title: o.title, kind: o.kind, okButtonLabel: o.okLabel, buttons: o.buttons,
      });
    },
  };
  Object.defineProperty(host, 'dialog', { value: Object.freeze(dialog), enumerable: true });
})();
