/*
 * Assembles the start-up context from the compiled-in configuration and runs that construction on
 * a dedicated thread with an 8 MiB stack. build_context_on_thread hands the assets and a builder
 * to the thread through a job record and joins it. It then returns the built context, or, when the
 * builder threw, reports the message and exits.
 */
#include "context/app_context.hpp"

#include <pthread.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "context/host_scripts.hpp"

namespace tv {

extern const std::uint8_t kWindowIconRgba[];
extern const std::uint32_t kWindowIconWidth;
extern const std::uint32_t kWindowIconHeight;

namespace {
// Rejects an empty part, any non-digit, overflow past 64 bits and a leading zero, so "1.02.3"
// throws while "1.0.3" passes.
std::uint64_t parse_number(std::string_view part, std::string_view whole) {
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc{} || ptr != part.data() + part.size() || (part.size() > 1 && part[0] == '0')) {
    throw std::invalid_argument("invalid version: " + std::string(whole));
  }
  return value;
}
}  // namespace

SemVer parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
  }
  auto dot1 = core.find('.');
  auto dot2 = dot1 == std::string_view::npos ? dot1 : core.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) throw std::invalid_argument("invalid version: " + std::string(text));
  v.major = parse_number(core.substr(0, dot1), text);
  v.minor = parse_number(core.substr(dot1 + 1, dot2 - dot1 - 1), text);
  v.patch = parse_number(core.substr(dot2 + 1), text);
  return v;
}

// The span covers width × height × 4 bytes, one RGBA quadruple per pixel.
IconImage default_window_icon() {
  return IconImage{std::span<const std::uint8_t>(kWindowIconRgba, kWindowIconWidth * kWindowIconHeight * 4),
                   kWindowIconWidth, kWindowIconHeight};
}

AppContext build_app_context(EmbeddedAssetValue assets) {
  const AppConfiguration& config = kAppConfiguration;
  PackageInfo info{
      .name = std::string(config.product_name),
      .version = parse_semver(std::string(config.version)),
      .authors = "you",
      .description = "Sax trainer",
      .package_name = "tovalune-desktop",
  };
  return AppContext{
      .config = &config,
      .assets = std::move(assets),
      .default_window_icon = default_window_icon(),
      .app_icon = std::nullopt,
      .package_info = std::move(info),
      .acl = std::make_shared<const AclAuthority>(AclAuthority::built_in()),
      .global_api_scripts = host_scripts(),
  };
}

AppContext context_builder_entry(EmbeddedAssetValue assets) { return build_app_context(std::move(assets)); }

namespace {
// Lives on the caller's stack; the join in build_context_on_thread keeps it alive for as long as
// the thread uses it.
struct ThreadJob {
  EmbeddedAssetValue assets;
  const ContextBuilder* builder;
  std::optional<AppContext> result;
  std::string failure;
};

void* context_thread_main(void* raw) {
  auto* job = static_cast<ThreadJob*>(raw);
  pthread_setname_np(pthread_self(), "tv-context-new");
  // Every exception is caught so that none leaves the thread function, where it would call
  // std::terminate without the message below.
  try {
    job->result = (*job->builder)(std::move(job->assets));
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown fault";
  }
  return nullptr;
}
}  // namespace

AppContext build_context_on_thread(EmbeddedAssetValue assets, const ContextBuilder& builder) {
  ThreadJob job{std::move(assets), &builder, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStackBytes);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fputs("fatal: unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_join(thread, nullptr);
  if (!job.result) {
    std::fprintf(stderr, "the generated application context failed during its creation: %s\n", job.failure.c_str());
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, which is why standard error is flushed
    // just before.
    std::_Exit(kContextFailureExitCode);
  }
  return std::move(*job.result);
}

}  // namespace tv
