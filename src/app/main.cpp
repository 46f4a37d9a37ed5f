// The program: assembles the host layer, builds the context on its own thread, opens the window and runs the loop.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/dialogs.hpp"
#include "app/gtk_app_handle.hpp"
#include "app/host_channel.hpp"
#include "app/schemes.hpp"
#include "app/window.hpp"
#include "bridge/command_table.hpp"
#include "bridge/host_router.hpp"
#include "commands/file_commands.hpp"
#include "common/log.hpp"
#include "common/single_instance.hpp"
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

// The opener's way out: the desktop's default handler for the URI.
Status launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return ok_status();
  std::string why = error ? error->message : "no handler";
  if (error) g_error_free(error);
  return fail("cannot open " + uri + ": " + why);
}

constexpr std::chrono::milliseconds kMidiThreadsEndLimit{3000};

// One program per data folder: a later start asks the running one to raise its window and ends here. Answers the
// socket on which the running program hears such requests (-1 when the check is not available).
int claim_single_instance(const Folders& folders) {
  const std::string name = single_instance::socket_name(folders.local_data);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto claim = single_instance::claim(name);
    if (!claim) {
      log::warn(log::kShellTarget, "single-instance check unavailable: {}", claim.error());
      return -1;
    }
    if (!claim->other_runs) return claim->listen_fd;
    if (auto raised = single_instance::ask_to_raise(name); raised) {
      log::info(log::kShellTarget, "Tovalune already runs for this data folder: its window was raised");
      std::exit(0);
    } else {
      log::warn(log::kShellTarget, "the running Tovalune was not reached: {}", raised.error());
    }
  }
  fatal("running the application failed", "another Tovalune runs for this data folder and does not answer");
}

gboolean on_raise_request(gint fd, GIOCondition, gpointer window) {
  if (single_instance::take_request(fd)) {
    log::info(log::kShellTarget, "a second start asked for the window: raised");
    gtk_window_present(GTK_WINDOW(window));
  }
  return G_SOURCE_CONTINUE;
}

// The instrument input starts beside the window: its first device refresh tries the list up to three times, 180 ms
// apart, when no input is there, and the window does not wait for that. A command that needs the input before then
// starts it itself. `app` lives as long as the process.
void setup_hook(AppHandle& app) {
  std::thread([&app] {
    auto status = midi_input::init_midi_subsystem(app);
    if (!status) log::warn(log::kShellTarget, "MIDI subsystem init failed: {}", status.error());
  }).detach();
}

// What interrupted writes left in the data folders goes on a thread of its own once the page is on its way: a large
// MIDI cache folder takes a while to list, and the window need not wait for it. A file a writer still holds, or one
// written in the last minute, is left alone, so the commands the page sends meanwhile lose nothing. `folders` lives
// as long as the process.
void tidy_beside_the_window(const Folders& folders) {
  std::thread([&folders] { commands::tidy_data_folders(folders); }).detach();
}

int run(int argc, char** argv) {
  Folders folders = default_folders();
  if (folders.local_data.empty()) fatal("running the application failed", "app_local_data_dir failed: unknown path");
  for (const Plugin& plugin : kPlugins) {
    if (!plugin.setup(folders)) fatal("a valid plugin was expected", plugin.name);
  }
  const int instance_socket = claim_single_instance(folders);
  AppContext context = build_context_on_thread(embedded_asset_value(embedded_page));
  if (!gtk_init_check(&argc, &argv)) fatal("running the application failed", "cannot open the display");
  std::error_code ec;
  std::filesystem::create_directories(folders.local_data, ec);
  if (ec) fatal("running the application failed", ec.message().c_str());
  // The handle lives as long as the process: the instrument input's detached threads keep a reference to it and may
  // still emit while the event loop winds down.
  auto* handle = new GtkAppHandle(folders);
  GtkDialogs dialogs;
  HostRouter router(command_table(), *handle, *context.acl,
                    HostServices{.dialogs = &dialogs, .launch = launch_uri, .page = page_script_sink()});
  handle->connect_events(&router.events());
  if (auto listener = assets::LoopbackListener::start(handle->folders(), kPageOrigin); listener) {
    send_long_answers_through(**listener);
    handle->set_asset_listener(std::move(*listener));
  } else {
    log::warn(log::kShellTarget, "no loopback listener, large assets come through the asset scheme: {}",
              listener.error());
  }
  MainWindow main_window = create_main_window(context, handle->folders(), router, dialogs);
  tidy_beside_the_window(handle->folders());
  setup_hook(*handle);
  if (instance_socket >= 0) g_unix_fd_add(instance_socket, G_IO_IN, on_raise_request, main_window.window);
  gtk_main();
  // Closing the window ends the process at once: commands still queued or running (a folder analysis, say) are
  // dropped with it rather than waited for. Every file they write is replaced whole, so nothing is left half written,
  // and the log is written through record by record. The instrument input's threads (a background scan, the device
  // polling) are ended first, so that none writes to the log or the page as the process goes; the exit runs no
  // teardown, so one that a system call holds past the limit is harmless.
  if (!midi_input::stop_midi_subsystem(kMidiThreadsEndLimit)) {
    log::warn(log::kShellTarget, "an instrument input thread did not end in time");
  }
  log::info(log::kShellTarget, "window closed: the program ends");
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace
}  // namespace tv::app

int main(int argc, char** argv) { return tv::app::run(argc, argv); }
