/*
 * Registers the opener commands, which answer at once through answer_now and reply null on
 * success. open_url checks the URL against the authority's opener scope before handing it to the
 * launcher. reveal_item_in_dir turns each existing absolute path's parent folder into a file URI
 * and launches that. An empty launcher makes a call fail once it gets past its argument checks.
 */
#include <glib.h>

#include <filesystem>

#include "bridge/modules.hpp"

namespace tv {

namespace {

Reply open_url(const AclAuthority& authority, const Launcher& launch, const nlohmann::json& p) {
  auto url = text_arg("plugin:opener|open_url", p, "url");
  if (!url) return fail(url.error());
  // The scope check comes before the launcher check, so a URL outside the scope is reported as not
  // allowed even in a host with no launcher.
  if (!authority.url_in_global_scope("opener", *url)) return fail("Not allowed to open url " + *url);
  if (!launch) return fail("cannot open " + *url + ": no system handler in this host");
  auto opened = launch(*url);
  if (!opened) return fail(opened.error());
  return JsonText{"null"};
}

// Shows each item's folder; the items must exist.
Reply reveal_items(const Launcher& launch, const nlohmann::json& p) {
  auto paths = p.is_object() ? p.find("paths") : p.end();
  if (paths == p.end() || !paths->is_array() || paths->empty()) {
    return fail("invalid args `paths` for command `plugin:opener|reveal_item_in_dir`: expected a list of paths");
  }
  // Items are handled in order and the first bad one ends the loop, so the folders of earlier
  // items may already be open when an error is returned.
  for (const auto& item : *paths) {
    if (!item.is_string()) return fail("invalid args `paths`: expected strings");
    std::filesystem::path path(item.get<std::string>());
    std::error_code ec;
    // If exists hits a filesystem error it yields false, and that error is reported as a missing
    // item.
    if (!path.is_absolute() || !std::filesystem::exists(path, ec)) {
      return fail("cannot reveal " + path.string() + ": no such file or folder");
    }
    if (!launch) return fail("cannot reveal " + path.string() + ": no file manager in this host");
    // The returned string is copied and then released with g_free; a null result means the parent
    // had no URI form.
    gchar* uri = g_filename_to_uri(path.parent_path().c_str(), nullptr, nullptr);
    if (!uri) return fail("cannot reveal " + path.string() + ": the path has no URI form");
    std::string folder_uri(uri);
    g_free(uri);
    auto opened = launch(folder_uri);
    if (!opened) return fail(opened.error());
  }
  return JsonText{"null"};
}

}  // namespace

void add_opener_module(ModuleTable& table, const AclAuthority& authority, Launcher launch) {
  table["plugin:opener|open_url"] =
      answer_now([&authority, launch](const nlohmann::json& p) { return open_url(authority, launch, p); });
  table["plugin:opener|reveal_item_in_dir"] =
      answer_now([launch](const nlohmann::json& p) { return reveal_items(launch, p); });
}

}  // namespace tv
