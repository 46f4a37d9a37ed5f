// The 24 key regions of the built-in saxophone chart: inclusive bounding box, pixel count and centroid (to two
// decimals) that each drawn key must have, and the shape the key is drawn with.
//   round: a superellipse filling the box (pearls, palm keys, side keys, spatulas)
//   elbow: a curved lever whose outer bend lies in the `bulge` corner (octave key, thumb key, front F key)
export const CHART_W = 343;
export const CHART_H = 1040;

export const KEY_REGIONS = [
  { idx: 0, bbox: [137, 225, 168, 261], area: 709, centroid: [155.36, 246.28], shape: { kind: 'elbow', bulge: 'br' } },
  { idx: 1, bbox: [201, 243, 226, 298], area: 1088, centroid: [213.45, 270.57], shape: { kind: 'round' } },
  { idx: 2, bbox: [52, 260, 96, 294], area: 637, centroid: [78.77, 271.97], shape: { kind: 'elbow', bulge: 'tr' } },
  { idx: 3, bbox: [130, 273, 172, 315], area: 1464, centroid: [150.89, 293.87], shape: { kind: 'round', pearl: true } },
  { idx: 4, bbox: [43, 280, 87, 314], area: 640, centroid: [60.16, 301.99], shape: { kind: 'elbow', bulge: 'bl' } },
  { idx: 5, bbox: [240, 276, 265, 332], area: 1085, centroid: [252.79, 303.79], shape: { kind: 'round' } },
  { idx: 6, bbox: [216, 311, 240, 366], area: 1083, centroid: [228.05, 338.54], shape: { kind: 'round' } },
  { idx: 7, bbox: [145, 332, 169, 356], area: 522, centroid: [157.07, 343.94], shape: { kind: 'round', pearl: true } },
  { idx: 8, bbox: [126, 372, 168, 413], area: 1463, centroid: [146.99, 392.56], shape: { kind: 'round', pearl: true } },
  { idx: 9, bbox: [260, 413, 313, 435], area: 1167, centroid: [286.65, 423.99], shape: { kind: 'round' } },
  { idx: 10, bbox: [241, 443, 282, 466], area: 906, centroid: [261.53, 454.52], shape: { kind: 'round' } },
  { idx: 11, bbox: [290, 443, 331, 466], area: 906, centroid: [310.47, 454.52], shape: { kind: 'round' } },
  { idx: 12, bbox: [70, 437, 89, 489], area: 879, centroid: [79.44, 462.84], shape: { kind: 'round' } },
  { idx: 13, bbox: [125, 446, 167, 487], area: 1458, centroid: [146.2, 466.64], shape: { kind: 'round', pearl: true } },
  { idx: 14, bbox: [260, 473, 313, 495], area: 1168, centroid: [286.63, 483.98], shape: { kind: 'round' } },
  { idx: 15, bbox: [64, 503, 84, 555], area: 876, centroid: [74.01, 529.18], shape: { kind: 'round' } },
  { idx: 16, bbox: [60, 568, 79, 620], area: 879, centroid: [69.37, 594.05], shape: { kind: 'round' } },
  {
    idx: 17,
    bbox: [123, 582, 165, 624],
    area: 1464,
    centroid: [143.94, 603.16],
    shape: { kind: 'round', pearl: true },
  },
  { idx: 18, bbox: [78, 643, 100, 695], area: 832, centroid: [89.8, 669.03], shape: { kind: 'round' } },
  { idx: 19, bbox: [118, 649, 159, 690], area: 1450, centroid: [138.5, 669.53], shape: { kind: 'round', pearl: true } },
  { idx: 20, bbox: [71, 701, 93, 754], area: 840, centroid: [82.83, 727.63], shape: { kind: 'round' } },
  {
    idx: 21,
    bbox: [117, 723, 159, 764],
    area: 1457,
    centroid: [137.79, 743.65],
    shape: { kind: 'round', pearl: true },
  },
  { idx: 22, bbox: [54, 776, 110, 803], area: 1497, centroid: [82.05, 789.49], shape: { kind: 'round' } },
  { idx: 23, bbox: [54, 809, 110, 836], area: 1495, centroid: [82.08, 822.6], shape: { kind: 'round' } },
];

/** File name of the mask picture of region `idx` (html_img_007.png for region 0). */
export function maskFileName(idx) {
  return `html_img_${String(idx + 7).padStart(3, '0')}.png`;
}

export const OUTLINE_FILE = 'html_img_006.png';
