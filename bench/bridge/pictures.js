// Shared by the program's page scripts of bench/bridge: Home's picture changes. Without a GPU each step of a change's
// cross-fade is painted in software by the page and drawn again by the window, and the calls asked meanwhile wait for
// both; the figures give the groups of calls away from the changes apart.
window.tvPicturePeriodMs = 7000;
const CHANGE_SPAN_MS = 2500;

/** The page times (ms) of Home's picture changes from now on (the shown picture's id set on its layer). */
window.tvWatchPictureChanges = () => {
  const changes = [];
  new MutationObserver((records) => {
    if (records.length) changes.push(performance.now());
  }).observe(document.documentElement, { attributes: true, attributeFilter: ['data-bg-id'], subtree: true });
  return changes;
};

/** Whether each group of tvTimeRoundTrips ([start, mean]) started within a picture change (from a change to
 * CHANGE_SPAN_MS after it) or in the group before one. */
window.tvNearPictureChanges = (groups, changes) => {
  const span = groups.length > 1 ? groups[1][0] - groups[0][0] : 0;
  return groups.map(([t]) => changes.some((c) => t >= c - span && t <= c + CHANGE_SPAN_MS));
};

/** The figures of the groups away from the picture changes. */
window.tvAwayFromPictureChanges = (groups, changes) => {
  const near = window.tvNearPictureChanges(groups, changes);
  const away = groups.filter((g, i) => !near[i]).map((g) => g[1]);
  return { ...window.tvGroupFigures(away), groups: away.length, pictureChanges: changes.length };
};
