// Style blocks of the practice tools, each added to the document head once under its own id.

/** Adds a <style id=id> with `css` to the head unless it is there already. */
export function addStyle(doc, id, css) {
  if (!doc?.head || doc.getElementById(id)) return;
  const style = doc.createElement('style');
  style.id = id;
  style.textContent = css;
  doc.head.append(style);
}

const LOOP_CSS = `
#loopInlineWrap { position: relative; display: inline-flex; align-items: center; }
#loopInlineWrap .loopMarks { display: none; }
#loopMoreBtn { min-width: 92px; border-radius: 999px; white-space: nowrap; font-size: 13px; }
#loopMoreBtn[data-state="on"] { background: #1f6f43; color: #fff; }
.loopMarks.loopPopoverPanel { display: flex; flex-direction: column; gap: 8px; padding: 10px 12px; border-radius: 12px;
  background: rgba(24,26,32,.97); color: #eee; border: 1px solid rgba(255,255,255,.16); box-shadow: 0 12px 32px rgba(0,0,0,.4);
  overflow: auto; box-sizing: border-box; }
.loopPopTop, .loopPopRow { display: flex; align-items: center; gap: 8px; white-space: nowrap; }
#loopToggleBtn.active { background: #1f6f43; color: #fff; }
#loopSummary { opacity: .85; font-variant-numeric: tabular-nums; }
`;

const METRO_CSS = `
#metroPopup .metroBody { display: flex; flex-direction: row; gap: 12px; align-items: flex-start; }
#metroPopup .metroVizWrap { margin: 0; display: flex; flex-direction: column; align-items: center; gap: 4px; }
#metroViz { height: 245px; max-height: 245px; width: auto; }
#metroPopup .metroControls { display: flex; flex-direction: column; gap: 8px; min-width: 180px; }
#metroPopup .metroControls label { display: flex; align-items: center; gap: 6px; }
#metroBpm { width: 64px; }
#metroPopup .metroActions { display: flex; gap: 8px; }
#metroPopup .metroHint { min-height: 1.2em; opacity: .8; font-size: 12px; }
#metroPopup.docked { max-width: 520px; }
#metroPopup.docked .metroBody { flex-direction: column; gap: 10px; overflow: hidden; }
#metroPopup.docked #metroViz { height: 160px; max-height: 160px; }
#metroPopup.docked #metroHeader { cursor: default; }
#metroPopup.is-minimized .settings-body { display: none; }
`;

export function installPracticeStyle(doc) {
  addStyle(doc, 'tvLoopStyle', LOOP_CSS);
  addStyle(doc, 'tvMetronomeStyle', METRO_CSS);
}
