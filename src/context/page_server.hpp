#pragma once
// The page's own files, answered off the window's thread. Unpacking a large one (the synthesizer's library, the
// page's main module) takes tens of milliseconds, more on a busy machine; on the window's thread the page's calls
// would wait for it meanwhile. The files are unpacked ahead, while the web view's processes start, so that the page's
// requests usually find them ready and are answered at once.
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "bridge/worker_pool.hpp"
#include "context/unpacked_page.hpp"

namespace tv {

struct PageFile {
  std::string key;  // the key that answered
  std::string content_type;
  UnpackedPage::Bytes bytes;  // shared with every other answer of the same file
};

struct PageServerOptions {
  // The page asks for its module, styles and pictures at once: two workers keep a small picture from waiting behind
  // the main module.
  std::size_t workers = 2;
  // Unpack every file on a thread of its own from the start, the page document first.
  bool unpack_ahead = true;
};

class PageServer {
 public:
  using Answer = std::function<void(std::optional<PageFile>)>;
  // Hands a task to the thread that finishes the requests (the window's).
  using ToOwner = std::function<void(std::function<void()>)>;

  // `table` must outlive the server; the destructor waits for the files being unpacked.
  PageServer(const AssetTable& table, ToOwner to_owner, PageServerOptions options = {});

  // Looks `request_path` up as serve_page_request does; `answer` runs once: at once on the calling thread (the
  // owner's) when the files it needs are unpacked already, else through `to_owner` once a worker has unpacked them.
  void serve(const std::string& request_path, Answer answer);

 private:
  std::optional<std::optional<PageFile>> answer_ready(const std::string& request_path) const;
  std::optional<PageFile> answer_unpacking(const std::string& request_path);
  void unpack_ahead(const std::stop_token& stop);

  const AssetTable& table_;
  ToOwner to_owner_;
  UnpackedPage files_;
  WorkerPool pool_;
  std::jthread ahead_;  // last: stopped and joined before the rest goes
};

}  // namespace tv
