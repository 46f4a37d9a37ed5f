#include "bridge/store_module.hpp"

#include <fstream>
#include <sstream>

#include "bridge/modules.hpp"

namespace tv {

namespace fs = std::filesystem;

struct StoreModule::Store {
  std::string path;  // as the page named it
  fs::path file;
  // ordered_json keeps insertion order, so keys, values and entries list the keys in the order
  // they were first added.
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  // The defaults from the load options; they are laid under the file's data at load and restored
  // by reset.
  nlohmann::ordered_json defaults = nlohmann::ordered_json::object();
  // Turned off only by the load options' autoSave.
  bool auto_save = true;
};

namespace {

using Json = nlohmann::ordered_json;

// One key's new state for a change event; exists false means the key was removed.
struct Change {
  std::string key;
  Json value;
  bool exists;
};

Result<Json> read_object(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened, including one that does not exist yet, reads as an empty store.
  if (!in) return Json::object();
  std::stringstream text;
  text << in.rdbuf();
  // Parses without exceptions; a discarded value or a non-object top level becomes an error.
  auto value = Json::parse(text.str(), nullptr, false);
  if (value.is_discarded() || !value.is_object())
    return fail("store load failed: " + file.string() + " is not a JSON object");
  return value;
}

Status write_object(const fs::path& file, const Json& data) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return fail("store save failed: " + ec.message());
  // Writing a side file and renaming it over the target means a failed write leaves the previous
  // contents in place.
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << data.dump(2);
    // The stream closes at the end of this block, before the rename.
    if (!out.flush()) return fail("store save failed: cannot write " + tmp.string());
  }
  fs::rename(tmp, file, ec);
  if (ec) return fail("store save failed: " + ec.message());
  return ok_status();
}

Result<std::string> key_of(std::string_view cmd, const nlohmann::json& p) { return text_arg(cmd, p, "key"); }

// Converts plain json to ordered_json by a text round trip.
Json from(const nlohmann::json& v) { return Json::parse(v.dump()); }

using StoreOp = Reply (*)(StoreModule::Store&, const nlohmann::json&, std::vector<Change>&);

Reply op_set(StoreModule::Store& s, const nlohmann::json& p, std::vector<Change>& changes) {
  auto key = key_of("plugin:store|set", p);
  if (!key) return fail(key.error());
  // A missing value is stored as null rather than rejected.
  Json value = from(p.value("value", nlohmann::json()));
  s.data[*key] = value;
  changes.push_back({*key, value, true});
  return JsonText{"null"};
}
Reply op_get(StoreModule::Store& s, const nlohmann::json& p, std::vector<Change>&) {
  auto key = key_of("plugin:store|get", p);
  if (!key) return fail(key.error());
  bool exists = s.data.contains(*key);
  // Replies [value, exists], so a stored null and a missing key can be told apart: [null, true]
  // versus [null, false].
  return to_json_text(Json::array({exists ? s.data[*key] : Json(), exists}));
}
Reply op_has(StoreModule::Store& s, const nlohmann::json& p, std::vector<Change>&) {
  auto key = key_of("plugin:store|has", p);
  if (!key) return fail(key.error());
  return to_json_text(Json(s.data.contains(*key)));
}
Reply op_delete(StoreModule::Store& s, const nlohmann::json& p, std::vector<Change>& changes) {
  auto key = key_of("plugin:store|delete", p);
  if (!key) return fail(key.error());
  // Only a key that was present produces a change event, and the reply says whether it was
  // present.
  bool existed = s.data.erase(*key) > 0;
  if (existed) changes.push_back({*key, Json(), false});
  return to_json_text(Json(existed));
}
Reply op_clear(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>& changes) {
  // Every key gets a removal event, while the file is saved once for the whole call.
  for (const auto& [key, value] : s.data.items()) changes.push_back({key, Json(), false});
  s.data = Json::object();
  return JsonText{"null"};
}
Reply op_reset(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>& changes) {
  // Every current key is first reported as removed and then every default as set, so a key present
  // in both gets two events.
  for (const auto& [key, value] : s.data.items()) changes.push_back({key, Json(), false});
  s.data = s.defaults;
  for (const auto& [key, value] : s.data.items()) changes.push_back({key, value, true});
  return JsonText{"null"};
}
Reply op_keys(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  Json out = Json::array();
  for (const auto& [key, value] : s.data.items()) out.push_back(key);
  return to_json_text(out);
}
Reply op_values(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  Json out = Json::array();
  for (const auto& [key, value] : s.data.items()) out.push_back(value);
  return to_json_text(out);
}
Reply op_entries(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  Json out = Json::array();
  for (const auto& [key, value] : s.data.items()) out.push_back(Json::array({key, value}));
  return to_json_text(out);
}
Reply op_length(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  return to_json_text(Json(s.data.size()));
}
// The file replaces the data as it stands, with no defaults laid under it and no events emitted; a
// missing file empties the store.
Reply op_reload(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  auto data = read_object(s.file);
  if (!data) return fail(data.error());
  s.data = std::move(*data);
  return JsonText{"null"};
}
Reply op_save(StoreModule::Store& s, const nlohmann::json&, std::vector<Change>&) {
  auto saved = write_object(s.file, s.data);
  if (!saved) return fail(saved.error());
  return JsonText{"null"};
}

struct StoreCommand {
  std::string_view name;
  StoreOp op;
  bool changes;
};
constexpr StoreCommand kStoreCommands[] = {
    {"set", op_set, true},        {"get", op_get, false},       {"has", op_has, false},
    {"delete", op_delete, true},  {"clear", op_clear, true},    {"reset", op_reset, true},
    {"keys", op_keys, false},     {"values", op_values, false}, {"entries", op_entries, false},
    {"length", op_length, false}, {"reload", op_reload, false}, {"save", op_save, false},
};

}  // namespace

// Empty and absolute paths and any ".." part are rejected before normalizing. So "a/./b.json" maps
// to app_data/a/b.json, while "a/../b.json" fails.
Result<fs::path> store_file(const fs::path& app_data, const std::string& path) {
  fs::path p(path);
  if (path.empty() || p.is_absolute()) return fail("store path must be relative to the application-data folder");
  for (const auto& part : p) {
    if (part == "..") return fail("store path must stay inside the application-data folder: " + path);
  }
  return app_data / p.lexically_normal();
}

std::uint32_t StoreModule::add_resource(const std::shared_ptr<Store>& store) {
  // Ids start at 1 and grow by one on each load or get_store, including repeated loads of the same
  // file.
  std::uint32_t rid = next_rid_++;
  by_rid_[rid] = store;
  return rid;
}

Reply StoreModule::load(const nlohmann::json& p) {
  auto path = text_arg("plugin:store|load", p, "path");
  if (!path) return fail(path.error());
  auto file = store_file(app_.folders().app_data, *path);
  if (!file) return fail(file.error());
  auto options = p.value("options", nlohmann::json::object());
  // Taken after the argument checks, so reading the file and publishing the store happen as one
  // step for other callers.
  std::lock_guard lock(mutex_);
  // operator[] inserts an empty slot for a new file; the slot is filled below or erased on a read
  // failure, so no null store is left in the map.
  auto& store = by_file_[*file];
  // An existing store is reused as it is, so options given to a later load of the same file are
  // not applied.
  if (!store) {
    auto fresh = std::make_shared<Store>();
    fresh->path = *path;
    fresh->file = *file;
    if (options.is_object() && options.contains("defaults") && options["defaults"].is_object()) {
      fresh->defaults = from(options["defaults"]);
    }
    if (options.is_object() && options.contains("autoSave")) fresh->auto_save = options["autoSave"] != false;
    auto data = read_object(*file);
    if (!data) {
      by_file_.erase(*file);
      return fail(data.error());
    }
    // Defaults go in first and the file's keys overwrite them, so defaults {"a":1,"b":2} with file
    // {"b":3} give {"a":1,"b":3}.
    fresh->data = fresh->defaults;
    for (const auto& [key, value] : data->items()) fresh->data[key] = value;
    store = fresh;
  }
  return to_json_text(nlohmann::json(add_resource(store)));
}

Reply StoreModule::get_store(const nlohmann::json& p) {
  auto path = text_arg("plugin:store|get_store", p, "path");
  if (!path) return fail(path.error());
  auto file = store_file(app_.folders().app_data, *path);
  if (!file) return fail(file.error());
  std::lock_guard lock(mutex_);
  auto it = by_file_.find(*file);
  // A file that is not open replies null rather than an error.
  if (it == by_file_.end()) return JsonText{"null"};
  return to_json_text(nlohmann::json(add_resource(it->second)));
}

Reply StoreModule::close(const nlohmann::json& p) {
  auto rid = u32_arg("plugin:resources|close", p, "rid");
  if (!rid) return fail(rid.error());
  std::lock_guard lock(mutex_);
  // Closing one id leaves other ids for the same store open, and the store stays in by_file_.
  if (by_rid_.erase(*rid) == 0) return fail("resource id " + std::to_string(*rid) + " is not open");
  return JsonText{"null"};
}

Reply StoreModule::on_store(std::string_view command, const nlohmann::json& p) {
  const StoreCommand* row = nullptr;
  // A name not in the table is rejected before the rid is read.
  for (const auto& c : kStoreCommands) {
    if (c.name == command) row = &c;
  }
  if (!row) return fail("command plugin:store|" + std::string(command) + " is not available in this host");
  auto rid = u32_arg("plugin:store|" + std::string(command), p, "rid");
  if (!rid) return fail(rid.error());
  std::vector<Change> changes;
  std::string path;
  Reply reply = JsonText{"null"};
  {
    std::lock_guard lock(mutex_);
    auto it = by_rid_.find(*rid);
    if (it == by_rid_.end()) return fail("resource id " + std::to_string(*rid) + " is not open");
    Store& store = *it->second;
    path = store.path;
    reply = row->op(store, p, changes);
    // Only a successful op with recorded changes triggers a save. A failed save turns the reply
    // into an error, but the in-memory change and its events remain.
    if (reply && !changes.empty() && store.auto_save) {
      if (auto saved = write_object(store.file, store.data); !saved) reply = fail(saved.error());
    }
  }
  // Each event carries the page's store path and the resource id used for this call.
  for (const auto& c : changes) {
    Json event = {{"path", path}, {"resourceId", *rid}, {"key", c.key}, {"value", c.value}, {"exists", c.exists}};
    app_.emit("store://change", event.dump());
  }
  return reply;
}

Reply StoreModule::run(std::string_view command, const nlohmann::json& payload) {
  // load, get_store and close are handled separately; every other name goes to the op table.
  if (command == "load") return load(payload);
  if (command == "get_store") return get_store(payload);
  if (command == "close") return close(payload);
  return on_store(command, payload);
}

// Drops every resource id but keeps the stores in by_file_, so a later get_store still finds them.
void StoreModule::close_all() {
  std::lock_guard lock(mutex_);
  by_rid_.clear();
}

void add_store_module(ModuleTable& table, StoreModule& stores) {
  // Each handler holds stores by reference, so the StoreModule must outlive the table.
  for (std::string_view name : {"load", "get_store", "set", "get", "has", "delete", "clear", "reset", "keys", "values",
                                "entries", "length", "reload", "save"}) {
    table["plugin:store|" + std::string(name)] =
        answer_now([&stores, name](const nlohmann::json& p) { return stores.run(name, p); });
  }
  table["plugin:resources|close"] = answer_now([&stores](const nlohmann::json& p) { return stores.run("close", p); });
}

}  // namespace tv
