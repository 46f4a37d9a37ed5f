#include "context/host_scripts.hpp"

namespace tv {

// The host interface scripts arrive with the command bridge; until then the page sees no host.
std::vector<std::string_view> host_scripts() { return {}; }

}  // namespace tv
