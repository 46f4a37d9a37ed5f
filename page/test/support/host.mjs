// A fake desktop host for page tests: `__HOST__` with core.invoke, dialog.save/open and event.listen, backed by
// an in-memory file system that answers the backend's file, user-data and MIDI-cache commands with their texts.
export const DATA_DIR = '/home/player/.local/share/com.tovalune.app';
export const RESOURCE_DIR = '/opt/tovalune';
export const USER_DATA_PATH = `${DATA_DIR}/tovalune-user-data.json`;
const NOT_FOUND = 'No such file or directory (os error 2)';

export const cacheFileName = (key) => `${String(key).replace(/[^A-Za-z0-9._-]/g, '_') || 'midi_cache'}.mid`;

function backendCommands(files) {
  const read = (path) => {
    if (!files.has(path)) throw `read failed: ${NOT_FOUND}`;
    return files.get(path);
  };
  const cachePath = (key) => `${DATA_DIR}/tovalune-cache/${cacheFileName(key)}`;
  return {
    tv_user_data_default_path: () => USER_DATA_PATH,
    tv_user_data_read_default: () => read(USER_DATA_PATH),
    tv_user_data_write_default: ({ content }) => {
      files.set(USER_DATA_PATH, String(content));
      return USER_DATA_PATH;
    },
    tv_read_text_file: ({ filePath }) => read(filePath),
    tv_write_text_file: ({ filePath, content }) => {
      files.set(filePath, String(content));
      return filePath;
    },
    tv_write_bytes_file: ({ filePath, bytes }) => {
      files.set(filePath, Uint8Array.from(bytes));
      return filePath;
    },
    // The windowed program answers its loopback listener's URL; like a headless run, this host runs none.
    tv_asset_http_url: () => null,
    tv_midi_cache_path: ({ key }) => cachePath(key),
    tv_midi_cache_read_b64: ({ key }) => Buffer.from(read(cachePath(key))).toString('base64'),
    tv_midi_cache_put_b64: ({ key, b64 }) => {
      files.set(cachePath(key), new Uint8Array(Buffer.from(b64, 'base64')));
      return cachePath(key);
    },
  };
}

/**
 * `files`: path -> text or bytes. `commands`: extra or replacing command bodies (args) => value; a body that throws
 * a string rejects the call with that text. `save` / `open`: dialog answers, (options) => path | null | promise.
 */
export function createFakeHost({ files = {}, commands = {}, save = () => null, open = () => null } = {}) {
  const fs = new Map(Object.entries(files));
  const table = { ...backendCommands(fs), ...commands };
  const calls = [];
  const dialogs = [];
  const listeners = [];
  const dialogAnswers = { save, open };

  const invoke = async (cmd, args = {}) => {
    calls.push({ cmd, args });
    await null;
    if (!table[cmd]) throw `unknown command: ${cmd}`;
    return table[cmd](args);
  };
  const dialog =
    (kind) =>
    async (options = {}) => {
      const record = { kind, options, open: true };
      dialogs.push(record);
      try {
        return await dialogAnswers[kind](options);
      } finally {
        record.open = false;
      }
    };
  const convertFileSrc = (path, protocol = 'asset') => `${protocol}://localhost/${encodeURIComponent(path)}`;
  const listen = async (event, handler) => {
    const entry = { event, handler, id: listeners.length + 1 };
    listeners.push(entry);
    return () => listeners.splice(listeners.indexOf(entry), 1);
  };

  return {
    files: fs,
    calls,
    dialogs,
    dialogAnswers,
    commands: table,
    /** The window properties the real host defines before the page's first script. */
    globals: {
      __HOST__: {
        core: { invoke, isHost: () => true, convertFileSrc },
        dialog: { save: dialog('save'), open: dialog('open') },
        event: { listen },
        path: { resolveResource: async (relative) => `${RESOURCE_DIR}/${relative}` },
      },
      isHost: true,
    },
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd),
    openDialogs: () => dialogs.filter((d) => d.open).length,
    emit(event, payload) {
      for (const l of listeners.filter((x) => x.event === event)) l.handler({ event, payload, id: l.id });
    },
  };
}
