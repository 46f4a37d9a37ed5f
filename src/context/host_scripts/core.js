// The global host object and the namespaces of the core modules. Each namespace object is frozen.
(() => {
  const internals = window.__HOST_INTERNALS__;
  if (!internals || window.__HOST__) return;
  const invoke = (cmd, args = {}, options) => internals.invoke(cmd, args, options);
  const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;

  class Resource {
    #rid;
    constructor(rid) {
      this.#rid = rid;
    }
    get rid() {
      return this.#rid;
    }
    async close() {
      return invoke('plugin:resources|close', { rid: this.rid });
    }
  }

  class Channel {
    #onmessage = () => {};
    constructor(onmessage) {
      if (typeof onmessage === 'function') this.#onmessage = onmessage;
      this.id = internals.transformCallback((message) => this.#onmessage(message));
    }
    set onmessage(handler) {
      this.#onmessage = handler;
    }
    get onmessage() {
      return this.#onmessage;
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
  }

  class PluginListener {
    constructor(plugin, event, channelId) {
      this.plugin = plugin;
      this.event = event;
      this.channelId = channelId;
    }
    async unregister() {
      return invoke(`plugin:${this.plugin}|remove_listener`, { event: this.event, channelId: this.channelId });
    }
  }

  async function addPluginListener(plugin, event, callback) {
    const channel = new Channel(callback);
    await invoke(`plugin:${plugin}|register_listener`, { event, handler: channel });
    return new PluginListener(plugin, event, channel.id);
  }

  const core = {
    invoke,
    transformCallback: (callback, once) => internals.transformCallback(callback, once),
    convertFileSrc: (filePath, protocol) => internals.convertFileSrc(filePath, protocol),
    isHost: () => !!window.isHost,
    Channel,
    Resource,
    PluginListener,
    addPluginListener,
    checkPermissions: (plugin) => invoke(`plugin:${plugin}|check_permissions`),
    requestPermissions: (plugin) => invoke(`plugin:${plugin}|request_permissions`),
  };

  function targetOf(target) {
    if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
    return target ?? { kind: 'Any' };
  }

  async function listen(event, handler, options) {
    if (typeof event !== 'string' || !EVENT_NAME.test(event)) {
      return Promise.reject('Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.');
    }
    const handlerId = internals.transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke('plugin:event|listen', { event, target: targetOf(options?.target), handler: handlerId });
    } catch (error) {
      internals.unregisterCallback(handlerId);
      throw error;
    }
    return async () => {
      internals.unregisterCallback(handlerId);
      await invoke('plugin:event|unlisten', { event, eventId });
    };
  }

  async function once(event, handler, options) {
    const unlisten = await listen(event, (record) => {
      unlisten();
      handler(record);
    }, options);
    return unlisten;
  }

  const event = {
    listen,
    once,
    emit: (name, payload) => invoke('plugin:event|emit', { event: name, payload }),
    emitTo: (target, name, payload) => invoke('plugin:event|emit_to', { target: targetOf(target), event: name, payload }),
  };

  const BaseDirectory = {
    Audio: 1, Cache: 2, Config: 3, Data: 4, LocalData: 5, Document: 6, Download: 7, Picture: 8, Public: 9, Video: 10,
    Resource: 11, Temp: 12, AppConfig: 13, AppData: 14, AppLocalData: 15, AppCache: 16, AppLog: 17, Desktop: 18,
    Executable: 19, Font: 20, Home: 21, Runtime: 22, Template: 23,
  };
  const dirFunctions = {
    audioDir: 1, cacheDir: 2, configDir: 3, dataDir: 4, localDataDir: 5, documentDir: 6, downloadDir: 7,
    pictureDir: 8, publicDir: 9, videoDir: 10, resourceDir: 11, tempDir: 12, appConfigDir: 13, appDataDir: 14,
    appLocalDataDir: 15, appCacheDir: 16, appLogDir: 17, desktopDir: 18, executableDir: 19, fontDir: 20,
    homeDir: 21, runtimeDir: 22, templateDir: 23,
  };
  const path = {
    BaseDirectory: Object.freeze({ ...BaseDirectory }),
    sep: () => '/',
    delimiter: () => ':',
    resolveResource: (resourcePath) => invoke('plugin:path|resolve_directory', { directory: 11, path: resourcePath }),
    basename: (p, ext) => invoke('plugin:path|basename', { path: p, ext }),
    dirname: (p) => invoke('plugin:path|dirname', { path: p }),
    extname: (p) => invoke('plugin:path|extname', { path: p }),
    isAbsolute: (p) => invoke('plugin:path|is_absolute', { path: p }),
    normalize: (p) => invoke('plugin:path|normalize', { path: p }),
    join: (...paths) => invoke('plugin:path|join', { paths }),
    resolve: (...paths) => invoke('plugin:path|resolve', { paths }),
  };
  for (const [name, directory] of Object.entries(dirFunctions)) {
    path[name] = () => invoke('plugin:path|resolve_directory', { directory });
  }

  const app = {
    getVersion: () => invoke('plugin:app|version'),
    getName: () => invoke('plugin:app|name'),
    getIdentifier: () => invoke('plugin:app|identifier'),
    getHostVersion: () => invoke('plugin:app|host_version'),
  };

  class LogicalSize {
    constructor(width, height) {
      Object.assign(this, { type: 'Logical', width, height });
    }
  }
  class PhysicalSize {
    constructor(width, height) {
      Object.assign(this, { type: 'Physical', width, height });
    }
  }
  class LogicalPosition {
    constructor(x, y) {
      Object.assign(this, { type: 'Logical', x, y });
    }
  }
  class PhysicalPosition {
    constructor(x, y) {
      Object.assign(this, { type: 'Physical', x, y });
    }
  }

  const windowHandle = (label) => ({
    label,
    title: () => invoke('plugin:window|title', { label }),
    isMaximized: () => invoke('plugin:window|is_maximized', { label }),
    toggleMaximize: () => invoke('plugin:window|internal_toggle_maximize', { label }),
    listen: (name, handler) => listen(name, handler, { target: { kind: 'Window', label } }),
  });
  const webviewHandle = (label) => ({
    label,
    position: () => invoke('plugin:webview|webview_position', { label }),
    size: () => invoke('plugin:webview|webview_size', { label }),
    listen: (name, handler) => listen(name, handler, { target: { kind: 'Webview', label } }),
  });

  const host = {};
  const namespaces = {
    app,
    core,
    dpi: { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition },
    event,
    image: { Image: class Image extends Resource {} },
    menu: {},
    mocks: {},
    path,
    tray: {},
    webview: { getCurrentWebview: () => webviewHandle('main') },
    webviewWindow: { getCurrentWebviewWindow: () => ({ ...windowHandle('main'), ...webviewHandle('main') }) },
    window: { getCurrentWindow: () => windowHandle('main') },
  };
  for (const [name, value] of Object.entries(namespaces)) host[name] = Object.freeze(value);
  Object.defineProperty(window, '__HOST__', { value: host, configurable: false, writable: false, enumerable: true });
})();
