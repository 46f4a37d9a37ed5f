// The scales a song can name by its scale id: seven semitone offsets above the tonic, ascending from 0.

export const SCALE_TABLE = Object.freeze({
  major: Object.freeze([0, 2, 4, 5, 7, 9, 11]),
  minor: Object.freeze([0, 2, 3, 5, 7, 8, 10]),
  harmonic_minor: Object.freeze([0, 2, 3, 5, 7, 8, 11]),
  hijaz: Object.freeze([0, 1, 4, 5, 7, 8, 10]),
  double_harmonic: Object.freeze([0, 1, 4, 5, 7, 8, 11]),
  bayati_approx: Object.freeze([0, 1, 3, 5, 7, 8, 10]),
  hungarian_minor: Object.freeze([0, 2, 3, 6, 7, 8, 11]),
  ukrainian_dorian: Object.freeze([0, 2, 3, 6, 7, 9, 10]),
  kalyan_approx: Object.freeze([0, 2, 4, 6, 7, 9, 11]),
  kafi_approx: Object.freeze([0, 2, 3, 5, 7, 9, 10]),
});
