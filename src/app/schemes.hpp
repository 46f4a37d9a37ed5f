#pragma once
// The two URI schemes of the web view: the embedded page and the files of the asset scope.
#include <webkit2/webkit2.h>

#include "common/folders.hpp"
#include "context/app_context.hpp"

namespace tv::app {

inline constexpr const char* kPageScheme = "tovalune";
inline constexpr const char* kAssetScheme = "asset";
inline constexpr const char* kPageOrigin = "tovalune://localhost";
inline constexpr const char* kStartUrl = "tovalune://localhost/index.html";

// Registers both schemes on `context` as secure and CORS-enabled. `app_context` and `folders` must outlive it.
void register_schemes(WebKitWebContext* context, const AppContext& app_context, const Folders& folders);

}  // namespace tv::app
