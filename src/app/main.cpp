// The program: assembles the host layer, builds the context on its own thread, opens the window and runs the loop.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/gtk_app_handle.hpp"
#include "app/window.hpp"
#include "common/log.hpp"
#include "context/app_context.hpp"
#include "midi_input/midi_input.hpp"

extern const tv::AssetTable embedded_page;

namespace tv::app {
namespace {

[[noreturn]] void fatal(const char* what, const char* detail = "") {
  std::fprintf(stderr, "fatal: %s%s%s\n", what, *detail ? ": " : "", detail);
  std::exit(1);
}

// The host layer's plugins, set up in this order before anything else runs.
struct Plugin {
  const char* name;
  bool (*setup)(const Folders&);
};

bool setup_log(const Folders& folders) {
  log::init(folders.local_data / "logs", "Tovalune", log::Level::Info);
  return true;
}
bool setup_nothing(const Folders&) { return true; }

constexpr Plugin kPlugins[] = {
    {"log", setup_log},
    {"store", setup_nothing},
    {"opener", setup_nothing},
    {"dialog", setup_nothing},
};

void setup_hook(AppHandle& app) {
  auto status = midi_input::init_midi_subsystem(app);
  if (!status) log::warn(log::kShellTarget, "MIDI subsystem init failed: {}", status.error());
}

int run(int argc, char** argv) {
  Folders folders = default_folders();
  for (const Plugin& plugin : kPlugins) {
    if (!plugin.setup(folders)) fatal("a valid plugin was expected", plugin.name);
  }
  AppContext context = build_context_on_thread(embedded_asset_value(embedded_page));
  if (!gtk_init_check(&argc, &argv)) fatal("running the application failed", "cannot open the display");
  std::error_code ec;
  std::filesystem::create_directories(folders.local_data, ec);
  if (ec) fatal("running the application failed", ec.message().c_str());
  auto handle = std::make_unique<GtkAppHandle>(folders);
  setup_hook(*handle);
  create_main_window(context, handle->folders());
  gtk_main();
  return 0;
}

}  // namespace
}  // namespace tv::app

int main(int argc, char** argv) { return tv::app::run(argc, argv); }
