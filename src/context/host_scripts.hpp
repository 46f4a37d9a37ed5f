#pragma once
// The scripts the host puts into the program's page before its first script, compiled in from host_scripts/*.js.
#include <string_view>
#include <vector>

namespace tv {

struct HostScriptFile {
  std::string_view name;  // "core.js"
  std::string_view text;
};

const std::vector<HostScriptFile>& host_script_files();

// The global host object's scripts, in order: core, dialog, log, opener, store.
std::vector<std::string_view> host_scripts();

struct PageScripts {
  std::vector<std::string_view> bridge;       // the bridge primitives and message function: every page
  std::vector<std::string_view> global_api;   // the host object (when the configuration offers it)
  std::vector<std::string_view> plugin_page;  // the dialogs' and the opener's page scripts
  std::string_view relay;                     // runs in the host's own script world
  std::string_view file_inputs;               // host's world too: says which kind of file input was clicked
  std::string_view before_close;              // body of the async function run before the window closes
};

PageScripts page_scripts(bool offer_global_host_object, std::vector<std::string_view> global_api);

}  // namespace tv
