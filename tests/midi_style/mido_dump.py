"""Dumps the channel events and the paired notes of MIDI files, read by mido, for the reader agreement test.

Output, per file given on the command line:
  F <path>
  E <track> <absolute tick> <kind> <channel> <data1> <data2>   kinds as in the C++ reader: 0 note off .. 6 bend
  N <start> <length> <pitch> <velocity> <channel>               sorted
A track ends at its End of Track event, as in the C++ reader.
"""
import io
import sys

import mido

KINDS = {
    'note_off': (0, lambda m: (m.note, m.velocity)),
    'note_on': (1, lambda m: (m.note, m.velocity)),
    'polytouch': (2, lambda m: (m.note, m.value)),
    'control_change': (3, lambda m: (m.control, m.value)),
    'program_change': (4, lambda m: (m.program, 0)),
    'aftertouch': (5, lambda m: (m.value, 0)),
    'pitchwheel': (6, lambda m: (m.pitch + 8192, 0)),
}


def dump(path, out):
    print('F', path, file=out)
    notes = []
    for t, track in enumerate(mido.MidiFile(file=io.BytesIO(open(path, 'rb').read())).tracks):
        tick = 0
        open_notes = {}
        for msg in track:
            tick += msg.time
            if msg.is_meta and msg.type == 'end_of_track':
                break
            if msg.type not in KINDS:
                continue
            kind, data = KINDS[msg.type]
            d1, d2 = data(msg)
            print('E', t, tick, kind, msg.channel, d1, d2, file=out)
            key = (msg.channel, msg.note) if kind in (0, 1) else None
            if kind == 1 and msg.velocity > 0:
                open_notes.setdefault(key, []).append((tick, msg.velocity))
            elif kind in (0, 1) and open_notes.get(key):
                start, vel = open_notes[key].pop()
                if tick > start:
                    notes.append((start, tick - start, msg.note, vel, msg.channel))
        for (channel, note), stack in open_notes.items():
            for start, vel in stack:
                notes.append((start, max(tick - start, 1), note, vel, channel))
    for n in sorted(notes):
        print('N', *n, file=out)


buffer = io.StringIO()
for p in sys.argv[1:]:
    dump(p, buffer)
sys.stdout.write(buffer.getvalue())
