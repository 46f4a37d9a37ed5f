// The style-learning panel's markup (fixed texts only; every text from the library is set later as text).

export const PANEL_HTML = `
  <div class="tvMsRow tvMsTitleRow"><b>MIDI Lead Style Analysis V1</b>
    <label><input id="tvMidiLeadProfileEnable" type="checkbox"> Use style profiles for lead/solo generation</label></div>
  <div class="tvMsRow"><select id="tvMidiTargetFamilySelect" class="tv-dark-select" aria-label="Target style family"></select>
    <select id="tvMidiTargetPresetSelect" class="tv-dark-select" aria-label="Target substyle"></select></div>
  <div id="tvMidiStyleBindingInfo" class="tvMsLine"></div>
  <div class="tvMsRow"><span>Profile influence on lead/solo</span>
    <input id="tvMidiLeadProfileInfluence" type="range" min="0" max="100" step="1" value="60">
    <span id="tvMidiLeadProfileInfluenceVal">60%</span></div>
  <div class="tvMsRow"><button id="tvMidiAnalyzeFolderBtn" type="button" class="tvMsBtn">Analyze MIDI folder</button>
    <select id="tvMidiLeadProfileSelect" class="tv-dark-select tvMsProfileSelect" aria-label="Active style profile"></select>
    <button id="tvMidiResetStyleBtn" type="button" class="tvMsBtn tvMsDanger">Reset selected style</button>
    <button id="tvMidiResetAllBtn" type="button" class="tvMsBtn tvMsDanger">Reset all MIDI learning</button></div>
  <div class="tvMsRow"><button id="tvMidiExportCfgBtn" type="button" class="tvMsBtn">Export learning config</button>
    <button id="tvMidiImportCfgBtn" type="button" class="tvMsBtn">Import learning config</button>
    <input id="tvMidiImportCfgInput" type="file" accept=".json,application/json" hidden></div>
  <div class="tvMsRow"><button id="tvMidiIndexLibraryBtn" type="button" class="tvMsBtn">Index MIDI library root</button>
    <button id="tvMidiAnalyzeMatchedBtn" type="button" class="tvMsBtn tvMsGo">Analyze matched folders</button>
    <button id="tvMidiClearLibraryIndexBtn" type="button" class="tvMsBtn">Clear library index</button>
    <input id="tvMidiLibraryRootInput" type="file" accept=".mid,.midi,audio/midi" multiple webkitdirectory hidden></div>
  <div id="tvMidiLibraryIndexStatus" class="tvMsLine"></div>
  <div id="tvMidiLeadProfileStatus" class="tvMsLine"></div>
  <div id="tvMidiAppliedInfo" class="tvMsLine"></div>
  <div id="tvMidiStyleStatus" class="tvMsLine" role="status"></div>
  <div id="tvMidiManualValidationBox" class="tvMsManual" style="display:none"></div>`;

export const WINDOW_HTML = `
  <div id="tvStyleLearnHeader" class="settings-header"><span class="settings-title">MIDI style learning</span>
    <button id="tvStyleLearnMinBtn" class="settings-winbtn" type="button" title="Minimize" aria-label="Minimize">–</button>
    <button id="tvStyleLearnClose" class="settings-winbtn" type="button" title="Close" aria-label="Close">✕</button></div>
  <div id="tvStyleLearnBody" class="settings-body"></div>`;
