#pragma once
// A loopback HTTP listener for the asset scope: the page fetches large resource files (the SoundFont) from it, since
// the web view delivers an HTTP body several times faster than a custom scheme's, and long answers of the page's calls
// (the shelf), whose bodies then reach the page without the window's thread. Bound to 127.0.0.1 on a port the
// system picks, every URL carries a random 128-bit token of this run, and only the page's origin is answered.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "assets/asset_http.hpp"
#include "common/result.hpp"

namespace tv::assets {

class LoopbackListener {
 public:
  // Listens for `origin` over the asset scope of `folders`; the error tells why it could not.
  static Result<std::unique_ptr<LoopbackListener>> start(const Folders& folders, std::string origin);
  ~LoopbackListener();  // stops listening and ends every open connection
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // The URL of `file` (an absolute path of the asset scope): "http://127.0.0.1:PORT/TOKEN/...".
  std::string url_for(const std::filesystem::path& file) const;
  // The URL of the answer put on the shelf as `id`.
  std::string answer_url(std::uint64_t id) const;
  AnswerShelf& shelf() { return shelf_; }
  const HttpScope& scope() const { return scope_; }
  int port() const { return port_; }

 private:
  LoopbackListener(int listen_fd, int port, HttpScope scope);
  void accept_loop();
  void serve(int fd);

  int listen_fd_;
  int stop_fd_;
  int port_;
  HttpScope scope_;
  AnswerShelf shelf_;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::set<int> connections_;
};

}  // namespace tv::assets
