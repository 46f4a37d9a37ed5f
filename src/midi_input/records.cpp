/*
 * Serialises the MIDI input records to JSON text with nlohmann::json. Device lists, events and the
 * status payload are built as ordered_json, so their keys appear in the order written. The
 * connect, status, profile and last-event replies use json, which sorts keys by name. Each record
 * has one templated builder that serves both kinds. An absent optional is left out for some fields
 * (transport_source, native_timestamp_100ns, transport_override) and written as null for others
 * (device ids and names, error).
 */
#include "midi_input/records.hpp"

namespace tv::midi_input {
namespace {

using Sorted = nlohmann::json;
using Declared = nlohmann::ordered_json;

template <class J>
J text_or_null(const std::optional<std::string>& text) {
  // An absent text becomes JSON null, so the key is still present.
  return text ? J(*text) : J(nullptr);
}

// One builder per record serves both writers: ordered_json keeps insertion order, json sorts by name.
template <class J>
J device_value(const MidiDevice& d) {
  J j = J::object();
  j["id"] = d.id;
  j["name"] = d.name;
  j["transport"] = transport_word(d.transport);
  if (d.transport_source) j["transport_source"] = *d.transport_source;
  return j;
}

template <class J>
J event_value(const MidiInputEvent& e) {
  J j = J::object();
  j["seq"] = e.seq;
  j["note"] = e.note;
  j["velocity"] = e.velocity;
  j["timestamp_ms"] = e.timestamp_ms;
  if (e.native_timestamp_100ns) j["native_timestamp_100ns"] = *e.native_timestamp_100ns;
  j["event_type"] = e.event_type;
  j["device_id"] = text_or_null<J>(e.device_id);
  j["device_name"] = text_or_null<J>(e.device_name);
  j["transport"] = transport_word(e.transport);
  return j;
}

template <class J>
J profile_value(const MidiLatencyProfile& p) {
  J j = J::object();
  j["device_id"] = p.device_id;
  j["transport"] = transport_word(p.transport);
  j["user_offset_ms"] = p.user_offset_ms;
  if (p.transport_override) j["transport_override"] = transport_word(*p.transport_override);
  return j;
}

template <class J>
J facts_value(const ConnectionFacts& f) {
  J j = J::object();
  j["connected"] = f.connected;
  j["device_id"] = text_or_null<J>(f.device_id);
  j["device_name"] = text_or_null<J>(f.device_name);
  j["transport"] = transport_word(f.transport);
  return j;
}

template <class J>
std::string dump(const J& j) {
  // Produces compact output with no indentation, non-ASCII text left unescaped and invalid UTF-8
  // replaced by U+FFFD, so a bad device name never throws here.
  return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

}  // namespace

std::string_view transport_word(MidiTransport t) {
  constexpr std::string_view kWords[] = {"usb", "bluetooth", "unknown"};
  // The enumerator's integer value picks the word, so this table must follow the order of
  // MidiTransport's values.
  return kWords[static_cast<int>(t)];
}

std::string device_list_json(const std::vector<MidiDevice>& devices) {
  Declared list = Declared::array();
  for (const auto& d : devices) list.push_back(device_value<Declared>(d));
  return dump(list);
}

std::string device_list_payload_json(const std::vector<MidiDevice>& devices) {
  // The array text is spliced in as-is, giving {"devices":[...]}.
  return "{\"devices\":" + device_list_json(devices) + "}";
}

std::string input_event_json(const MidiInputEvent& event) { return dump(event_value<Declared>(event)); }

std::string status_payload_json(const MidiStatusPayload& s) {
  Declared j = Declared::object();
  j["status"] = s.status;
  j["connected"] = s.connected;
  j["device_id"] = text_or_null<Declared>(s.device_id);
  j["device_name"] = text_or_null<Declared>(s.device_name);
  j["transport"] = transport_word(s.transport);
  j["error"] = text_or_null<Declared>(s.error);
  return dump(j);
}

std::string device_names_json(const std::vector<MidiDevice>& devices) {
  Declared list = Declared::array();
  for (const auto& d : devices) list.push_back(d.name);
  return dump(list);
}

std::string connect_reply_json(const ConnectionFacts& facts) {
  Sorted j = facts_value<Sorted>(facts);
  // Because the keys are sorted, "ok" lands among the facts keys by name rather than first.
  j["ok"] = true;
  return dump(j);
}

std::string connection_status_reply_json(const ConnectionFacts& facts) {
  Sorted j = facts_value<Sorted>(facts);
  // The status word follows only `connected`: kStatusConnected when true, kStatusNoDevice
  // otherwise.
  j["status"] = facts.connected ? kStatusConnected : kStatusNoDevice;
  return dump(j);
}

std::string latency_profile_reply_json(const MidiLatencyProfile& profile) {
  return dump(Sorted{{"ok", true}, {"profile", profile_value<Sorted>(profile)}});
}

std::string last_event_reply_json(const std::optional<MidiInputEvent>& event) {
  Sorted j = Sorted::object();
  // With no event the reply is {"event":null}.
  j["event"] = event ? event_value<Sorted>(*event) : Sorted(nullptr);
  return dump(j);
}

}  // namespace tv::midi_input
