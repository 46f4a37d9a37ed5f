"""The notes of every track chunk of a MIDI file as python3-mido reads them, as JSON: one list per track of
[start tick, length, key, velocity], in the order their note-offs close them, sorted by start, key and length.

A note-on with velocity above 0 opens a note; a note-off (or note-on at velocity 0) of the same channel and key
closes the most recent open one.
"""
import json
import sys

import mido

out = []
for track in mido.MidiFile(sys.argv[1]).tracks:
    tick = 0
    open_notes = {}
    notes = []
    for msg in track:
        tick += msg.time
        if msg.type == 'note_on' and msg.velocity > 0:
            open_notes.setdefault((msg.channel, msg.note), []).append((tick, msg.velocity))
        elif msg.type in ('note_on', 'note_off') and open_notes.get((msg.channel, msg.note)):
            start, vel = open_notes[(msg.channel, msg.note)].pop()
            notes.append([start, tick - start, msg.note, vel])
    out.append(sorted(notes))
print(json.dumps(out))
