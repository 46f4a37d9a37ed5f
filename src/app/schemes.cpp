#include "app/schemes.hpp"

#include <gio/gio.h>

#include <cstring>
#include <string>

#include "common/log.hpp"
#include "context/asset_scope.hpp"

namespace tv::app {

namespace {

struct SchemeData {
  const AppContext* context;
  const Folders* folders;
};

void finish_with_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t>&& bytes, const std::string& type) {
  auto* heap = new std::vector<std::uint8_t>(std::move(bytes));
  GBytes* gbytes = g_bytes_new_with_free_func(heap->data(), heap->size(),
                                              [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
                                              heap);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(heap->size()));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership of headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(gbytes);
}

void finish_with_error(WebKitURISchemeRequest* request, const char* what) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, what);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer user) {
  const auto* data = static_cast<const SchemeData*>(user);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto response = serve_page_request(*data->context->assets.table, path ? path : "");
  if (!response) {
    finish_with_error(request, "not found");
    return;
  }
  finish_with_bytes(request, std::move(response->bytes), response->content_type);
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer user) {
  const auto* data = static_cast<const SchemeData*>(user);
  const char* raw = webkit_uri_scheme_request_get_path(request);
  std::string decoded = percent_decode(raw ? raw : "");
  auto path = resolve_asset_protocol_path(decoded, *data->folders);
  if (!path) {
    log::warn(log::kShellTarget, "asset protocol refused {}", decoded);
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "forbidden path");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GFile* file = g_file_new_for_path(path->c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  if (!stream) {
    finish_with_error(request, error ? error->message : "read failed");
    if (error) g_error_free(error);
    g_object_unref(file);
    return;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(*path, ec);
  std::uint8_t head[16] = {};
  std::string type(content_type_for(path->filename().string(), std::span<const std::uint8_t>(head, 0)));
  if (type == "application/octet-stream") {
    // Sniff the leading bytes from a second handle so the served stream starts at byte 0.
    if (FILE* f = std::fopen(path->c_str(), "rb")) {
      std::size_t n = std::fread(head, 1, sizeof head, f);
      std::fclose(f);
      type = std::string(content_type_for(path->filename().string(), std::span<const std::uint8_t>(head, n)));
    }
  }
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), ec ? -1 : static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_object_unref(file);
}

}  // namespace

void register_schemes(WebKitWebContext* context, const AppContext& app_context, const Folders& folders) {
  auto* data = new SchemeData{&app_context, &folders};  // lives as long as the process: the schemes never go away
  webkit_web_context_register_uri_scheme(context, kPageScheme, on_page_request, data, nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, on_asset_request, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kPageScheme, kAssetScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace tv::app
