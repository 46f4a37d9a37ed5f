#include "context/page_server.hpp"

#include <utility>

namespace tv {

PageServer::PageServer(const AssetTable& table, ToOwner to_owner, std::size_t workers)
    : table_(table), to_owner_(std::move(to_owner)), pool_(workers, "tv-page") {}

void PageServer::serve(std::string request_path, Answer answer) {
  pool_.post([this, path = std::move(request_path), answer = std::move(answer)]() mutable {
    auto response = serve_page_request(table_, path);
    to_owner_([answer = std::move(answer), response = std::move(response)]() mutable { answer(std::move(response)); });
  });
}

}  // namespace tv
