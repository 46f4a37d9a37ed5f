#pragma once
// What a command body may ask of the running application: its folders, the clipboard, events to the page.
#include <functional>
#include <string>
#include <string_view>

#include "common/folders.hpp"
#include "common/result.hpp"

namespace tv {

namespace assets {
class LoopbackListener;
}

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual const Folders& folders() const = 0;
  // Sends `payload` (JSON text) as event `event` to every listener of the page. Callable from any thread.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  // The clipboard's text, or the cause of the failure.
  virtual Result<std::string> clipboard_text() = 0;
  // The loopback HTTP listener of the asset scope, when the program runs one (a window does; a headless run not).
  virtual const assets::LoopbackListener* asset_listener() const { return nullptr; }
};

}  // namespace tv
