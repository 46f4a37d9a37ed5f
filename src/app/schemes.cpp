#include "app/schemes.hpp"

#include <gio/gio.h>

#include <cstring>
#include <string>

#include "app/main_thread.hpp"
#include "common/log.hpp"
#include "context/asset_scope.hpp"
#include "context/page_server.hpp"

namespace tv::app {

namespace {

struct SchemeData {
  const AppContext* context;
  const Folders* folders;
  PageServer* page;
};

using ExtraHeaders = std::vector<std::pair<std::string, std::string>>;

// Answers the request with `body` (reference taken). Every answer may be read from the page's own origin.
void finish_with_gbytes(WebKitURISchemeRequest* request, GBytes* body, const std::string& type, guint status = 200,
                        const ExtraHeaders& extra = {}) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  if (status != 200) webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extra) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership of headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The body shares the unpacked file rather than copying it: the answer holds a reference until WebKit lets go.
void finish_with_file(WebKitURISchemeRequest* request, const PageFile& file) {
  auto* held = new UnpackedPage::Bytes(file.bytes);
  GBytes* gbytes = g_bytes_new_with_free_func((*held)->data(), (*held)->size(),
                                              [](gpointer p) { delete static_cast<UnpackedPage::Bytes*>(p); }, held);
  finish_with_gbytes(request, gbytes, file.content_type);
  g_bytes_unref(gbytes);
}

void finish_with_error(WebKitURISchemeRequest* request, const char* what) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, what);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Answered at once when the file is unpacked already, else once the page server's workers have unpacked it; either
// way the request is finished on the main thread, which WebKit requires.
void on_page_request(WebKitURISchemeRequest* request, gpointer user) {
  const auto* data = static_cast<const SchemeData*>(user);
  const char* path = webkit_uri_scheme_request_get_path(request);
  g_object_ref(request);
  data->page->serve(path ? path : "", [request](std::optional<PageFile> file) {
    if (file) {
      finish_with_file(request, *file);
    } else {
      finish_with_error(request, "not found");
    }
    g_object_unref(request);
  });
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
  std::error_code ec;
  auto size = std::filesystem::file_size(*path, ec);
  if (ec) {
    finish_with_error(request, ec.message().c_str());
    return;
  }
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

  // A range is answered from the mapped file. The web view hands a streamed body to the page in small pieces and the
  // page's work grows with what it has gathered, so the page fetches a large file (the SoundFont) as a run of ranges
  // rather than as one body.
  SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* range_header = request_headers ? soup_message_headers_get_one(request_headers, "Range") : nullptr;
  ByteRange range = parse_byte_range(range_header ? range_header : "", size);
  const std::string total = std::to_string(size);
  if (range.kind == ByteRange::Kind::Unsatisfiable) {
    GBytes* empty = g_bytes_new(nullptr, 0);
    finish_with_gbytes(request, empty, type, 416, {{"Content-Range", "bytes */" + total}, {"Accept-Ranges", "bytes"}});
    g_bytes_unref(empty);
    return;
  }
  if (range.kind == ByteRange::Kind::Part) {
    GError* error = nullptr;
    GMappedFile* mapped = g_mapped_file_new(path->c_str(), FALSE, &error);
    if (!mapped || g_mapped_file_get_length(mapped) != size) {
      finish_with_error(request, error ? error->message : "the file changed while it was read");
      if (error) g_error_free(error);
      if (mapped) g_mapped_file_unref(mapped);
      return;
    }
    GBytes* whole = g_mapped_file_get_bytes(mapped);
    g_mapped_file_unref(mapped);
    GBytes* part = g_bytes_new_from_bytes(whole, range.first, range.last - range.first + 1);
    g_bytes_unref(whole);
    finish_with_gbytes(
        request, part, type, 206,
        {{"Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + total},
         {"Accept-Ranges", "bytes"},
         {"Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges"}});
    g_bytes_unref(part);
    return;
  }

  GFile* file = g_file_new_for_path(path->c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  if (!stream) {
    finish_with_error(request, error ? error->message : "read failed");
    if (error) g_error_free(error);
    return;
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Accept-Ranges", "bytes");
  soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Content-Length, Accept-Ranges");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_schemes(WebKitWebContext* context, const AppContext& app_context, const Folders& folders) {
  // Lives as long as the process: the schemes never go away.
  auto* data = new SchemeData{&app_context, &folders, new PageServer(*app_context.assets.table, dispatch)};
  webkit_web_context_register_uri_scheme(context, kPageScheme, on_page_request, data, nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, on_asset_request, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kPageScheme, kAssetScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace tv::app
