#pragma once
// The page's own files, answered off the window's thread. Unpacking a large one (the synthesizer's library, the
// page's main module) takes tens of milliseconds, more on a busy machine; on the window's thread the page's calls
// would wait for it meanwhile.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "bridge/worker_pool.hpp"
#include "context/embedded_assets.hpp"

namespace tv {

class PageServer {
 public:
  using Answer = std::function<void(std::optional<PageResponse>)>;
  // Hands a task to the thread that finishes the requests (the window's).
  using ToOwner = std::function<void(std::function<void()>)>;

  // `table` must outlive the server; the destructor waits for the files being unpacked.
  PageServer(const AssetTable& table, ToOwner to_owner, std::size_t workers = kPageWorkers);

  // Looks `request_path` up as serve_page_request does, on a worker; `answer` runs once, through `to_owner`.
  void serve(std::string request_path, Answer answer);

  // The page asks for its module, styles and pictures at once: two workers keep a small picture from waiting behind
  // the main module.
  static constexpr std::size_t kPageWorkers = 2;

 private:
  const AssetTable& table_;
  ToOwner to_owner_;
  WorkerPool pool_;
};

}  // namespace tv
