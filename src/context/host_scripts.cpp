/*
 * Picks the host's scripts by file name from the compiled-in list and groups them into the sets
 * the page needs; each lookup scans the list and throws when a name is absent.
 */
#include "context/host_scripts.hpp"

#include <stdexcept>
#include <string>

namespace tv {

namespace {
std::string_view script(std::string_view name) {
  for (const auto& file : host_script_files()) {
    if (file.name == name) return file.text;
  }
  throw std::logic_error("host script missing from the build: " + std::string(name));
}
}  // namespace

std::vector<std::string_view> host_scripts() {
  // The returned list keeps exactly this order.
  return {script("core.js"), script("dialog.js"), script("log.js"), script("opener.js"), script("store.js")};
}

PageScripts page_scripts(bool offer_global_host_object, std::vector<std::string_view> global_api) {
  PageScripts out{
      .bridge = {script("internals.js"), script("ipc.js")},
      .global_api = {},
      .plugin_page = {script("dialog_page.js"), script("opener_page.js")},
      .relay = script("relay.js"),
      .file_inputs = script("file_inputs.js"),
      .before_close = script("before_close.js"),
  };
  // Unless the configuration offers the host object, the given scripts are dropped and global_api
  // stays empty.
  if (offer_global_host_object) out.global_api = std::move(global_api);
  return out;
}

}  // namespace tv
