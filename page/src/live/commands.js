// Instrument operations as ordered lists of backend commands: the first command that answers wins.

/** Runs the attempts [name, args] in order; raises the last failure when none answers. */
export async function invokeFirstSuccessful(invoke, attempts) {
  let lastError = new Error('no command bridge');
  for (const [cmd, args] of attempts) {
    try {
      if (typeof invoke !== 'function') throw new Error('no command bridge');
      return await invoke(cmd, args ?? {});
    } catch (err) {
      /* kept as the last error, which the status shows */
      lastError = err;
    }
  }
  throw lastError;
}

const both = (camel, snake, value) => ({ [camel]: value, [snake]: value });

export const OPERATIONS = Object.freeze({
  list: () => [['list_midi_input_devices'], ['tv_midi_list_inputs']],
  status: () => [['get_connected_midi_input'], ['tv_midi_connection_status']],
  connectBle: (id) => [['connect_midi_input', both('deviceId', 'device_id', id)]],
  connect: (id, name) => [
    ['connect_midi_input', both('deviceId', 'device_id', id)],
    ['tv_midi_connect_input', { inputName: name || id }],
  ],
  disconnect: () => [['disconnect_midi_input'], ['tv_midi_disconnect_input']],
  lastEvent: () => [['tv_midi_last_event']],
  pushProfile: ({ deviceId, offsetMs, transportOverride, transport }) => [
    [
      'set_midi_device_latency_profile',
      {
        ...both('deviceId', 'device_id', deviceId),
        ...both('offsetMs', 'offset_ms', offsetMs),
        ...both('transportOverride', 'transport_override', transportOverride),
        transport,
      },
    ],
  ],
});

/** The backend's events and how each reaches the page: a note with a forced type, or a status with defaults. */
export const EVENT_ROUTES = Object.freeze([
  { event: 'tv-midi-input', kind: 'note' },
  { event: 'midi-note-on', kind: 'note', type: 'note_on' },
  { event: 'midi-note-off', kind: 'note', type: 'note_off' },
  { event: 'tv-midi-status', kind: 'status' },
  { event: 'midi-input-connected', kind: 'status', defaults: { connected: true, status: 'Connected' } },
  { event: 'midi-input-disconnected', kind: 'status', defaults: { connected: false, status: 'No device' } },
  { event: 'midi-input-error', kind: 'status', defaults: { connected: false, status: 'Error', error: '1' } },
  { event: 'midi-input-devices-updated', kind: 'devices' },
]);
