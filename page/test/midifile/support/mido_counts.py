"""Note counts per track chunk of MIDI files as python3-mido reads them, for the reader agreement test.

A note is a note-on with velocity above 0 closed by a later note-off (or note-on at velocity 0) of the same channel
and key in the same track, the most recent open one first; notes still open at the end of the track are not notes.
Output: one line per file, the path, a tab, and the counts separated by spaces.
"""
import sys

import mido

for path in sys.argv[1:]:
    counts = []
    for track in mido.MidiFile(path, clip=True).tracks:
        open_notes = {}
        n = 0
        for msg in track:
            if msg.type == 'note_on' and msg.velocity > 0:
                open_notes[(msg.channel, msg.note)] = open_notes.get((msg.channel, msg.note), 0) + 1
            elif msg.type in ('note_on', 'note_off') and open_notes.get((msg.channel, msg.note)):
                open_notes[(msg.channel, msg.note)] -= 1
                n += 1
        counts.append(str(n))
    print(path + '\t' + ' '.join(counts))
