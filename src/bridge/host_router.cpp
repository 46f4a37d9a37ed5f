#include "bridge/host_router.hpp"

#include "common/log.hpp"

namespace tv {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";

std::optional<std::uint32_t> callback_id(const nlohmann::json& message, const char* key) {
  auto it = message.find(key);
  if (it == message.end()) return std::nullopt;
  return u32_of(*it);
}
}  // namespace

std::string callback_script(std::uint32_t callback, std::string_view json) {
  return "window.__HOST_INTERNALS__.runCallback(" + std::to_string(callback) + "," + std::string(json) + ")";
}

HostRouter::HostRouter(std::vector<CommandRow> rows, AppHandle& app, const AclAuthority& authority,
                       HostServices services)
    : authority_(authority),
      services_(std::move(services)),
      events_(services_.page),
      stores_(app),
      dispatcher_(std::move(rows), app) {
  add_event_module(modules_, events_);
  add_path_module(modules_, app.folders());
  add_log_module(modules_);
  add_opener_module(modules_, authority_, services_.launch);
  add_dialog_module(modules_, services_.dialogs);
  add_app_module(modules_);
  add_store_module(modules_, stores_);
}

void HostRouter::route(Invocation& call, const Caller& caller) {
  if (!call.command.starts_with(kPluginPrefix)) {
    if (!dispatcher_.invoke_handler(call)) call.resolver.reject(not_found_text(call.command));
    return;
  }
  if (auto admitted = authority_.admit(call.command, caller); !admitted) {
    call.resolver.reject(admitted.error());
    return;
  }
  auto module = modules_.find(call.command);
  if (module == modules_.end()) {
    call.resolver.reject("command " + call.command + " is not available in this host");
    return;
  }
  try {
    module->second(call.payload, call.resolver);
  } catch (const std::exception& e) {
    call.resolver.reject("command " + call.command + " failed: " + e.what());
  }
}

void HostRouter::on_page_message(std::string_view message, const Caller& caller) {
  auto json = nlohmann::json::parse(message, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    log::warn(log::kShellTarget, "page message is not a JSON object");
    return;
  }
  auto reply = callback_id(json, "callback");
  auto error = callback_id(json, "error");
  if (!reply || !error) {
    log::warn(log::kShellTarget, "page message without callback ids");
    return;
  }
  auto cmd = json.find("cmd");
  std::string command = cmd != json.end() && cmd->is_string() ? cmd->get<std::string>() : std::string();
  auto payload = json.find("payload");
  ScriptSink page = services_.page;
  Invocation call{command, payload != json.end() ? std::move(*payload) : nlohmann::json::object(),
                  Resolver(command, [page, r = *reply, e = *error](bool ok, std::string value) {
                    if (page) page(callback_script(ok ? r : e, value));
                  })};
  route(call, caller);
}

Answer HostRouter::call_and_wait(std::string command, nlohmann::json payload, std::chrono::milliseconds limit) {
  return wait_for_answer([this](Invocation& call) { route(call, Caller{}); }, std::move(command), std::move(payload),
                         limit);
}

void HostRouter::page_reloaded() {
  events_.clear();
  stores_.close_all();
}

}  // namespace tv
