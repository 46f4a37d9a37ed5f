// What the lead stage did with the last lead it saw, shown by the panel's "Generation impact" line.
let info;

/** The last record (undefined before the first lead passed the lead stage). */
export const lastAppliedInfo = () => info;

export function setAppliedInfo(next) {
  info = next;
}
