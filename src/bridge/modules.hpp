#pragma once
// The framework's own modules behind the permission table, each a set of handlers under "plugin:<module>|<command>".
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/resolver.hpp"
#include "context/acl_authority.hpp"

namespace tv {

using ModuleHandler = std::function<void(const nlohmann::json& payload, const Resolver& resolver)>;
using ModuleTable = std::map<std::string, ModuleHandler, std::less<>>;

// Opens a URI with the system's default handler.
using Launcher = std::function<Status(const std::string& uri)>;

// Native open and save dialogs; each answers through the resolver when the user is done.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual void open(const nlohmann::json& options, Resolver resolver) = 0;
  virtual void save(const nlohmann::json& options, Resolver resolver) = 0;
};

// A handler whose answer is ready at once.
ModuleHandler answer_now(std::function<Reply(const nlohmann::json& payload)> body);

void add_event_module(ModuleTable& table, EventHub& events);
void add_path_module(ModuleTable& table, const Folders& folders);
void add_log_module(ModuleTable& table);
void add_opener_module(ModuleTable& table, const AclAuthority& authority, Launcher launch);
void add_dialog_module(ModuleTable& table, DialogService* dialogs);
void add_app_module(ModuleTable& table);

// The key-value store keeps its open stores as resources, which "plugin:resources|close" releases.
class StoreModule;
void add_store_module(ModuleTable& table, StoreModule& stores);

// A non-negative integer that fits 32 bits, else nothing.
std::optional<std::uint32_t> u32_of(const nlohmann::json& value);

// Small typed readers for module arguments, with the bridge's rejection texts.
Result<std::uint32_t> u32_arg(std::string_view command, const nlohmann::json& payload, std::string_view key);
Result<std::string> text_arg(std::string_view command, const nlohmann::json& payload, std::string_view key);

}  // namespace tv
