/*
 * Takes a page message from raw text to an answered call. It parses the JSON, reads both callback
 * ids, builds a resolver that answers through the caller's sink or through a runCallback script,
 * and then routes the call. Bare names go to the dispatcher; "plugin:" names go through the
 * permission authority to the module table filled in the constructor. page_reloaded drops the
 * page's listeners and store resources.
 */
#include "bridge/host_router.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/log.hpp"

namespace tv {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";

std::optional<std::uint32_t> callback_id(const nlohmann::json& message, const char* key) {
  auto it = message.find(key);
  if (it == message.end()) return std::nullopt;
  return u32_of(*it);
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The UTF-16 unit of a "\uXXXX" escape at `at`, when there is one.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  // The bounds test comes first, so the indexed reads below stay inside the text.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  if (!std::all_of(text.begin() + at + 2, text.begin() + at + 6, is_hex)) return std::nullopt;
  return static_cast<unsigned>(std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16));
}

// The page's JSON with every escape of a lone UTF-16 surrogate (JSON.stringify writes one for a string that holds
// half a pair) replaced by U+FFFD; nothing when there is none. Such text is no Unicode: the JSON reader refuses it.
std::optional<std::string> without_lone_surrogates(std::string_view text) {
  std::string out;
  bool found = false;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Escaped quotes never flip this state, because each escape inside a string is consumed whole,
    // two or more characters at a time.
    if (c == '"') in_string = !in_string;
    if (!in_string || c != '\\') {
      out += c;
      continue;
    }
    auto unit = escaped_unit(text, i);
    if (!unit) {  // another escape: copied whole
      out += text.substr(i, 2);
      ++i;
      continue;
    }
    auto next = escaped_unit(text, i + 6);
    if (*unit >= 0xD800 && *unit <= 0xDBFF && next && *next >= 0xDC00 && *next <= 0xDFFF) {
      out += text.substr(i, 12);
      i += 11;
    } else if (*unit >= 0xD800 && *unit <= 0xDFFF) {
      out += "\\ufffd";
      found = true;
      i += 5;
    } else {
      out += text.substr(i, 6);
      i += 5;
    }
  }
  // Returning nothing tells the caller that the parse failed for some other reason.
  if (!found) return std::nullopt;
  return out;
}
}  // namespace

std::string callback_script(std::uint32_t callback, std::string_view json) {
  return "window.__HOST_INTERNALS__.runCallback(" + std::to_string(callback) + "," + std::string(json) + ")";
}

// Example: callback 12 with the value true gives "12,true".
std::string answer_text(std::uint32_t callback, std::string_view json) {
  std::string out = std::to_string(callback);
  out.reserve(out.size() + 1 + json.size());
  out += ',';
  out += json;
  return out;
}

HostRouter::HostRouter(std::vector<CommandRow> rows, AppHandle& app, const AclAuthority& authority,
                       HostServices services)
    : authority_(authority),
      services_(std::move(services)),
      events_(services_.page),
      stores_(app),
      dispatcher_(std::move(rows), app, kSpawnedWorkers, services_.long_work) {
  add_event_module(modules_, events_);
  add_path_module(modules_, app.folders());
  add_log_module(modules_);
  add_opener_module(modules_, authority_, services_.launch);
  add_dialog_module(modules_, services_.dialogs);
  add_app_module(modules_);
  add_store_module(modules_, stores_);
}

void HostRouter::route(Invocation& call, const Caller& caller) {
  // Names without the prefix skip the permission check. An unknown bare name is answered as not
  // found.
  if (!call.command.starts_with(kPluginPrefix)) {
    if (!dispatcher_.invoke_handler(call)) call.resolver.reject(not_found_text(call.command));
    return;
  }
  // The authority decides before the module lookup, so a refused plugin name gets the authority's
  // text even when no module has that name.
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

void HostRouter::on_page_message(std::string_view message, const Caller& caller, AnswerSink answer) {
  // Parses without exceptions: bad text yields a discarded value instead of throwing.
  auto json = nlohmann::json::parse(message, nullptr, false);
  bool lone_surrogate = false;
  if (json.is_discarded()) {
    // The text is scanned for lone surrogates only after the first parse fails. If the repaired
    // text parses, the call is still rejected below, but the rejection can reach the page because
    // the callback ids are now readable.
    if (auto repaired = without_lone_surrogates(message)) {
      json = nlohmann::json::parse(*repaired, nullptr, false);
      lone_surrogate = !json.is_discarded();
    }
  }
  if (json.is_discarded() || !json.is_object()) {
    log::warn(log::kShellTarget, "page message is not a JSON object");
    return;
  }
  auto reply = callback_id(json, "callback");
  auto error = callback_id(json, "error");
  // Both ids are required: the resolver sends a success to `callback` and a failure to `error`.
  if (!reply || !error) {
    log::warn(log::kShellTarget, "page message without callback ids");
    return;
  }
  auto cmd = json.find("cmd");
  // A missing or non-string cmd becomes an empty name. The dispatcher's length bound refuses it,
  // and the call is answered as not found.
  std::string command = cmd != json.end() && cmd->is_string() ? cmd->get<std::string>() : std::string();
  auto payload = json.find("payload");
  // Without a sink from the caller, answers become runCallback scripts for the page. With no page
  // either, they are dropped.
  if (!answer) {
    answer = [page = services_.page](std::uint32_t id, JsonText value) {
      if (page) page(callback_script(id, value.view()));
    };
  }
  Invocation call{command, payload != json.end() ? std::move(*payload) : nlohmann::json::object(),
                  Resolver(command, [answer = std::move(answer), r = *reply, e = *error](bool ok, JsonText value) {
                    answer(ok ? r : e, std::move(value));
                  })};
  // The rejection is given only after the resolver exists, so it reaches the page's error
  // callback.
  if (lone_surrogate) {
    call.resolver.reject("invalid args for command `" + command +
                         "`: a text holds a lone UTF-16 surrogate, which is not Unicode");
    return;
  }
  route(call, caller);
}

Answer HostRouter::call_and_wait(std::string command, nlohmann::json payload, std::chrono::milliseconds limit) {
  return wait_for_answer([this](Invocation& call) { route(call, Caller{}); }, std::move(command), std::move(payload),
                         limit);
}

void HostRouter::page_reloaded() {
  // Listeners and open stores both belong to the page that is gone.
  events_.clear();
  stores_.close_all();
}

}  // namespace tv
