#pragma once
// The shape of a backend command: its name, how it runs, and its body over typed arguments.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "common/result.hpp"

namespace tv {

// A reply is JSON text: each body serialises its own value (member order, float form) as its record requires.
// A body that writes its answer once may leave room before it: the value is `text` from `from` on.
struct JsonText {
  std::string text;
  std::size_t from = 0;
  std::string_view view() const { return std::string_view(text).substr(from); }
};
using Reply = Result<JsonText>;

JsonText to_json_text(const nlohmann::json& value);
JsonText to_json_text(const nlohmann::ordered_json& value);
JsonText json_string(std::string_view text);  // a JSON string literal
// How an argument's value is named in a rejection: "null", "boolean `true`", "integer `3`", "string \"x\"", ...
std::string describe_json_value(const nlohmann::json& value);

// The argument object of one invocation, with the typed extraction rules of the bridge. Every getter rejects with a
// text naming the command and the key.
class Args {
 public:
  Args(std::string_view command, const nlohmann::json& payload) : command_(command), payload_(payload) {}
  Result<std::string> text(std::string_view key) const;
  // A text that names a file: refused when it holds a NUL character (the system would read a shorter name) or
  // is longer than the system's path limit.
  Result<std::string> path(std::string_view key) const;
  Result<std::int32_t> i32(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::vector<std::uint8_t>> bytes(std::string_view key) const;
  const nlohmann::json& payload() const { return payload_; }
  std::string_view command() const { return command_; }

 private:
  Error reject(std::string_view key, std::string_view reason) const;
  const nlohmann::json* find(std::string_view key) const;
  std::string_view command_;
  const nlohmann::json& payload_;
};

// Inline: runs on the thread that delivers the call. Blocking: may wait on devices, runs on a worker thread so the
// window never freezes. Listing: takes the device list again (most of a second with no instrument there), one call
// after another on a worker of its own, so that a status read or a connect never queues behind it. Files: reads and
// writes files, one call after another on a worker thread of its own, so the window never waits on a disk and two
// writes of one file land in the order they were asked for. Spawned: a task on the worker pool.
enum class RunMode { Inline, Blocking, Listing, Files, Spawned };

using CommandBody = std::function<Reply(AppHandle&, const Args&)>;

struct CommandRow {
  std::string_view name;
  RunMode mode;
  CommandBody body;
};

}  // namespace tv
