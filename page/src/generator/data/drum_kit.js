// General MIDI percussion keys of the drum kit and of the hand percussion layer.

export const KIT = Object.freeze({
  KICK: 36,
  RIM: 37,
  SNARE: 38,
  CLAP: 39,
  HH: 42,
  OHH: 46,
  CRASH: 49,
  RIDE: 51,
  LOW_TOM: 45,
  MID_TOM: 47,
});

export const PERC = Object.freeze({
  HANDCLAP: 39,
  TAMBOURINE: 54,
  COWBELL: 56,
  HBONGO: 60,
  LBONGO: 61,
  MCONGA: 62,
  OCONGA: 63,
  LCONGA: 64,
  AGOGO_HI: 67,
  CABASA: 69,
  SHAKER: 70,
  GUIRO_L: 74,
  CLAVES: 75,
  WOODHI: 76,
  WOODLO: 77,
  TRI_MUTE: 80,
  TRI_OPEN: 81,
});
