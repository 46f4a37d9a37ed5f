import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

import { drawFilm, FRAME_H, FRAME_W, FRAMES } from '../../../tools/loader_film/make_film.mjs';

const FILM = new URL('../../styles/film/tovalune_loader_sprite_40-CqZoTq3f.png', import.meta.url);

// Reads back a PNG as the film script writes it: 8-bit RGBA, rows without filters.
function decode(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('ascii', at + 4, at + 8) === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += length + 12;
  }
  return { width, height, raw: inflateSync(Buffer.concat(idat)) };
}

function coverage({ width, raw }, frame) {
  let sum = 0;
  for (let y = 0; y < FRAME_H; y += 1) {
    for (let x = 0; x < FRAME_W; x += 1) sum += raw[y * (width * 4 + 1) + 1 + (frame * FRAME_W + x) * 4 + 3];
  }
  return sum;
}

test('the committed loader film is 40 frames of 257 x 256 side by side, as the script draws it', () => {
  const committed = readFileSync(FILM);
  const film = decode(committed);
  assert.deepEqual([film.width, film.height], [10280, 256]);
  assert.equal(FRAMES * FRAME_W, 10280);
  assert.ok(committed.equals(drawFilm()), 'regenerate it: node tools/loader_film/make_film.mjs');
});

test('the logo is drawn progressively: every frame holds more than the one before', () => {
  const film = decode(readFileSync(FILM));
  const sums = Array.from({ length: FRAMES }, (_, f) => coverage(film, f));
  assert.ok(sums[0] > 0);
  for (let f = 1; f < FRAMES; f += 1) assert.ok(sums[f] > sums[f - 1], `frame ${f} adds to frame ${f - 1}`);
});
