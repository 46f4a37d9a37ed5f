#pragma once
// The application handle of the windowed program.
#include <string>

#include "bridge/app_handle.hpp"

namespace tv::app {

class GtkAppHandle final : public AppHandle {
 public:
  explicit GtkAppHandle(Folders folders) : folders_(std::move(folders)) {}
  const Folders& folders() const override { return folders_; }
  void emit(std::string_view event, std::string payload_json) override;
  Result<std::string> clipboard_text() override;

 private:
  Folders folders_;
};

}  // namespace tv::app
