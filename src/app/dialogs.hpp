#pragma once
// The native open and save dialogs (GtkFileChooserNative), on the GTK main thread.
#include <gtk/gtk.h>

#include "bridge/modules.hpp"

namespace tv::app {

class GtkDialogs final : public DialogService {
 public:
  void set_parent(GtkWindow* parent) { parent_ = parent; }
  // Options: title, defaultPath, filters [{name, extensions}], multiple, directory.
  void open(const nlohmann::json& options, Resolver resolver) override;
  // Options: title, defaultPath, filters. Answers the chosen path, or null when cancelled.
  void save(const nlohmann::json& options, Resolver resolver) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace tv::app
