// The style commands: analyse a folder, answer the profile cache, reset it, list a folder's MIDI files. All run as
// tasks on the worker pool; each answers exactly once, with a value or an error text.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/command_table.hpp"
#include "midi_style/analysis/folder_listing.hpp"
#include "midi_style/profile/folder_analysis_stream.hpp"
#include "midi_style/records/style_cache.hpp"
#include "midi_style/records/style_json_writer.hpp"

namespace tv {

namespace {

using namespace midi_style;

constexpr const char* kAnalyzeCommand = "tv_analyze_midi_folder";

Error invalid_overrides(const std::string& reason) {
  return fail(std::string("invalid args `overrides` for command `") + kAnalyzeCommand + "`: " + reason);
}

// `overrides`: absent or null for none; otherwise an object of relative path -> track index (a non-negative
// integer written without fraction or exponent).
Result<LeadOverrides> read_lead_overrides(const Args& args) {
  LeadOverrides overrides;
  if (!args.payload().is_object()) return overrides;
  auto it = args.payload().find("overrides");
  if (it == args.payload().end() || it->is_null()) return overrides;
  if (!it->is_object()) return invalid_overrides("invalid type: " + describe_json_value(*it) + ", expected a map");
  for (const auto& [path, index] : it->items()) {
    if (index.is_number_unsigned() || (index.is_number_integer() && index.get<std::int64_t>() >= 0)) {
      overrides[path] = index.get<std::uint64_t>();
    } else if (index.is_number_integer()) {
      return invalid_overrides("invalid value: " + describe_json_value(index) + ", expected u64");
    } else {
      return invalid_overrides("invalid type: " + describe_json_value(index) + ", expected u64");
    }
  }
  return overrides;
}

Reply tv_analyze_midi_folder_handler(AppHandle& app, const Args& args) {
  auto folder_path = args.path("folderPath");
  if (!folder_path) return fail(folder_path.error());
  auto overrides = read_lead_overrides(args);
  if (!overrides) return fail(overrides.error());
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(*folder_path), ec)) {
    return fail("Folder not found: " + *folder_path);
  }
  std::string answer;
  auto store = [&](const MidiStyleProfileV1& profile) { return store_style_profile(app.folders(), profile); };
  auto from = write_folder_analysis_in_place(*folder_path, *overrides, default_folder_analysis_seams(), store, answer);
  if (!from) return fail(from.error());
  return JsonText{std::move(answer), *from};
}

Reply tv_get_midi_style_profiles_cache_handler(AppHandle& app, const Args&) {
  if (auto known = style_data_folder(app.folders()); !known) return fail(known.error());
  MidiStyleCacheFile cache;
  {
    // Saves replace the file whole, so a load without the lock (when it cannot be had) still reads a whole file.
    auto hold = hold_style_cache(app.folders());
    cache = load_style_cache(app.folders());
  }
  return JsonText{write_json(cache, JsonForm::SortedTree)};
}

Reply tv_reset_midi_style_profiles_cache_handler(AppHandle& app, const Args&) {
  auto reset = reset_style_cache(app.folders());
  if (!reset) return fail(reset.error());
  return JsonText{write_json(*reset, JsonForm::Compact)};
}

Reply tv_list_midi_folder_files_handler(AppHandle&, const Args& args) {
  auto folder_path = args.path("folderPath");
  if (!folder_path) return fail(folder_path.error());
  auto listing = list_midi_folder(*folder_path);
  if (!listing) return fail(listing.error());
  return to_json_text(*listing);
}

}  // namespace

std::vector<CommandRow> style_command_rows() {
  return {
      {"tv_analyze_midi_folder", RunMode::Spawned, tv_analyze_midi_folder_handler},
      {"tv_get_midi_style_profiles_cache", RunMode::Spawned, tv_get_midi_style_profiles_cache_handler},
      {"tv_reset_midi_style_profiles_cache", RunMode::Spawned, tv_reset_midi_style_profiles_cache_handler},
      {"tv_list_midi_folder_files", RunMode::Spawned, tv_list_midi_folder_files_handler},
  };
}

}  // namespace tv
