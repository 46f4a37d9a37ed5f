// Window-level names owned by the core area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: 'setStatus',
  state: '__seqSel lastSeqItems lastTrackIdx midiData midiEditsByTrack midiPreviewState midiSeqDetailed',
};
