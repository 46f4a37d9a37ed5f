/*
 * Registers the four plugin:event commands as immediate answers. Each one reads and checks its
 * arguments, then calls the EventHub. listen answers the new listener id, and unlisten, emit and
 * emit_to answer null. An argument error comes back as a failed reply before the hub is touched.
 */
#include "bridge/modules.hpp"

namespace tv {

namespace {

Reply listen(EventHub& events, const nlohmann::json& payload) {
  constexpr std::string_view kCmd = "plugin:event|listen";
  auto event = text_arg(kCmd, payload, "event");
  if (!event) return fail(event.error());
  auto handler = u32_arg(kCmd, payload, "handler");
  if (!handler) return fail(handler.error());
  // A missing target reads as null, which EventTarget treats as every label.
  auto target = EventTarget::from_json(payload.value("target", nlohmann::json()));
  if (!target) return fail(target.error());
  auto id = events.listen(std::move(*event), std::move(*target), *handler);
  if (!id) return fail(id.error());
  return to_json_text(nlohmann::json(*id));
}

Reply unlisten(EventHub& events, const nlohmann::json& payload) {
  constexpr std::string_view kCmd = "plugin:event|unlisten";
  auto event = text_arg(kCmd, payload, "event");
  if (!event) return fail(event.error());
  auto id = u32_arg(kCmd, payload, "eventId");
  if (!id) return fail(id.error());
  events.unlisten(*event, *id);
  return JsonText{"null"};
}

Reply emit(EventHub& events, const nlohmann::json& payload, bool with_target) {
  std::string_view cmd = with_target ? "plugin:event|emit_to" : "plugin:event|emit";
  auto event = text_arg(cmd, payload, "event");
  if (!event) return fail(event.error());
  // emit checks the name here because EventHub::emit does not check it. listen relies on
  // EventHub::listen for the same check.
  if (!valid_event_name(*event)) return fail(invalid_event_name_text());
  EventTarget to;
  if (with_target) {
    auto target = EventTarget::from_json(payload.value("target", nlohmann::json()));
    if (!target) return fail(target.error());
    to = std::move(*target);
  }
  // The payload is serialised again here, so the hub always receives valid JSON text. A missing
  // payload becomes the text null.
  events.emit(*event, payload.value("payload", nlohmann::json()).dump(), to);
  return JsonText{"null"};
}

}  // namespace

void add_event_module(ModuleTable& table, EventHub& events) {
  table["plugin:event|listen"] = answer_now([&events](const nlohmann::json& p) { return listen(events, p); });
  table["plugin:event|unlisten"] = answer_now([&events](const nlohmann::json& p) { return unlisten(events, p); });
  table["plugin:event|emit"] = answer_now([&events](const nlohmann::json& p) { return emit(events, p, false); });
  table["plugin:event|emit_to"] = answer_now([&events](const nlohmann::json& p) { return emit(events, p, true); });
}

}  // namespace tv
