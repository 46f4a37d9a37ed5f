// The last folder analysis the panel ran (its folder, answer and manual track choices), null after Reset all.
const states = new WeakMap();

export const getAnalysisState = (win) => states.get(win) ?? null;
export const setAnalysisState = (win, state) => states.set(win, state ?? null);
