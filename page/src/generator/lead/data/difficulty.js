// The lead's twelve difficulty factors per level (easy, normal, hard).

export const LEAD_DIFF_PROFILES = Object.freeze({
  easy: Object.freeze({
    densityMul: 0.72, densityCap: 0.56, openingDensityCap: 0.48, soloDensityBonus: 0.06,
    p16Mul: 0.12, tripMul: 0.28, burstMul: 0.42, breathMul: 1.34,
    octave12Mul: 0.24, octave24Mul: 0.0, runMul: 0.18, runCapMul: 0.22,
  }),
  normal: Object.freeze({
    densityMul: 0.92, densityCap: 0.78, openingDensityCap: 0.62, soloDensityBonus: 0.11,
    p16Mul: 0.52, tripMul: 0.72, burstMul: 0.82, breathMul: 1.08,
    octave12Mul: 0.62, octave24Mul: 0.28, runMul: 0.72, runCapMul: 0.72,
  }),
  hard: Object.freeze({
    densityMul: 1.06, densityCap: 0.94, openingDensityCap: 0.76, soloDensityBonus: 0.18,
    p16Mul: 1.18, tripMul: 1.10, burstMul: 1.16, breathMul: 0.92,
    octave12Mul: 1.08, octave24Mul: 1.14, runMul: 1.18, runCapMul: 1.16,
  }),
});
