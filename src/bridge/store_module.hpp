#pragma once
// The key-value store: JSON object files in the application-data folder, opened as resources with ids, saved after
// every change unless auto-save is off, each change announced as "store://change".
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "bridge/command.hpp"

namespace tv {

class StoreModule {
 public:
  explicit StoreModule(AppHandle& app) : app_(app) {}

  // Every command of the store module by its name ("load", "set", ...), and "close" of the resources module.
  Reply run(std::string_view command, const nlohmann::json& payload);
  void close_all();

  struct Store;

 private:
  Reply load(const nlohmann::json& payload);
  Reply get_store(const nlohmann::json& payload);
  Reply close(const nlohmann::json& payload);
  Reply on_store(std::string_view command, const nlohmann::json& payload);
  std::uint32_t add_resource(const std::shared_ptr<Store>& store);

  AppHandle& app_;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<Store>> by_file_;
  std::map<std::uint32_t, std::shared_ptr<Store>> by_rid_;
  std::uint32_t next_rid_ = 1;
};

// The file of a store path: relative, inside the application-data folder, without ".." parts.
Result<std::filesystem::path> store_file(const std::filesystem::path& app_data, const std::string& path);

}  // namespace tv
