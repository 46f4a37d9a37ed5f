#pragma once
// A test application whose folders lie in a fresh temporary folder, and a way to run a command row by name.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/command_table.hpp"

namespace tv::testing {

inline std::filesystem::path make_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tv-test-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

inline void put_file(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string file_content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry below `root` with its type and content: two snapshots differ when anything on disk changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const auto rel = e.path().lexically_relative(root).string();
    if (e.is_symlink())
      entries[rel] = "link:" + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_directory())
      entries[rel] = "folder";
    else
      entries[rel] = "file:" + file_content(e.path());
  }
  return entries;
}

class TempApp final : public AppHandle {
 public:
  TempApp() : root_(make_temp_folder()) {
    folders_ = Folders{
        .local_data = root_ / "local" / "com.tovalune.app",
        .app_data = root_ / "local" / "com.tovalune.app",
        .resource = root_ / "program",
        .build_root = root_ / "source" / "resources",
    };
  }
  ~TempApp() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempApp(const TempApp&) = delete;
  TempApp& operator=(const TempApp&) = delete;

  const Folders& folders() const override { return folders_; }
  void emit(std::string_view, std::string) override {}
  Result<std::string> clipboard_text() override { return clipboard; }
  const assets::LoopbackListener* asset_listener() const override { return listener; }

  const std::filesystem::path& root() const { return root_; }
  Folders& folders() { return folders_; }

  // Runs the command row `name` with `args`; the reply's JSON text, or the error text.
  Reply run(std::string_view name, const nlohmann::json& args) {
    for (auto& row : command_table()) {
      if (row.name == name) return row.body(*this, Args(name, args));
    }
    return fail("no command " + std::string(name));
  }

  Result<std::string> clipboard = fail("the clipboard holds no text");
  const assets::LoopbackListener* listener = nullptr;

 private:
  std::filesystem::path root_;
  Folders folders_;
};

// The text of a reply that is a JSON string.
inline std::string reply_text(const Reply& reply) { return nlohmann::json::parse(reply->text).get<std::string>(); }

}  // namespace tv::testing
