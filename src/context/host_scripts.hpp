#pragma once
// The scripts that give the page its host object, run before the page's own first script.
#include <string_view>
#include <vector>

namespace tv {

std::vector<std::string_view> host_scripts();

}  // namespace tv
