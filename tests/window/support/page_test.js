// Prepended to every page test script: reports go to the program's log as "page-test NAME=JSON" lines.
window.tvReport = (name, value) => {
  window.webkit.messageHandlers.tvtest.postMessage(`${name}=${JSON.stringify(value === undefined ? null : value)}`);
};
// Runs one step and reports its value, or {error: text} when it throws or rejects.
window.tvStep = async (name, step) => {
  try {
    window.tvReport(name, await step());
  } catch (error) {
    window.tvReport(name, { error: typeof error === 'string' ? error : String(error?.message ?? error) });
  }
};
window.tvDone = () => window.webkit.messageHandlers.tvtest.postMessage('done');
