// The document comes with the class tvStarting on its root, under which the head's style shows the busy overlay alone:
// the page as parsed is not drawn, only to be drawn again once the areas have translated, arranged and sized it.
// The main script's first step lets the page be drawn, before any area measures it.
export const STARTING_CLASS = 'tvStarting';

export function showPage(win) {
  win.document.documentElement.classList.remove(STARTING_CLASS);
}
