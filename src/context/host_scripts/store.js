// The key-value store's namespace: stores as resources of the host, with change listeners.
(() => {
  const host = window.__HOST__;
  if (!host || host.store) return;
  const { invoke, Resource } = host.core;

  class Store extends Resource {
    static async load(path, options) {
      return new Store(await invoke('plugin:store|load', { path, options }));
    }
    static async get(path) {
      const rid = await invoke('plugin:store|get_store', { path });
      return rid === null || rid === undefined ? null : new Store(rid);
    }
    set(key, value) {
      return invoke('plugin:store|set', { rid: this.rid, key, value });
    }
    async get(key) {
      const [value, exists] = await invoke('plugin:store|get', { rid: this.rid, key });
      return exists ? value : undefined;
    }
    has(key) {
      return invoke('plugin:store|has', { rid: this.rid, key });
    }
    delete(key) {
      return invoke('plugin:store|delete', { rid: this.rid, key });
    }
    clear() {
      return invoke('plugin:store|clear', { rid: this.rid });
    }
    reset() {
      return invoke('plugin:store|reset', { rid: this.rid });
    }
    keys() {
      return invoke('plugin:store|keys', { rid: this.rid });
    }
    values() {
      return invoke('plugin:store|values', { rid: this.rid });
    }
    entries() {
      return invoke('plugin:store|entries', { rid: this.rid });
    }
    length() {
      return invoke('plugin:store|length', { rid: this.rid });
    }
    reload() {
      return invoke('plugin:store|reload', { rid: this.rid });
    }
    save() {
      return invoke('plugin:store|save', { rid: this.rid });
    }
    onKeyChange(key, callback) {
      return host.event.listen('store://change', (e) => {
        if (e.payload.resourceId === this.rid && e.payload.key === key) {
          callback(e.payload.exists ? e.payload.value : undefined);
        }
      });
    }
    onChange(callback) {
      return host.event.listen('store://change', (e) => {
        if (e.payload.resourceId === this.rid) callback(e.payload.key, e.payload.exists ? e.payload.value : undefined);
      });
    }
  }

  // Loads its store on first use.
  class LazyStore {
    #store = null;
    constructor(path, options) {
      this.path = path;
      this.options = options;
    }
    async init() {
      this.#store ??= await Store.load(this.path, this.options);
      return this.#store;
    }
  }
  for (const name of ['set', 'get', 'has', 'delete', 'clear', 'reset', 'keys', 'values', 'entries', 'length',
    'reload', 'save', 'onKeyChange', 'onChange', 'close']) {
    LazyStore.prototype[name] = async function lazy(...args) {
      return (await this.init())[name](...args);
    };
  }

  const store = {
    Store,
    LazyStore,
    load: (path, options) => Store.load(path, options),
    getStore: (path) => Store.get(path),
  };
  Object.defineProperty(host, 'store', { value: Object.freeze(store), enumerable: true });
})();
