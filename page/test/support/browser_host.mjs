// A fake desktop host for pages in headless Chromium: installed by `page.addInitScript(fakeBrowserHost, options)`,
// it runs before the page's first script, as the real host's scripts do. Files live in the page's memory;
// every call is recorded in `window.__fakeHostCalls`, and `window.__fakeHostFiles` shows what was written.
export const BROWSER_USER_DATA_PATH = '/home/player/.local/share/com.tovalune.app/tovalune-user-data.json';

/**
 * Runs inside the page: keep it self-contained. options: { files, replyDelayMs, saveAnswer, openAnswer, midiDevices }
 * (`midiDevices`: the instrument inputs the backend lists, as { id, name, transport }; any of them connects).
 */
export function fakeBrowserHost({
  files = {},
  replyDelayMs = 5,
  saveAnswer = null,
  openAnswer = null,
  midiDevices = [],
} = {}) {
  const userData = '/home/player/.local/share/com.tovalune.app/tovalune-user-data.json';
  const store = new Map(Object.entries(files));
  const calls = [];
  const later = (fn) =>
    new Promise((resolve, reject) => {
      setTimeout(() => {
        try {
          resolve(fn());
        } catch (error) {
          reject(error);
        }
      }, replyDelayMs);
    });
  const read = (path) => {
    if (!store.has(path)) throw 'read failed: No such file or directory (os error 2)';
    return store.get(path);
  };
  const write = (path, content) => {
    store.set(path, String(content));
    return path;
  };
  let connected = null;
  const status = () =>
    connected
      ? {
          status: 'Connected',
          connected: true,
          device_id: connected.id,
          device_name: connected.name,
          transport: connected.transport,
          error: null,
        }
      : {
          status: 'No device',
          connected: false,
          device_id: null,
          device_name: null,
          transport: 'unknown',
          error: null,
        };
  const connect = ({ deviceId }) => {
    connected = midiDevices.find((d) => d.id === deviceId) ?? null;
    if (!connected) throw `MIDI input not found for device id: ${deviceId}`;
    return status();
  };
  const commands = {
    list_midi_input_devices: () => midiDevices,
    get_connected_midi_input: status,
    connect_midi_input: connect,
    disconnect_midi_input: () => {
      connected = null;
      return status();
    },
    set_midi_device_latency_profile: () => null,
    tv_midi_last_event: () => ({ event: null }),
    tv_user_data_default_path: () => userData,
    tv_user_data_read_default: () => read(userData),
    tv_user_data_write_default: ({ content }) => write(userData, content),
    tv_read_text_file: ({ filePath }) => read(filePath),
    tv_write_text_file: ({ filePath, content }) => write(filePath, content),
    tv_write_bytes_file: ({ filePath, bytes }) => {
      store.set(filePath, Array.from(bytes));
      return filePath;
    },
    tv_midi_cache_read_b64: ({ key }) => read(`cache:${key}`),
    tv_midi_cache_put_b64: ({ key, b64 }) => write(`cache:${key}`, b64),
    // The instrument packs beside the program list their programs; their files are not served here.
    tv_list_sfz: ({ base }) =>
      ({
        'assets/Reedmoor': ['Programs/Sax.sfz'],
        'assets/Lowbraid': ['lowbraid_kit_full.sfz'],
        'assets/Drumloft_vol_II': ['Programs/Kit.sfz'],
      })[base] ?? [],
  };
  window.__fakeHostCalls = calls;
  window.__fakeHostFiles = () => Object.fromEntries(store);
  window.__HOST__ = {
    core: {
      invoke: (cmd, args = {}) => {
        calls.push({ cmd, args, at: performance.now() });
        return later(() => {
          if (!commands[cmd]) throw `unknown command: ${cmd}`;
          return commands[cmd](args);
        });
      },
    },
    dialog: { save: () => later(() => saveAnswer), open: () => later(() => openAnswer) },
    event: { listen: async () => () => {} },
  };
  Object.defineProperty(window, 'isHost', { value: true });
}
