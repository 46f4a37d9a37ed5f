/*
 * Registers the open and save dialog commands. Each handler first rejects when there is no dialog
 * service or when `options` is not an object, then forwards the options and the resolver to the
 * matching DialogService member.
 */
#include "bridge/modules.hpp"

namespace tv {

namespace {

using DialogCall = void (DialogService::*)(const nlohmann::json&, Resolver);

ModuleHandler dialog_handler(DialogService* dialogs, DialogCall call) {
  return [dialogs, call](const nlohmann::json& payload, const Resolver& resolver) {
    if (!dialogs) {
      resolver.reject("dialogs are unavailable without a window");
      return;
    }
    // A payload that is not an object gives null options, which are rejected below. A missing
    // `options` key gives an empty object, which passes.
    auto options = payload.is_object() ? payload.value("options", nlohmann::json::object()) : nlohmann::json();
    if (!options.is_object()) {
      resolver.reject("invalid args `options` for command `plugin:dialog`: expected an object");
      return;
    }
    (dialogs->*call)(options, resolver);
  };
}

}  // namespace

void add_dialog_module(ModuleTable& table, DialogService* dialogs) {
  table["plugin:dialog|open"] = dialog_handler(dialogs, &DialogService::open);
  table["plugin:dialog|save"] = dialog_handler(dialogs, &DialogService::save);
}

}  // namespace tv
