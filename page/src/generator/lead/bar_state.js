// The lead's bar state as the window shows it: the state of the bar being composed, and after a build the last
// bar's, until the next build replaces it. Kept apart from the composer, so that the page binds it before the
// generator itself is loaded.
let shown = null;

/** The bar state record the lead composer writes now (the same object: a change within the bar shows at once). */
export function showBarState(barState) {
  shown = barState;
}

/** A field of the shown bar state (undefined before the first build). */
export const barStateValue = (field) => shown?.[field];
