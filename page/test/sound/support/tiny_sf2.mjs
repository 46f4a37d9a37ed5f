// A SoundFont of one preset (bank 0, program 0) over one looped sine sample: small enough to load in a unit test,
// loud enough that a note on it renders a signal a block can be compared by.

const RATE = 48000;
const PERIOD = 100; // samples: 480 Hz
const LENGTH = 40 * PERIOD;

function chunk(id, body) {
  const pad = body.length % 2;
  const out = Buffer.alloc(8 + body.length + pad);
  out.write(id, 0, 'latin1');
  out.writeUInt32LE(body.length, 4);
  body.copy(out, 8);
  return out;
}

const list = (type, parts) => chunk('LIST', Buffer.concat([Buffer.from(type, 'latin1'), ...parts]));

function records(size, rows, write) {
  const out = Buffer.alloc(size * rows.length);
  rows.forEach((row, i) => write(out, i * size, row));
  return out;
}

const name20 = (out, at, name) => out.write(name.padEnd(20, '\0').slice(0, 20), at, 'latin1');

/** The file's bytes as an ArrayBuffer of its own. */
export function tinySoundFont() {
  const smpl = Buffer.alloc((LENGTH + 46) * 2); // the 46 silent points every sample is followed by
  for (let i = 0; i < LENGTH; i += 1) {
    smpl.writeInt16LE(Math.round(20000 * Math.sin((2 * Math.PI * i) / PERIOD)), i * 2);
  }
  const gens = (pairs) =>
    records(4, [...pairs, [0, 0]], (out, at, [oper, amount]) => {
      out.writeUInt16LE(oper, at);
      out.writeUInt16LE(amount, at + 2);
    });
  const bags = (rows) =>
    records(4, rows, (out, at, [gen, mod]) => {
      out.writeUInt16LE(gen, at);
      out.writeUInt16LE(mod, at + 2);
    });
  const phdr = records(
    38,
    [
      ['sine', 0],
      ['EOP', 1],
    ],
    (out, at, [name, bag]) => {
      name20(out, at, name);
      out.writeUInt16LE(bag, at + 24); // preset 0, bank 0
    },
  );
  const inst = records(
    22,
    [
      ['sine', 0],
      ['EOI', 1],
    ],
    (out, at, [name, bag]) => {
      name20(out, at, name);
      out.writeUInt16LE(bag, at + 20);
    },
  );
  const shdr = records(46, ['sine', 'EOS'], (out, at, name) => {
    name20(out, at, name);
    if (name !== 'sine') return;
    out.writeUInt32LE(0, at + 20);
    out.writeUInt32LE(LENGTH, at + 24);
    out.writeUInt32LE(PERIOD, at + 28);
    out.writeUInt32LE(LENGTH - PERIOD, at + 32);
    out.writeUInt32LE(RATE, at + 36);
    out.writeUInt8(71, at + 40); // 480 Hz is near B4
    out.writeUInt16LE(1, at + 44); // mono
  });
  const ifil = Buffer.alloc(4);
  ifil.writeUInt16LE(2, 0);
  ifil.writeUInt16LE(1, 2);
  const file = chunk(
    'RIFF',
    Buffer.concat([
      Buffer.from('sfbk', 'latin1'),
      list('INFO', [
        chunk('ifil', ifil),
        chunk('isng', Buffer.from('EMU8000\0')),
        chunk('INAM', Buffer.from('tiny\0\0')),
      ]),
      list('sdta', [chunk('smpl', smpl)]),
      list('pdta', [
        chunk('phdr', phdr),
        chunk(
          'pbag',
          bags([
            [0, 0],
            [1, 0],
          ]),
        ),
        chunk('pmod', Buffer.alloc(10)),
        chunk('pgen', gens([[41, 0]])), // instrument 0
        chunk('inst', inst),
        chunk(
          'ibag',
          bags([
            [0, 0],
            [2, 0],
          ]),
        ),
        chunk('imod', Buffer.alloc(10)),
        chunk(
          'igen',
          gens([
            [54, 1],
            [53, 0],
          ]),
        ), // looped, sample 0 (the sample comes last)
        chunk('shdr', shdr),
      ]),
    ]),
  );
  return file.buffer.slice(file.byteOffset, file.byteOffset + file.length);
}
