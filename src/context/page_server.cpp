/*
 * Serves the page's files through UnpackedPage, so each file is unpacked only once. serve first
 * tries answer_ready, which answers on the caller's thread when the needed files are already
 * unpacked. Otherwise a pool worker runs answer_unpacking, which unpacks as needed, and the result
 * returns through to_owner. An optional thread started by the constructor unpacks files ahead of
 * any request.
 */
#include "context/page_server.hpp"

#include <pthread.h>

#include <utility>

#include "common/log.hpp"

namespace tv {

namespace {
PageFile page_file(const std::string& key, UnpackedPage::Bytes bytes) {
  return PageFile{key, std::string(content_type_for(key, *bytes)), std::move(bytes)};
}
}  // namespace

PageServer::PageServer(const AssetTable& table, ToOwner to_owner, PageServerOptions options)
    : table_(table), to_owner_(std::move(to_owner)), files_(table), pool_(options.workers, "tv-page") {
  // The thread starts after files_ and pool_ exist, since unpack_ahead uses files_.
  if (options.unpack_ahead) ahead_ = std::jthread([this](std::stop_token stop) { unpack_ahead(stop); });
}

void PageServer::serve(const std::string& request_path, Answer answer) {
  if (auto ready = answer_ready(request_path)) {
    answer(std::move(*ready));
    return;
  }
  // The path is copied because the caller's string may be gone by the time a worker runs; the file
  // is built on the worker while the owner task is created, and only answer runs on the owner's
  // thread.
  pool_.post([this, path = request_path, answer = std::move(answer)]() mutable {
    to_owner_([answer = std::move(answer), file = answer_unpacking(path)]() mutable { answer(std::move(file)); });
  });
}

// The answer when every file it depends on is unpacked already (nothing inside when the chain ends without a file);
// nothing when a file on the way is not.
std::optional<std::optional<PageFile>> PageServer::answer_ready(const std::string& request_path) const {
  for (const auto& key : page_request_keys(request_path)) {
    const AssetEntry* entry = find_asset(table_, key);
    // A key absent from the table moves on to the next fallback, as in answer_unpacking.
    if (!entry) continue;
    auto bytes = files_.ready(*entry);
    // A file not yet unpacked sends the whole request to a worker, so a later fallback is never
    // answered ahead of an earlier one.
    if (!bytes) return std::nullopt;
    // A file whose unpacking failed holds null and falls through to the next key.
    if (*bytes) return std::optional<PageFile>(page_file(key, std::move(*bytes)));
  }
  return std::optional<PageFile>();
}

std::optional<PageFile> PageServer::answer_unpacking(const std::string& request_path) {
  for (const auto& key : page_request_keys(request_path)) {
    const AssetEntry* entry = find_asset(table_, key);
    // get waits while another thread unpacks the same file, and its null result for a failed
    // stream moves on to the next key.
    if (auto bytes = entry ? files_.get(*entry) : nullptr) return page_file(key, std::move(bytes));
    log::debug(log::kShellTarget, "asset {} not found, trying the next fallback", key);
  }
  return std::nullopt;
}

void PageServer::unpack_ahead(const std::stop_token& stop) {
  pthread_setname_np(pthread_self(), "tv-page-ahead");
  // The page document goes first; getting it again in the loop below returns at once.
  if (const AssetEntry* document = find_asset(table_, "/index.html")) files_.get(*document);
  // The stop request is checked only between files, so stopping waits for the file in progress.
  for (std::uint32_t i = 0; i < table_.count && !stop.stop_requested(); ++i) files_.get(table_.entries[i]);
}

}  // namespace tv
