// Window-level names owned by the core area.
export default {
  function: 'setStatus',
  state: '__seqSel lastSeqItems lastTrackIdx midiData midiEditsByTrack midiPreviewState midiSeqDetailed',
};
